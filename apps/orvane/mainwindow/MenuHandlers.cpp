// The work of the main menu's entries and tool buttons: which window each
// entry shows or creates, the public fields it hands over first, and the
// right each administration entry asks for.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QUrl>

#include "apps/orvane/mainwindow/FormLogoVer.h"
#include "apps/orvane/mainwindow/FormMainAN.h"
#include "apps/orvane/mainwindow/MainMenu.h"
#include "apps/orvane/mainwindow/MenuServices.h"
#include "companies/data/CompanySides.h"
#include "companies/paper/TFormSGMain.h"
#include "companies/register/TFormCorpMain.h"
#include "companies/register/TFormCorpRep.h"
#include "customers/data/CustomerSides.h"
#include "customers/logic/CustomerDMRecord.h"
#include "customers/windows/RunCustomerSeek.h"
#include "customers/windows/TFormANGuest.h"
#include "customers/windows/TFormANGuestHuMan.h"
#include "customers/windows/TFormANGuestMisu.h"
#include "customers/windows/TFormANGuestRep.h"
#include "customers/windows/TFormANGuestWooSu.h"
#include "customers/windows/TFormANSalesData.h"
#include "etax/cash/TFormSLECash.h"
#include "etax/cash/TFormSLECashKT.h"
#include "etax/tax/TFormSLTaxBaro.h"
#include "etax/tax/TFormSLTaxMain.h"
#include "library/data/DataKit.h"
#include "library/data/Openers.h"
#include "library/files/OutsidePrograms.h"
#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "library/ui/ApplicationKit.h"
#include "library/ui/Message.h"
#include "messaging/TFormDMMake.h"
#include "messaging/TFormSLMailSend.h"
#include "messaging/TFormSLSmsHelp.h"
#include "messaging/TxSMS.h"
#include "platform/Paths.h"
#include "shell/admin/TFormSLPass21.h"
#include "shell/admin/TFormSLServer.h"
#include "shell/admin/TFormSLSystem.h"
#include "shell/backup/FormSLBackDisk.h"
#include "shell/backup/FormSLBackHard.h"
#include "shell/calendar/FormSLCalendar.h"
#include "shell/dialogs/TFormSLMyIP.h"
#include "tools/address/TFormPostMain.h"
#include "tools/address/TFormZipMain.h"
#include "tools/coin/TFormCoinMain.h"
#include "tools/front/TFormSLFront.h"
#include "tools/schedule/TFormYearData.h"
#include "tools/schedule/TFormYearMain.h"
#include "library/ui/WorkWindow.h"

namespace {

std::function<int(QDialog&)>& modalRunner() {
  static std::function<int(QDialog&)> runner;
  return runner;
}

// Shows a work window (made when first needed), modeless; a window that does not
// exist says that its function is not available.
template <class T>
void ShowWorkWindow(T*& variable, const QString& missing) {
  QWidget* window = xWorkWindow(variable);
  if (!window) {
    xMessage(missing);
    return;
  }
  window->show();
  xBringToFront(window);
}

const QString kNotReady = QStringLiteral("이 기능은 아직 준비되지 않았습니다.");

// ---- The customer windows --------------------------------------------------------------
const QString kCustomersNotReady = QStringLiteral("고객관리 기능은 아직 준비되지 않았습니다.");

void ShowAllVisits() { ShowWorkWindow(FormANSalesData, kCustomersNotReady); }
std::function<void(Dataset&, const QString&, aDMRecord&)> CustomerDMReader() { return &ReadCustomerDMRecord; }
CustomerSeekRoutine CustomerSeek() { return &RunCustomerSeek; }

// ---- The administration dialogs -----------------------------------------------------------------
int RunUsersDialog() {
  TFormSLPass21 users(nullptr);
  return TFormMainAN::RunModal(users);
}
int RunServerDialog() {
  TFormSLServer settings(nullptr);
  return TFormMainAN::RunModal(settings);
}
int RunSystemCheck(const QString& dataFolder, const TFormSLSystem::RecallCallback& recall) {
  TFormSLSystem check(nullptr);
  check.OnRecallCustomer = recall;
  check.RegisterTable(QStringLiteral("ANM.DBF/SMT"), &OpenCustomerTable);
  check.RegisterTable(QStringLiteral("ANS.DBF"), &OpenVisitTable);
  check.RegisterTable(QStringLiteral("PTG.DBF"), &OpenPTGTable);
  check.RegisterOwner(&Customers::Registers());
  check.RegisterOwner(&Companies::Registers());
  check.DataFolder = dataFolder;
  return TFormMainAN::RunModal(check);
}

}  // namespace

void TFormMainAN::SetModalRunner(std::function<int(QDialog&)> runner) { modalRunner() = std::move(runner); }

int TFormMainAN::RunModal(QDialog& dialog) { return modalRunner() ? modalRunner()(dialog) : dialog.exec(); }

bool TFormMainAN::ShowRecord(QObject*, const QString& phone, const QString& recordNo, const QString& kind,
                             const QString&, const QString& callSerial) {
  if (kind == QLatin1String("C")) {
    ShowWorkWindow(FormCorpMain, kNotReady);
    if (FormCorpMain && FormCorpMain->isVisible()) FormCorpMain->GoToCompany(this, phone, recordNo, callSerial);
  } else {
    ShowWorkWindow(FormANGuest, kCustomersNotReady);
    if (FormANGuest && FormANGuest->isVisible()) FormANGuest->GoToCustomer(this, phone, recordNo, callSerial);
  }
  return true;
}

ShowRecordCallback TFormMainAN::ShowRecordHandler() {
  return [this](QObject* sender, const QString& phone, const QString& recordNo, const QString& kind,
                const QString& text, const QString& callSerial) {
    return ShowRecord(sender, phone, recordNo, kind, text, callSerial);
  };
}

void TFormMainAN::connectMenu() {
  const std::pair<const char*, void (TFormMainAN::*)()> handlers[] = {
      {"MenuAnGuest", &TFormMainAN::MenuAnGuestClick},
      {"MenuANGuestRep", &TFormMainAN::MenuANGuestRepClick},
      {"MenuANDMMake", &TFormMainAN::MenuANDMMakeClick},
      {"MenuANmisu", &TFormMainAN::MenuANmisuClick},
      {"MenuANwoosu", &TFormMainAN::MenuANwoosuClick},
      {"MenuANhuman", &TFormMainAN::MenuANhumanClick},
      {"MenuANSalesData", &TFormMainAN::MenuANSalesDataClick},
      {"MenuCorpMain", &TFormMainAN::MenuCorpMainClick},
      {"MenuCorpRep", &TFormMainAN::MenuCorpRepClick},
      {"MenuSMain", &TFormMainAN::MenuSMainClick},
      {"MenuSLTax", &TFormMainAN::MenuSLTaxClick},
      {"MenuSLeCash", &TFormMainAN::MenuSLeCashClick},
      {"MenuYearMain", &TFormMainAN::MenuYearMainClick},
      {"MenuYearData", &TFormMainAN::MenuYearDataClick},
      {"MenuCoinMain", &TFormMainAN::MenuCoinMainClick},
      {"MenuPostMain", &TFormMainAN::MenuPostMainClick},
      {"MenuZipMain", &TFormMainAN::MenuZipMainClick},
      {"MenuSLCaller", &TFormMainAN::MenuSLCallerClick},
      {"MenuSLArreo", &TFormMainAN::MenuSLArreoClick},
      {"MenuPTSureHelp", &TFormMainAN::MenuPTSureHelpClick},
      {"MenuETax", &TFormMainAN::MenuETaxClick},
      {"MenuECahHelp", &TFormMainAN::MenuECahHelpClick},
      {"MenuRemote", &TFormMainAN::MenuRemoteClick},
      {"MenuMailSend", &TFormMainAN::MenuMailSendClick},
      {"MenuSLFront", &TFormMainAN::MenuSLFrontClick},
      {"MenuMyIP", &TFormMainAN::MenuMyIPClick},
      {"MenuLogo", &TFormMainAN::MenuLogoClick},
      {"MenuCalendar", &TFormMainAN::MenuCalendarClick},
      {"MenuPassWord", &TFormMainAN::MenuPassWordClick},
      {"MenuServer", &TFormMainAN::MenuServerClick},
      {"MenuSysTem", &TFormMainAN::MenuSysTemClick},
      {"MenuBackDiskette", &TFormMainAN::MenuBackDisketteClick},
      {"MenuBackHard", &TFormMainAN::MenuBackHardClick},
      {"MenuExit", &TFormMainAN::MenuExitClick},
  };
  for (const auto& [name, handler] : handlers) {
    if (QAction* action = FindMenuAction(this, QString::fromLatin1(name)))
      connect(action, &QAction::triggered, this, handler);
  }
}

// ---- 고객관리 ----------------------------------------------------------------------------------
void TFormMainAN::MenuAnGuestClick() { ShowWorkWindow(FormANGuest, kCustomersNotReady); }
void TFormMainAN::MenuANGuestRepClick() {
  if (xWorkWindow(FormANGuestRep)) FormANGuestRep->OnShowRecord = ShowRecordHandler();
  ShowWorkWindow(FormANGuestRep, kCustomersNotReady);
}

void TFormMainAN::MenuANDMMakeClick() {
  if (xWorkWindow(FormDMMake)) {
    FormDMMake->OpenTable = &OpenCustomerTable;
    FormDMMake->KeyField = QStringLiteral("SLM05");
    FormDMMake->ReadDMRecord = CustomerDMReader();
    FormDMMake->OnShowRecord = ShowRecordHandler();
  }
  ShowWorkWindow(FormDMMake, kNotReady);
}

void TFormMainAN::MenuANmisuClick() { ShowWorkWindow(FormANGuestMisu, kCustomersNotReady); }
void TFormMainAN::MenuANwoosuClick() { ShowWorkWindow(FormANGuestWooSu, kCustomersNotReady); }
void TFormMainAN::MenuANhumanClick() { ShowWorkWindow(FormANGuestHuMan, kCustomersNotReady); }
void TFormMainAN::MenuANSalesDataClick() { ShowAllVisits(); }

// ---- 업체관리 ----------------------------------------------------------------------------------
void TFormMainAN::MenuCorpMainClick() { ShowWorkWindow(FormCorpMain, kNotReady); }

void TFormMainAN::MenuCorpRepClick() {
  if (xWorkWindow(FormCorpRep)) FormCorpRep->OnShowRecord = ShowRecordHandler();
  ShowWorkWindow(FormCorpRep, kNotReady);
}

void TFormMainAN::MenuSMainClick() {
  if (xWorkWindow(FormSGMain)) FormSGMain->OpenedFromMenu = true;
  ShowWorkWindow(FormSGMain, kNotReady);
}

void TFormMainAN::MenuSLTaxClick() { ShowWorkWindow(FormSLTaxMain, kNotReady); }
void TFormMainAN::MenuSLeCashClick() { ShowWorkWindow(FormSLECash, kNotReady); }

// ---- 일정/금전관리 ------------------------------------------------------------------------------
void TFormMainAN::MenuYearMainClick() { ShowWorkWindow(FormYearMain, kNotReady); }
void TFormMainAN::MenuYearDataClick() { ShowWorkWindow(FormYearData, kNotReady); }

void TFormMainAN::MenuCoinMainClick() {
  if (!xCanManageMoney()) {
    xNoMoneyRightMessage();
    return;
  }
  ShowWorkWindow(FormCoinMain, kNotReady);
}

// ---- 부가서비스 ----------------------------------------------------------------------------------
void TFormMainAN::MenuPostMainClick() {
  TFormPostMain dialog(nullptr);
  RunModal(dialog);
}

void TFormMainAN::MenuZipMainClick() {
  if (!Paths::Exists(Paths::Join(Paths::ProgramFolder(), QStringLiteral("ZIPCODE/ZIPCODE.DBF")))) {
    // A PC the kit has not prepared gets its empty address tables here; the
    // window then says how the national data is loaded.
    const DbResult made = xMakeAddressFolder(Paths::ProgramFolder());
    if (!made) {
      xMessage(made.message + QStringLiteral("\r\r") + xZipTablesMissingText());
      return;
    }
  }
  TFormZipMain dialog(this);
  RunModal(dialog);
}

void TFormMainAN::MenuSLCallerClick() { xStartRingwatch(xExecutableFolder()); }

void TFormMainAN::MenuSLArreoClick() {
  TxSMS sms;
  sms.Mode = QStringLiteral("N");
  sms.MessageText.clear();
  sms.Send();
}

void TFormMainAN::MenuPTSureHelpClick() {
  TFormSLSmsHelp dialog(this);
  RunModal(dialog);
}

void TFormMainAN::MenuETaxClick() {
  TFormSLTaxBaro dialog(this);
  dialog.MemberMode = true;
  RunModal(dialog);
}

void TFormMainAN::MenuECahHelpClick() {
  TFormSLECashKT dialog(this);
  dialog.HelpMode = true;
  RunModal(dialog);
}

void TFormMainAN::MenuRemoteClick() {
  const QString address = xRemoteSupportAddress();
  // Without a browser nothing would show: say where the page is.
  if (!xLauncher()->openUrl(QUrl(address)))
    xMessage(QStringLiteral("인터넷을 통한 원격접속 상담실에 연결이 안됩니다.\r\r웹 브라우저에서 ") + address +
             QStringLiteral(" 에 접속하십시오."));
}

void TFormMainAN::MenuMailSendClick() {
  if (xWorkWindow(FormSLMailSend)) FormSLMailSend->Mode = QStringLiteral("N");
  ShowWorkWindow(FormSLMailSend, kNotReady);
}

void TFormMainAN::MenuSLFrontClick() {
  if (xWorkWindow(FormSLFront)) {
    FormSLFront->OnSeekCustomer = CustomerSeek();
    FormSLFront->OnShowRecord = ShowRecordHandler();
  }
  ShowWorkWindow(FormSLFront, kNotReady);
}

void TFormMainAN::MenuMyIPClick() {
  TFormSLMyIP dialog(this);
  RunModal(dialog);
}

// ---- 환경정보 ----------------------------------------------------------------------------------
void TFormMainAN::MenuLogoClick() {
  TFormLogoVer about(this);
  about.DescText = QStringLiteral("회원관리를 위한 ");
  about.ProgramText = QStringLiteral("보르닉 안경/보청기 고객관리");
  about.VersionText = QStringLiteral("Version 2.11");
  RunModal(about);
}

void TFormMainAN::MenuCalendarClick() {
  TFormSLCalendar calendar(nullptr);
  RunModal(calendar);
}

void TFormMainAN::MenuPassWordClick() {
  if (!xIsAdmin()) {
    xNoAdminMessage();
    return;
  }
  RunUsersDialog();
}

void TFormMainAN::MenuServerClick() {
  if (!xIsAdmin()) {
    xNoAdminMessage();
    return;
  }
  if (RunServerDialog() == 1) ApplySettings();
}

void TFormMainAN::MenuSysTemClick() {
  if (!xIsAdmin()) {
    xNoAdminMessage();
    return;
  }
  RunSystemCheck(DataFolder(),
                 [this](const QString& number, const QString& kind) { return RecallCustomer(number, kind); });
  ApplySettings();
}

void TFormMainAN::MenuBackDisketteClick() {
  if (!xIsAdmin()) {
    xNoAdminMessage();
    return;
  }
  {
    TFormSLBackDisk backup(nullptr);
    RunModal(backup);
  }
  ApplySettings();
}

void TFormMainAN::MenuBackHardClick() {
  if (!xIsAdmin()) {
    xNoAdminMessage();
    return;
  }
  {
    TFormSLBackHard restore(nullptr);
    if (RunModal(restore) == 1) {
      // Each index file goes only while its table can be held exclusively.
      TFormSLSystem check(nullptr);
      if (!check.DeleteIndexFiles())
        xMessage(QStringLiteral("복구한 자료의 색인파일을 지우지 못했습니다.\r%1\r"
                                "환경정보-시스템점검에서 색인을 다시 만드십시오.")
                     .arg(check.Problems().join(QStringLiteral("\r"))));
      // The files of records added after the backup are set aside: the
      // next record of such a number never finds them.
      const QString aside =
          xSetAsideAfterRestore({&Customers::Registers(), &Companies::Registers()}, DataFolder());
      if (!aside.isEmpty()) xMessage(aside);
    }
  }
  ApplySettings();
}

void TFormMainAN::MenuExitClick() { close(); }
