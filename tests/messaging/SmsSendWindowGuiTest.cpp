// The send windows: counter, kept message, exclusion, address book, the
// send checks and the group send, each through the scripted service.
#include "messaging/SmsSendWindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScreen>
#include <QTest>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <utility>

#include "../library/support/TempDataFolder.h"
#include "../library/support/WindowManagerTest.h"
#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/sheet/XlsxWriter.h"
#include "library/ui/Message.h"
#include "library/ui/ScreenFit.h"
#include "library/ui/UiFonts.h"
#include "messaging/TFormSLSMSExcel.h"
#include "messaging/TxSMS.h"
#include "messaging/sms/NamooProvider.h"
#include "messaging/sms/SmsProvider.h"
#include "messaging/sms/SmsWindowLogic.h"

namespace {

void WriteSms(TempProgramFolder& folder, const QString& key, const QString& value) {
  QDir().mkpath(folder.file(QStringLiteral("LOG")));
  IniFile ini(folder.file(QStringLiteral("LOG/SLUSER.INI")));
  ASSERT_TRUE(ini.writeString(QStringLiteral("SMS"), key, value));
}

// The accounts a shop registered with every service: the send windows log
// in with them as they show.
void WriteAccounts(TempProgramFolder& folder) {
  for (const char* key : {"UserSID", "UserSPass", "UserMID", "UserMPass", "UserNID", "UserNPass", "User4ID", "User4Pass",
                          "User5ID", "User5Pass"})
    WriteSms(folder, QString::fromLatin1(key), QStringLiteral("shop"));
}

template <class T>
T* child(QWidget& w, const char* name) {
  T* c = w.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(c, nullptr) << name;
  return c;
}

SmsRecipients Block(const QStringList& phones, const QString& marks = QString()) {
  SmsRecipients b;
  for (int i = 0; i < phones.size(); ++i) {
    SmsRecipient r;
    r.Phone = phones[i];
    r.Name = QStringLiteral("고객%1").arg(i + 1);
    r.Mark = marks.isEmpty() ? QLatin1Char(' ') : marks.at(i);
    if (r.Mark == QLatin1Char('*')) ++b.DupeCount;
    b.Items.push_back(r);
    ++b.Count;
  }
  return b;
}

struct CounterCase {
  SmsService service;
  int bytes;
  const char* shown;
  bool red;
  bool mms;  // with radio buttons: MMS selected
};

class SmsCounter : public ::testing::TestWithParam<CounterCase> {};

TEST_P(SmsCounter, TheCounterTurnsRedAndChoosesTheKindAtTheWindowsThreshold) {
  TempProgramFolder folder;
  SmsSendWindow window(xSmsWindowDesign(GetParam().service));
  auto* memo = child<QPlainTextEdit>(window, "MemoMessage");
  // Two-byte characters first, so a Korean text reaches the count too.
  const int bytes = GetParam().bytes;
  memo->setPlainText(QStringLiteral("가").repeated(10) + QStringLiteral("a").repeated(bytes - 20));
  auto* counter = child<QLabel>(window, "LabelMessage");
  EXPECT_EQ(counter->text(), QString::fromUtf8(GetParam().shown));
  EXPECT_EQ(counter->property("red").toBool(), GetParam().red);
  if (auto* mms = window.findChild<QRadioButton*>("RadioButtonMMS")) {
    EXPECT_EQ(mms->isChecked(), GetParam().mms);
    EXPECT_EQ(child<QRadioButton>(window, "RadioButtonSMS")->isChecked(), !GetParam().mms);
  }
}

INSTANTIATE_TEST_SUITE_P(Thresholds, SmsCounter,
                         ::testing::Values(CounterCase{SmsService::SureM, 88, "88", false, false},
                                           CounterCase{SmsService::SureM, 89, "89", true, true},
                                           CounterCase{SmsService::MSoft, 90, "90", false, false},
                                           CounterCase{SmsService::MSoft, 91, "91", true, true},
                                           CounterCase{SmsService::Munjane, 90, "90", false, false},
                                           CounterCase{SmsService::Munjane, 91, "91", true, true},
                                           CounterCase{SmsService::Namoo, 80, "80 / 80", false, false},
                                           CounterCase{SmsService::Namoo, 81, "81 / 80", true, false}));

TEST(SmsKeptMessage, LinesComeBackWithTheSentinelAndAtMost16Bytes) {
  TempProgramFolder folder;
  QDir().mkpath(folder.file(QStringLiteral("LOG")));
  WriteAccounts(folder);
  SmsProviderCapture service;
  MessageCapture messages;
  TFormSLSmsSuremCall window;
  window.show();
  child<QCheckBox>(window, "CheckBoxSave")->setChecked(true);
  window.MessageEditor()->setPlainText(
      QStringLiteral("abcdefghijklmnopqrst\n가나다라마바사아자차\n\n끝"));
  child<QLineEdit>(window, "xEditHead")->setText(QStringLiteral("제목"));
  window.close();
  IniFile ini(folder.file(QStringLiteral("LOG/SLSMSMSG.INI")));
  EXPECT_EQ(ini.readString("SMS", "SENDMESS000"), "/abcdefghijklmnopqrst");
  EXPECT_EQ(ini.readString("SMS", "SENDMESS004"), "ZQX");
  EXPECT_EQ(ini.readString("SureM", "UserSave"), "");  // the switches live in the string store
  window.MessageEditor()->clear();
  window.show();
  // Sixteen bytes: 20 letters keep 16, ten Korean characters keep 8.
  EXPECT_EQ(window.MessageEditor()->toPlainText(), QStringLiteral("abcdefghijklmnop\n가나다라마바사아\n\n끝"));
  EXPECT_EQ(child<QLineEdit>(window, "xEditHead")->text(), "제목");
  // An empty editor writes the sentinel at line 000: nothing comes back.
  window.MessageEditor()->clear();
  window.close();
  EXPECT_EQ(ini.readString("SMS", "SENDMESS000"), "ZQX");
  window.show();
  EXPECT_EQ(window.MessageEditor()->toPlainText(), "");
  // M-Soft ends its lines with its own sentinel in the same file.
  TFormSLSmsMSoftCall msoft;
  msoft.show();
  child<QCheckBox>(msoft, "CheckBoxSave")->setChecked(true);
  msoft.MessageEditor()->setPlainText(QStringLiteral("한 줄"));
  msoft.close();
  EXPECT_EQ(ini.readString("SMS", "SENDMESS001"), "ZQW");
  msoft.MessageEditor()->clear();
  msoft.show();
  EXPECT_EQ(msoft.MessageEditor()->toPlainText(), "한 줄");
  window.close();
  msoft.close();
}

TEST(SmsKeptMessage, MunjaneKeepsItsMessageInATextFile) {
  TempProgramFolder folder;
  QDir().mkpath(folder.file(QStringLiteral("LOG")));
  WriteAccounts(folder);
  SmsProviderCapture service;
  TFormSLSmsMunjane window;
  window.show();
  child<QCheckBox>(window, "CheckBoxSave")->setChecked(true);
  window.MessageEditor()->setPlainText(QStringLiteral("안녕하세요 ?\n오늘 하루도 멋지게 보내세요 !"));
  window.close();
  EXPECT_EQ(folder.read(QStringLiteral("LOG/SLSMSMSG.TXT")),
            Cp949::Encode(QStringLiteral("안녕하세요 ?\r\n오늘 하루도 멋지게 보내세요 !\r\n")));
  window.MessageEditor()->clear();
  window.show();
  EXPECT_EQ(window.MessageEditor()->toPlainText(), QStringLiteral("안녕하세요 ?\n오늘 하루도 멋지게 보내세요 !"));
  window.close();
}

TEST(SmsExclusion, ExcludingTwiceRestoresTheRecipient) {
  TempProgramFolder folder;
  SmsSendWindow window(xSmsWindowDesign(SmsService::MSoft));
  window.TakeRecipients(Block({"010-1000-0001", "010-1000-0001"}, QStringLiteral(" *")));
  auto* list = child<QListView>(window, "ListBoxNames");
  list->setCurrentIndex(list->model()->index(1, 0));
  window.ToggleExclusion();
  EXPECT_EQ(window.Recipients().ExcludedCount, 1);
  EXPECT_EQ(window.ListLines()[1].at(0), QLatin1Char('x'));
  window.ToggleExclusion();
  EXPECT_EQ(window.Recipients().ExcludedCount, 0);
  EXPECT_EQ(window.ListLines()[1].at(0), QLatin1Char(' '));
  EXPECT_EQ(window.Recipients().Items[1].Mark, QLatin1Char(' '));
}

// The address list is drawn in one fixed-pitch font that holds Hangul: a
// Korean name takes two columns a character, so the columns of every row
// fall on the same places whatever the names are written in.
TEST(SmsAddressList, RowsLineUpWithKoreanAndLatinNames) {
  TempProgramFolder folder;
  SmsSendWindow window(xSmsWindowDesign(SmsService::MSoft));
  SmsRecipients block = Block({"010-1000-0001", "010-1000-0002", "02-555-1234"});
  block.Items[0].Name = QStringLiteral("홍길동");
  block.Items[1].Name = QStringLiteral("HONGGD");
  block.Items[2].Name = QStringLiteral("김A");
  window.TakeRecipients(std::move(block));
  auto* list = child<QListView>(window, "ListBoxNames");
  const QFont font = list->font();
  const QFontMetricsF metrics(font);
  EXPECT_EQ(QFontInfo(font).family(), UiFonts::FixedFamily());
  EXPECT_TRUE(metrics.inFont(QChar(0xD64D))) << QFontInfo(font).family().toStdString();  // 홍
  // Where each row's name starts and ends, the row laid out whole.
  auto x = [&font](const QString& row, int at) {
    QTextLayout layout(row, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    return line.cursorToX(at);
  };
  const QStringList rows = window.ListLines();
  ASSERT_EQ(rows.size(), 3);
  const qreal nameAt = x(rows[1], 25);
  EXPECT_GT(nameAt, 0);
  for (const QString& row : rows) EXPECT_NEAR(x(row, 25), nameAt, 0.5) << row.toStdString();
  // Names of as many bytes end in the same column: three syllables where
  // six letters end, a syllable and a letter where three letters would.
  EXPECT_NEAR(x(rows[0], rows[0].size()), x(rows[1], rows[1].size()), 0.5);
  EXPECT_NEAR(x(rows[2], rows[2].size()), x(rows[1], 25 + 3), 0.5);
}

class SmsGroupSend : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteSms(folder_, "User4ID", "shop");
    WriteSms(folder_, "User4Pass", "pw");
    service.balance = {2000, 20};  // 100 messages
  }
  TempProgramFolder folder_;
 public:
  SmsProviderCapture service;
  MessageCapture messages;
};

TEST_F(SmsGroupSend, TheSummaryTellsDuplicatesAndFailuresAsTheSettingSays) {
  struct Case {
    const char* dupe;
    int sent;
    const char* second;
  } cases[] = {{"Y", 2, "1개의 자료가 중복되어 발송에서 제외되었습니다"}, {"N", 3, ""}};
  for (const Case& c : cases) {
    WriteSms(folder_, "DUPE", c.dupe);
    service.clear();
    messages.clear();
    service.failingRecipients = {QStringLiteral("010-1000-0002")};
    TFormSLSmsMSoftCall window;
    window.TakeRecipients(Block({"010-1000-0001", "010-1000-0002", "010-1000-0001", "010-1000-0003"},
                                QStringLiteral("  *x")));
    window.SetRecipientText(xSmsGroupText(4));
    window.SetSenderText("02-123-4567");
    window.SetMessageText(QStringLiteral(".NAME님 안녕하세요"));
    window.show();
    window.Send();
    const std::vector<SmsMessage> sent = service.sent();
    ASSERT_EQ(static_cast<int>(sent.size()), c.sent) << c.dupe;
    EXPECT_EQ(sent[0].text, QStringLiteral("고객1님 안녕하세요"));
    EXPECT_EQ(sent[0].sender, "02-123-4567");
    EXPECT_EQ(sent[0].recipient, "010-1000-0001");  // M-Soft sends both numbers as typed
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.texts()[0], QStringLiteral("SMS 전송을 완료하였습니다 ( %1 )\r%2\r1개의 자료가 전송시에 오류가 발생하였습니다\r"
                                                  "성공여부는 [전송결과조회]에서 확인이 가능합니다")
                                       .arg(c.sent)
                                       .arg(QString::fromUtf8(c.second)));
    window.close();
  }
}

TEST_F(SmsGroupSend, AGroupLargerThanTheBalanceIsRefusedBeforeAnythingGoes) {
  WriteSms(folder_, "UserSID", "shop");
  WriteSms(folder_, "UserSPass", "pw");
  TFormSLSmsSuremCall window;  // the window's own check (M-Soft's service checks with its prices)
  QStringList phones;
  for (int i = 0; i < 101; ++i) phones << QStringLiteral("010-2000-%1").arg(i, 4, 10, QLatin1Char('0'));
  window.TakeRecipients(Block(phones));
  window.SetRecipientText(xSmsGroupText(101));
  window.SetSenderText("0212345678");
  window.SetMessageText("hello");
  window.show();
  window.Send();
  EXPECT_EQ(service.sent().size(), 0u);
  EXPECT_EQ(messages.texts(), QStringList({QStringLiteral("단체발송 101건을 보내기에 잔액이 부족합니다\r잔액충전후 다시 보내거나 보낼 인원을 줄이셔야 합니다")}));
  window.close();
}

TEST_F(SmsGroupSend, ALowerCaseNameMarkIsSentUnchanged) {
  EXPECT_EQ(xSmsPersonalText(QStringLiteral(".name 님"), QStringLiteral("홍"), {}), QStringLiteral(".name 님"));
  EXPECT_EQ(xSmsPersonalText(QStringLiteral(".NAME .name .DATE"), QStringLiteral(" 홍 "), QStringLiteral("3월")),
            QStringLiteral("홍 홍 3월"));
}

struct CheckCase {
  SmsService service;
  const char* sender;
  const char* recipient;
  const char* message;
  const char* shown;  // "" sent
};

class SmsSendChecks : public ::testing::TestWithParam<CheckCase> {};

TEST_P(SmsSendChecks, BadInputIsRefusedWithItsMessageAndNothingGoes) {
  TempProgramFolder folder;
  for (const char* key : {"UserSID", "UserSPass", "UserNID", "UserNPass", "User4ID", "User4Pass", "User5ID", "User5Pass"})
    WriteSms(folder, key, "x");
  SmsProviderCapture service;
  MessageCapture messages;
  SmsSendWindow window(xSmsWindowDesign(GetParam().service));
  window.show();
  window.SetSenderText(QString::fromUtf8(GetParam().sender));
  window.SetRecipientText(QString::fromUtf8(GetParam().recipient));
  window.SetMessageText(QString::fromUtf8(GetParam().message));
  messages.clear();
  window.Send();
  const QString shown = QString::fromUtf8(GetParam().shown);
  if (shown.isEmpty()) {
    ASSERT_EQ(service.sent().size(), 1u);
    EXPECT_EQ(service.sent()[0].text, QString::fromUtf8(GetParam().message));
  } else {
    EXPECT_EQ(service.sent().size(), 0u);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith(shown)) << messages.texts()[0].toStdString();
  }
  window.close();
}

INSTANTIATE_TEST_SUITE_P(
    Checks, SmsSendChecks,
    ::testing::Values(CheckCase{SmsService::SureM, "", "010-1234-5678", "hi", "오류 : 보내는 사람 전화번호가 공백이면 안됩니다"},
                      CheckCase{SmsService::SureM, "0212345678", "010-1234-5678", "", "오류 : 보낼 메시지가 공백이면 안됩니다"},
                      CheckCase{SmsService::SureM, "0212345678", "010-123-45", "hi", "오류 : 받을사람 전화번호가 올바르지 않습니다"},
                      CheckCase{SmsService::SureM, "0212345678", "010-1234-5678", "hi", ""},
                      CheckCase{SmsService::Munjane, "123", "010-1234-5678", "hi",
                                "오류 : 보내는 사람 전화번호를 4자리 이상 입력하세요"},
                      CheckCase{SmsService::Munjane, "1234", "010-1234-5678", "hi", ""},
                      CheckCase{SmsService::Munjane, "1234", "010-1234-5678", "웃음 😀", "메시지에 문자메시지로 보낼 수 없는 글자 \"😀\""}));

// An account never stored, by a fresh PC (no key) or by one whose file
// holds the "_" that marks a value never set, is no account: the window
// asks for one and logs in as nobody, least of all as "_".
TEST(SmsAccount, AnAccountNeverStoredIsAskedForAndNeverUsed) {
  const QString askText = QStringLiteral("오류 : 아이디/패스워드가 공백이면 안됩니다\r\r{ 부가서비스-문자메시지 회원가입 및 이용안내 }에서\r"
                                         "         문자서비스(SMS)의 아이디/패스워드를 등록하세요");
  const struct {
    SmsService service;
    const char *idKey, *passKey;
  } services[] = {{SmsService::SureM, "UserSID", "UserSPass"},
                  {SmsService::MSoft, "User4ID", "User4Pass"},
                  {SmsService::Munjane, "User5ID", "User5Pass"}};
  const struct {
    const char *id, *pass;  // nullptr: never written
  } accounts[] = {{nullptr, nullptr}, {"_", "_"}, {" _ ", "pw"}, {"shop", "_"}, {"shop", nullptr}};
  for (const auto& s : services) {
    for (const auto& a : accounts) {
      TempProgramFolder folder;
      QDir().mkpath(folder.file(QStringLiteral("LOG")));
      if (a.id) WriteSms(folder, QString::fromLatin1(s.idKey), QString::fromLatin1(a.id));
      if (a.pass) WriteSms(folder, QString::fromLatin1(s.passKey), QString::fromLatin1(a.pass));
      const std::string what = std::string(s.idKey) + "=" + (a.id ? a.id : "(none)") + " " + s.passKey + "=" +
                               (a.pass ? a.pass : "(none)");
      SmsProviderCapture service;
      MessageCapture messages;
      SmsSendWindow window(xSmsWindowDesign(s.service));
      window.show();
      window.SetSenderText(QStringLiteral("0212345678"));
      window.SetRecipientText(QStringLiteral("010-1234-5678"));
      window.SetMessageText(QStringLiteral("hi"));
      window.Send();
      EXPECT_EQ(messages.texts(), QStringList(2, askText)) << what;
      EXPECT_FALSE(service.whats().contains(QStringLiteral("Login"))) << what;
      EXPECT_TRUE(service.sent().empty()) << what;
      for (QGroupBox* box : window.findChildren<QGroupBox*>())
        EXPECT_FALSE(box->title().contains(QLatin1Char('_'))) << what << " " << box->title().toStdString();
      window.close();
    }
  }
  // A stored account is used as stored, trimmed.
  TempProgramFolder folder;
  WriteSms(folder, QStringLiteral("User5ID"), QStringLiteral(" shop "));
  WriteSms(folder, QStringLiteral("User5Pass"), QStringLiteral("pw"));
  SmsProviderCapture service;
  MessageCapture messages;
  SmsSendWindow window(xSmsWindowDesign(SmsService::Munjane));
  window.show();
  ASSERT_FALSE(service.calls().isEmpty());
  EXPECT_EQ(service.calls()[0].what, QStringLiteral("Login"));
  EXPECT_EQ(service.calls()[0].account.id, QStringLiteral("shop"));
  EXPECT_EQ(service.calls()[0].account.password, QStringLiteral("pw"));
  window.close();
}

// On the screens shops use (1280 x 1024 and 1366 x 768, less a panel of 30
// and a window manager's frame) every send window shows whole: its buttons
// are never put behind scroll bars, and the message still has lines to type
// in, more on the taller screen; with the right-hand panel too. Under a
// window manager only the areas its screen holds are tried.
TEST(SmsScreens, EverySendWindowFitsTheShopsScreensWithItsButtonsInSight) {
  TempProgramFolder folder;
  WriteAccounts(folder);
  SmsProviderCapture service;
  MessageCapture messages;
  const QRect areas[] = {QRect(0, 0, 1280 - 8, 1024 - 30 - 32), QRect(0, 0, 1366 - 8, 768 - 30 - 32)};
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  for (const SmsService s : {SmsService::SureM, SmsService::Namoo, SmsService::MSoft, SmsService::Munjane}) {
    for (const bool right : {false, true}) {
      for (const QRect& area : areas) {
        if (WindowManagerTest::Running() && area.height() > screen.height()) continue;
        const std::string what = std::to_string(static_cast<int>(s)) + (right ? " with the right panel " : " ") +
                                 std::to_string(area.width()) + "x" + std::to_string(area.height());
        SmsSendWindow window(xSmsWindowDesign(s));
        if (right) window.OpenRightPanel(QStringLiteral("손님"), QStringLiteral("010-1234-5678"), QString(), QString());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, WindowManagerTest::kPatience));
        const QSize needs = window.minimumSizeHint();
        xFitWindowIntoArea(&window, area);
        // A window manager tells the frame it draws a moment later, and the
        // window is fitted again then.
        EXPECT_TRUE(QTest::qWaitFor([&] { return area.contains(window.frameGeometry()); }, WindowManagerTest::kPatience))
            << what;
        EXPECT_EQ(xScreenFitScroll(&window), nullptr) << what << " needs " << needs.width() << "x" << needs.height();
        for (const char* name : {"SpeedButtonSendOK", "SpeedButtonClose", "SpeedButtonHelp", "CheckBoxDown"}) {
          QWidget* b = window.findChild<QWidget*>(QLatin1String(name));
          ASSERT_NE(b, nullptr) << name;
          const QRect at(b->mapTo(&window, QPoint(0, 0)), b->size());
          EXPECT_TRUE(window.rect().contains(at)) << what << " " << name;
        }
        // A taller screen gives the message the room it had before.
        const QPlainTextEdit* memo = child<QPlainTextEdit>(window, "MemoMessage");
        EXPECT_GE(memo->height(), memo->fontMetrics().lineSpacing() * (area.height() > 900 ? 7 : 4)) << what;
        window.close();
      }
    }
  }
}

TEST(SmsStandIn, AServiceWithoutAClientSaysSoEvenWhenAskedToSendAtOnce) {
  TempProgramFolder folder;
  WriteSms(folder, "UserNID", "shop");
  WriteSms(folder, "UserNPass", "pw");
  MessageCapture messages;
  TFormSLSmsNamooCall window;
  window.SetSenderText("0212345678");
  window.SetRecipientText("010-1234-5678");
  window.SetMessageText("hi");
  window.show();
  // The program folder holds no NamooSMSCOM.DLL.
  const QString missing = NamooProvider().UnavailableText();
  EXPECT_EQ(messages.texts(), QStringList({missing}));
  window.SendAtOnce();
  EXPECT_EQ(messages.texts(), QStringList(2, missing));
  window.close();
}

TEST(SmsStandIn, TheSilenceOfASendAtOnceLastsUntilTheNextShowing) {
  TempProgramFolder folder;
  WriteSms(folder, "User5ID", "shop");
  WriteSms(folder, "User5Pass", "pw");
  SmsProviderCapture service;
  MessageCapture messages;
  TFormSLSmsMunjane window;
  window.show();
  window.SetMessageText("");
  window.SendAtOnce();  // refused: no sender, but silently
  EXPECT_TRUE(window.Silent());
  EXPECT_EQ(messages.count(), 0);
  window.hide();
  window.show();
  EXPECT_FALSE(window.Silent());
  window.Send();
  EXPECT_EQ(messages.count(), 1);
  window.close();
}

class SmsAddressBook : public ::testing::Test {
 protected:
  void Import(TFormSLSmsMSoftCall& window, const QString& path) {
    window.RunDialog = [path](QDialog& d) {
      auto& sheet = static_cast<TFormSLSMSExcel&>(d);
      sheet.AskOpenFile = [path] { return path; };
      sheet.Open();
      return sheet.result();
    };
    window.ImportSheet();
  }
  TempProgramFolder folder_;
  MessageCapture messages_;
};

TEST_F(SmsAddressBook, AnXlsBookMarksTheEarlierCopiesOfARepeatedNumber) {
  TFormSLSmsMSoftCall window;
  Import(window, QStringLiteral(ORVANE_SOURCE_DIR "/tests/messaging/data/phones.xls"));
  const SmsRecipients& b = window.Recipients();
  ASSERT_EQ(b.Count, 5);  // the heading row counts, the row without a number does not
  EXPECT_EQ(b.Items[0].Phone, "휴대폰번호");
  EXPECT_EQ(b.Items[1].Mark, QLatin1Char('*'));
  EXPECT_EQ(b.Items[3].Mark, QLatin1Char(' '));
  EXPECT_EQ(b.Items[3].Name, "김철수 다시");
  EXPECT_EQ(b.Items[4].Name, "");
  EXPECT_EQ(b.DupeCount, 1);
  EXPECT_EQ(child<QLineEdit>(window, "xEditTo")->text(), "단체발송(5)");
  EXPECT_EQ(messages_.count(), 0);
}

TEST_F(SmsAddressBook, AnXlsxBookIsReadAndAnythingElseLeavesTheRecipients) {
  const QString path = folder_.file(QStringLiteral("book.xlsx"));
  ASSERT_TRUE(WriteXlsx(path, {{" 010-7777-8888 ", "박"}, {"010-7777-8888", QStringLiteral("가").repeated(200)}}).ok);
  TFormSLSmsMSoftCall window;
  Import(window, path);
  ASSERT_EQ(window.Recipients().Count, 2);
  EXPECT_EQ(window.Recipients().Items[0].Phone, "010-7777-8888");
  EXPECT_EQ(window.Recipients().Items[0].Mark, QLatin1Char('*'));
  EXPECT_EQ(window.Recipients().Items[1].Name.size(), 127);  // 255 bytes cut before a character
  const QString text = folder_.file(QStringLiteral("memo.xls"));
  folder_.write(QStringLiteral("memo.xls"), QStringLiteral("not a sheet"));
  Import(window, text);
  EXPECT_EQ(window.Recipients().Count, 2);
  EXPECT_EQ(messages_.texts(), QStringList({QStringLiteral("엑셀(Excel)이 설치되어있지 않거나 파일을 열수 없습니다.")}));
}

TEST(SmsRightPanel, TheSecondRecipientGoesAsItsOwnSendAndOnlyItsResultIsShown) {
  TempProgramFolder folder;
  WriteAccounts(folder);
  WriteSms(folder, "SMS", "5");
  SmsProviderCapture service;
  MessageCapture messages;
  TFormSLSmsMunjane window;
  TxSMS sms;
  sms.Mode = QStringLiteral("P");
  sms.Name = QStringLiteral("손님");
  sms.Phone = QStringLiteral("010-1234-5678");
  sms.MessageText = QStringLiteral("손님께");
  sms.SenderNumber = QStringLiteral("0212345678");
  sms.RName = QStringLiteral("알림이");
  sms.RPhone = QStringLiteral("010-9999-8888");
  sms.RMessage = QStringLiteral("주인께");
  sms.RSender = QStringLiteral("0298765432");
  ASSERT_TRUE(sms.Send());
  EXPECT_TRUE(window.RightPanel());
  EXPECT_EQ(window.width(), 968);
  EXPECT_TRUE(window.findChild<QGroupBox*>("GroupBox4")->isVisible());
  messages.clear();
  window.Send();
  const std::vector<SmsMessage> sent = service.sent();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].side, 1);
  EXPECT_EQ(sent[0].text, QStringLiteral("손님께"));
  EXPECT_EQ(sent[0].recipient, "010-1234-5678");
  EXPECT_EQ(sent[1].side, 2);
  EXPECT_EQ(sent[1].text, QStringLiteral("주인께"));
  EXPECT_EQ(sent[1].sender, "0298765432");
  EXPECT_EQ(messages.texts(), QStringList({"SMS 전송을 완료하였습니다."}));
  // A right-hand side without a sender is refused on its own; the left still goes.
  window.findChild<QLineEdit*>("xEditFromR")->clear();
  service.clear();
  messages.clear();
  window.Send();
  EXPECT_EQ(service.sent().size(), 1u);
  EXPECT_EQ(messages.texts(), QStringList({"오류 : 오른쪽의 보내는 사람 전화번호가 공백이면 안됩니다"}));
  window.close();
}

TEST(SmsKeptMessage, NamoonetKeepsFiveLinesAndItsSendersInTheStringStore) {
  TempDataFolder folder;
  SmsProviderCapture service;
  MessageCapture messages;
  {
    TFormSLSmsNamooCall window;
    window.show();
    child<QCheckBox>(window, "CheckBoxSave")->setChecked(true);
    child<QCheckBox>(window, "CheckBoxDupe")->setChecked(true);
    window.SetSenderText("0212345678");
    window.MessageEditor()->setPlainText(QStringLiteral("hello there friend\n둘\n셋\n넷\n다섯\n여섯"));
    window.close();
  }
  EXPECT_EQ(xReadString("Namoo", "SENDMESS0", ""), "/HELLO THERE FRIEND");  // read back upper-cased
  EXPECT_EQ(xReadString("Namoo", "SENDFROM", ""), "0212345678");
  EXPECT_EQ(xReadString("Namoo", "UserDupe", ""), "Y");
  TFormSLSmsNamooCall again;
  again.show();
  EXPECT_EQ(again.MessageEditor()->toPlainText(), QStringLiteral("HELLO THERE FRIE\n둘\n셋\n넷\n다섯"));
  EXPECT_TRUE(child<QCheckBox>(again, "CheckBoxDupe")->isChecked());
  // The right-hand message is stored too, and says so.
  again.findChild<QPlainTextEdit*>("MemoMessageR")->setPlainText(QStringLiteral("오른쪽\n\n문장"));
  messages.clear();
  again.SaveText(2);
  EXPECT_EQ(messages.texts(), QStringList({"저장이 완료되었습니다."}));
  Dataset t;
  ASSERT_TRUE(OpenSLSMSTable(folder.data(), t, true, false).ok);
  ASSERT_TRUE(t.first().ok);
  EXPECT_EQ(t.text("SMSMSG"), QStringLiteral("오른쪽,문장"));
  again.close();
}

}  // namespace
