// The M-Soft send window against a recording web server on 127.0.0.1.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "../library/support/TempDataFolder.h"
#include "library/settings/IniFile.h"
#include "library/ui/Message.h"
#include "messaging/SmsSendWindows.h"
#include "messaging/sms/SmsRecipients.h"
#include "messaging/sms/SmsWindowLogic.h"
#include "platform/Clock.h"
#include "tests/support/NetPeers.h"

namespace {

// Each test gets its own program folder and its own recorder. The window finds the recorder only
// through the INI files written in SetUp, so a setting must be on disk before the window step that
// reads it.
class MSoftWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and the test body does not run. It stands before the check of
    // web_, so a PC without python3 reports a skip and not a failure.
    if (test_peers::Python().isEmpty()) GTEST_SKIP() << "python3 is not installed";
    ASSERT_TRUE(web_.ok());
    QDir().mkpath(folder_.file("LOG"));
    IniFile service(folder_.file("LOG/SLSERVICE.INI"));
    ASSERT_TRUE(service.writeString("MSOFT", "WEBHOST", "127.0.0.1"));
    // The port is known only once the recorder runs, so it is written afresh for each test.
    ASSERT_TRUE(service.writeString("MSOFT", "WEBPORT", QString::number(web_.port())));
    User("User4ID", "shop");
    User("User4Pass", "pw");
    web_.answer("/member/Login_proc.asp", {200, "1"});
    web_.answer("/member/CashCheck_proc.asp", {200, "100000"});
    web_.answer("/member/price_proc.asp", {200, "18|45|200"});
    web_.answer("/sendmsg/SendMsg_Proc.asp", {200, "1"});
  }

  // ASSERT_TRUE in a helper returns from the helper only: after a failed write the test is marked
  // failed, but its next lines still run.
  void User(const QString& key, const QString& value) {
    IniFile user(folder_.file("LOG/SLUSER.INI"));
    ASSERT_TRUE(user.writeString("SMS", key, value));
  }

  // Requests pile up in the recorder for a whole test. The target must match exactly, and the
  // bodies keep the recorder's order, so a test with several sends compares the size before and
  // after.
  QList<QByteArray> Bodies(const QByteArray& path) const {
    QList<QByteArray> out;
    for (const test_peers::HttpRequest& r : web_.requests())
      if (r.target == path) out << r.body;
    return out;
  }

  // Members are destroyed in reverse order, so the recorder goes before the folder.
  TempProgramFolder folder_;
  test_peers::HttpRecorder web_;
};

}  // namespace

TEST_F(MSoftWindowTest, ASendAtOnceShowsNoBoxAndTheServerGetsTheMessage) {
  MessageCapture messages;
  TFormSLSmsMSoftCall window;
  window.BeginFill();
  window.SetSenderText("02-123-4567");
  window.SetRecipientText("010-1234-5678");
  window.SetMessageText("hello");
  // The setters run between BeginFill and ShowFilled, and the labels are read only after
  // ShowFilled, when the answers of the web server have been taken in.
  window.ShowFilled();
  EXPECT_EQ(window.findChild<QLabel*>("LabelCost")->text(), "100,000");
  // The balance divided by the first price, rounded down: 100000 / 18 = 5555.6, shown as 5,555.
  EXPECT_EQ(window.findChild<QLabel*>("LabelCount")->text(), "5,555");
  EXPECT_EQ(window.findChild<QLabel*>("LabelDanga")->text(), "18");
  window.SendAtOnce();
  // SendAtOnce reports success without a box, while Send in the next test shows one for a
  // completed send.
  EXPECT_EQ(messages.count(), 0) << messages.texts().join("/").toStdString();
  const QList<QByteArray> sent = Bodies("/sendmsg/SendMsg_Proc.asp");
  // ASSERT and not EXPECT, because sent[0] below needs an element.
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0], "sid=shop&spw=pw&sRecv=010-1234-5678&sSend=02-123-4567&sContent=hello&sKind=SMS");
  EXPECT_EQ(web_.requests().first().target, "/member/Login_proc.asp");  // logged in once, when shown
  window.close();
}

TEST_F(MSoftWindowTest, TheSmsLimitTheTitleAndTheReservationAreCheckedBeforeSending) {
  // The reserved case types only a time, "18:00", and the date comes from the clock. Fixed at 9:00
  // on 2026-12-24, the reservation lies later on the same day and the expected body can be written
  // out.
  Clock::SetFixedForTesting(QDateTime(QDate(2026, 12, 24), QTime(9, 0)));
  struct Case {
    const char* what;
    int bytes;
    const char* kind;
    const char* title;
    const char* time;  // "" immediate
    QStringList shown;
    QByteArray tail;  // the end of the body sent, "" nothing
  };
  // The text is a run of "a", one byte each, so 90 and 91 stand on either side of the SMS limit.
  // The title " " shows that a blank title counts as none, and 120 bytes pass under
  // RadioButtonMMS, which is sent as LMS here.
  const QList<Case> cases = {
      {"90 bytes as SMS", 90, "RadioButtonSMS", "", "", {"SMS 전송을 완료하였습니다"}, "&sKind=SMS"},
      {"91 bytes as SMS", 91, "RadioButtonSMS", "", "", {"SMS 문자전송 글자수(90)를 초과하였습니다"}, ""},
      {"an LMS without a title", 120, "RadioButtonMMS", " ", "", {"LMS/MMS 문자전송에는 문자제목이 필요합니다"}, ""},
      {"a reserved LMS", 120, "RadioButtonMMS", "봄", "18:00", {"LMS 전송을 완료하였습니다"},
       "&dSendDate=2026-12-24+18%3a00&sKind=LMS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The recorder is shared by all the cases, so each one measures its own send against the count
    // so far.
    const int before = static_cast<int>(Bodies("/sendmsg/SendMsg_Proc.asp").size());
    MessageCapture messages;
    TFormSLSmsMSoftCall window;
    window.BeginFill();
    window.SetSenderText("0212345678");
    window.SetRecipientText("010-1234-5678");
    window.SetMessageText(QString("a").repeated(c.bytes));
    window.ShowFilled();
    window.findChild<QRadioButton*>(c.kind)->setChecked(true);
    window.findChild<QLineEdit*>("xEditHead")->setText(c.title);
    // An empty time leaves the window on immediate sending; otherwise RadioButtonS1 has to be
    // chosen as well as the time typed.
    if (*c.time) {
      window.findChild<QRadioButton*>("RadioButtonS1")->setChecked(true);
      window.findChild<QLineEdit*>("xEditTime")->setText(c.time);
    }
    window.Send();
    EXPECT_EQ(messages.texts(), c.shown);
    const QList<QByteArray> sent = Bodies("/sendmsg/SendMsg_Proc.asp");
    // An empty tail means that the window refused the message: the box is shown and no request
    // goes out.
    if (c.tail.isEmpty()) {
      EXPECT_EQ(sent.size(), before);
    } else {
      ASSERT_EQ(sent.size(), before + 1);
      EXPECT_TRUE(sent.last().endsWith(c.tail)) << sent.last().toStdString();
    }
    window.close();
  }
  // The fixed time is not part of the fixture, so it is taken back here lest later tests run on
  // it.
  Clock::SetFixedForTesting(QDateTime());
}

TEST_F(MSoftWindowTest, AGroupSkipsExcludedAndRepeatedNumbersAsDupeSays) {
  struct Case {
    const char* dupe;
    int requests;
    const char* dupeLine;
  };
  // Of three recipients one is excluded and one repeated. With "Y" only the first is sent to (1
  // request); with "N" the repeated one is sent to as well (2 requests). The excluded one is left
  // out both times.
  for (const Case& c : {Case{"Y", 1, "1개의 자료가 중복되어 발송에서 제외되었습니다"}, Case{"N", 2, ""}}) {
    SCOPED_TRACE(c.dupe);
    User("DUPE", c.dupe);
    const int before = static_cast<int>(Bodies("/sendmsg/SendMsg_Proc.asp").size());
    MessageCapture messages;
    TFormSLSmsMSoftCall window;
    SmsRecipients block;
    // One mark per recipient, by index: blank for 0, "x" (excluded) for 1, "*" (repeated) for 2.
    // ExcludedCount and DupeCount below have to agree with these marks.
    const QString marks = QStringLiteral(" x*");
    for (int i = 0; i < 3; ++i) {
      SmsRecipient r;
      r.Phone = QStringLiteral("010-3000-000%1").arg(i);
      r.Name = QStringLiteral("고객%1").arg(i);
      r.Mark = marks.at(i);
      block.Items.push_back(r);
    }
    block.Count = 3;
    block.ExcludedCount = 1;
    block.DupeCount = 1;
    window.BeginFill();
    // The block is moved away, so every pass builds a new one.
    window.TakeRecipients(std::move(block));
    window.SetRecipientText(xSmsGroupText(3));
    window.SetSenderText("0212345678");
    window.SetMessageText(".NAME님");
    window.ShowFilled();
    window.Send();
    const QList<QByteArray> sent = Bodies("/sendmsg/SendMsg_Proc.asp").mid(before);
    ASSERT_EQ(sent.size(), c.requests);
    // ".NAME" is replaced by the recipient's own name, then the text is encoded as CP949 and
    // percent-escaped: %b0%ed %b0%b4 0 %b4%d4 is "고객0님". sRecv holds the recipient's phone, not
    // the group text of the field.
    EXPECT_TRUE(sent[0].contains("&sRecv=010-3000-0000&sSend=0212345678&sContent=%b0%ed%b0%b40%b4%d4&sKind=SMS"))
        << sent[0].toStdString();
    // With "N" the second argument is empty, but its line stays, so three "\r" follow each other.
    EXPECT_EQ(messages.texts(), QStringList({QStringLiteral("단체발송을 완료하였습니다 ( %1 )\r%2\r\r"
                                                            "성공여부는 [전송결과조회]에서 확인이 가능합니다")
                                                 .arg(c.requests)
                                                 .arg(QString::fromUtf8(c.dupeLine))}));
    window.close();
  }
}

// While the server keeps silent, the send waits off the window's thread: the
// wait window stands, counts its seconds, the send window still paints, and
// "취소" ends the wait at once; the message is not counted as sent.
TEST_F(MSoftWindowTest, ASendWaitingOnASilentServerRepaintsAndCanBeCancelled) {
  MessageCapture messages;
  TFormSLSmsMSoftCall window;
  window.BeginFill();
  window.SetSenderText("02-123-4567");
  window.SetRecipientText("010-1234-5678");
  window.SetMessageText("hello");
  window.ShowFilled();
  test_peers::SilentServer silent;
  IniFile service(folder_.file("LOG/SLSERVICE.INI"));
  // The port changes only after ShowFilled, so login, balance and price were answered by the
  // recorder and the send alone meets the silent server.
  ASSERT_TRUE(service.writeString("MSOFT", "WEBPORT", QString::number(silent.port())));
  // A read timeout of 60 seconds cannot end the wait within the 5 seconds allowed below; only the
  // cancel can.
  ASSERT_TRUE(service.writeString("MSOFT", "READTIMEOUT", "60"));
  const QString balance = window.findChild<QLabel*>("LabelCost")->text();

  QStringList seconds;
  int paints = 0;
  QElapsedTimer clock;
  QTimer watch;
  watch.setInterval(100);
  // This runs inside the click() below, which does not return until the wait is over, so the timer
  // fires only if the wait keeps handling events.
  QObject::connect(&watch, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() != "WaitCallWindow" || !w->isVisible()) continue;
      EXPECT_TRUE(w->findChild<QLabel*>("LabelWaitWhat")->text().contains("010-1234-5678"));
      const QString t = w->findChild<QLabel*>("LabelWaitTime")->text();
      // Only changes are kept: ten ticks in the same second add one entry.
      if (seconds.isEmpty() || seconds.last() != t) seconds << t;
      if (!window.grab().isNull()) ++paints;  // the send window still draws itself
      // Cancelling after 2.3 seconds leaves time for both "1초" and "2초" to be seen.
      if (clock.elapsed() > 2300) w->findChild<QPushButton*>("ButtonWaitCancel")->click();
    }
  });
  clock.start();
  watch.start();
  window.findChild<QPushButton*>("SpeedButtonSendOK")->click();
  watch.stop();
  EXPECT_LT(clock.elapsed(), 5000) << "the cancel ended the wait";
  EXPECT_TRUE(seconds.contains("1초 기다리는 중")) << seconds.join("/").toStdString();
  EXPECT_TRUE(seconds.contains("2초 기다리는 중")) << seconds.join("/").toStdString();
  // A tick each 100 ms gives about 23 paints by the cancel; asking for more than 10 leaves room
  // for a slow PC.
  EXPECT_GT(paints, 10);
  EXPECT_TRUE(messages.texts().join("/").contains("문자메시지 전송을 취소하였습니다")) << messages.texts().join("/").toStdString();
  // Had the window kept the old port, the message would have reached the recorder and shown up
  // here.
  EXPECT_TRUE(Bodies("/sendmsg/SendMsg_Proc.asp").isEmpty());
  EXPECT_EQ(window.findChild<QLabel*>("LabelCost")->text(), balance);
  window.close();
}
