#include "library/sheet/windows/SheetWindowGlue.h"

#include "library/ui/WindowState.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>
#include <QWidget>

namespace SheetWindowGlue {

namespace {

std::function<void(const QString&)>& Opener() {
  static std::function<void(const QString&)> opener;
  return opener;
}

}  // namespace

void RestorePlace(QWidget* window, const QString& key, int defaultTop, int defaultLeft) {
  xApplyFormColor(window, xReadColor());
  xReadPosition(window, key, defaultTop, defaultLeft);
}

void SavePlace(QWidget* window, const QString& key) { xWritePosition(window, key, window->y(), window->x()); }

void ShowHelp(const QString& key) { Q_UNUSED(key); }

void OpenWithDesktop(const QString& path) {
  if (Opener()) {
    Opener()(path);
    return;
  }
  QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void SetOpenerForTesting(std::function<void(const QString&)> opener) { Opener() = std::move(opener); }

void Beep() { QApplication::beep(); }

}  // namespace SheetWindowGlue
