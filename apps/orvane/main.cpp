// Orvane's program block: the application with its title, the main window,
// the work windows offered (each made when first opened), then the message
// loop until the main window closes.
#include <QApplication>

#include <cstdio>
#include <unistd.h>

#include "apps/orvane/mainwindow/FormMainAN.h"
#include "apps/orvane/mainwindow/ProgramServices.h"
#include "apps/orvane/mainwindow/StoppedSaves.h"
#include "apps/orvane/mainwindow/WorkWindows.h"
#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "library/ui/ApplicationKit.h"
#include "shell/admin/TFormSLLogin.h"
#include "shell/backup/RestoreAtStart.h"

namespace {

const char kNoDisplay[] =
    "안경점관리(Orvane)를 시작할 수 없습니다: 화면(디스플레이)에 연결되어 있지 않습니다.\n"
    "Orvane needs a graphical display, and none could be opened.\n"
    "Start it from a desktop session, or under a virtual display:  xvfb-run -a scripts/run.sh\n";

bool displayNamed() {
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
         !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// While the application connects to the display, a fatal failure of the
// platform ends the program with a clear sentence instead of a crash.
void startupMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
  std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
  if (type == QtFatalMsg) {
    std::fputs(kNoDisplay, stderr);
    std::fflush(stderr);
    _exit(1);
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  if (!displayNamed()) {
    std::fputs(kNoDisplay, stderr);
    return 1;
  }
  const QtMessageHandler previous = qInstallMessageHandler(startupMessageHandler);
  QApplication app(argc, argv);
  qInstallMessageHandler(previous);
  xSetUpApplication();

  QCoreApplication::setApplicationName(QStringLiteral("안경점관리"));
  InstallOrvaneServices();
  // A restore stopped part-way is settled before any table is opened.
  SettleStoppedRestoreAtStart();
  MendStoppedSavesAtStart(xDataPath());
  // Rights in use: the user logs in before any window opens.
  if (!TFormSLLogin::Run()) return 0;
  FormMainAN = new TFormMainAN();
  OfferWorkWindows();
  FormMainAN->show();
  const int result = app.exec();
  // The login ends with the program: its keys leave the PC's store.
  xLogOut();

  DestroyWorkWindows();
  delete FormMainAN;
  return result;
}
