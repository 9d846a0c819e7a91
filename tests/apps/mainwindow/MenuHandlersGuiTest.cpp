// The main menu's entries: rights asked before the administration and cash
// book windows, the windows each entry opens and the fields it hands over,
// the start-up settings read again after the administration dialogs, and
// the record-display handler's routing.
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QLineEdit>
#include <QTest>

#include <optional>

#include <gtest/gtest.h>

#include "../../library/support/TestLogin.h"
#include "../../library/support/TempDataFolder.h"
#include "../../library/support/TempProgramFolder.h"
#include "apps/orvane/mainwindow/FormLogoVer.h"
#include "apps/orvane/mainwindow/FormMainAN.h"
#include "apps/orvane/mainwindow/MainMenu.h"
#include "apps/orvane/mainwindow/WorkWindows.h"
#include "companies/register/TFormCorpMain.h"
#include "companies/register/TFormCorpRep.h"
#include "customers/windows/TFormANGuest.h"
#include "customers/windows/TFormANGuestRep.h"
#include "companies/paper/TFormSGMain.h"
#include "etax/cash/TFormSLECashKT.h"
#include "etax/tax/TFormSLTaxBaro.h"
#include "library/data/Openers.h"
#include "library/files/OutsidePrograms.h"
#include "library/settings/IniFile.h"
#include "library/settings/Rights.h"
#include "library/ui/Message.h"
#include "messaging/TFormDMMake.h"
#include "messaging/SmsSendWindows.h"
#include "messaging/TFormSLMailSend.h"
#include "messaging/sms/SmsProvider.h"
#include "messaging/sms/SmsSendTarget.h"
#include "platform/Clock.h"
#include "tools/coin/TFormCoinMain.h"
#include "tools/front/TFormSLFront.h"
#include "tools/memosearch/TFormSLMemoScan.h"
#include "library/text/Cp949.h"
#include "library/ui/TxEdit.h"
#include "../../support/Utf8.h"

namespace {


class MainMenu : public ::testing::Test {
 protected:
  // The rights switch is written before the login, and both come before the main window. The
  // window has thus read its settings before a test changes them, which settingsReread relies on.
  void SetUp() override {
    Clock::SetFixedForTesting(QDateTime(QDate(2024, 3, 18), QTime(9, 0)));
    // Rights in use; this PC's user holds every right unless a test takes one away.
    set("LOG/SLUSER.INI", "PASS", "PassNoUse", "N");
    login_.emplace(keys_);
    CreateWorkWindows();
    window = new TFormMainAN;
    window->show();
    // Replaces running the dialog. It captures this, so TearDown has to take it out before the
    // fixture is gone.
    TFormMainAN::SetModalRunner([this](QDialog& dialog) {
      opened << dialog.objectName();
      // Fields are copied here, while the dialog is certain to exist. The two dialogs share the
      // one flag, so a test that opens both must reset it in between.
      if (dialog.objectName() == "FormSLTaxBaro") memberMode = static_cast<TFormSLTaxBaro&>(dialog).MemberMode;
      if (dialog.objectName() == "FormSLECashKT") memberMode = static_cast<TFormSLECashKT&>(dialog).HelpMode;
      if (auto* about = qobject_cast<TFormLogoVer*>(&dialog))
        aboutTexts = QStringList{about->DescText, about->ProgramText, about->VersionText};
      // Read at each run, so a test can change the result between two entries.
      return modalResult;
    });
  }
  void TearDown() override {
    // The runner goes first and the main window before the work windows; the clock is released
    // last.
    TFormMainAN::SetModalRunner({});
    delete window;
    DestroyWorkWindows();
    Clock::SetFixedForTesting(QDateTime());
  }

  // The file is given relative to the program folder. Making LOG each time does no harm when it is
  // already there.
  void set(const char* file, const char* section, const char* key, const char* value) {
    QDir().mkpath(home.file("LOG"));
    IniFile(home.file(QString::fromLatin1(file))).writeString(section, key, QString::fromUtf8(value));
  }
  // The user logs in again without that right.
  void takeRight(bool LoginKeys::*right) {
    // The change stays in keys_, so a right taken away remains so for the rest of the test, also
    // after a second call.
    keys_.*right = false;
    login_->As(keys_);
  }
  // Settings that change the caption, to see whether they are read again.
  void changeCaptionSettings() {
    set("LOG/SLUSER.INI", "SERVER", "AppMode", "1");
    set("LOG/SLUSER.INI", "SERVER", "AppName", "새이름");
  }
  // The new name reaches the caption only if the files are read after changeCaptionSettings. Once
  // true it stays true, so a test expecting false must ask before an entry that rereads.
  bool settingsReread() const { return window->windowTitle().contains(u("새이름")); }
  // The assertion leaves this helper only, not the calling test, which goes on with its next
  // check.
  void run(const char* entry) {
    QAction* action = FindMenuAction(window, QString::fromLatin1(entry));
    ASSERT_NE(action, nullptr) << entry;
    action->trigger();
  }

  // Members are destroyed in reverse order, so the login ends before the program folder is
  // removed.
  TempProgramFolder home;
  LoginKeys keys_ = AdminKeys();
  std::optional<TestLogin> login_;
  TFormMainAN* window = nullptr;
  QStringList opened;
  // 2 stands for a dialog closed without confirming and 1 for a confirmed one.
  int modalResult = 2;
  bool memberMode = false;
  QStringList aboutTexts;
};

TEST_F(MainMenu, AdministrationEntriesRefuseAUserWithoutTheRight) {
  takeRight(&LoginKeys::admin);
  changeCaptionSettings();
  // A fresh capture for each entry keeps the expected list at one text. The caption check shows
  // that a refusal also skips the reading of settings that would follow the dialog.
  for (const char* entry : {"MenuPassWord", "MenuServer", "MenuSysTem", "MenuBackDiskette", "MenuBackHard"}) {
    MessageCapture capture;
    run(entry);
    EXPECT_EQ(capture.texts(), QStringList{xNoAdminText()}) << entry;
    EXPECT_TRUE(opened.isEmpty()) << entry;
    EXPECT_FALSE(settingsReread()) << entry;
  }
}

TEST_F(MainMenu, BackupOpensForTheAdministratorAndRereadsTheSettings) {
  changeCaptionSettings();
  MessageCapture capture;
  run("MenuBackDiskette");
  EXPECT_EQ(opened, QStringList{"FormSLBackDisk"});
  EXPECT_EQ(capture.count(), 0);
  // The dialog returned 2 here, so backup rereads the settings without being confirmed, unlike the
  // MenuServer entry.
  EXPECT_TRUE(settingsReread());
}

TEST_F(MainMenu, ConfirmedRestoreDeletesTheIndexFilesBeforeTheSettingsAreRead) {
  QDir().mkpath(home.file("TIME"));
  // One index file in the folder itself, one in a subfolder, and a table that must survive. A
  // deletion that looked at the top folder only would leave TIME/SL2024.NSX behind.
  for (const char* f : {"ANM.NSX", "TIME/SL2024.NSX", "ANM.DBF"}) {
    QFile file(home.file(f));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  changeCaptionSettings();
  // The unconfirmed run comes first, since the confirmed one removes the files this part needs to
  // find.
  modalResult = 2;  // closed without restoring
  run("MenuBackHard");
  EXPECT_EQ(opened, QStringList{"FormSLBackHard"});
  EXPECT_TRUE(QFile::exists(home.file("ANM.NSX")));
  EXPECT_TRUE(settingsReread());

  // The caption has changed already in the first run, so this part judges by the files alone.
  modalResult = 1;
  MessageCapture capture;  // the stand-in ANM.DBF holds no records to set aside by
  run("MenuBackHard");
  EXPECT_FALSE(QFile::exists(home.file("ANM.NSX")));
  EXPECT_FALSE(QFile::exists(home.file("TIME/SL2024.NSX")));
  EXPECT_TRUE(QFile::exists(home.file("ANM.DBF")));
}

TEST_F(MainMenu, SettingsDialogNotConfirmedLeavesTheCaptionButTheSystemCheckRereadsIt) {
  changeCaptionSettings();
  MessageCapture capture;
  modalResult = 2;
  // The order matters: MenuServer must be tried while the caption is still old, because MenuSysTem
  // rereads the settings even with result 2.
  run("MenuServer");
  EXPECT_EQ(opened, QStringList{"FormSLServer"});
  EXPECT_FALSE(settingsReread());
  run("MenuSysTem");
  EXPECT_EQ(opened, QStringList({"FormSLServer", "FormSLSystem"}));
  EXPECT_TRUE(settingsReread());
  EXPECT_EQ(capture.count(), 0);
}

TEST_F(MainMenu, ConfirmedSettingsDialogRereadsTheCaption) {
  changeCaptionSettings();
  // The same entry as in the test above with only the result changed, which pins the reread on the
  // confirmation.
  modalResult = 1;
  run("MenuServer");
  EXPECT_EQ(opened, QStringList{"FormSLServer"});
  EXPECT_TRUE(settingsReread());
}

TEST_F(MainMenu, UsersEntryOpensTheUsersWindow) {
  MessageCapture capture;
  run("MenuPassWord");
  EXPECT_EQ(opened, QStringList{"FormSLPass21"});
  EXPECT_EQ(capture.count(), 0);
}

TEST_F(MainMenu, CashBookNeedsTheMoneyRight) {
  {
    // The block ends this capture before the right is taken away, so the refusal is counted on its
    // own.
    MessageCapture capture;
    run("MenuCoinMain");
    EXPECT_TRUE(capture.texts().isEmpty());
    ASSERT_NE(FormCoinMain, nullptr);
    EXPECT_TRUE(FormCoinMain->isVisible());
    FormCoinMain->close();
  }
  // The cash book opened a moment ago for the same user, so the refusal comes from the new login
  // and not from a right remembered since the start.
  takeRight(&LoginKeys::money);
  MessageCapture capture;
  run("MenuCoinMain");
  EXPECT_EQ(capture.texts(), QStringList{xNoMoneyRightText()});
}

TEST_F(MainMenu, ListWindowsReceiveTheRecordHandlerAndTheirFields) {
  MessageCapture capture;
  run("MenuCorpRep");
  ASSERT_TRUE(FormCorpRep->OnShowRecord);
  capture.clear();
  // Calls the handler as the register would for company 3. The number is filled with blanks to ten
  // characters, and the kind "C" picks the company window.
  FormCorpRep->OnShowRecord(FormCorpRep, "", "         3", "C", "", "");
  EXPECT_TRUE(FormCorpMain->isVisible());
  EXPECT_TRUE(FormCorpMain->OpenedByGoTo);
  FormCorpMain->hide();

  run("MenuANDMMake");
  // Compares function addresses: the mailing window must be given the customer table's opener,
  // along with SLM05, the customer number field, as its key.
  EXPECT_EQ(FormDMMake->OpenTable, &OpenCustomerTable);
  EXPECT_EQ(FormDMMake->KeyField, "SLM05");
  EXPECT_TRUE(FormDMMake->ReadDMRecord);
  EXPECT_TRUE(FormDMMake->OnShowRecord);

  run("MenuSMain");
  EXPECT_TRUE(FormSGMain->OpenedFromMenu);
  // Set to another value first, so that "N" afterwards can only have come from the menu entry.
  FormSLMailSend->Mode = "A";
  run("MenuMailSend");
  EXPECT_EQ(FormSLMailSend->Mode, "N");
}

TEST_F(MainMenu, DialogsAreCreatedPerUseWithTheirFields) {
  MessageCapture capture;
  run("MenuETax");
  EXPECT_TRUE(memberMode);
  // Without this reset the second check would pass on the value the first dialog left.
  memberMode = false;
  run("MenuECahHelp");
  EXPECT_TRUE(memberMode);
  run("MenuPostMain");
  run("MenuPTSureHelp");
  run("MenuCalendar");
  run("MenuLogo");
  // The names are compared in order, so an entry that opened a second dialog, or none, would show
  // up here.
  EXPECT_EQ(opened, (QStringList{"FormSLTaxBaro", "FormSLECashKT", "FormPostMain", "FormSLSmsHelp", "FormSLCalendar",
                                 "FormLogoVer"}));
  EXPECT_EQ(aboutTexts, (QStringList{u("회원관리를 위한 "), u("보르닉 안경/보청기 고객관리"), u("Version 2.11")}));
  EXPECT_EQ(capture.count(), 0);
}

// "내 컴퓨터 IP 알림이 서비스" opens its window; "원격접속" without a
// browser says where the page is instead of showing nothing.
TEST_F(MainMenu, MyIpWindowOpensAndRemoteSupportWithoutABrowserSaysWhereToGo) {
  MessageCapture capture;
  run("MenuMyIP");
  EXPECT_EQ(opened, QStringList{"FormSLMyIP"});
  EXPECT_EQ(capture.count(), 0);
  LauncherCapture launcher;
  // Makes the launch report failure, as on a PC without a browser; the entry must then put the
  // address in a message.
  launcher.setResult(false);
  run("MenuRemote");
  ASSERT_EQ(capture.count(), 1);
  EXPECT_TRUE(capture.texts()[0].contains("http://www.vornik.co.kr/RemoteUser.htm")) << capture.texts()[0].toStdString();
}

TEST_F(MainMenu, RoadNameAddressEditorOpensOnAPcWithoutItsTables) {
  {
    // Tables that cannot be made: a file stands where the folder goes.
    QFile blocker(home.file("ZIPCODE"));
    // A plain file of that name keeps the folder from being made, so the tables cannot be created
    // and the window must not open.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    MessageCapture capture;
    run("MenuZipMain");
    ASSERT_EQ(capture.count(), 1);
    EXPECT_TRUE(capture.texts()[0].endsWith(u("자료실에서 전국도로명주소 우편번호를 다운받아 설치하셔야 합니다")))
        << capture.texts()[0].toStdString();
    EXPECT_TRUE(opened.isEmpty());
    // The blocker has to go before the second half, which expects a folder in its place.
    ASSERT_TRUE(QFile::remove(home.file("ZIPCODE")));
  }
  // A PC the kit has not prepared (a second PC of a shared data folder):
  // the empty tables are made and the window opens.
  MessageCapture capture;
  run("MenuZipMain");
  EXPECT_EQ(opened, QStringList{"FormZipMain"});
  EXPECT_EQ(capture.count(), 0) << capture.texts().join("|").toStdString();
  // The folder held neither table before this run, so their presence shows that the entry made
  // them.
  EXPECT_TRUE(QFileInfo::exists(home.file("ZIPCODE/ZIPCODE.DBF")));
  EXPECT_TRUE(QFileInfo::exists(home.file("ZIPCODE/POSTCODE.DBF")));
}

TEST_F(MainMenu, OutsideProgramsAndPages) {
  LauncherCapture launcher;
  MessageCapture capture;
  run("MenuRemote");
  ASSERT_EQ(launcher.requests().size(), 1);
  EXPECT_EQ(launcher.requests()[0].url.toString(), "http://www.vornik.co.kr/RemoteUser.htm");
  // The test program has no Ringwatch beside it.
  run("MenuSLCaller");
  // Still the one request of MenuRemote: with the program missing nothing is launched, and a
  // message appears instead.
  EXPECT_EQ(launcher.requests().size(), 1);
  EXPECT_EQ(capture.count(), 1);
  EXPECT_TRUE(capture.texts().value(0).startsWith(u("발신자표시 프로그램 Ringwatch.EXE")));
  // The text-message entry opens this PC's send window (Munjane on a PC that
  // never chose its service), empty, and the window logs in to its service
  // with the shop's account.
  set("LOG/SLUSER.INI", "SMS", "User5ID", "shop");
  set("LOG/SLUSER.INI", "SMS", "User5Pass", "pw");
  // Must stand before the entry runs, as the window calls its service while opening. The account
  // was written just above for the same reason.
  SmsProviderCapture service;
  run("MenuSLArreo");
  ASSERT_NE(FormSLSmsMunjane, nullptr);
  EXPECT_TRUE(FormSLSmsMunjane->isVisible());
  EXPECT_EQ(FormSLSmsMunjane->findChild<QLineEdit*>("xEditTo")->text(), "");
  // The login has to come before the balance is asked for.
  EXPECT_EQ(service.whats(), QStringList({"Login", "ReadBalance"}));
  // Still the single message of MenuSLCaller, so the send window opened without one of its own.
  EXPECT_EQ(capture.count(), 1);
  FormSLSmsMunjane->hide();
}

// With a data folder, so that the customer window comes up.
class RecordRouting : public ::testing::Test {
 protected:
  // Unlike the fixture above, this installs no modal runner and does not fix the clock; the work
  // windows here are opened for real on a temporary data folder.
  void SetUp() override {
    CreateWorkWindows();
    window = new TFormMainAN;
    window->show();
  }
  void TearDown() override {
    delete window;
    DestroyWorkWindows();
  }

  TempDataFolder data;
  TFormMainAN* window = nullptr;
};

TEST_F(RecordRouting, OnlyAnExactCShowsTheCompanyWindow) {
  // A small c, an empty kind and another letter all end at the customer window: the comparison
  // minds case, and customers are the fallback.
  for (const char* kind : {"c", "", "P"}) {
    MessageCapture capture;
    EXPECT_TRUE(window->ShowRecord(nullptr, "0212345678", "         7", kind, "", "S9"));
    EXPECT_TRUE(FormANGuest->isVisible()) << kind;
    EXPECT_TRUE(FormANGuest->OpenedByGoTo) << kind;
    EXPECT_EQ(FormANGuest->CallerForm.data(), window) << kind;
    EXPECT_EQ(FormANGuest->CallSerial, "S9") << kind;
    EXPECT_FALSE(FormCorpMain->isVisible()) << kind;
    // Hidden again so that the visibility check of the next pass proves that pass.
    FormANGuest->hide();
  }
  MessageCapture capture;
  EXPECT_TRUE(window->ShowRecord(nullptr, "0212345678", "         3", "C", "", "S8"));
  // The company window, positioned for the main window with the call serial.
  EXPECT_TRUE(capture.texts().isEmpty()) << capture.texts().join("|").toStdString();
  EXPECT_TRUE(FormCorpMain->isVisible());
  EXPECT_TRUE(FormCorpMain->OpenedByGoTo);
  EXPECT_EQ(FormCorpMain->OpenerForm.data(), window);
  EXPECT_EQ(FormCorpMain->CallSerial(), "S8");
  EXPECT_FALSE(FormANGuest->isVisible());
  FormCorpMain->close();
}

TEST_F(RecordRouting, CustomerRegisterOpensCustomersThroughTheMainWindow) {
  MessageCapture capture;
  FindMenuAction(window, "MenuANGuestRep")->trigger();
  EXPECT_TRUE(FormANGuestRep->isVisible());
  ASSERT_TRUE(FormANGuestRep->OnShowRecord);
  // The kind is empty, so the customer window opens. Its caller is the main window although the
  // register made the call, because the handler routes through ShowRecord there.
  FormANGuestRep->OnShowRecord(FormANGuestRep, "", "         1", "", "", "");
  EXPECT_TRUE(FormANGuest->isVisible());
  EXPECT_EQ(FormANGuest->CallerForm.data(), window);

  FindMenuAction(window, "MenuSLFront")->trigger();
  EXPECT_TRUE(FormSLFront->OnSeekCustomer);
  EXPECT_TRUE(FormSLFront->OnShowRecord);
}

TEST_F(RecordRouting, MemoSearchFromTheCustomerRegisterOpensTheCustomerFound) {
  {
    // The block closes the table before the windows open it themselves.
    Dataset t;
    ASSERT_TRUE(OpenCustomerTable(data.data(), t, true, false).ok);
    // Eight blanks and two digits make the ten characters of a customer number.
    for (const auto& [no, name] : {std::pair{"        41", "김메모"}, std::pair{"        42", "이검색"}}) {
      ASSERT_TRUE(t.appendBlank().ok);
      ASSERT_TRUE(t.setText("SLM05", no).ok);
      ASSERT_TRUE(t.setText("SLM01", u(name)).ok);
      // Each record is unlocked and committed before the next, so the windows opened later can
      // find both.
      ASSERT_TRUE(t.unlockRecord().ok);
      ASSERT_TRUE(t.commit().ok);
    }
  }
  QDir().mkpath(data.dataFile("MEMO"));
  // File names carry the number without its blanks. Memo 41 holds both words searched for below,
  // on separate lines; memo 42 holds only the first.
  for (const auto& [file, text] : {std::pair{"ANM-41.TXT", "테 수리\r\n코받침 교체\r\n"},
                                   std::pair{"ANM-42.TXT", "테 수리만\r\n"}}) {
    QFile f(data.dataFile(QString("MEMO/") + file));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Written in code page 949, not UTF-8, to match how the search reads memo text.
    f.write(Cp949::Encode(u(text)));
  }
  MessageCapture capture;
  FindMenuAction(window, "MenuANGuestRep")->trigger();
  ASSERT_TRUE(FormANGuestRep->isVisible());
  FormANGuestRep->SearchMemos();
  ASSERT_TRUE(FormSLMemoScan->isVisible());
  // The comma separates two words that must both occur. With either word enough, 42 would be found
  // too and the row count would be 2.
  FormSLMemoScan->SearchEdit()->setText(u("수리,코받침"));
  FormSLMemoScan->RunSearch();
  ASSERT_EQ(FormSLMemoScan->RowCount(), 1);
  EXPECT_EQ(FormSLMemoScan->Cell(0, 2), "41");
  EXPECT_EQ(FormSLMemoScan->Cell(0, 3), u("김메모\n"));
  // Goes from the found row to its customer, so the name in the customer window proves the right
  // record was reached and not just a window opened.
  FormSLMemoScan->ShowOwner();
  ASSERT_TRUE(FormANGuest->isVisible());
  EXPECT_EQ(FormANGuest->findChild<TxEdit*>("xEditSLM01")->text().trimmed(), u("김메모"));
  EXPECT_TRUE(capture.texts().isEmpty()) << capture.texts().join("|").toStdString();
  FormSLMemoScan->hide();
}

// As the program starts: the work windows are only offered; each is made
// when it is first opened, by the menu or by another window, and once.
class OfferedWindows : public ::testing::Test {
 protected:
  // Offers the work windows in place of creating them, and does so after the main window is made
  // but before it is shown.
  void SetUp() override {
    window = new TFormMainAN;
    OfferWorkWindows();
    window->show();
  }
  void TearDown() override {
    delete window;
    DestroyWorkWindows();
  }

  TempDataFolder data;
  TFormMainAN* window = nullptr;
};

TEST_F(OfferedWindows, AreMadeWhenFirstOpened) {
  // Checked before any entry runs, since opening one window may make others too.
  EXPECT_EQ(FormANGuestRep, nullptr);
  EXPECT_EQ(FormANGuest, nullptr);
  EXPECT_EQ(FormSLMemoScan, nullptr);
  EXPECT_EQ(FormSLSmsMunjane, nullptr);
  MessageCapture capture;
  FindMenuAction(window, "MenuANGuestRep")->trigger();
  ASSERT_NE(FormANGuestRep, nullptr);
  EXPECT_TRUE(FormANGuestRep->isVisible());
  // Kept to compare after closing and reopening: closing must not destroy the window, and the
  // second opening must not make another.
  TFormANGuestRep* first = FormANGuestRep;
  // The register follows the customer window's saves, so that one is made with it.
  EXPECT_NE(FormANGuest, nullptr);
  // Here the request comes from the register, not from the menu, and must make the search window
  // just the same.
  FormANGuestRep->SearchMemos();
  ASSERT_NE(FormSLMemoScan, nullptr);
  EXPECT_TRUE(FormSLMemoScan->isVisible());
  FormSLMemoScan->hide();
  FormANGuestRep->close();
  FindMenuAction(window, "MenuANGuestRep")->trigger();
  EXPECT_EQ(FormANGuestRep, first);
  FormANGuestRep->close();
  // A text-message send window is made when a batch asks for it.
  EXPECT_NE(xSmsSendTarget(SmsService::Munjane), nullptr);
  EXPECT_NE(FormSLSmsMunjane, nullptr);
  EXPECT_TRUE(capture.texts().isEmpty()) << capture.texts().join("|").toStdString();
}

}  // namespace
