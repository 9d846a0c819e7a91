// The Munjane service against recording web servers on 127.0.0.1: every
// request byte for byte, the reading of its answers, group batches and the
// picture upload, and the failures of the connection.
#include "messaging/sms/MunjaneProvider.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include "library/files/OutsidePrograms.h"
#include "library/settings/IniFile.h"
#include "platform/Clock.h"
#include "tests/library/support/TempProgramFolder.h"
#include "tests/support/NetPeers.h"
#include "support/SmsTestMessages.h"

#include <QMap>

using test_peers::HttpAnswer;
using test_peers::HttpRecorder;
using test_peers::HttpRequest;

namespace {

// Compared in full by the login test, so a change of one character in the User-Agent header the
// provider sends fails there.
constexpr char kAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0; .NET CLR 2.0.50727; .NET CLR 1.1.4322)";

// Two recorders stand in for the service: web_ takes logins, balance requests and single messages,
// group_ takes picture uploads and group batches. SetUp() writes both ports to the INI file and
// gives login and balance a good answer. A test then replaces the answers it is about, calls
// provider_ and compares its replies and the recorded requests. Sends need the client ID of a
// login and the prices of a balance, which is why the tests that send begin with Ready() or the
// same two calls.
class MunjaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp() and keeps the test body from running, so the recorders are
    // not relied on where there is no Python.
    if (test_peers::Python().isEmpty()) GTEST_SKIP() << "python3 is not installed";
    ASSERT_TRUE(web_.ok());
    ASSERT_TRUE(group_.ok());
    // provider_ is a member and is built before SetUp() runs, so the addresses written here take
    // effect only because the provider reads them later than its constructor.
    Point(web_.port(), group_.port());
    web_.answer("/csmember/Login_proc.asp", {200, "1|C77"});
    // The fields in order: the code, the balance, the SMS, LMS and MMS prices, and the count of
    // free messages. Tests that need another balance replace this answer and read it again.
    web_.answer("/csmember/CashCheck_proc.asp", {200, "1|100000|18.5|45|200|3"});
    account_.id = "shop";
    // The characters & = + % all have a meaning inside a form body. Sent as they are they would
    // cut the field short or change it; the bodies below expect p%26w%3d1%2b%25.
    account_.password = "p&w=1+%";
  }

  // Can be called again in the middle of a test to move the provider to other ports. An ASSERT
  // that fails in here ends only this helper and marks the test failed; the caller goes on.
  void Point(int webPort, int groupPort, int seconds = 5) {
    IniFile ini(folder_.file("LOG/SLSERVICE.INI"));
    QDir().mkpath(folder_.file("LOG"));
    ASSERT_TRUE(ini.writeString("MUNJANE", "WEBHOST", "127.0.0.1"));
    ASSERT_TRUE(ini.writeString("MUNJANE", "WEBPORT", QString::number(webPort)));
    ASSERT_TRUE(ini.writeString("MUNJANE", "GROUPHOST", "127.0.0.1"));
    ASSERT_TRUE(ini.writeString("MUNJANE", "GROUPPORT", QString::number(groupPort)));
    ASSERT_TRUE(ini.writeString("MUNJANE", "CONNECTTIMEOUT", QString::number(seconds)));
    ASSERT_TRUE(ini.writeString("MUNJANE", "READTIMEOUT", QString::number(seconds)));
  }

  // Logged in with the balance read.
  void Ready() {
    // Login comes first because its answer carries the client ID that sends pass on as cid. A test
    // that sets its own balance answer before calling Ready() works with that balance.
    ASSERT_TRUE(provider_.Login(account_, nullptr).ok);
    ASSERT_TRUE(provider_.ReadBalance(nullptr).ok);
  }

  // Recipient, date and title are left to the test. Unless it sets a recipient, the message goes
  // to 010-1234-5678, the number the expected bodies contain.
  SmsMessage Message(const QString& text, bool mms = false, const QString& picture = {}) const {
    return xTestSmsMessage("0212345678", text, mms, picture);
  }

  QString Picture(const QString& relative) const { return xTestPictureFile(folder_.file(relative)); }


  // Declared first, so the program folder is in place before the provider is built and is removed
  // only after the provider is gone.
  TempProgramFolder folder_;
  HttpRecorder web_;
  HttpRecorder group_;
  SmsAccount account_;
  MunjaneProvider provider_;
};

// Keeps the order in which the recorder lists its requests, which lets a test match body i with
// message i. The target must be equal to the path, so an address with a query string would not be
// counted.
QList<QByteArray> Bodies(const QList<HttpRequest>& requests, const QByteArray& path) {
  QList<QByteArray> out;
  for (const HttpRequest& r : requests)
    if (r.target == path) out << r.body;
  return out;
}

}  // namespace

TEST_F(MunjaneTest, LoginAndBalanceGoAsHttp10FormPostsOnNewConnections) {
  SmsBalance balance;
  ASSERT_TRUE(provider_.Login(account_, nullptr).ok);
  EXPECT_EQ(provider_.ClientId(), "C77");
  ASSERT_TRUE(provider_.ReadBalance(&balance).ok);
  EXPECT_EQ(balance.balance, 100000);
  EXPECT_DOUBLE_EQ(balance.price, 18.5);
  // The answer set in SetUp() is 1|100000|18.5|45|200|3: 45 is the LMS price, 200 the MMS price
  // and the last field the free messages.
  EXPECT_DOUBLE_EQ(provider_.LmsPrice(), 45);
  EXPECT_DOUBLE_EQ(provider_.MmsPrice(), 200);
  EXPECT_EQ(provider_.FreeCount(), 3);

  const QList<HttpRequest> seen = web_.requests();
  ASSERT_EQ(seen.size(), 2);
  EXPECT_EQ(seen[0].requestLine, "POST /csmember/Login_proc.asp HTTP/1.0");
  EXPECT_EQ(seen[1].requestLine, "POST /csmember/CashCheck_proc.asp HTTP/1.0");
  // Each request must come over a connection of its own; a provider that kept the login's
  // connection open for the balance would show the same value twice.
  EXPECT_NE(seen[0].connection, seen[1].connection);
  for (const HttpRequest& r : seen) {
    // Login and balance post the same two fields, so one expected body serves both. The hex digits
    // of the escapes are lower case and the comparison depends on that.
    EXPECT_EQ(r.body, "sid=shop&spw=p%26w%3d1%2b%25");
    EXPECT_EQ(r.header("User-Agent"), kAgent);
    EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded");
    // With an Expect header a client may hold back the body until the server sends an interim
    // answer, so the header must not be sent.
    EXPECT_TRUE(r.header("Expect").isNull());
  }
  EXPECT_TRUE(group_.requests().isEmpty());
}

TEST_F(MunjaneTest, LoginAnswersGiveTheirReasonAndKeepTheClientIdWithoutABar) {
  ASSERT_TRUE(provider_.Login(account_, nullptr).ok);
  struct Case {
    QString answer;
    int status;
    int code;
    QString reason;
  };
  // The last two cases both end in code 0. The first has no number to read and is quoted between <
  // and >; the second has a readable body, but status 500 keeps it from being read, so the quotes
  // stay empty.
  for (const Case& c : {Case{"2|", 200, 2, "***** 로그인(1) 아이디 또는 비밀번호를 다시 확인하세요 *********"},
                        Case{"3|", 200, 3, "***** 로그인(2) 일시정지회원 *********"},
                        Case{"9|", 200, 9, "***** 로그인(3) 시스템오류 *********"},
                        Case{"7|", 200, 7, "***** 로그인(9) 로그인을 실패하였습니다 **********"},
                        Case{"점검중", 200, 0, "***** 로그인(0) 반환값 오류 <점검중> *********"},
                        Case{"1|X", 500, 0, "***** 로그인(0) 반환값 오류 <> *********"}}) {
    web_.answer("/csmember/Login_proc.asp", {c.status, c.answer});
    const QString before = provider_.ClientId();
    const SmsReply r = provider_.Login(account_, nullptr);
    EXPECT_FALSE(r.ok) << c.answer.toStdString();
    EXPECT_EQ(r.status, c.code);
    // Only the start is compared: the reason of the case, an empty line and the first line of the
    // advice about the connection. The message goes on after that.
    EXPECT_TRUE(r.message.startsWith(c.reason + "\r\r인터넷에 정상적으로 연결되는지 확인하시고\r")) << r.message.toStdString();
    // A refusal that has a code is expected to empty the client ID; an answer read as code 0 must
    // leave it as it was before this login.
    EXPECT_EQ(provider_.ClientId(), c.code == 0 ? before : QString());
  }
}

TEST_F(MunjaneTest, ABalanceThatCannotBeReadSetsEveryPriceToOne) {
  // Loads 18.5, 45, 200 and 3 first, so the ones checked below come from the failed reading and
  // are not values the provider started with.
  Ready();
  // Three ways to be unusable: a code that is not 1, an SMS price of 0, and an answer that stops
  // after the balance.
  for (const QString& answer : {QString("0|5000|18|45|200|0"), QString("1|5000|0|45|200|0"), QString("1|5000")}) {
    web_.answer("/csmember/CashCheck_proc.asp", {200, answer});
    const SmsReply r = provider_.ReadBalance(nullptr);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "현재 잔액조회가 안됩니다. 잠시후에 다시 시도하십시오");
    EXPECT_DOUBLE_EQ(provider_.SmsPrice(), 1.0);
    EXPECT_DOUBLE_EQ(provider_.MmsPrice(), 1.0);
    EXPECT_EQ(provider_.FreeCount(), 1);
  }
}

// The order of the fields is part of what is checked and differs by kind: an SMS has cid before
// sRecv, while LMS and MMS have it after the sender and date. Korean text goes out as two EUC-KR
// bytes a syllable, so 안 becomes %be%c8; a space becomes + and the exclamation mark stays as it
// is.
TEST_F(MunjaneTest, SingleSendsGoByteForByteWithEveryValueEncoded) {
  Ready();
  // The picture of a single MMS is uploaded to the group host although the message goes to the web
  // host. The name in this answer, srv_1.jpg, must come back as sFile.
  group_.answer("/csmember/csUpload.asp", {200, "1|srv_1.jpg"});
  web_.answer("/csmember/SendMsg_Proc.asp", {200, "1|ok|1"});
  const QString picture = Picture("pics/a.jpg");
  struct Case {
    SmsMessage message;
    QString sentence;
    QByteArray body;
  };
  SmsMessage sms = Message("안녕 a:b");
  SmsMessage lms = Message("봄맞이 안내", true);
  lms.title = "봄 & 여름";
  // Date and time are joined into dSendDate=20270301090500. The messages without them have no
  // dSendDate field at all.
  lms.date = "20270301";
  lms.time = "090500";
  // A sender with = and & in it shows that this field is encoded too: 02%3d1%262.
  lms.sender = "02=1&2";
  // Without a title one is made from the text: its two lines are joined with no break between them
  // and %0a is put at the end. The content itself keeps its %0d%0a.
  SmsMessage untitled = Message("안녕하세요 ?\r\n오늘 하루도 멋지게 보내세요 !", true);
  // Built like lms, with the same flag set, but a picture makes it an MMS; without one the kind is
  // LMS.
  SmsMessage mms = Message("봄맞이 안내", true, picture);
  mms.title = "봄 & 여름";
  const QList<Case> cases = {
      {sms, "SMS 전송을 완료하였습니다",
       "sid=shop&spw=p%26w%3d1%2b%25&cid=C77&sRecv=010-1234-5678&sSend=0212345678&sKind=SMS&sContent=%be%c8%b3%e7+a%3ab"},
      {lms, "LMS 전송을 완료하였습니다",
       "sid=shop&spw=p%26w%3d1%2b%25&sRecv=010-1234-5678&sSend=02%3d1%262&dSendDate=20270301090500&cid=C77&sKind=LMS"
       "&sTitle=%ba%bd+%26+%bf%a9%b8%a7%0a&sContent=%ba%bd%b8%c2%c0%cc+%be%c8%b3%bb"},
      {untitled, "LMS 전송을 완료하였습니다",
       "sid=shop&spw=p%26w%3d1%2b%25&sRecv=010-1234-5678&sSend=0212345678&cid=C77&sKind=LMS"
       "&sTitle=%be%c8%b3%e7%c7%cf%bc%bc%bf%e4+%3f%bf%c0%b4%c3+%c7%cf%b7%e7%b5%b5+%b8%da%c1%f6%b0%d4+%ba%b8%b3%bb%bc%bc%bf%e4+!%0a"
       "&sContent=%be%c8%b3%e7%c7%cf%bc%bc%bf%e4+%3f%0d%0a%bf%c0%b4%c3+%c7%cf%b7%e7%b5%b5+%b8%da%c1%f6%b0%d4+%ba%b8%b3%bb%bc%bc%bf%e4+!"},
      {mms, "MMS 전송을 완료하였습니다",
       "sid=shop&spw=p%26w%3d1%2b%25&sRecv=010-1234-5678&sSend=0212345678&cid=C77&sFile=srv_1.jpg&sKind=MMS"
       "&sTitle=%ba%bd+%26+%bf%a9%b8%a7%0a&sContent=%ba%bd%b8%c2%c0%cc+%be%c8%b3%bb"},
  };
  for (const Case& c : cases) {
    const SmsReply r = provider_.SendOne(c.message);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.message, c.sentence);
  }
  const QList<QByteArray> bodies = Bodies(web_.requests(), "/csmember/SendMsg_Proc.asp");
  // Has to hold before the loop below, which uses one index for both lists.
  ASSERT_EQ(bodies.size(), cases.size());
  for (int i = 0; i < cases.size(); ++i) EXPECT_EQ(bodies[i], cases[i].body) << i;
  // Covers the login and balance requests as well as the sends.
  for (const HttpRequest& r : web_.requests()) EXPECT_EQ(r.version, "HTTP/1.0");
}

// The code decides the outcome. Negative codes and 0 followed by a bar are failures, and for -10
// and -11 the second field, the word or the number refused, is put into the message. A positive
// code is a success even when it is not 1, as 3|ok shows. The status -23 stands for an answer that
// could not be read and -21 for a request that failed, here with HTTP 500, whose body is ignored
// although it says 1|ok|1.
TEST_F(MunjaneTest, AnswersOfASingleSendAreReadByTheirCode) {
  Ready();
  struct Case {
    HttpAnswer answer;
    bool ok;
    int code;
    QString message;
  };
  const QList<Case> cases = {
      {{200, "-3|캐쉬|0"}, false, -3, "******** 전송실패(-3) 보유캐쉬 모자름 ****************"},
      {{200, "-10|바보|0"}, false, -10, "******** 전송실패(-10) 금지어필터링 : <바보> ***********"},
      {{200, "-11|01012345678|0"}, false, -11, "******** 전송실패(-11) 수신거부tel : <01012345678> ***********"},
      {{200, "0|이상함|0"}, false, 0, "******** 기타전송실패(0) 이상함 ****************"},
      // Gone out without an answer that is one: unknown, not failed.
      {{200, "-7"}, false, -23, "******** 전송결과 미확인: 응답을 받지 못하여 전송되었는지 알 수 없습니다 (응답: -7)\r"
                              "다시 보내기 전에 [전송결과조회]에서 전송되었는지 확인하세요 ********"},
      {{500, "1|ok|1"}, false, -21, "******** 전송결과 미확인: 응답을 받지 못하여 전송되었는지 알 수 없습니다 (문자네 "
                                  "문자서버가 요청을 처리하지 못하였습니다 (HTTP 500))\r다시 보내기 전에 [전송결과조회]에서 "
                                  "전송되었는지 확인하세요 ********"},
      {{200, "3|ok"}, true, 3, "SMS 전송을 완료하였습니다"},
  };
  for (const Case& c : cases) {
    web_.answer("/csmember/SendMsg_Proc.asp", c.answer);
    const SmsReply r = provider_.SendOne(Message("hi"));
    EXPECT_EQ(r.ok, c.ok) << c.answer.body.toStdString();
    EXPECT_EQ(r.status, c.code) << c.answer.body.toStdString();
    EXPECT_EQ(r.message, c.message) << r.message.toStdString();
    // The flag and the wording must agree, because the user is told to look at the sending history
    // exactly when the outcome is unknown.
    EXPECT_EQ(r.unknown, r.message.contains("미확인")) << c.answer.body.toStdString();
  }
}

// Only an answer whose code is a number counts: a web page (with a bar in
// it or not) is no login, no balance and no sent message (nor a failed
// one: the service had the request), and names its first line.
TEST_F(MunjaneTest, AnAnswerThatIsNoCodeIsNeverALoginOrASentMessage) {
  // Has a digit and a bar in it, so neither finding a number somewhere nor finding a bar may be
  // enough to take it for an answer.
  const HttpAnswer page = HttpAnswer::Page("Error 1: please log in | retry");
  web_.answer("/csmember/Login_proc.asp", page);
  const SmsReply login = provider_.Login(account_, nullptr);
  EXPECT_FALSE(login.ok);
  EXPECT_TRUE(login.message.contains("Error 1: please log in | retry")) << login.message.toStdString();
  web_.answer("/csmember/Login_proc.asp", {200, "1|C77"});
  // The text inside the page would be a good balance answer. It must not count, since the answer
  // as a whole does not begin with a code.
  web_.answer("/csmember/CashCheck_proc.asp", HttpAnswer::Page("1|100000|18|45|200|3"));
  ASSERT_TRUE(provider_.Login(account_, nullptr).ok);
  EXPECT_FALSE(provider_.ReadBalance(nullptr).ok);
  // Puts a good balance back and reads it through Ready(), so that the sends below fail by their
  // own answers and not for lack of a price.
  web_.answer("/csmember/CashCheck_proc.asp", {200, "1|100000|18.5|45|200|3"});
  Ready();
  // OK|1|1 has numbers in its later fields only; the first one has to be the code.
  for (const HttpAnswer& answer : {page, HttpAnswer{200, "OK|1|1"}}) {
    web_.answer("/csmember/SendMsg_Proc.asp", answer);
    web_.answer("/csmember/SendGroupMsg_Proc.asp", answer);
    const SmsReply r = provider_.SendOne(Message("hi"));
    EXPECT_FALSE(r.ok) << answer.body.toStdString();
    EXPECT_TRUE(r.unknown);
    EXPECT_TRUE(r.message.contains("(응답: ")) << r.message.toStdString();
    const SmsGroupOutcome out = provider_.SendGroup(std::vector<SmsMessage>(3, Message("hi")), {});
    EXPECT_EQ(out.accepted, 0);
    EXPECT_EQ(out.failures, 0);
    EXPECT_EQ(out.unknown, 3);
  }
}

// A server that is not there: a failed request, nothing counts as sent. One
// that takes the connection and never answers may have the request: it is
// unknown, neither sent nor failed.
TEST_F(MunjaneTest, AServerDownOrSilentIsAFailedRequestAndNothingCountsAsSent) {
  Ready();
  test_peers::SilentServer silent;
  // On the closed port no connection is made, so the message cannot have left. The silent server
  // accepts the connection, and from then on the provider cannot tell whether the request was
  // acted on.
  for (int port : {test_peers::ClosedPort(), silent.port()}) {
    const bool reached = port == silent.port();
    // Moves both hosts after Ready(), so the login has already succeeded and only the sends meet
    // the fault. The one second replaces the fixture's five.
    Point(port, port, 1);
    QElapsedTimer clock;
    clock.start();
    const SmsReply r = provider_.SendOne(Message("hi"));
    // With the silent server, a provider still waiting the fixture's five seconds would not get
    // below this limit.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(r.ok);
    // The status is the same for both servers; only the unknown flag tells them apart.
    EXPECT_EQ(r.status, -21);
    EXPECT_EQ(r.unknown, reached);
    std::vector<SmsMessage> group(3, Message("hi"));
    const SmsGroupOutcome out = provider_.SendGroup(group, {});
    EXPECT_EQ(out.failures, reached ? 0 : 3);
    EXPECT_EQ(out.unknown, reached ? 3 : 0);
    EXPECT_EQ(out.accepted, 0);
    EXPECT_FALSE(out.last.ok);
    EXPECT_FALSE(out.report.isEmpty());
  }
}

TEST_F(MunjaneTest, GroupsGoInBatchesOf500ToTheBareDomainHost) {
  Ready();
  // 1000000 / 18 allows 55,555 messages, so the balance does not stand in the way of 1201.
  web_.answer("/csmember/CashCheck_proc.asp", {200, "1|1000000|18|45|200|0"});
  ASSERT_TRUE(provider_.ReadBalance(nullptr).ok);
  // One answer for each batch, with the count of its numbers: 500 + 500 + 201 = 1201.
  group_.answerInTurn("/csmember/SendGroupMsg_Proc.asp", {{200, "1|500"}, {200, "1|500"}, {200, "1|201"}});
  std::vector<SmsMessage> group;
  for (int i = 0; i < 1201; ++i) {
    SmsMessage m = Message("봄맞이 안내");
    // Eight digits filled up with zeros make each number show its place: i = 500 gives
    // 01000000500.
    m.recipient = QStringLiteral("010%1").arg(i, 8, 10, QChar('0'));
    group.push_back(m);
  }
  const SmsGroupOutcome out = provider_.SendGroup(group, {});
  EXPECT_EQ(out.attempted, 1201);
  EXPECT_EQ(out.failures, 0);
  EXPECT_TRUE(out.report.isEmpty());
  const QList<QByteArray> bodies = Bodies(group_.requests(), "/csmember/SendGroupMsg_Proc.asp");
  ASSERT_EQ(bodies.size(), 3);
  const QList<int> sizes = {500, 500, 201};
  for (int b = 0; b < 3; ++b) {
    // Skips the six characters of "sRecv=" and takes everything up to the next field.
    const QByteArray recv = bodies[b].mid(bodies[b].indexOf("sRecv=") + 6).split('&').first();
    // The numbers are plain digits, so each % belongs to a separator: 500 numbers have 499 of them
    // and 201 have 200.
    EXPECT_EQ(recv.split('%').size() - 1, sizes[b] - 1);  // the numbers joined by "%7c"
    // Batch b must begin with number b * 500, so none is lost or repeated at a border. arg() fills
    // only the lowest marker, %1, and leaves the %7c behind it alone.
    EXPECT_TRUE(recv.startsWith(QStringLiteral("010%1%7c").arg(b * 500, 8, 10, QChar('0')).toLatin1()));
  }
  // The text up to and including "&sRecv=" is 35 characters long. The numbers are taken from the
  // body itself, as they were checked above; this compares the fields around them and their order.
  EXPECT_EQ(bodies[2],
            "sid=shop&spw=p%26w%3d1%2b%25&sRecv=" + bodies[2].mid(35).split('&').first() +
                "&sSend=0212345678&cid=C77&sKind=SMS&sContent=%ba%bd%b8%c2%c0%cc+%be%c8%b3%bb");
  // Batches go to the group host only; the web host must not see one.
  EXPECT_TRUE(Bodies(web_.requests(), "/csmember/SendGroupMsg_Proc.asp").isEmpty());
}

TEST_F(MunjaneTest, AFailingMiddleBatchIsReportedAndItsNumbersAreNotCountedAsSent) {
  web_.answer("/csmember/CashCheck_proc.asp", {200, "1|1000000|18|45|200|0"});
  Ready();
  // 1020 messages make batches of 500, 500 and 20. The refusal of the second must not stop the
  // third, which is why attempted is still 1020.
  group_.answerInTurn("/csmember/SendGroupMsg_Proc.asp", {{200, "1|500"}, {200, "-3|0"}, {200, "1|20"}});
  std::vector<SmsMessage> group(1020, Message("hi"));
  const SmsGroupOutcome out = provider_.SendGroup(group, {});
  EXPECT_EQ(out.attempted, 1020);
  EXPECT_EQ(out.failures, 500);
  EXPECT_FALSE(out.last.ok);
  // Holds the reply of the batch that failed, although the one after it succeeded.
  EXPECT_EQ(out.last.status, -3);
  EXPECT_EQ(out.report, "3묶음 중 1묶음을 보내지 못했습니다 (보내지 못한 번호 500개)\r"
                        "******** 전송실패(-3) 보유캐쉬 모자름 ****************");
}

// The service sends what each request asks and then misbehaves with its
// answer (one case per fault): a single send and the second of three
// batches of a group of 1,200 whose answers never came (or came as no
// answer) are unknown: neither sent nor offered as failed, named by their
// places for a look at the service's own history.
TEST(MunjaneFaults, ASendWhoseAnswerWasLostIsUnknownNeverFailed) {
  if (test_peers::Python().isEmpty()) GTEST_SKIP() << "python3 is not installed";
  TempProgramFolder folder;
  // Filled by the service itself, so it shows what was really sent, whatever the provider makes of
  // the answer.
  QMap<QString, int> delivered;  // by recipient
  test_peers::ServicePeer service([&](const test_peers::ServiceRequest& r) -> test_peers::ServiceReply {
    if (r.path == "/csmember/Login_proc.asp") return {200, "1|C77"};
    if (r.path == "/csmember/CashCheck_proc.asp") return {200, "1|1000000|18|45|200|0"};
    // Once the form is decoded the separator %7c is a bar again. A single send has no bar and
    // gives a list of one number.
    const QStringList numbers = r.formValue(QStringLiteral("sRecv")).split(QLatin1Char('|'));
    for (const QString& number : numbers) ++delivered[number];
    return {200, "1|" + QByteArray::number(numbers.size())};
  });
  ASSERT_TRUE(service.ok());
  IniFile ini(folder.file("LOG/SLSERVICE.INI"));
  QDir().mkpath(folder.file("LOG"));
  for (const char* key : {"WEBPORT", "GROUPPORT"}) ini.writeString("MUNJANE", key, QString::number(service.port()));
  for (const char* key : {"WEBHOST", "GROUPHOST"}) ini.writeString("MUNJANE", key, "127.0.0.1");
  // Faults that never deliver an answer run into this limit, so each costs about a second.
  ini.writeString("MUNJANE", "READTIMEOUT", "1");
  MunjaneProvider provider;
  ASSERT_TRUE(provider.Login({"shop", "pw", {}}, nullptr).ok);
  ASSERT_TRUE(provider.ReadBalance(nullptr).ok);
  std::vector<SmsMessage> group;
  for (int i = 0; i < 1200; ++i) {
    SmsMessage m = xTestSmsMessage("0212345678", "봄맞이 안내");
    m.recipient = QStringLiteral("010%1").arg(i, 8, 10, QChar('0'));
    group.push_back(m);
  }
  int n = 0;
  for (const test_peers::PeerFault fault : test_peers::kPeerFaults) {
    SCOPED_TRACE(test_peers::FaultName(fault));
    delivered.clear();
    // SuccessTwice is the one fault after which the send must still count as sent; with each of
    // the others the outcome is unknown.
    const bool clean = fault == test_peers::PeerFault::SuccessTwice;
    // A single send (the faults that wait run into the same time-out as the
    // group's below).
    SmsMessage one = xTestSmsMessage("0212345678", "안내");
    // A number of its own for each fault, 01099990001 for the first. The group ends at
    // 01000001199, so the two never meet in delivered.
    one.recipient = QStringLiteral("0109999%1").arg(++n, 4, 10, QChar('0'));
    if (!test_peers::FaultWaits(fault)) {
      // The path of a group batch ends in SendGroupMsg_Proc.asp, which this test does not match,
      // so only the single send is hit.
      service.misbehave(fault, [](const test_peers::ServiceRequest& r) { return r.path.endsWith("SendMsg_Proc.asp"); });
      const SmsReply reply = provider.SendOne(one);
      EXPECT_EQ(reply.ok, clean);
      EXPECT_EQ(reply.unknown, !clean);
      if (!clean) EXPECT_TRUE(reply.message.contains("전송결과 미확인")) << reply.message.toStdString();
      // Exactly once: a provider that repeated the request by itself after a lost answer would
      // have sent the message twice.
      EXPECT_EQ(delivered.value(one.recipient), 1);
    }

    int batches = 0;
    service.misbehave(fault, [&batches](const test_peers::ServiceRequest& r) {
      // The counter goes up only for group requests, because && stops before it for others. It
      // starts at 0 for each fault, so the second batch is the one hit.
      return r.path.endsWith("SendGroupMsg_Proc.asp") && ++batches == 2;
    });
    const SmsGroupOutcome out = provider.SendGroup(group, {});
    // The group's 1200 numbers, and one more where the single send was made. The batch with the
    // lost answer is among them, which is why it must not be reported as failed.
    EXPECT_EQ(delivered.size(), test_peers::FaultWaits(fault) ? 1200 : 1200 + 1) << "the service sent every number";
    EXPECT_EQ(out.attempted, 1200);
    EXPECT_EQ(out.failures, 0);
    // The batches hold 500, 500 and 200 messages. With the second one unknown, 500 + 200 = 700 are
    // accepted.
    EXPECT_EQ(out.accepted, clean ? 1200 : 700);
    EXPECT_EQ(out.unknown, clean ? 0 : 500);
    EXPECT_FALSE(out.report.contains("보내지 못한")) << out.report.toStdString();
    if (!clean)
      EXPECT_EQ(out.report, "응답을 받지 못한 묶음 1개: 501~1000번째 (500개)\r이 번호 500개는 전송되었는지 알 수 없습니다. "
                            "다시 보내기 전에 [전송결과조회]에서 확인하세요");
  }
}

TEST_F(MunjaneTest, AGroupLargerThanTheBalanceOfItsKindIsRefusedUnsent) {
  web_.answer("/csmember/CashCheck_proc.asp", {200, "1|1000|18|45|200|0"});
  Ready();
  group_.answer("/csmember/SendGroupMsg_Proc.asp", {200, "1|10"});
  std::vector<SmsMessage> group(10, Message("hi", true));  // LMS: 1000 / 45 = 22 messages
  // Ten are within the 22 the balance pays for, so this group goes out and leaves the one request
  // counted at the end.
  EXPECT_EQ(provider_.SendGroup(group, {}).failures, 0);
  // One more than the balance allows. The whole group is refused, not cut down to 22, and the ten
  // sent before do not lower that number, as the service's balance answer is still 1000.
  group.assign(23, Message("hi", true));
  const SmsGroupOutcome out = provider_.SendGroup(group, {});
  EXPECT_EQ(out.attempted, 0);
  EXPECT_EQ(out.last.message, "단체발송 23건을 보내기에 잔액이 부족합니다\r\rLSM 가능건수 : 22\r\r"
                              "잔액충전후 다시 보내거나 보낼 인원을 줄이셔야 합니다");
  EXPECT_EQ(Bodies(group_.requests(), "/csmember/SendGroupMsg_Proc.asp").size(), 1);
}

TEST_F(MunjaneTest, PicturesFromAKoreanFolderAreUploadedFromACopyInDoc) {
  Ready();
  group_.answer("/csmember/csUpload.asp", {200, "1|up.jpg"});
  // Fixes the name of the copy: 2027-03-01 09:05:07.042 becomes 270301090507042.
  Clock::SetFixedForTesting(QDateTime(QDate(2027, 3, 1), QTime(9, 5, 7, 42)));
  const QString ascii = Picture("pics/a.jpg");
  const QString korean = Picture("사진/봄.jpg");
  QString error;
  EXPECT_EQ(provider_.UploadPicture(ascii, &error), "up.jpg");
  EXPECT_EQ(provider_.UploadPicture(korean, &error), "up.jpg");
  // Gives the clock back before the first ASSERT that could leave the test early.
  Clock::SetFixedForTesting(QDateTime());
  EXPECT_TRUE(QFile::exists(folder_.file("DOC/270301090507042.jpg")));
  const QList<HttpRequest> seen = group_.requests();
  // Login and balance went to the web host, so the group host has seen the two uploads and nothing
  // else.
  ASSERT_EQ(seen.size(), 2);
  for (const HttpRequest& r : seen) {
    EXPECT_EQ(r.requestLine, "POST /csmember/csUpload.asp HTTP/1.0");
    EXPECT_TRUE(r.header("Content-Type").startsWith("multipart/form-data; boundary="));
    EXPECT_TRUE(r.body.contains("Content-Disposition: form-data; name=\"FILE\""));
    EXPECT_TRUE(r.body.contains("Content-Type: application/unknown"));
    EXPECT_TRUE(r.body.contains("JPEGDATA"));
  }
  // A path in plain ASCII is uploaded under its own name with no copy; the Korean one goes under
  // the name of its copy.
  EXPECT_TRUE(seen[0].body.contains("filename=\"a.jpg\""));
  EXPECT_TRUE(seen[1].body.contains("filename=\"270301090507042.jpg\""));
}

TEST_F(MunjaneTest, AFailedUploadSendsNoMessage) {
  Ready();
  // A single message would be answered as sent if one arrived, so the empty list at the end is the
  // provider's own doing.
  web_.answer("/csmember/SendMsg_Proc.asp", {200, "1|ok|1"});
  // Once the service refuses the picture with a code other than 1, and once a good body comes with
  // status 500. Both must stop the single message and the group.
  for (const HttpAnswer& upload : {HttpAnswer{200, "2|꽉참"}, HttpAnswer{500, "1|x.jpg"}}) {
    group_.answer("/csmember/csUpload.asp", upload);
    const SmsReply r = provider_.SendOne(Message("hi", true, Picture("pics/a.jpg")));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "******** 기타전송실패(-22) 사진첨부오류 ****************");
    const SmsGroupOutcome out = provider_.SendGroup(std::vector<SmsMessage>(2, Message("hi", true, Picture("pics/a.jpg"))), {});
    EXPECT_EQ(out.attempted, 0);
    EXPECT_EQ(out.last.message, "첨부된 사진파일을 서버로 전송하는 과정에서 오류가 발생하였습니다. 고객지원실로 문의주세요");
  }
  EXPECT_TRUE(Bodies(web_.requests(), "/csmember/SendMsg_Proc.asp").isEmpty());
  EXPECT_TRUE(Bodies(group_.requests(), "/csmember/SendGroupMsg_Proc.asp").isEmpty());
}

TEST_F(MunjaneTest, PagesCarryTheIdAndClientIdButNoPassword) {
  LauncherCapture launched;
  // No login was made before this, so the C77 in the address comes from the login OpenPage() makes
  // itself.
  ASSERT_TRUE(provider_.OpenPage(SmsPage::Results, account_).ok);
  ASSERT_EQ(launched.requests().size(), 1);
  EXPECT_EQ(launched.requests()[0].url.toString(QUrl::FullyEncoded),
            QStringLiteral("http://127.0.0.1:%1/mypage/m_sendList.asp?sId=shop&cid=C77").arg(web_.port()));
  // A refused login must keep the page from opening: the launcher still holds only the first
  // request.
  web_.answer("/csmember/Login_proc.asp", {200, "2|"});
  EXPECT_FALSE(provider_.OpenPage(SmsPage::TopUp, account_).ok);
  EXPECT_EQ(launched.requests().size(), 1);
}
