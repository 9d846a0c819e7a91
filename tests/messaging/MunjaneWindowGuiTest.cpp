// The Munjane send window against a recording web server on 127.0.0.1.
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "../library/support/TempDataFolder.h"
#include "library/files/OutsidePrograms.h"
#include "library/settings/IniFile.h"
#include "library/ui/Message.h"
#include "messaging/SmsSendWindows.h"
#include "messaging/sms/SmsRecipients.h"
#include "messaging/sms/SmsWindowLogic.h"
#include "platform/Clock.h"
#include "tests/support/NetPeers.h"
#include "tests/support/WaitWindowWatch.h"

namespace {

// The window is driven as a user would drive it, with one recorder as the whole service. SetUp()
// writes the service address and the account to the INI files, which has to happen before a window
// is shown, since showing it logs in and reads the balance. A test fills the window, calls Send()
// or clicks a button, and then compares the texts of the captured message boxes with the bodies
// that reached web_. Each Send() logs in again, so an answer changed between two sends takes
// effect on the next one.
class MunjaneWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test_peers::Python().isEmpty()) GTEST_SKIP() << "python3 is not installed";
    ASSERT_TRUE(web_.ok());
    QDir().mkpath(folder_.file("LOG"));
    IniFile service(folder_.file("LOG/SLSERVICE.INI"));
    // Writes WEBHOST, WEBPORT, GROUPHOST and GROUPPORT. Both hosts are the same recorder, so
    // batches and uploads are found in web_ too.
    for (const char* prefix : {"WEB", "GROUP"}) {
      ASSERT_TRUE(service.writeString("MUNJANE", QString(prefix) + "HOST", "127.0.0.1"));
      ASSERT_TRUE(service.writeString("MUNJANE", QString(prefix) + "PORT", QString::number(web_.port())));
    }
    IniFile user(folder_.file("LOG/SLUSER.INI"));
    // The ID and password come back in the request bodies as sid=shop&spw=pw.
    ASSERT_TRUE(user.writeString("SMS", "User5ID", "shop"));
    ASSERT_TRUE(user.writeString("SMS", "User5Pass", "pw"));
    web_.answer("/csmember/Login_proc.asp", {200, "1|C77"});
    web_.answer("/csmember/CashCheck_proc.asp", {200, "1|12345|18.5|45|200|0"});
    web_.answer("/csmember/SendMsg_Proc.asp", {200, "1|ok|1"});
  }

  // Looks through all requests since the test began, those of earlier windows included; tests with
  // several windows compare with a count taken before.
  QList<QByteArray> Bodies(const QByteArray& path) const {
    QList<QByteArray> out;
    for (const test_peers::HttpRequest& r : web_.requests())
      if (r.target == path) out << r.body;
    return out;
  }

  int Count(const QByteArray& path) const { return static_cast<int>(Bodies(path).size()); }

  // A window filled for one recipient and shown at 09:00 on 1 March 2027.
  void Open(TFormSLSmsMunjane& window, const QString& text) {
    // The setters run between BeginFill() and ShowFilled(); the login and the balance come with
    // the showing.
    window.BeginFill();
    // The spaces around the number must be gone in the request, while its dashes stay:
    // sSend=02-123-4567.
    window.SetSenderText(" 02-123-4567 ");
    window.SetRecipientText("010-1234-5678");
    window.SetMessageText(text);
    window.ShowFilled();
  }

  QString Jpeg(const QString& name) const {
    const QString path = folder_.file(name);
    // A real picture of 8 by 8 pixels, encoded as JPEG, so the window is given a file that can be
    // read as an image.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    EXPECT_TRUE(image.save(path, "JPG"));
    return path;
  }

  TempProgramFolder folder_;
  test_peers::HttpRecorder web_;
};

// The clock stands at 09:00 on 1 March 2027 for the test.
struct FixedClock {
  FixedClock() { Clock::SetFixedForTesting(QDateTime(QDate(2027, 3, 1), QTime(9, 0))); }
  // Runs also when a failed ASSERT leaves the test early, so the fixed time does not reach the
  // tests after it.
  ~FixedClock() { Clock::SetFixedForTesting(QDateTime()); }
};

}  // namespace

TEST_F(MunjaneWindowTest, ASendAtOnceShowsNoBoxAndTheServerGetsTheMessage) {
  // Stands before the window is made, so a box shown while it opens is captured as well.
  MessageCapture messages;
  TFormSLSmsMunjane window;
  window.BeginFill();
  window.SetSenderText("02-123-4567");
  window.SetRecipientText("010-1234-5678");
  window.SetMessageText("hello");
  window.ShowFilled();
  EXPECT_EQ(window.findChild<QLabel*>("LabelCost")->text(), "12,345");
  // The balance divided by the SMS price, rounded down: 12345 / 18.5 = 667.3.
  EXPECT_EQ(window.findChild<QLabel*>("LabelCount")->text(), "667");
  EXPECT_EQ(window.findChild<QLabel*>("LabelDanga")->text(), "18.5");
  window.SendAtOnce();
  // Send() reports a success in a box; SendAtOnce() must stay silent when the message went out.
  EXPECT_EQ(messages.count(), 0) << messages.texts().join("/").toStdString();
  const QList<QByteArray> sent = Bodies("/csmember/SendMsg_Proc.asp");
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0], "sid=shop&spw=pw&cid=C77&sRecv=010-1234-5678&sSend=02-123-4567&sKind=SMS&sContent=hello");
  window.close();
}

// A PC whose service address was never set: the window says so and where
// it is set, asks nothing of the network and blames no connection; also on
// a fresh PC that has no account yet either (one cannot be registered
// without the address).
TEST_F(MunjaneWindowTest, NoServerAddressIsNamedWithItsSettingAndNothingIsAsked) {
  IniFile service(folder_.file("LOG/SLSERVICE.INI"));
  ASSERT_TRUE(service.writeString("MUNJANE", "WEBHOST", ""));
  // The round with the account comes first, because the second one overwrites the account in the
  // INI file and does not put it back.
  for (const bool account : {true, false}) {
    SCOPED_TRACE(account ? "with an account" : "without an account");
    if (!account) {
      IniFile user(folder_.file("LOG/SLUSER.INI"));
      ASSERT_TRUE(user.writeString("SMS", "User5ID", ""));
      ASSERT_TRUE(user.writeString("SMS", "User5Pass", "_"));
    }
    MessageCapture messages;
    TFormSLSmsMunjane window;
    Open(window, "hello");
    window.Send();
    // Showing the window and pressing send give two boxes between them, and the loop below holds
    // both to the same wording.
    ASSERT_EQ(messages.count(), 2);
    for (const QString& text : messages.texts()) {
      EXPECT_TRUE(text.contains("문자메시지 서버의 주소가 설정되어 있지 않아")) << text.toStdString();
      EXPECT_TRUE(text.contains("SLSERVICE.INI [MUNJANE] WEBHOST")) << text.toStdString();
      EXPECT_FALSE(text.contains("인터넷")) << text.toStdString();
    }
    // The recorder is shared by both rounds, so this also covers the one before.
    EXPECT_TRUE(web_.requests().isEmpty());
    window.close();
  }
}

TEST_F(MunjaneWindowTest, EverySendLogsInFirstAndTheSenderGoesAsTyped) {
  MessageCapture messages;
  TFormSLSmsMunjane window;
  Open(window, "hello");
  // This one login comes from showing the window, before anything is sent.
  EXPECT_EQ(Count("/csmember/Login_proc.asp"), 1);
  window.Send();
  // Changes the client ID between two sends, so a window that kept the first one would be found
  // out by the second body.
  web_.answer("/csmember/Login_proc.asp", {200, "1|C88"});
  window.Send();
  // One login at opening and one for each of the two sends.
  EXPECT_EQ(Count("/csmember/Login_proc.asp"), 3);
  const QList<QByteArray> sent = Bodies("/csmember/SendMsg_Proc.asp");
  ASSERT_EQ(sent.size(), 2);
  EXPECT_TRUE(sent[0].contains("&cid=C77&sRecv=010-1234-5678&sSend=02-123-4567&"));
  EXPECT_TRUE(sent[1].contains("&cid=C88&"));  // the client ID of the login just made
  EXPECT_EQ(messages.texts(), QStringList({"SMS 전송을 완료하였습니다", "SMS 전송을 완료하였습니다"}));
  auto* send = window.findChild<QPushButton*>("SpeedButtonSendOK");
  EXPECT_TRUE(send->isEnabled());

  // A refused login sends nothing.
  web_.answer("/csmember/Login_proc.asp", {200, "2|"});
  messages.clear();
  window.Send();
  // Still the two messages from before: the refusal came ahead of the third.
  EXPECT_EQ(Count("/csmember/SendMsg_Proc.asp"), 2);
  ASSERT_EQ(messages.count(), 1);
  EXPECT_TRUE(messages.texts()[0].startsWith("***** 로그인(1) 아이디 또는 비밀번호를 다시 확인하세요"));
  EXPECT_FALSE(send->isEnabled());  // until a login succeeds again
  window.close();
}

TEST_F(MunjaneWindowTest, TheQuestionsBeforeASendDecideWhatGoes) {
  // The date and time in the cases are measured against this clock: 09:05 is a later moment only
  // because it is 09:00.
  FixedClock clock;
  const QString picture = Jpeg("a.jpg");
  struct Case {
    const char* what;
    QString text;
    const char* kind;       // the radio button the user leaves selected
    bool withPicture;
    const char* date;       // "" today's, as shown
    const char* time;
    // With Y the window asks once more before sending. The short MMS has Y as well but shows a
    // single question, so its price question takes the place of the last one.
    const char* answ;
    QList<bool> answers;    // to the questions, in turn
    QStringList asked;      // questions and notices, in turn
    QByteArray body;        // "" nothing sent
  };
  // 95 characters of one byte each, five over the limit of 90 for an SMS. The window refuses
  // without asking.
  const QString longText = QString("a").repeated(95);
  const QByteArray head = "sid=shop&spw=pw";
  // Each question is run with a no, which must send nothing, and two of those cases also have a
  // yes. The MMS without a picture goes out as LMS; its text "a b\n c" gives the title "a bc", the
  // second line losing its leading space, while the content keeps that space and has its break
  // turned into %0d%0a. The reserved case joins 2027.03.01 and 09:05 to 20270301090500, with 00
  // for the seconds.
  const QList<Case> cases = {
      {"an SMS over 90 bytes", longText, "RadioButtonSMS", false, "", "", "N", {},
       {"SMS 문자전송 글자수(90)를 초과하였습니다"}, ""},
      {"a later moment, declined", "hi", "RadioButtonSMS", false, "2027.03.01", "09:05", "N", {false},
       {"바로 전송하지않고 2027.03.01 09:05 예약전송하시겠습니까 ?"}, ""},
      {"a later moment, reserved", "hi", "RadioButtonSMS", false, "2027.03.01", "09:05", "N", {true},
       {"바로 전송하지않고 2027.03.01 09:05 예약전송하시겠습니까 ?", "SMS 전송을 완료하였습니다"},
       head + "&cid=C77&sRecv=010-1234-5678&sSend=02-123-4567&dSendDate=20270301090500&sKind=SMS&sContent=hi"},
      {"an SMS with a picture, declined", "hi", "RadioButtonSMS", true, "", "", "N", {false},
       {"사진을 보내려면 MMS를 체크해야합니다.  사진은 빼고 SMS로 보내겠습니까 ?"}, ""},
      {"an SMS with a picture, sent without it", "hi", "RadioButtonSMS", true, "", "", "N", {true},
       {"사진을 보내려면 MMS를 체크해야합니다.  사진은 빼고 SMS로 보내겠습니까 ?", "SMS 전송을 완료하였습니다"},
       head + "&cid=C77&sRecv=010-1234-5678&sSend=02-123-4567&sKind=SMS&sContent=hi"},
      {"a short MMS, declined", "hi", "RadioButtonMMS", false, "", "", "N", {false},
       {"90바이트 미만은 SMS로 전송하시면 금액이 저렴합니다. 확실히 MMS로 전송하겠습니까 ?"}, ""},
      {"a short MMS, sent as LMS titled by its first two lines", "a b\n c", "RadioButtonMMS", false, "", "", "Y",
       {true},
       {"90바이트 미만은 SMS로 전송하시면 금액이 저렴합니다. 확실히 MMS로 전송하겠습니까 ?", "LMS 전송을 완료하였습니다"},
       head + "&sRecv=010-1234-5678&sSend=02-123-4567&cid=C77&sKind=LMS&sTitle=a+bc%0a&sContent=a+b%0d%0a+c"},
      {"ANSW asks last, declined", "hi", "RadioButtonSMS", false, "", "", "Y", {false}, {"확실히 전송하겠습니까 ?"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IniFile user(folder_.file("LOG/SLUSER.INI"));
    ASSERT_TRUE(user.writeString("SMS", "ANSW", c.answ));
    // The recorder keeps the messages of the cases before, so each case looks only at what it
    // adds.
    const int before = Count("/csmember/SendMsg_Proc.asp");
    MessageCapture messages;
    TFormSLSmsMunjane window;
    // Answers in place of the file dialog, which would otherwise wait for a user.
    window.AskPictureFile = [&] { return picture; };
    Open(window, c.text);
    if (c.withPicture) window.ChoosePicture();
    // Set after the picture was chosen, so the kind named in the case is the one in force when
    // Send() runs.
    window.findChild<QRadioButton*>(c.kind)->setChecked(true);
    // An empty text leaves the date and time as the window shows them, which means sending at
    // once.
    if (*c.date) {
      window.findChild<QLineEdit*>("xEditDate")->setText(c.date);
      window.findChild<QLineEdit*>("xEditTime")->setText(c.time);
    }
    // Queued before Send(), because the questions come up while it runs.
    for (bool yes : c.answers) messages.answerNext(yes);
    window.Send();
    // The order counts too: the questions first, then the notice of the result. A question too
    // many or too few fails here.
    EXPECT_EQ(messages.texts(), c.asked);
    const QList<QByteArray> sent = Bodies("/csmember/SendMsg_Proc.asp");
    if (c.body.isEmpty()) {
      EXPECT_EQ(sent.size(), before);
    } else {
      ASSERT_EQ(sent.size(), before + 1);
      EXPECT_EQ(sent.last(), c.body);
    }
    if (QByteArray(c.what).contains("reserved")) {
      EXPECT_TRUE(window.findChild<QRadioButton*>("RadioButtonS1")->isChecked());
    }
    window.close();
  }
  EXPECT_TRUE(Bodies("/csmember/csUpload.asp").isEmpty());  // the picture left out of the SMS went nowhere
}

TEST_F(MunjaneWindowTest, TheBalanceAndTheGroupSummaryAreInMunjanesWords) {
  MessageCapture messages;
  web_.answer("/csmember/CashCheck_proc.asp", {200, "1|1234567|18.5|45|200|7"});
  // One less than the 500 numbers sent, so the summary shows which figure comes from the service
  // and which from the window.
  web_.answer("/csmember/SendGroupMsg_Proc.asp", {200, "1|499"});
  TFormSLSmsMunjane window;
  // 502 recipients: one repeated number, and the last one excluded.
  SmsRecipients block;
  for (int i = 0; i < 502; ++i) {
    SmsRecipient r;
    r.Phone = QStringLiteral("010%1").arg(i, 8, 10, QChar('0'));
    // The marks decide who is left out: * for a repeated number and x for an excluded one. The
    // numbers themselves all differ. 502 - 1 - 1 leaves 500 to send.
    r.Mark = i == 3 ? QChar('*') : i == 501 ? QChar('x') : QChar(' ');
    block.Items.push_back(r);
  }
  // The block is built by hand, so its counts have to be kept in step with the marks set above.
  block.Count = 502;
  block.DupeCount = 1;
  block.ExcludedCount = 1;
  window.BeginFill();
  // The block is moved into the window and must not be used after this line.
  window.TakeRecipients(std::move(block));
  window.SetRecipientText(xSmsGroupText(502));
  window.SetSenderText("0212345678");
  window.SetMessageText("hello");
  window.ShowFilled();
  EXPECT_EQ(window.findChild<QLabel*>("LabelCost")->text(), "1,234,567");
  EXPECT_EQ(window.findChild<QLabel*>("LabelCount")->text(), "66,733");
  EXPECT_EQ(window.findChild<QLabel*>("LabelDanga")->text(), "18.5");

  window.findChild<QPushButton*>("SpeedButtonCashRefer")->click();
  // Each possible count is the balance divided by the price and rounded down: 1234567 / 45 =
  // 27434.8 gives 27,434 and 1234567 / 200 = 6172.8 gives 6,172. The seven free messages are shown
  // but not added.
  EXPECT_EQ(messages.texts(), QStringList({"사용 가능한 금액 : 1,234,567    무료 건수 : 7\r\r"
                                           "   SMS 단가(가능건수) : 18.50 (66,733)\r\r"
                                           "   LMS 단가(가능건수) : 45.00 (27,434)\r\r"
                                           "   MMS 단가(가능건수) : 200.00 (6,172)"}));
  messages.clear();
  window.Send();
  const QList<QByteArray> batches = Bodies("/csmember/SendGroupMsg_Proc.asp");
  ASSERT_EQ(batches.size(), 1);  // 500 numbers, and no empty batch after them
  // 500 numbers have 499 separators. The 499 in the summary below is another figure, the count the
  // service answered with.
  EXPECT_EQ(batches[0].count("%7c"), 499);
  // 500 is what the window sent and 499 what the service took. The repeated number is mentioned,
  // the excluded one is not.
  EXPECT_EQ(messages.texts(), QStringList({"단체발송을 완료하였습니다 ( 500 )\r1개의 자료가 중복되어 발송에서 제외되었습니다\r"
                                           "499개의 자료가 전송되었습니다\r성공여부는 [전송결과조회]에서 확인이 가능합니다"}));
  window.close();
}

// A page of the service needs a login first (its address carries the
// client number): the login waits off the window's thread under the wait
// window, which "취소" ends with no page opened; answered, the page opens
// with the fresh client number.
TEST_F(MunjaneWindowTest, APageWaitsForItsLoginUnderTheWaitWindowAndCanBeCancelled) {
  MessageCapture messages;
  LauncherCapture launcher;
  TFormSLSmsMunjane window;
  Open(window, "hello");
  // The answer arrives bit by bit, so the login is still running when the wait window is
  // cancelled.
  web_.answer("/csmember/Login_proc.asp", test_peers::HttpAnswer::Trickle(0.5, "1|C88"));
  const int logins = Count("/csmember/Login_proc.asp");

  // Has to be watching before the click, since the click returns only when the wait is over.
  WaitWindowWatch watch(&window);
  window.findChild<QPushButton*>("SpeedButtonPayMent")->click();
  watch.stop();
  EXPECT_EQ(watch.fault(5000), "");
  // The login had already reached the service when it was cancelled, and it was not tried again.
  EXPECT_EQ(Count("/csmember/Login_proc.asp"), logins + 1);
  EXPECT_TRUE(launcher.requests().isEmpty());

  // Now the login is answered at once, and with another client number, so the page cannot pass
  // with C77 or with the C88 of the cancelled login.
  web_.answer("/csmember/Login_proc.asp", {200, "1|C99"});
  WaitWindowWatch answered(&window, 60000);
  window.findChild<QPushButton*>("SpeedButtonResult")->click();
  answered.stop();
  EXPECT_EQ(Count("/csmember/Login_proc.asp"), logins + 2) << "one login for the page";
  // One page in all: the cancelled click must not open its own later, when its login is over.
  ASSERT_EQ(launcher.requests().size(), 1);
  EXPECT_TRUE(launcher.requests()[0].url.toString().endsWith("/mypage/m_sendList.asp?sId=shop&cid=C99"))
      << launcher.requests()[0].url.toString().toStdString();
  window.close();
}
