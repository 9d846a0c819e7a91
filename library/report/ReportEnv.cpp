#include "library/report/ReportEnv.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QUrl>
#include <QWidget>

#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/text/TextConvert.h"
#include "library/ui/Message.h"
#include "platform/Paths.h"

namespace ReportEnv {
namespace {

std::function<void(const QString&, const QString&)>& Launcher() {
  static std::function<void(const QString&, const QString&)> launcher;
  return launcher;
}

QString EnsureFolder(const QString& path) {
  const QString found = Paths::Resolve(path);
  QDir().mkpath(found);
  return found;
}

}  // namespace

QString DataFolder() { return xDataPath(); }

QString LocalSettingsFile(const QString& name) {
  xEnsureLocalSettingsFolder();
  return xLocalSettingsFile(name);
}

QString DocFolder() { return EnsureFolder(Paths::Join(Paths::ProgramFolder(), "DOC")); }

QString WorkFile() { return Paths::Resolve(Paths::Join(DocFolder(), "VORNIK.TXT")); }

void Message(const QString& text) { xMessage(text); }

int ToInt(const QString& text, bool* ok) { return xToInt(text, ok); }

void OpenInTextEditor(const QString& path) {
  if (Launcher()) {
    Launcher()(QStringLiteral("editor"), path);
    return;
  }
  for (const char* variable : {"VISUAL", "EDITOR"}) {
    const QString editor = qEnvironmentVariable(variable).trimmed();
    if (!editor.isEmpty()) {
      QStringList args = QProcess::splitCommand(editor);
      const QString program = args.takeFirst();
      if (QProcess::startDetached(program, args << path)) return;
    }
  }
  if (QProcess::startDetached(QStringLiteral("xdg-open"), {path})) return;
  QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void OpenWithDesktop(const QString& path) {
  if (Launcher()) {
    Launcher()(QStringLiteral("open"), path);
    return;
  }
  QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void ProcessEvents() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

void RestoreWindow(QWidget* window, const QString& formKey, int defaultTop, int defaultLeft) {
  // Position only; colour and size follow the window kit's rules once the
  // shared window-state helper is in place.
  IniFile ini(LocalSettingsFile("SLPOSITION.INI"));
  const int top = ini.readInt(formKey, "TOP", defaultTop);
  const int left = ini.readInt(formKey, "LEFT", defaultLeft);
  window->move(left, top);
}

void SaveWindow(QWidget* window, const QString& formKey) {
  IniFile ini(LocalSettingsFile("SLPOSITION.INI"));
  ini.writeInt(formKey, "TOP", window->y());
  ini.writeInt(formKey, "LEFT", window->x());
}

void SetLauncherForTesting(std::function<void(const QString&, const QString&)> launcher) {
  Launcher() = std::move(launcher);
}

}  // namespace ReportEnv
