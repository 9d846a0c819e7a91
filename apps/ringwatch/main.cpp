// Ringwatch's program block: one instance per user and program folder on a
// PC (a later start asks the running one to show its call window and
// ends), the shell's services, the shared windows and the host window, then
// the message loop until the host window closes.
#include <QApplication>
#include <QSessionManager>

#include <cstdio>
#include <memory>

#include "callerid/RingwatchInstance.h"
#include "callerid/TFormMainRingwatch.h"
#include "companies/ledger/logic/LedgerBook.h"
#include "companies/register/TFormCorpMain.h"
#include "customers/logic/VisitStore.h"
#include "customers/windows/TFormANGuest.h"
#include "library/settings/Folders.h"
#include "library/ui/ApplicationKit.h"
#include "messaging/SmsSendWindows.h"
#include "messaging/TFormSLMailSend.h"
#include "shell/ShellServices.h"
#include "shell/backup/RestoreAtStart.h"
#include "tools/coin/CoinBook.h"
#include "tools/front/TFormSLFront.h"
#include "tools/picture/TFormSLImage.h"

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
  // The host hides into the notification area: closing it is what ends
  // the program, not the last visible window going away.
  app.setQuitOnLastWindowClosed(false);
  xSetUpApplication();

  RingwatchInstance instance;
  if (!instance.Claim()) return 0;

  InstallShellServices();
  // A restore stopped part-way is settled before any table is opened.
  SettleStoppedRestoreAtStart();
  // Totals a stopped save may have left apart from their rows are counted
  // afresh, as Orvane does at its start (MendStoppedSavesAtStart).
  const QString data = xDataPath();
  VisitStore::MendStoppedSaves(data);
  Ledger::MendStoppedSaves(data);
  CoinBook::MendStoppedSaves(data);
  TFormMainRingwatch host;
  // The shared windows the call hooks open, kept for the whole run.
  auto guest = std::make_unique<TFormANGuest>();
  FormANGuest = guest.get();
  auto corp = std::make_unique<TFormCorpMain>();
  FormCorpMain = corp.get();
  auto front = std::make_unique<TFormSLFront>();
  FormSLFront = front.get();
  auto mail = std::make_unique<TFormSLMailSend>();
  FormSLMailSend = mail.get();
  auto image = std::make_unique<TFormSLImage>();
  FormSLImage = image.get();
  // The text-message send windows (the owner alert and the call window's
  // text button send through them).
  auto msoft = std::make_unique<TFormSLSmsMSoftCall>();
  FormSLSmsMSoftCall = msoft.get();
  auto namoo = std::make_unique<TFormSLSmsNamooCall>();
  FormSLSmsNamooCall = namoo.get();
  auto surem = std::make_unique<TFormSLSmsSuremCall>();
  FormSLSmsSuremCall = surem.get();
  auto munjane = std::make_unique<TFormSLSmsMunjane>();
  FormSLSmsMunjane = munjane.get();

  QObject::connect(&instance, &RingwatchInstance::Requested, &host, &TFormMainRingwatch::AnotherStart);
  QObject::connect(&host, &TFormMainRingwatch::Closed, &app, &QCoreApplication::quit);
  // A log-off or shutdown goes ahead at once: nothing is asked, the tables
  // are closed on the way out.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &app, [](QSessionManager&) {});
  QObject::connect(&app, &QCoreApplication::aboutToQuit, &host, [&host] { host.close(); });
  host.show();
  const int result = app.exec();
  FormSLSmsMunjane = nullptr;
  FormSLSmsSuremCall = nullptr;
  FormSLSmsNamooCall = nullptr;
  FormSLSmsMSoftCall = nullptr;
  FormSLImage = nullptr;
  FormSLMailSend = nullptr;
  FormSLFront = nullptr;
  FormCorpMain = nullptr;
  FormANGuest = nullptr;
  return result;
}
