// The SureM send window and its provider through the scripted components:
// the requests with their arguments, the pieces of a long SMS and the wait
// between them, the MMS sequences, the telephone parts, the reservation,
// every status sentence, and what the shipped components answer.
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>

#include <gtest/gtest.h>

#include "../library/support/TempDataFolder.h"
#include "library/files/OutsidePrograms.h"
#include "library/settings/IniFile.h"
#include "library/text/Cp949.h"
#include "library/ui/Message.h"
#include "messaging/SmsSendWindows.h"
#include "messaging/sms/SmsWindowLogic.h"
#include "messaging/sms/SuremProvider.h"
#include "platform/Clock.h"
#include "support/ScriptedSmsComponents.h"

namespace {

// Ends every login sentence that xSuremLoginText gives, whatever the status, so the table of login
// texts below holds only the differing first line. The breaks are bare carriage returns and must
// match exactly.
const QString kHint = QStringLiteral("\r\r인터넷에 정상적으로 연결되는지 확인하시고\r{ 환경정보-서버지정 }에서 문자서비스(SMS)의 아이디/패스워드를 확인하세요");

// Holds the clock at 2027-03-01 for one scope. With a step of 0 the time stands still; a wait on
// the clock needs a step above 0 to end. The destructor hands back a null QDateTime so the fixed
// time does not reach the next test.
struct FixedClock {
  explicit FixedClock(int stepMs = 0, QTime at = QTime(9, 0)) {
    Clock::SetFixedForTesting(QDateTime(QDate(2027, 3, 1), at), stepMs);
  }
  ~FixedClock() { Clock::SetFixedForTesting(QDateTime()); }
};

// Puts a counter in place of the provider's pause, so waits cost no real time. The hook captures
// this, so the object must stay in place until its destructor clears the hook.
struct CountedPause {
  CountedPause() { SuremProvider::SetPauseForTesting([this] { ++count; }); }
  ~CountedPause() { SuremProvider::SetPauseForTesting(nullptr); }
  int count = 0;
};

// Gives each test its own program folder with two accounts and scripted components whose classes
// both count as registered. A test changes a value before it opens the window, because opening
// already uses them.
class SuremTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QDir().mkpath(folder_.file("LOG"));
    IniFile user(folder_.file("LOG/SLUSER.INI"));
    // The S keys belong to account "1" and the M keys to account "2". The blanks around shop1 are
    // deliberate: the requests are expected to carry it without them.
    ASSERT_TRUE(user.writeString("SMS", "UserSID", " shop1 "));
    ASSERT_TRUE(user.writeString("SMS", "UserSPass", "pw1"));
    ASSERT_TRUE(user.writeString("SMS", "UserMID", "shop2"));
    ASSERT_TRUE(user.writeString("SMS", "UserMPass", "pw2"));
    components_.classValues["SMSCALL.SMSCALLMSG"] = "SMSCall.SMSCallMsg Object";
    components_.classValues["MMSCALL.MMSCALLMSG"] = "MMSCall.MMSCallMsg Object";
  }

  // Fills the window between BeginFill and ShowFilled. ShowFilled does the registration check, the
  // login and the balance request, so their calls and notices are already recorded when this
  // returns.
  void Open(TFormSLSmsSuremCall& window, const QString& text, const QString& account = "1") {
    window.BeginFill();
    window.SetAccount(account);
    window.SetSenderText("02-123-4567");
    window.SetRecipientText("010-1234-5678");
    window.SetMessageText(text);
    window.ShowFilled();
  }

  // Builds a message as the provider takes it, with telephone numbers as digits only. A date and
  // time of all zeros mean sending at once.
  static SmsMessage Message(const QString& text, bool mms = false) {
    SmsMessage m;
    m.sender = "0212345678";
    m.recipient = "01012345678";
    m.name = "홍길동";
    m.text = text;
    m.mms = mms;
    m.date = "00000000";
    m.time = "000000";
    return m;
  }

  TempProgramFolder folder_;
  ScriptedSmsComponents components_;
};

// The name must be the object name of a QLabel inside the window, since the result of findChild is
// used directly.
QString Label(QWidget& w, const char* name) { return w.findChild<QLabel*>(name)->text(); }

}  // namespace

TEST(SuremSplitPhone, EachFormOfNumberHasItsParts) {
  struct Case {
    const char* digits;
    std::array<QString, 3> parts;
  };
  // The prefix 013 goes before the length: 01312345678 has eleven digits like 01012345678, yet
  // splits 4-3-4 and not 3-4-4. Lengths without a form of their own, here 8 and 12, fall to
  // 3-3-rest.
  const Case cases[] = {
      {"01312345678", {"0131", "234", "5678"}},  // 013 numbers: 4-3-rest
      {"0131234567", {"0131", "234", "567"}},
      {"01012345678", {"010", "1234", "5678"}},
      {"0311234567", {"031", "123", "4567"}},
      {"021234567", {"02", "123", "4567"}},
      {"12345678", {"123", "456", "78"}},
      {"123456789012", {"123", "456", "789012"}},
  };
  for (const Case& c : cases) EXPECT_EQ(xSuremSplitPhone(c.digits), c.parts) << c.digits;
}

TEST(SuremTexts, EveryStatusHasItsSentence) {
  const std::pair<int, const char*> login[] = {
      {21, "***** 로그인: Connent 실패 ***********"},          {22, "***** 로그인: 데이터 Send 실패 **********"},
      {23, "***** 로그인: Ack Receive 실패 **********"},       {40, "***** 로그인: SMS 서버 이상 **********"},
      {41, "***** 로그인: 아이디 미등록 사용자 **********"},   {99, "***** 로그인: 패스워드가 틀립니다 **********"},
      {5, "***** 로그인: 로그인을 실패하였습니다 **********"},
  };
  for (const auto& [status, line] : login) EXPECT_EQ(xSuremLoginText(status), QString(line) + kHint) << status;
  const std::pair<int, const char*> sms[] = {
      {1, "SMS 전송을 완료하였습니다."},  {11, "전화번호이상"},       {21, "Connect 실패"},
      {23, "데이터 Send 실패"},           {40, "Ack Receive 실패"},   {67, "잔액부족"},
      {68, "고객사 코드 이상"},           {73, "미등록회원"},         {77, "메시지의 내용이 없음"},
      {78, "전화번호에 문제가 있음"},     {80, "이동통신사번호이상"}, {82, "700, 800 금지업체"},
      {84, "예약일자이상"},               {85, "호출 URL 이상"},      {99, "데이타포맷오류"},
      {2, "SMS 전송이 실패하였습니다."},
  };
  for (const auto& [status, reason] : sms) {
    // Statuses 1 and 2 give a complete sentence; every other status in the table puts its reason
    // into the common failure frame.
    const QString expected = status == 1 || status == 2 ? QString(reason)
                                                         : QStringLiteral("******** 전송실패: %1 ****************").arg(reason);
    EXPECT_EQ(xSuremSmsText(status), expected) << status;
  }
  // SMS and MMS statuses need separate tables because the same number differs in meaning: 84 is a
  // bad reservation date for an SMS but an unregistered content type for an MMS.
  const std::pair<int, const char*> mms[] = {
      {67, "잔액에러"},      {69, "알수없는 시스템에러"}, {70, "건수제한"},           {73, "미등록 ID"},
      {78, "파일경로오류"},  {79, "파일열기오류"},        {80, "전화번호 이상"},      {84, "미등록 컨텐츠 TYPE"},
      {85, "미지원 파일존재"},
  };
  for (const auto& [status, reason] : mms)
    EXPECT_EQ(xSuremMmsText(status), QStringLiteral("******** 전송실패: %1 ****************").arg(reason)) << status;
  EXPECT_EQ(xSuremMmsText(1), "MMS 전송을 완료하였습니다.");
  // 11 has no MMS reason, so the sentence carries the number itself, while the SMS table knows 11
  // as a bad telephone number.
  EXPECT_EQ(xSuremMmsText(11), "MMS 전송이 실패하였습니다 (11)");
}

TEST_F(SuremTest, ALongSmsGoesInPiecesOfAtMost88BytesOneClockSecondApart) {
  // The pause is only counted here, so the 300 ms step is what moves time on and lets the wait
  // between pieces finish.
  FixedClock clock(300);
  CountedPause pause;
  // 87 bytes before a Korean character that would end the first piece at
  // byte 89: the piece stops one byte early. The line break is not counted.
  const QString text = QString(50, 'a') + "\r\n" + QString(37, 'b') + "가나다" + QString(100, 'c');
  SuremProvider provider;
  ASSERT_TRUE(provider.Login({"shop1", "pw1", "1"}, nullptr).ok);
  const SmsReply reply = provider.SendOne(Message(text));
  EXPECT_TRUE(reply.ok);
  EXPECT_EQ(reply.message, "SMS 전송을 완료하였습니다.");
  const auto sends = components_.callsOf("SendSms");
  ASSERT_EQ(sends.size(), 3);
  // The second piece fills the limit exactly: three Korean characters take 6 bytes in CP949, and
  // 82 letters make 88. The remaining 18 of the 100 letters form the third.
  const QStringList pieces = {QString(50, 'a') + "\r\n" + QString(37, 'b'), "가나다" + QString(82, 'c'), QString(18, 'c')};
  for (int i = 0; i < 3; ++i) {
    // Each piece repeats the whole request and only the text changes. The sender goes in twice,
    // whole and in parts; 0212345678 has ten digits and so splits 021-234-5678, even though it
    // begins with 02.
    EXPECT_EQ(sends[i].args,
              QStringList({"0", "shop1", "pw1", "LC42", "0212345678", "010", "1234", "5678", "홍길동", "021", "234",
                           "5678", pieces[i], "00000000", "000000"}))
        << i;
    if (i > 0) {
      // The recorded times have whole seconds only, so the gap is counted in clock seconds. The
      // 09:00 start keeps the sends away from midnight, where secsTo would turn negative.
      const int gap = QTime::fromString(sends[i - 1].clock, "HH:mm:ss").secsTo(QTime::fromString(sends[i].clock, "HH:mm:ss"));
      EXPECT_GE(gap, 2) << i;  // more than one clock second after the turn began
    }
  }
  // Shows that the wait gives way through the pause hook and does not merely spin on the clock.
  EXPECT_GT(pause.count, 0);
}

TEST_F(SuremTest, AMessageCountsAsSentOnlyWhenEveryPieceWasAccepted) {
  FixedClock clock(600);
  CountedPause pause;
  struct Case {
    std::deque<int> statuses;
    int sends;  // requests made
    bool ok;
    int status;
  };
  const Case cases[] = {
      {{67}, 1, false, 67},     // a refused first piece fails the message and stops it
      {{1, 80}, 2, false, 80},  // so does a refused later piece
      {{1, 1, 1}, 3, true, 1},
  };
  // 200 bytes make three pieces of 88, 88 and 24, so a case with fewer sends was cut short by a
  // refusal.
  const QString text = QString(200, 'x');
  for (const Case& c : cases) {
    // The scripted components live as long as the test, so the calls of the previous case must go
    // before this one is counted.
    components_.calls.clear();
    components_.statuses["SendSms"] = c.statuses;
    SuremProvider provider;
    ASSERT_TRUE(provider.Login({"shop1", "pw1", "1"}, nullptr).ok);
    const SmsReply reply = provider.SendOne(Message(text));
    EXPECT_EQ(components_.callsOf("SendSms").size(), c.sends);
    EXPECT_EQ(reply.ok, c.ok);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.message, xSuremSmsText(c.status));
  }
}

TEST_F(SuremTest, TheShowingRegistersLogsInReadsTheBalanceAndLabelsIt) {
  MessageCapture messages;
  components_.classValues["MMSCALL.MMSCALLMSG"] = "MMS";  // shorter than 10: not registered
  TFormSLSmsSuremCall window;
  Open(window, "hello");
  // An unregistered class gives two notices: the announcement, then the failure, as the temporary
  // folder holds no MMSCall.DLL. The login still follows.
  EXPECT_EQ(messages.texts().value(0),
            "MMSCall.DLL 이 레지스터에 등록되어있지 않습니다.\r확인버튼을 누르면 레지스터 등록작업을 수행합니다.");
  EXPECT_TRUE(messages.texts().value(1).endsWith("을 찾을수가 없습니다\r프로그램이 설치된 폴더안에 반드시 이 파일이 있어야만 합니다"));
  EXPECT_EQ(messages.count(), 2);
  ASSERT_EQ(components_.whats(), QStringList({"Login", "GetBalance"}));
  EXPECT_EQ(components_.calls[0].args, QStringList({"shop1", "pw1"}));
  EXPECT_EQ(components_.calls[1].args, QStringList({"shop1", "pw1", "LC42", "s"}));
  EXPECT_EQ(Label(window, "LabelCost"), "12,000");
  // The count is the cash divided by the unit price: 12000 / 20 = 600.
  EXPECT_EQ(Label(window, "LabelCount"), "600");
  EXPECT_EQ(Label(window, "LabelDanga"), "20");
  EXPECT_TRUE(window.findChild<QPushButton*>("SpeedButtonSendOK")->isEnabled());
  window.close();

  // A price of 0 gives a count of 0, which the picture "###,###" shows as
  // nothing, as it does the price itself.
  components_.unitPrice = 0;
  TFormSLSmsSuremCall again;
  Open(again, "hello");
  EXPECT_EQ(Label(again, "LabelCount"), "");
  EXPECT_EQ(Label(again, "LabelDanga"), "");
  EXPECT_EQ(Label(again, "LabelCost"), "12,000");
  again.close();
}

// The count is a whole-number division, so 15 / 20 gives 0 and shows nothing, and 1000000 / 9 is
// cut to 111,111. A price of 0 gives a count of 0 instead of a division.
TEST(SuremLabels, EachBalanceLabelTakesThePictureWithNothingForZero) {
  const struct {
    qint64 cash, price;
    const char *cost, *count, *unit;
  } cases[] = {{12000, 20, "12,000", "600", "20"},
               {0, 20, "", "", "20"},
               {15, 20, "15", "", "20"},
               {1234567, 0, "1,234,567", "", ""},
               {1000000, 9, "1,000,000", "111,111", "9"}};
  for (const auto& c : cases) {
    const SmsBalance b = SuremProvider::LabelledBalance(c.cash, c.price);
    EXPECT_TRUE(b.labelled);
    EXPECT_EQ(b.costText, c.cost) << c.cash;
    EXPECT_EQ(b.countText, c.count) << c.cash << "/" << c.price;
    EXPECT_EQ(b.priceText, c.unit) << c.price;
  }
}

TEST_F(SuremTest, TheSecondAccountLogsInWithItsOwnKeysAndAnEmptyIdStopsEverything) {
  MessageCapture messages;
  {
    TFormSLSmsSuremCall window;
    Open(window, "hello", "2");
    EXPECT_EQ(components_.calls.value(0).args, QStringList({"shop2", "pw2"}));
    EXPECT_TRUE(window.windowTitle().startsWith(" 문자메시지-슈어엠2 "));
    window.close();
  }
  IniFile user(folder_.file("LOG/SLUSER.INI"));
  // The second window has to read the settings afresh to see the emptied id.
  ASSERT_TRUE(user.writeString("SMS", "UserMID", ""));
  components_.calls.clear();
  TFormSLSmsSuremCall window;
  Open(window, "hello", "2");
  window.Send();
  EXPECT_TRUE(components_.calls.isEmpty());
  // Two copies of the same notice: one from showing the window and one from Send. The capture also
  // covers the first window, so this proves that a good login shows no notice.
  EXPECT_EQ(messages.texts(), QStringList(2, "오류 : 아이디/패스워드가 공백이면 안됩니다\r\r{ 부가서비스-문자메시지 회원가입 및 이용안내 }에서\r"
                                              "         문자서비스(SMS)의 아이디/패스워드를 등록하세요"));
  window.close();
}

TEST_F(SuremTest, ALoginFailureShowsItsStatusAndKeepsTheServiceButtonsOff) {
  MessageCapture messages;
  // Set before Open, because the login happens while the window is being shown.
  components_.statuses["Login"] = {99};
  TFormSLSmsSuremCall window;
  Open(window, "hello");
  EXPECT_EQ(messages.texts(), QStringList({xSuremLoginText(99)}));
  EXPECT_FALSE(window.findChild<QPushButton*>("SpeedButtonCashRefer")->isEnabled());
  EXPECT_EQ(components_.whats(), QStringList({"Login"}));
  // No balance was read: the labels show zero as the picture "###,###"
  // does, nothing.
  for (const char* label : {"LabelCost", "LabelCount", "LabelDanga"}) EXPECT_EQ(Label(window, label), "") << label;
  window.close();
}

TEST_F(SuremTest, ImmediateAndReservedSendsPassTheirDateAndTime) {
  // The fixed date keeps the reservation of 2027-03-02 09:30 a day ahead, whenever the test runs.
  FixedClock clock;
  MessageCapture messages;
  TFormSLSmsSuremCall window;
  Open(window, "hello");
  window.Send();
  window.findChild<QRadioButton*>("RadioButtonS1")->setChecked(true);
  window.findChild<QLineEdit*>("xEditDate")->setText("2027.03.02");
  window.findChild<QLineEdit*>("xEditTime")->setText("09:30");
  window.Send();
  window.findChild<QRadioButton*>("RadioButtonMMS")->setChecked(true);
  window.findChild<QLineEdit*>("xEditHead")->setText("알림");
  window.Send();
  const auto sms = components_.callsOf("SendSms");
  ASSERT_EQ(sms.size(), 2);
  // Arguments 13 and 14, counted from 0, are the last two of an SMS request: the date and the
  // time.
  EXPECT_EQ(sms[0].args.mid(13), QStringList({"00000000", "000000"}));
  EXPECT_EQ(sms[1].args.mid(13), QStringList({"20270302", "093000"}));
  const auto mms = components_.callsOf("SendMms");
  ASSERT_EQ(mms.size(), 1);
  // The reservation stays chosen after the switch to MMS. An MMS takes it as one value of 14
  // digits, and takes both telephone numbers undivided.
  EXPECT_EQ(mms[0].args, QStringList({"0", "D", "shop1", "LC42", "01012345678", "021234567", "알림", "hello",
                                      "20270302093000", "", "0", "0"}));
  EXPECT_EQ(messages.texts(), QStringList({"SMS 전송을 완료하였습니다.", "SMS 전송을 완료하였습니다.", "MMS 전송을 완료하였습니다."}));
  window.close();
}

TEST_F(SuremTest, AGroupSendsEachMemberWithItsRunningNumberAndCountsFailures) {
  MessageCapture messages;
  TFormSLSmsSuremCall window;
  SmsRecipients block;
  for (const char* phone : {"010-1111-2222", "010-3333-4444", "010-5555-6666"}) {
    SmsRecipient r;
    r.Phone = phone;
    r.Name = QStringLiteral("고객");
    block.Items.push_back(r);
    // The test keeps Count in step with Items itself.
    ++block.Count;
  }
  window.BeginFill();
  window.SetSenderText("02-123-4567");
  window.SetRecipientText(xSmsGroupText(block.Count));
  // The block is moved away here, so its Count has to be read for the recipient text beforehand.
  window.TakeRecipients(std::move(block));
  window.SetMessageText(".NAME님 안녕하세요");
  window.ShowFilled();
  window.findChild<QRadioButton*>("RadioButtonMMS")->setChecked(true);
  window.findChild<QLineEdit*>("xEditHead")->setText("제목");
  // The second member is refused, yet the third request must still go out: a refusal stops the
  // pieces of one message, not the group.
  components_.statuses["SendMms"] = {1, 70, 1};
  messages.clear();
  window.Send();
  const auto mms = components_.callsOf("SendMms");
  ASSERT_EQ(mms.size(), 3);
  // The running number is padded with blanks to five places; a single message passes a plain "0".
  EXPECT_EQ(mms[0].args.value(0), "    1");
  EXPECT_EQ(mms[1].args.value(0), "    2");
  EXPECT_EQ(mms[2].args.value(0), "    3");
  EXPECT_EQ(mms[2].args.value(4), "01055556666");
  EXPECT_EQ(mms[0].args.value(7), "고객님 안녕하세요");
  ASSERT_EQ(messages.count(), 1);
  // The whole group ends in one summary that counts the failure, with no notice for each member.
  EXPECT_EQ(messages.texts()[0], xSmsGroupSummary(true, 3, true, 0, 1));

  // An SMS group passes each member's stored name and its telephone parts.
  window.findChild<QRadioButton*>("RadioButtonSMS")->setChecked(true);
  // The window keeps its recipients after a send, so the same group goes out again without another
  // TakeRecipients.
  window.Send();
  const auto sms = components_.callsOf("SendSms");
  ASSERT_EQ(sms.size(), 3);
  EXPECT_EQ(sms[1].args.mid(5, 4), QStringList({"010", "3333", "4444", "고객"}));
  window.close();
}

TEST_F(SuremTest, ReRegisteringAsksFirstWhenTheClassIsRegistered) {
  MessageCapture messages;
  components_.classValues["MMSCALL.MMSCALLMSG"] = "";
  TFormSLSmsSuremCall window;
  Open(window, "hello");
  messages.clear();
  // The answer must be waiting before the click, because the question comes up during it.
  messages.answerNext(false);
  window.findChild<QPushButton*>("SpeedButtonSystem")->click();
  // SMSCall.DLL is registered: asked, and No leaves it; MMSCall.DLL is not: registered at once.
  ASSERT_EQ(messages.count(), 2);
  EXPECT_TRUE(messages.shown()[0].question);
  EXPECT_TRUE(messages.texts()[0].startsWith("SMSCall.DLL - 레지스터에 이미 등록되어있습니다."));
  EXPECT_TRUE(messages.texts()[1].contains("MMSCall.DLL을 찾을수가 없습니다"));
  window.close();
}

// Account 2 has a page folder of its own, with a 1 at the end. The host comes from the service
// settings, and the management page carries neither folder nor user.
TEST_F(SuremTest, PagesCarryTheAccountsFolderAndUser) {
  LauncherCapture launched;
  IniFile service(folder_.file("LOG/SLSERVICE.INI"));
  ASSERT_TRUE(service.writeString("SUREM", "WEBHOST", "127.0.0.1"));
  SuremProvider provider;
  EXPECT_TRUE(provider.OpenPage(SmsPage::TopUp, {"shop1", "pw", "1"}).ok);
  EXPECT_TRUE(provider.OpenPage(SmsPage::Results, {"shop2", "pw", "2"}).ok);
  EXPECT_TRUE(provider.OpenPage(SmsPage::Manage, {"shop2", "pw", "2"}).ok);
  ASSERT_EQ(launched.requests().size(), 3);
  EXPECT_EQ(launched.requests()[0].url.toString(), "http://127.0.0.1/client/kestrova/cash.asp?usercode=shop1");
  EXPECT_EQ(launched.requests()[1].url.toString(), "http://127.0.0.1/client/kestrova1/result.asp?usercode=shop2");
  EXPECT_EQ(launched.requests()[2].url.toString(), "http://127.0.0.1/main.asp");
}

// No scripted components are set up here, so the shipped ones answer. An id and password are
// stored because a blank one would end the send before any component was asked.
TEST(SuremShipped, TheShippedComponentsSayWhyAndNothingIsSent) {
  TempProgramFolder folder;
  QDir().mkpath(folder.file("LOG"));
  IniFile user(folder.file("LOG/SLUSER.INI"));
  ASSERT_TRUE(user.writeString("SMS", "UserSID", "shop1"));
  ASSERT_TRUE(user.writeString("SMS", "UserSPass", "pw1"));
  // An empty file is enough to get past the check that the DLL exists and reach the registration
  // failure; MMSCall.DLL is left out to get the other notice.
  QFile dll(folder.file("SMSCall.DLL"));
  ASSERT_TRUE(dll.open(QIODevice::WriteOnly));
  dll.close();
  MessageCapture messages;
  TFormSLSmsSuremCall window;
  window.BeginFill();
  window.SetSenderText("02-123-4567");
  window.SetRecipientText("010-1234-5678");
  window.SetMessageText("hello");
  window.ShowFilled();
  const QStringList shown = messages.texts();
  // Two notices for each DLL and one for the login. The assertion stops the test here if the
  // number differs, as the lines below index into the list.
  ASSERT_EQ(shown.size(), 5) << shown.join("|").toStdString();
  EXPECT_TRUE(shown[0].startsWith("SMSCall.DLL 이 레지스터에 등록되어있지 않습니다."));
  EXPECT_TRUE(shown[1].contains("를 레지스터에 등록할 수 없습니다."));  // the file is there, yet cannot be registered
  EXPECT_TRUE(shown[2].startsWith("MMSCall.DLL 이 레지스터에 등록되어있지 않습니다."));
  EXPECT_TRUE(shown[3].contains("을 찾을수가 없습니다"));
  EXPECT_EQ(shown[4], xSuremLoginText(21));
  messages.clear();
  // A failed login does not block Send: the request is still made and reports its own status 21.
  window.Send();
  // The failure, then the balance it cannot read afterwards either.
  EXPECT_EQ(messages.texts(),
            QStringList({xSuremSmsText(21), "현재 잔액조액가 안됩니다. 잠시후에 다시 시도하십시오"}));
  window.close();
}
