// The services of the rest of the system that the report engine uses, each
// reached through one function here: folders, message boxes, the lenient
// integer conversion, outside programs, window state and the event loop.
//
// All functions run on the user-interface thread.
#pragma once

#include <QString>

class QWidget;

namespace ReportEnv {

// The data folder (its "sys" folder holds the print templates).
QString DataFolder();

// A file of the per-PC settings folder (<program folder>/LOG), the folder
// created when missing.
QString LocalSettingsFile(const QString& name);

// The program folder's "DOC" folder (work file and exports), created when
// missing. No trailing "/".
QString DocFolder();

// The work file of a report run: "VORNIK.TXT" in the DOC folder.
QString WorkFile();

// Shows a message in the system's message box ("\r" starts a new line);
// tests capture it with MessageCapture (library/ui/Message.h).
void Message(const QString& text);
// Asks a yes/no question in the system's question box; true for yes.
bool Ask(const QString& text);

// The lenient integer of typed text ("2,500" -> 2500, "12.7" -> 12,
// "a12" -> 12, "" -> 0). A value that does not fit in 32 bits gives 0 with
// *ok (when given) false.
int ToInt(const QString& text, bool* ok = nullptr);

// Opens a text file in the desktop's text editor (the system's "NOTEPAD")
// and a file with the desktop's opener (the shell's "open"); both go
// through the shared launcher, which tests replace with a LauncherCapture
// (library/files/OutsidePrograms.h).
void OpenInTextEditor(const QString& path);
void OpenWithDesktop(const QString& path);

// Lets pending window messages run (no-op without an application object).
void ProcessEvents();

// The window's colour on showing, and its position kept under `formKey`
// (restored on showing, saved on closing; an empty key keeps none). The
// size is the window's own.
void KeepWindowState(QWidget* window, const QString& formKey, int defaultTop, int defaultLeft);

}  // namespace ReportEnv
