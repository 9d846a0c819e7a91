// The mail window, its settings dialog and the stored-text picker as a
// user drives them, against aiosmtpd on 127.0.0.1.
#include "messaging/TFormSLMailSend.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "../library/support/TempDataFolder.h"
#include "../library/support/TestLogin.h"
#include "library/data/Openers.h"
#include "library/files/OutsidePrograms.h"
#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/text/Cp949.h"
#include "library/ui/Message.h"
#include "library/ui/ModalDialog.h"
#include "messaging/TFormSLMailHelp.h"
#include "messaging/TFormSLMailMessage.h"
#include "messaging/mail/MailTexts.h"
#include "tests/support/NetPeers.h"
#include "tests/support/WaitWindowWatch.h"

namespace {

class MailWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.AskSaveFile = [this](const QString& proposed) {
      proposed_ = proposed;
      return savePath_;
    };
    window_.AskOpenFile = [this](const QString&) { return openPath_; };
  }
  void TearDown() override { window_.hide(); }

  QPushButton* Button(QWidget* w, const char* name) { return w->findChild<QPushButton*>(QLatin1String(name)); }
  QCheckBox* Check(const char* name) { return window_.findChild<QCheckBox*>(QLatin1String(name)); }

  // Customers 1..n in ANM.DBF; every `gap`-th without an address.
  void AddCustomers(int n, int gap = 10) {
    Dataset anm;
    anm.setFolder(folder_.data());
    anm.setTableName(QStringLiteral("ANM.DBF"));
    ASSERT_TRUE(anm.open({.exclusive = true, .index = false}).ok);
    for (int i = 1; i <= n; ++i) {
      ASSERT_TRUE(anm.appendBlank().ok);
      anm.setText(QStringLiteral("SLM01"), QStringLiteral("손님%1").arg(i));
      anm.setText(QStringLiteral("SLM05"), QStringLiteral("%1").arg(i, 10));
      anm.setText(QStringLiteral("SLM18"), i % gap == 0 ? QStringLiteral("없음") : QStringLiteral("guest%1@mail.test").arg(i));
      ASSERT_TRUE(anm.commit().ok);
    }
  }

  void SetAccount(int port) {
    IniFile ini(xLocalSettingsFile(QStringLiteral("SLUSER.INI")));
    ini.writeString(QStringLiteral("Mail"), QStringLiteral("Site"), QStringLiteral("127.0.0.1"));
    ini.writeString(QStringLiteral("Mail"), QStringLiteral("Port"), QString::number(port));
    ini.writeString(QStringLiteral("Mail"), QStringLiteral("User"), QStringLiteral("shop@mail.test"));
    ini.writeString(QStringLiteral("Mail"), QStringLiteral("Pass"), QStringLiteral("4702"));
    ini.writeString(QStringLiteral("Mail"), QStringLiteral("Addr"), QStringLiteral("shop@mail.test"));
  }

  TempDataFolder folder_;
  MessageCapture messages_;
  LauncherCapture launched_;
  TFormSLMailSend window_;
  QString proposed_, savePath_, openPath_;
};

}  // namespace

TEST_F(MailWindowTest, TheRegisterSelectionFillsTheGridAndShowingAgainWhileOpenKeepsIt) {
  AddCustomers(40);
  Dataset anm;
  ASSERT_TRUE(OpenCustomerTable(folder_.data(), anm, false, false).ok);
  ASSERT_TRUE(anm.setQuery(QStringLiteral("VAL(SLM05) <= 25")).ok);
  window_.SourceTable = &anm;
  window_.Mode = QStringLiteral("A");
  window_.Name = QStringLiteral("SLM01");
  window_.Address = QStringLiteral("SLM18");
  window_.show();
  QList<MailRow> rows = window_.Rows();
  ASSERT_EQ(rows.size(), 998);
  EXPECT_EQ(rows[0].address, QStringLiteral("guest1@mail.test"));
  EXPECT_EQ(rows[0].name, QStringLiteral("손님1"));
  EXPECT_EQ(rows[22].address, QStringLiteral("guest25@mail.test"));  // 10 and 20 have none
  EXPECT_EQ(rows[23].address, QString());
  EXPECT_EQ(window_.Grid()->model()->data(window_.Grid()->model()->index(22, 0)).toString(), QStringLiteral("   23"));
  EXPECT_EQ(window_.Grid()->currentIndex(), window_.Grid()->model()->index(0, 1));

  // Another caller while the window is open: the list stays.
  window_.Mode = QStringLiteral("P");
  window_.Name = QStringLiteral("거래처");
  window_.Address = QStringLiteral("corp@mail.test");
  window_.show();
  EXPECT_EQ(window_.Rows()[0].address, QStringLiteral("guest1@mail.test"));
  window_.close();
  window_.show();
  EXPECT_EQ(window_.Rows()[0].address, QStringLiteral("corp@mail.test"));
  EXPECT_EQ(window_.Rows()[1].address, QString());
}

TEST_F(MailWindowTest, AWholeRegisterOfMoreThan997AddressesGetsOneRowEach) {
  AddCustomers(1200, 12);  // 1,100 with an address
  Dataset anm;
  ASSERT_TRUE(OpenCustomerTable(folder_.data(), anm, false, false).ok);
  window_.SourceTable = &anm;
  window_.Mode = QStringLiteral("A");
  window_.Name = QStringLiteral("SLM01");
  window_.Address = QStringLiteral("SLM18");
  window_.show();
  EXPECT_EQ(window_.Grid()->model()->rowCount() + 1, 1101);  // with the header row
  EXPECT_EQ(window_.Rows().last().address, QStringLiteral("guest1199@mail.test"));
}

TEST_F(MailWindowTest, EnterWritesTheCellAndMovesOnToTheNext) {
  window_.Mode = QStringLiteral("N");
  window_.show();
  QApplication::setActiveWindow(&window_);
  QTableView* grid = window_.Grid();
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_A);  // typing on a cell opens its editor
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("@b.test"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(window_.Rows()[0].address, QStringLiteral("a@b.test"));
  EXPECT_EQ(grid->currentIndex(), grid->model()->index(0, 2));
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Kim"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(window_.Rows()[0].name, QStringLiteral("Kim"));
  EXPECT_EQ(grid->currentIndex().row(), 1);
}

// Enter on a name cell opens the next row's address for typing, and what is
// typed there is kept: typed as fast as a script does and at a person's
// pace; also when Enter comes on a cell that was only selected.
TEST_F(MailWindowTest, EnterOnANameOpensTheNextAddressAndTheTypingIsKept) {
  for (const int delay : {0, 80}) {
    SCOPED_TRACE(delay);
    window_.Mode = QStringLiteral("N");
    window_.show();
    QApplication::setActiveWindow(&window_);
    QTableView* grid = window_.Grid();
    grid->setFocus();
    // A cell editor of the grid has the keys.
    const auto editing = [grid] {
      QWidget* focus = QApplication::focusWidget();
      return focus && focus != grid && grid->isAncestorOf(focus);
    };
    // Each key goes to the widget that has the keys at that moment: Enter
    // closes the editor that took its press, the release goes to the next.
    const auto type = [delay](const QString& text) {
      for (QChar c : text) {
        QTest::keyPress(QApplication::focusWidget(), c.toLatin1(), Qt::NoModifier, delay);
        QTest::keyRelease(QApplication::focusWidget(), c.toLatin1(), Qt::NoModifier, delay);
      }
      QTest::keyPress(QApplication::focusWidget(), Qt::Key_Return, Qt::NoModifier, delay);
      QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return, Qt::NoModifier, delay);
    };
    type(QStringLiteral("a@b.test"));
    type(QStringLiteral("Kim"));
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(1, 1));
    EXPECT_TRUE(editing()) << "the next address opens for typing";
    type(QStringLiteral("c@d.test"));
    type(QStringLiteral("Lee"));
    // A name cell only selected: Enter still opens the next address.
    grid->setCurrentIndex(grid->model()->index(2, 2));  // ends the open editor
    grid->setFocus();
    ASSERT_FALSE(editing());
    QTest::keyPress(grid, Qt::Key_Return, Qt::NoModifier, delay);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return, Qt::NoModifier, delay);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(3, 1));
    type(QStringLiteral("e@f.test"));
    const QList<MailRow> rows = window_.Rows();
    EXPECT_EQ(rows[0].address, QStringLiteral("a@b.test"));
    EXPECT_EQ(rows[0].name, QStringLiteral("Kim"));
    EXPECT_EQ(rows[1].address, QStringLiteral("c@d.test"));
    EXPECT_EQ(rows[1].name, QStringLiteral("Lee"));
    EXPECT_EQ(rows[3].address, QStringLiteral("e@f.test"));
    window_.hide();
  }
}

TEST_F(MailWindowTest, SendingShowsTheSummaryOrOpensTheErrorFile) {
  if (!test_peers::HasModule(QStringLiteral("aiosmtpd"))) GTEST_SKIP() << "python3-aiosmtpd is not installed";
  test_peers::SmtpPeer smtp(QStringLiteral("shop@mail.test"), QStringLiteral("4702"), {QStringLiteral("gone@mail.test")});
  ASSERT_TRUE(smtp.ok());
  SetAccount(smtp.port());
  window_.Mode = QStringLiteral("P");
  window_.Name = QStringLiteral("홍길동");
  window_.Address = QStringLiteral("hong@mail.test");
  window_.show();
  window_.Subject()->setText(QStringLiteral("안내"));
  Button(&window_, "SpeedButtonSend")->click();
  EXPECT_EQ(messages_.texts(), QStringList{QStringLiteral("1명에게 성공적으로 메일을 보냈습니다\r공백 : 997")});
  EXPECT_TRUE(launched_.requests().isEmpty());
  EXPECT_TRUE(window_.isVisible());

  // A refused recipient opens the error file instead; a typed row without
  // "@" only counts as blank.
  messages_.clear();
  QAbstractItemModel* grid = window_.Grid()->model();
  grid->setData(grid->index(1, 1), QStringLiteral("gone@mail.test"));
  grid->setData(grid->index(1, 2), QStringLiteral("없는분"));
  grid->setData(grid->index(2, 1), QStringLiteral("by hand"));
  Check("CheckBoxDown")->setChecked(true);
  const MailRun run = window_.SendMail();
  EXPECT_EQ(run.successes, 1);
  EXPECT_EQ(run.failures, 1);
  EXPECT_EQ(run.blanks, 996);
  EXPECT_TRUE(messages_.texts().isEmpty());
  ASSERT_EQ(launched_.requests().size(), 1);
  EXPECT_EQ(launched_.requests()[0].url, QUrl::fromLocalFile(folder_.program().file(QStringLiteral("VNERR.TXT"))));
  EXPECT_TRUE(window_.isVisible());  // not every row went

  grid->setData(grid->index(1, 1), QString());
  window_.SendMail();
  EXPECT_FALSE(window_.isVisible());  // "close after success"
  EXPECT_EQ(smtp.sessions().size(), 4);
}

TEST_F(MailWindowTest, TheBodyOpensEmptyAndNoSenderAddressIsToldBeforeConnecting) {
  if (!test_peers::HasModule(QStringLiteral("aiosmtpd"))) GTEST_SKIP() << "python3-aiosmtpd is not installed";
  test_peers::SmtpPeer smtp(QStringLiteral("shop@mail.test"), QStringLiteral("4702"));
  ASSERT_TRUE(smtp.ok());
  SetAccount(smtp.port());
  IniFile(xLocalSettingsFile(QStringLiteral("SLUSER.INI"))).writeString(QStringLiteral("Mail"), QStringLiteral("Addr"), QString());
  window_.Mode = QStringLiteral("P");
  window_.Name = QStringLiteral("홍길동");
  window_.Address = QStringLiteral("hong@mail.test");
  window_.show();
  EXPECT_EQ(window_.Body()->toPlainText(), QString());
  window_.Subject()->setText(QStringLiteral("안내"));
  Button(&window_, "SpeedButtonSend")->click();
  ASSERT_EQ(messages_.texts().size(), 1);
  EXPECT_TRUE(messages_.texts()[0].contains(QStringLiteral("'나의 메일주소'"))) << messages_.texts()[0].toStdString();
  EXPECT_TRUE(smtp.sessions().isEmpty());
}

TEST_F(MailWindowTest, SubjectAndBodyAreKeptWhenAskedAndTheMailProgramGetsTheFirst90Rows) {
  window_.Mode = QStringLiteral("N");
  window_.show();
  Check("CheckBoxSave")->setChecked(true);
  QTest::keyClicks(window_.Subject(), QStringLiteral("Sale"));
  window_.Subject()->insert(QStringLiteral(" 안내"));
  EXPECT_EQ(window_.Subject()->text(), QStringLiteral("sale 안내"));
  window_.Body()->setPlainText(QStringLiteral("<b>50% & more</b>\n#둘째 줄"));

  QAbstractItemModel* grid = window_.Grid()->model();
  for (int r = 0; r < 150; ++r) grid->setData(grid->index(r, 1), QStringLiteral("c%1@mail.test").arg(r + 1));
  Button(&window_, "SpeedButtonLook")->click();
  ASSERT_EQ(launched_.requests().size(), 1);
  const QUrlQuery query(launched_.requests()[0].url);
  EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), QStringLiteral("<b>50% & more</b>\r\n#둘째 줄"));
  EXPECT_EQ(query.queryItemValue(QStringLiteral("bcc"), QUrl::FullyDecoded).split(',').size(), 90);

  window_.close();
  TFormSLMailSend again;
  again.show();
  EXPECT_TRUE(again.findChild<QCheckBox*>(QStringLiteral("CheckBoxSave"))->isChecked());
  EXPECT_EQ(again.Subject()->text(), QStringLiteral("SALE 안내"));  // the string store gives capitals
  EXPECT_EQ(again.Body()->toPlainText(), QStringLiteral("<b>50% & more</b>\n#둘째 줄"));
  EXPECT_EQ(folder_.program().read(QStringLiteral("LOG/SLMAIL.TXT")), Cp949::Encode(QStringLiteral("<b>50% & more</b>\r\n#둘째 줄\r\n")));
  again.close();
}

TEST_F(MailWindowTest, ButtonsFollowTheRights) {
  IniFile(folder_.dataFile(QStringLiteral("LOG/SLUSER.INI"))).writeString(QStringLiteral("PASS"), QStringLiteral("PassNoUse"), QStringLiteral("N"));
  LoginKeys keys = AdminKeys();
  keys.print = keys.admin = false;
  TestLogin login(keys);
  window_.show();
  EXPECT_FALSE(Button(&window_, "SpeedButtonSend")->isEnabled());
  EXPECT_FALSE(Button(&window_, "SpeedButtonHelp")->isEnabled());
  EXPECT_TRUE(Button(&window_, "SpeedButtonSave")->isEnabled());
  EXPECT_TRUE(Button(&window_, "SpeedButtonLook")->isEnabled());
  window_.close();
  keys.print = true;
  login.As(keys);
  window_.show();
  EXPECT_TRUE(Button(&window_, "SpeedButtonSend")->isEnabled());
}

TEST_F(MailWindowTest, TheGridGoesToASpreadsheetAndComesBack) {
  window_.Mode = QStringLiteral("P");
  window_.Name = QStringLiteral("홍길동");
  window_.Address = QStringLiteral("hong@mail.test");
  window_.show();
  savePath_ = folder_.program().file(QStringLiteral("DOC/list.xlsx"));
  messages_.answerNext(false);  // do not open it now
  Button(&window_, "SpeedButtonExport")->click();
  EXPECT_TRUE(proposed_.endsWith(QStringLiteral("/DOC/MAIL-") + QDate::currentDate().toString(QStringLiteral("-yy-MM-dd")) + QStringLiteral(".xlsx")))
      << proposed_.toStdString();
  ASSERT_TRUE(QFileInfo::exists(savePath_));
  EXPECT_TRUE(launched_.requests().isEmpty());

  window_.close();
  window_.Mode = QStringLiteral("N");
  window_.show();
  openPath_ = savePath_;
  Button(&window_, "SpeedButtonImport")->click();
  const QList<MailRow> rows = window_.Rows();
  ASSERT_EQ(rows.size(), 998);
  EXPECT_EQ(rows[0].address, QStringLiteral("hong@mail.test"));
  EXPECT_EQ(rows[0].name, QStringLiteral("홍길동"));

  openPath_ = folder_.program().file(QStringLiteral("LOG/SLUSER.INI"));
  messages_.clear();
  Button(&window_, "SpeedButtonImport")->click();
  ASSERT_EQ(messages_.count(), 1);
  EXPECT_TRUE(messages_.texts()[0].startsWith(QStringLiteral("엑셀(Excel)이 설치되어있지 않거나 파일을 열수 없습니다.")));
  EXPECT_EQ(window_.Rows()[0].address, QStringLiteral("hong@mail.test"));
}

TEST_F(MailWindowTest, SettingsDialogSavesOnEscButNotOnTheCloseBox) {
  for (const bool esc : {false, true}) {
    TFormSLMailHelp dialog;
    dialog.show();
    dialog.findChild<QLineEdit*>(QStringLiteral("xEditMail_Site"))->setText(QStringLiteral("smtp.shop.test"));
    QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("xEditMail_Addr")), QStringLiteral("Me@Shop.test"));
    if (esc)
      QTest::keyClick(&dialog, Qt::Key_Escape);
    else
      dialog.close();
    EXPECT_EQ(dialog.result(), esc ? ModalResult::Ok : ModalResult::Cancel);
    const MailAccount a = ReadMailAccount(MailDefaults::Dialog);
    EXPECT_EQ(a.site, esc ? QStringLiteral("smtp.shop.test") : QString());
    if (esc) EXPECT_EQ(a.addr, QStringLiteral("me@shop.test"));
  }
}

TEST_F(MailWindowTest, TheTestMessageReportsSuccessOrTheServersRefusal) {
  if (!test_peers::HasModule(QStringLiteral("aiosmtpd"))) GTEST_SKIP() << "python3-aiosmtpd is not installed";
  test_peers::SmtpPeer smtp(QStringLiteral("shop@mail.test"), QStringLiteral("4702"));
  ASSERT_TRUE(smtp.ok());
  SetAccount(smtp.port());
  TFormSLMailHelp dialog;
  dialog.show();
  dialog.findChild<QLineEdit*>(QStringLiteral("xEditMail_Addr"))->setText(QStringLiteral("me@mail.test,boss@mail.test"));
  Button(&dialog, "SpeedButtonTest")->click();
  dialog.findChild<QLineEdit*>(QStringLiteral("xEditMail_Pass"))->setText(QStringLiteral("0000"));
  Button(&dialog, "SpeedButtonTest")->click();
  EXPECT_EQ(messages_.texts(), (QStringList{QStringLiteral("성공적으로 메일을 보냈습니다"),
                                           QStringLiteral("실패 : 메일서버가 로그인을 거부하였습니다 (사용자 shop@mail.test).")}));
  ASSERT_FALSE(smtp.sessions().isEmpty());
  EXPECT_EQ(smtp.sessions()[0].recipients.size(), 2);
  dialog.close();
  EXPECT_EQ(ReadMailAccount(MailDefaults::Dialog).pass, QStringLiteral("4702"));  // a test changes no setting
}

// While the mail server keeps silent, the send and the test message wait
// off the window's thread: the wait window counts its seconds, the window
// still draws itself, "취소" ends the wait at once and no mail is counted as
// sent.
TEST_F(MailWindowTest, ASendOrTestMessageWaitingOnASilentServerRepaintsAndCanBeCancelled) {
  test_peers::SilentServer silent;
  SetAccount(silent.port());
  TFormSLMailHelp dialog;
  const struct {
    const char* what;
    QWidget* window;
    const char* button;
    const char* told;
  } cases[] = {
      {"send", &window_, "SpeedButtonSend", "메일 보내기를 취소하였습니다.\r보낸 메일 0통"},
      {"test message", &dialog, "SpeedButtonTest", "시험 메일 보내기를 취소하였습니다."},
  };
  window_.Mode = QStringLiteral("P");
  window_.Name = QStringLiteral("홍길동");
  window_.Address = QStringLiteral("hong@mail.test");
  window_.show();
  window_.Subject()->setText(QStringLiteral("안내"));
  dialog.show();
  dialog.findChild<QLineEdit*>(QStringLiteral("xEditMail_Addr"))->setText(QStringLiteral("me@mail.test"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    messages_.clear();
    WaitWindowWatch watch(c.window);
    Button(c.window, c.button)->click();
    watch.stop();
    EXPECT_EQ(watch.fault(5000), "");
    ASSERT_EQ(messages_.texts().size(), 1);
    EXPECT_TRUE(messages_.texts()[0].startsWith(QString::fromUtf8(c.told))) << messages_.texts()[0].toStdString();
    EXPECT_TRUE(launched_.requests().isEmpty()) << "no error file opened";
  }
  EXPECT_TRUE(window_.isVisible());
  dialog.close();
}

TEST_F(MailWindowTest, StoredTextsAreAddedChosenAndDeletedThroughThePicker) {
  window_.show();
  window_.Subject()->setText(QStringLiteral("그대로"));
  window_.RunDialog = [&](QDialog& d) {
    auto* picker = qobject_cast<TFormSLMailMessage*>(&d);
    EXPECT_NE(picker, nullptr);
    picker->show();
    EXPECT_EQ(picker->PositionText(), QStringLiteral("0 / 0"));
    picker->RunDialog = [](QDialog& e) {
      auto* get = qobject_cast<TFormSLMailMsgGet*>(&e);
      e.show();
      get->GroupEdit()->setText(QStringLiteral("행사"));
      get->TitleEdit()->setText(QStringLiteral("a") + QString(30, QChar(0xAC00)));
      get->BodyEdit()->setPlainText(QStringLiteral("<p>본문</p>\n둘째"));
      get->Save();
      return e.result();
    };
    picker->AddText();
    EXPECT_EQ(picker->PositionText(), QStringLiteral("1 / 1"));
    EXPECT_EQ(picker->Preview(), QStringLiteral("<p>본문</p>\n둘째"));
    picker->findChild<QPushButton*>(QStringLiteral("BitBtnExit"))->click();
    return d.result();
  };
  Button(&window_, "SpeedButtonLoad")->click();
  EXPECT_EQ(window_.Subject()->text(), QStringLiteral("그대로"));

  window_.RunDialog = [&](QDialog& d) {
    d.show();
    d.findChild<QPushButton*>(QStringLiteral("BitBtnOK"))->click();
    return d.result();
  };
  Button(&window_, "SpeedButtonLoad")->click();
  EXPECT_EQ(window_.Subject()->text(), QStringLiteral("a") + QString(24, QChar(0xAC00)));
  EXPECT_EQ(window_.Body()->toPlainText(), QStringLiteral("<p>본문</p>\n둘째"));

  window_.RunDialog = [&](QDialog& d) {
    auto* picker = qobject_cast<TFormSLMailMessage*>(&d);
    picker->show();
    messages_.answerNext(true);
    picker->DeleteText();
    EXPECT_EQ(messages_.shown().last().text,
              QStringLiteral("메시지 그룹 : 행사\r\r메시지 내용 : a") + QString(24, QChar(0xAC00)) + QStringLiteral("\r\r\r 확실히 삭제하겠습니까 ?"));
    EXPECT_EQ(picker->RowCount(), 0);
    picker->DeleteText();
    EXPECT_EQ(messages_.texts().last(), QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
    picker->findChild<QPushButton*>(QStringLiteral("BitBtnOK"))->click();
    return d.result();
  };
  Button(&window_, "SpeedButtonLoad")->click();
  EXPECT_EQ(window_.Subject()->text(), QString());  // an empty table gives empty texts

  window_.Body()->setPlainText(QStringLiteral("   "));
  messages_.clear();
  Button(&window_, "SpeedButtonSave")->click();
  EXPECT_EQ(messages_.texts(), QStringList{QStringLiteral("메모창의 내용이 비워있으므로 저장이 안됩니다.")});
  window_.Body()->setPlainText(QStringLiteral("새 본문"));
  Button(&window_, "SpeedButtonSave")->click();
  Dataset table;
  ASSERT_TRUE(OpenSLMAILTable(folder_.data(), table, false, false).ok);
  ASSERT_TRUE(table.first().ok);
  EXPECT_EQ(CurrentMailText(table).body, QStringLiteral("새 본문"));
}
