// The few services of other parts of the library that the spreadsheet
// windows call, each in one place: window placement, the web manual, the
// desktop's opener and the beeps. User-interface thread only.
#pragma once

#include <QString>

class QWidget;

namespace SheetWindowGlue {

// Applies the window colour and places the window at its stored position
// under `key`, else at the default.
void RestorePlace(QWidget* window, const QString& key, int defaultTop, int defaultLeft);
// Stores the window's position under `key`.
void SavePlace(QWidget* window, const QString& key);

// Opens the window's page of the web manual.
void ShowHelp(const QString& key);

// Opens a file with the desktop's opener (the shell's "open"; tests catch
// it with a LauncherCapture).
void OpenWithDesktop(const QString& path);

void Beep();

}  // namespace SheetWindowGlue
