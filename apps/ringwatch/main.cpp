// Ringwatch's program block: one instance per user on a PC (a second start
// brings the running one forward and ends), the shell's services, the host
// window, then the message loop until the host window closes.
#include <QApplication>

#include <cstdio>

#include "callerid/RingwatchInstance.h"
#include "callerid/TFormMainRingwatch.h"
#include "shell/ShellServices.h"

namespace {

const char kNoDisplay[] =
    "발신자표시(Ringwatch)를 시작할 수 없습니다: 화면(디스플레이)에 연결되어 있지 않습니다.\n"
    "Ringwatch needs a graphical display, and none is set (DISPLAY or WAYLAND_DISPLAY).\n";

bool displayNamed() {
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
         !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

}  // namespace

int main(int argc, char* argv[]) {
  if (!displayNamed()) {
    std::fputs(kNoDisplay, stderr);
    return 1;
  }
  QApplication app(argc, argv);  // the argument Orvane passes ("1") is not read
  QCoreApplication::setApplicationName(QStringLiteral("발신자표시(CID)"));

  RingwatchInstance instance;
  if (!instance.Claim()) return 0;

  InstallShellServices();
  TFormMainRingwatch host;
  QObject::connect(&instance, &RingwatchInstance::Requested, &host, &TFormMainRingwatch::BringForward);
  host.show();
  return app.exec();
}
