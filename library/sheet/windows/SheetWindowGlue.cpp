#include "library/sheet/windows/SheetWindowGlue.h"

#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"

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

QString PositionFile() { return xLocalSettingsFile(QStringLiteral("SLPOSITION.INI")); }

}  // namespace

void RestorePlace(QWidget* window, const QString& key, int defaultTop, int defaultLeft) {
  const IniFile ini(PositionFile());
  const int top = ini.readInt(key, QStringLiteral("TOP"), defaultTop);
  const int left = ini.readInt(key, QStringLiteral("LEFT"), defaultLeft);
  window->move(left, top);
}

void SavePlace(QWidget* window, const QString& key) {
  if (!xEnsureLocalSettingsFolder()) return;
  IniFile ini(PositionFile());
  ini.writeInt(key, QStringLiteral("TOP"), window->y());
  ini.writeInt(key, QStringLiteral("LEFT"), window->x());
}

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
