#include "library/report/ReportEnv.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

#include "library/files/OutsidePrograms.h"
#include "library/settings/Folders.h"
#include "library/text/TextConvert.h"
#include "library/ui/Message.h"
#include "library/ui/WindowStateKeeper.h"
#include "platform/Paths.h"

namespace ReportEnv {
namespace {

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

bool Ask(const QString& text) { return xMessageYN(text); }

int ToInt(const QString& text, bool* ok) { return xToInt(text, ok); }

void OpenInTextEditor(const QString& path) { xEditTextFile(path); }

void OpenWithDesktop(const QString& path) { xShellOpen(path); }

void ProcessEvents() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

void KeepWindowState(QWidget* window, const QString& formKey, int defaultTop, int defaultLeft) {
  WindowStateKeeper* keeper = WindowStateKeeper::Install(window, formKey, defaultTop, defaultLeft);
  keeper->setSizeable(0);
}

}  // namespace ReportEnv
