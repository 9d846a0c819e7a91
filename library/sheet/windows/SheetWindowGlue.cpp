/*
 * Forwards each call to the library's window, help and shell functions, or to Qt for the beep, and
 * keeps no state.
 */
#include "library/sheet/windows/SheetWindowGlue.h"

#include "library/files/OutsidePrograms.h"
#include "library/ui/WindowState.h"

#include <QApplication>
#include <QWidget>

namespace SheetWindowGlue {

void RestorePlace(QWidget* window, const QString& key, int defaultTop, int defaultLeft) {
  xApplyFormColor(window, xReadColor());
  xReadPosition(window, key, defaultTop, defaultLeft);
}

// The corner goes in as y, then x, matching the top, left order that RestorePlace reads.
void SavePlace(QWidget* window, const QString& key) { xWritePosition(window, key, xKeptCorner(window).y(), xKeptCorner(window).x()); }

void ShowHelp(const QString& key) { xOpenHelp(QStringLiteral("/") + key, QStringLiteral("h")); }

void OpenWithDesktop(const QString& path) { xShellOpen(path); }

void Beep() { QApplication::beep(); }

}  // namespace SheetWindowGlue
