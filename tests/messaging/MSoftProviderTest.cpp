// The M-Soft service against a recording web server and an FTP server that
// refuses passive data connections, both on 127.0.0.1: every request byte
// for byte, the reading of its answers, groups, the picture upload and the
// failures of the connection.
#include "messaging/sms/MSoftProvider.h"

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

using test_peers::HttpAnswer;
using test_peers::HttpRecorder;
using test_peers::HttpRequest;

namespace {

constexpr char kAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0; .NET CLR 2.0.50727; .NET CLR 1.1.4322)";
constexpr char kAccount[] = "sid=shop%26x&spw=p%26w%3d1%2b%25";

class MSoftTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test_peers::Python().isEmpty() || !test_peers::HasModule("pyftpdlib"))
      GTEST_SKIP() << "python3 with pyftpdlib is not installed";
    ASSERT_TRUE(web_.ok());
    ASSERT_TRUE(ftp_.ok());
    Point(web_.port(), ftp_.port());
    web_.answer("/member/Login_proc.asp", {200, "1"});
    web_.answer("/member/CashCheck_proc.asp", {200, "100000"});
    web_.answer("/member/price_proc.asp", {200, "18|45|200"});
    web_.answer("/sendmsg/SendMsg_Proc.asp", {200, "1"});
    web_.answer("/sendmsg/SendMMS_Proc.asp", {200, "1"});
    account_.id = "shop&x";
    account_.password = "p&w=1+%";
  }

  void Point(int webPort, int ftpPort, int seconds = 5) {
    QDir().mkpath(folder_.file("LOG"));
    IniFile ini(folder_.file("LOG/SLSERVICE.INI"));
    ASSERT_TRUE(ini.writeString("MSOFT", "WEBHOST", "127.0.0.1"));
    ASSERT_TRUE(ini.writeString("MSOFT", "WEBPORT", QString::number(webPort)));
    ASSERT_TRUE(ini.writeString("MSOFT", "FTPHOST", "127.0.0.1"));
    ASSERT_TRUE(ini.writeString("MSOFT", "FTPPORT", QString::number(ftpPort)));
    ASSERT_TRUE(ini.writeString("MSOFT", "FTPUSER", "uurtedk"));
    ASSERT_TRUE(ini.writeString("MSOFT", "FTPPASS", "upl9856"));
    ASSERT_TRUE(ini.writeString("MSOFT", "FTPMODE", "ACTIVE"));
    ASSERT_TRUE(ini.writeString("MSOFT", "CONNECTTIMEOUT", QString::number(seconds)));
    ASSERT_TRUE(ini.writeString("MSOFT", "READTIMEOUT", QString::number(seconds)));
  }

  void Ready() {
    ASSERT_TRUE(provider_.Login(account_, nullptr).ok);
    ASSERT_TRUE(provider_.ReadBalance(nullptr).ok);
  }

  SmsMessage Message(const QString& text, bool mms = false, const QString& picture = {}) const {
    return xTestSmsMessage(" 02-123-4567 ", text, mms, picture);
  }

  QString Picture(const QString& relative) const { return xTestPictureFile(folder_.file(relative)); }

  QList<QByteArray> Bodies(const QByteArray& path) const {
    QList<QByteArray> out;
    for (const HttpRequest& r : web_.requests())
      if (r.target == path) out << r.body;
    return out;
  }

  QString Root() const {
    QDir().mkpath(folder_.file("FTPROOT"));
    return folder_.file("FTPROOT");
  }

  TempProgramFolder folder_;
  HttpRecorder web_;
  test_peers::FtpPeer ftp_{Root(), "uurtedk", "upl9856", "active"};
  SmsAccount account_;
  MSoftProvider provider_;
};

// The clock stands at 18:00:05 on 24 December 2026 for the test.
struct FixedClock {
  FixedClock() { Clock::SetFixedForTesting(QDateTime(QDate(2026, 12, 24), QTime(18, 0, 5))); }
  ~FixedClock() { Clock::SetFixedForTesting(QDateTime()); }
};

}  // namespace

TEST_F(MSoftTest, LoginAnswersAndTheirReasons) {
  struct Case {
    HttpAnswer answer;
    bool ok;
    QString reason;
  };
  const QList<Case> cases = {
      {{200, "1"}, true, ""},
      {{200, "2"}, false, "***** 로그인: 아이디 또는 비밀번호를 다시 확인하세요 *********"},
      {{200, "3"}, false, "***** 로그인: 서버접속불능 *********"},
      {{500, "1"}, false, "***** 로그인: 서버접속불능 *********"},
      {{200, "7"}, false, "***** 로그인: 로그인을 실패하였습니다 **********"},
  };
  for (const Case& c : cases) {
    web_.answer("/member/Login_proc.asp", c.answer);
    const SmsReply r = provider_.Login(account_, nullptr);
    EXPECT_EQ(r.ok, c.ok) << c.answer.body.toStdString();
    if (!c.ok) {
      EXPECT_EQ(r.message, c.reason + "\r\r인터넷에 정상적으로 연결되는지 확인하시고\r"
                                      "{ 부가서비스-문자메시지 회원가입 및 이용안내 }에서 아이디/패스워드를 확인하세요");
    }
  }
  const QList<HttpRequest> seen = web_.requests();
  ASSERT_EQ(seen.size(), cases.size());
  for (const HttpRequest& r : seen) {
    EXPECT_EQ(r.requestLine, "POST /member/Login_proc.asp HTTP/1.0");
    EXPECT_EQ(r.body, kAccount);
    EXPECT_EQ(r.header("User-Agent"), kAgent);
    EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_TRUE(r.header("Expect").isNull());
  }
  EXPECT_NE(seen[0].connection, seen[1].connection);
}

TEST_F(MSoftTest, BalanceAndPricesAreReadByTheirSplitRules) {
  ASSERT_TRUE(provider_.Login(account_, nullptr).ok);
  struct Case {
    HttpAnswer balance;
    HttpAnswer prices;
    bool ok;
    int sms, lms, mms;
    const char *cost, *count, *price;
  };
  const QList<Case> cases = {
      {{200, "100000"}, {200, "18|45|200"}, true, 18, 45, 200, "100,000", "5,555", "18"},
      {{200, "0"}, {200, "18|45|200"}, true, 18, 45, 200, "", "", "18"},
      {{200, "5000"}, {200, "18|45"}, true, 18, 0, 45, "5,000", "277", "18"},
      {{200, "5000"}, {200, "18"}, true, 0, 0, 18, "5,000", "", ""},
      {{200, "5000"}, {500, "18|45|200"}, true, 0, 0, 0, "5,000", "", ""},
      {{500, "5000"}, {200, "18|45|200"}, false, 18, 45, 200, "", "", ""},
  };
  for (const Case& c : cases) {
    web_.answer("/member/CashCheck_proc.asp", c.balance);
    web_.answer("/member/price_proc.asp", c.prices);
    SmsBalance b;
    const SmsReply r = provider_.ReadBalance(&b);
    SCOPED_TRACE(c.balance.body.toStdString() + " / " + c.prices.body.toStdString());
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(provider_.SmsPrice(), c.sms);
    EXPECT_EQ(provider_.LmsPrice(), c.lms);
    EXPECT_EQ(provider_.MmsPrice(), c.mms);
    if (!c.ok) {
      EXPECT_EQ(r.message, "현재 잔액조액가 안됩니다. 잠시후에 다시 시도하십시오");
      continue;
    }
    EXPECT_TRUE(b.labelled);
    EXPECT_EQ(b.costText, c.cost);
    EXPECT_EQ(b.countText, c.count);
    EXPECT_EQ(b.priceText, c.price);
  }
  web_.answer("/member/CashCheck_proc.asp", {200, "1234567"});
  web_.answer("/member/price_proc.asp", {200, "18|45|0"});
  ASSERT_TRUE(provider_.ReadBalance(nullptr).ok);
  // Amounts right-aligned in "99,999,999", counts in "9,999,999".
  EXPECT_EQ(provider_.BalanceText(), "사용 가능한 금액 :  1,234,567\r\r"
                                     "   SMS 건당 금액 :         18      가능 건수 :    68,587\r\r"
                                     "   LMS 건당 금액 :         45      가능 건수 :    27,434\r\r"
                                     "   MMS 건당 금액 :          0      가능 건수 :         0");
  for (const QByteArray path : {"/member/CashCheck_proc.asp", "/member/price_proc.asp"})
    for (const QByteArray& body : Bodies(path)) EXPECT_EQ(body, kAccount);
}

TEST_F(MSoftTest, SendsGoByteForByteWithEveryValueEncoded) {
  FixedClock clock;
  Ready();
  const QString picture = Picture("pics/a.jpg");
  SmsMessage sms = Message("안녕 a:b");
  SmsMessage lms = Message("봄맞이\r\n안내", true);
  lms.title = " 봄 & 여름 ";
  lms.date = "20261224";
  lms.time = "180000";
  lms.recipient = "010=1&2";
  SmsMessage mms = Message("봄맞이 안내", true, picture);
  mms.title = "봄+";
  const struct {
    SmsMessage message;
    QByteArray path;
    QByteArray body;
    QString sentence;
  } cases[] = {
      {sms, "/sendmsg/SendMsg_Proc.asp",
       QByteArray(kAccount) + "&sRecv=010-1234-5678&sSend=02-123-4567&sContent=%be%c8%b3%e7+a%3ab&sKind=SMS",
       "SMS 전송을 완료하였습니다"},
      {lms, "/sendmsg/SendMsg_Proc.asp",
       QByteArray(kAccount) + "&sTitle=%ba%bd+%26+%bf%a9%b8%a7%0a&sRecv=010%3d1%262&sSend=02-123-4567"
                              "&sContent=%ba%bd%b8%c2%c0%cc%0d%0a%be%c8%b3%bb&dSendDate=2026-12-24+18%3a00&sKind=LMS",
       "LMS 전송을 완료하였습니다"},
      {mms, "/sendmsg/SendMMS_Proc.asp",
       QByteArray(kAccount) + "&sTitle=%ba%bd%2b%0a&sRecv=010-1234-5678&sSend=02-123-4567"
                              "&sContent=%ba%bd%b8%c2%c0%cc+%be%c8%b3%bb&sFile=test261224180005.jpg",
       "MMS 전송을 완료하였습니다"},
  };
  for (const auto& c : cases) {
    const SmsReply r = provider_.SendOne(c.message);
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.message, c.sentence);
    ASSERT_FALSE(Bodies(c.path).isEmpty());
    EXPECT_EQ(Bodies(c.path).last(), c.body);
  }
  for (const HttpRequest& r : web_.requests()) EXPECT_EQ(r.version, "HTTP/1.0");
  QFile stored(folder_.file("FTPROOT/test261224180005.jpg"));
  ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
  EXPECT_EQ(stored.readAll(), QByteArray("\xff\xd8\xff\xe0JPEGDATA"));
  const QStringList commands = ftp_.commands();
  EXPECT_TRUE(commands.contains("USER uurtedk")) << commands.join('|').toStdString();
  EXPECT_TRUE(commands.contains("STOR test261224180005.jpg")) << commands.join('|').toStdString();
  EXPECT_TRUE(commands.contains("SIZE test261224180005.jpg")) << commands.join('|').toStdString();
  EXPECT_TRUE(commands.filter(QRegularExpression("^(PASV|EPSV)")).isEmpty());
}

TEST_F(MSoftTest, ResultCodesGiveTheirSentences) {
  Ready();
  const struct {
    HttpAnswer answer;
    int code;
    QString message;
  } cases[] = {
      {{200, "-1"}, -1, "******** 전송실패: 제목길이 36바이트 초과 ****************"},
      {{200, "-2"}, -2, "******** 전송실패: 아이디/비밀번호 일치하지 않음 ****************"},
      {{200, "-3"}, -3, "******** 전송실패: 보유캐쉬 모자름 ****************"},
      {{200, "-4"}, -4, "******** 전송실패: 날짜정보 글자수 오류 ***********"},
      {{200, "-5"}, -5, "******** 전송실패: 단문 90바이트 초과 / 장문 2000바이트 초과 *************"},
      {{200, "-9"}, -9, "******** 전송실패: 알수없는 오류 (-9)"},
      // Gone out without an answer that is a code: unknown, not failed.
      {{200, "점검중"}, 0, "******** 전송결과 미확인: 응답을 받지 못하여 전송되었는지 알 수 없습니다 (응답: 점검중)\r"
                         "다시 보내기 전에 [전송결과조회]에서 전송되었는지 확인하세요 ********"},
      {{500, "1"}, -7, "******** 전송결과 미확인: 응답을 받지 못하여 전송되었는지 알 수 없습니다 (엠소프트 문자서버가 "
                     "요청을 처리하지 못하였습니다 (HTTP 500))\r다시 보내기 전에 [전송결과조회]에서 전송되었는지 확인하세요 ********"},
      {{200, "7"}, 7, "SMS 전송을 완료하였습니다"},
  };
  for (const auto& c : cases) {
    web_.answer("/sendmsg/SendMsg_Proc.asp", c.answer);
    const SmsReply r = provider_.SendOne(Message("hi"));
    EXPECT_EQ(r.ok, c.code > 0) << c.answer.body.toStdString();
    EXPECT_EQ(r.status, c.code) << c.answer.body.toStdString();
    EXPECT_EQ(r.message, c.message) << r.message.toStdString();
    EXPECT_EQ(r.unknown, r.message.contains("미확인")) << c.answer.body.toStdString();
  }
}

// An answer that is no code (a login page saying "Error 1", a text with a
// number in it) is never a login or a sent message, and a flooding or
// trickling server ends the send in bounded time: nothing counts as sent,
// nor as failed (the service had the request).
TEST_F(MSoftTest, AnAnswerThatIsNoCodeIsNeverALoginOrASentMessage) {
  web_.answer("/member/Login_proc.asp", HttpAnswer::Page("Error 1: please log in"));
  const SmsReply login = provider_.Login(account_, nullptr);
  EXPECT_FALSE(login.ok);
  EXPECT_TRUE(login.message.startsWith("***** 로그인: 서버의 응답이 올바르지 않습니다 (Error 1: please log in)"))
      << login.message.toStdString();
  web_.answer("/member/CashCheck_proc.asp", HttpAnswer::Page("1000"));
  EXPECT_FALSE(provider_.ReadBalance(nullptr).ok);
  web_.answer("/member/Login_proc.asp", {200, "1"});
  web_.answer("/member/CashCheck_proc.asp", {200, "100000"});
  Ready();
  const struct {
    HttpAnswer answer;
    int readSeconds;
    const char* says;
  } cases[] = {
      {HttpAnswer::Page("Error 1: please log in"), 5, "(응답: Error 1: please log in)"},
      {{200, "1 건 접수"}, 5, "(응답: 1 건 접수)"},
      {HttpAnswer::Flood(qint64(1) << 30), 5, "전송결과 미확인"},
      {HttpAnswer::Trickle(0.5), 1, "전송결과 미확인"},
  };
  for (const auto& c : cases) {
    Point(web_.port(), ftp_.port(), c.readSeconds);
    web_.answer("/sendmsg/SendMsg_Proc.asp", c.answer);
    QElapsedTimer clock;
    clock.start();
    const SmsReply r = provider_.SendOne(Message("hi"));
    EXPECT_LT(clock.elapsed(), (c.readSeconds + 5) * 1000 + 2500) << c.says;
    EXPECT_FALSE(r.ok) << c.says;
    EXPECT_TRUE(r.unknown) << c.says;
    EXPECT_LE(r.status, 0) << c.says;
    EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.says))) << r.message.toStdString();
    if (c.readSeconds == 1) continue;  // one trickled request is enough
    const SmsGroupOutcome out = provider_.SendGroup(std::vector<SmsMessage>(2, Message("hi")), {});
    EXPECT_EQ(out.accepted, 0) << c.says;
    EXPECT_EQ(out.failures, 0) << c.says;
    EXPECT_EQ(out.unknown, 2) << c.says;
  }
}

TEST_F(MSoftTest, APictureThatCannotBeStoredSendsNothing) {
  FixedClock clock;
  Ready();
  test_peers::FtpPeer refusing(Root(), "uurtedk", "other", "active");
  test_peers::FtpPeer shortSize(Root(), "uurtedk", "upl9856", "short");
  ASSERT_TRUE(refusing.ok() && shortSize.ok());
  for (int port : {refusing.port(), shortSize.port(), test_peers::ClosedPort()}) {
    Point(web_.port(), port, 2);
    const SmsReply r = provider_.SendOne(Message("hi", true, Picture("pics/a.jpg")));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, -6);
    EXPECT_EQ(r.message, "******** 전송실패: 사진첨부 전송실패 *************");
    const SmsGroupOutcome out = provider_.SendGroup(std::vector<SmsMessage>(2, Message("hi", true, Picture("pics/a.jpg"))), {});
    EXPECT_EQ(out.attempted, 0);
    EXPECT_EQ(out.last.message, "첨부된 사진파일을 서버로 전송하는 과정에서 오류가 발생하였습니다. 고객지원실로 문의주세요");
  }
  EXPECT_TRUE(Bodies("/sendmsg/SendMMS_Proc.asp").isEmpty());
}

TEST_F(MSoftTest, APictureInADottedFolderGoesUnderItsOwnExtension) {
  FixedClock clock;
  Ready();
  EXPECT_EQ(xMSoftRemoteName("/home/shop/사진.v2/봄/a.b.jpeg", Clock::Now()), "test261224180005.jpeg");
  EXPECT_EQ(xMSoftRemoteName("../pics.old/noext", Clock::Now()), "test261224180005");
  const QString picture = Picture("pics.v2/봄.jpg");
  ASSERT_TRUE(provider_.SendOne(Message("hi", true, picture)).ok);
  EXPECT_TRUE(Bodies("/sendmsg/SendMMS_Proc.asp").last().endsWith("&sFile=test261224180005.jpg"));
  EXPECT_TRUE(QFile::exists(folder_.file("FTPROOT/test261224180005.jpg")));
  EXPECT_TRUE(ftp_.commands().filter("..").isEmpty());
}

TEST_F(MSoftTest, AGroupSendsOneRequestPerRecipientAndCountsOnlyAcceptedOnes) {
  Ready();
  web_.answerInTurn("/sendmsg/SendMsg_Proc.asp", {{200, "1"}, {200, "-3"}, {500, ""}, {200, "점검"}, {200, "1"}});
  std::vector<SmsMessage> group;
  for (int i = 0; i < 5; ++i) {
    SmsMessage m = Message(QStringLiteral("안내 %1").arg(i));
    m.recipient = QStringLiteral("010-0000-000%1").arg(i);
    group.push_back(m);
  }
  int steps = 0;
  const SmsGroupOutcome out = provider_.SendGroup(group, [&](int n) { return ++steps == n; });
  EXPECT_EQ(out.attempted, 5);
  EXPECT_EQ(out.accepted, 2);
  EXPECT_EQ(out.failures, 1);  // -3
  EXPECT_EQ(out.unknown, 2);   // a server error and an answer that is no code
  EXPECT_EQ(out.report, "2개의 자료는 응답을 받지 못하여 전송되었는지 알 수 없습니다.\r"
                        "다시 보내기 전에 [전송결과조회]에서 전송되었는지 확인하세요");
  const QList<QByteArray> bodies = Bodies("/sendmsg/SendMsg_Proc.asp");
  ASSERT_EQ(bodies.size(), 5);
  EXPECT_EQ(bodies[4], QByteArray(kAccount) + "&sRecv=010-0000-0004&sSend=02-123-4567&sContent=%be%c8%b3%bb+4&sKind=SMS");
  EXPECT_EQ(provider_.GroupSummary(out, 5, true, 2),
            "단체발송을 완료하였습니다 ( 5 )\r2개의 자료가 중복되어 발송에서 제외되었습니다\r"
            "1개의 자료가 전송시에 오류가 발생하였습니다\r성공여부는 [전송결과조회]에서 확인이 가능합니다");
  SmsGroupOutcome clean;
  clean.attempted = clean.accepted = 2;
  EXPECT_EQ(provider_.GroupSummary(clean, 2, false, 2),
            "단체발송을 완료하였습니다 ( 2 )\r\r\r성공여부는 [전송결과조회]에서 확인이 가능합니다");

  // Cancelled at the third recipient: the rest stay unsent.
  const SmsGroupOutcome stopped = provider_.SendGroup(group, [](int n) { return n < 3; });
  EXPECT_TRUE(stopped.cancelled);
  EXPECT_EQ(stopped.attempted, 2);
  EXPECT_EQ(Bodies("/sendmsg/SendMsg_Proc.asp").size(), 7);
}

TEST_F(MSoftTest, AGroupTheBalanceCannotPayOrAKindWithoutAPriceIsRefusedUnsent) {
  web_.answer("/member/CashCheck_proc.asp", {200, "1000"});
  web_.answer("/member/price_proc.asp", {200, "18|45|0"});
  Ready();
  const struct {
    std::vector<SmsMessage> group;
    const char* says;  // "" sent
  } cases[] = {
      {std::vector<SmsMessage>(22, Message("hi", true)), ""},
      {std::vector<SmsMessage>(23, Message("hi", true)),
       "단체발송 23건을 보내기에 잔액이 부족합니다\r\rLSM 가능건수 :        22\r\r잔액충전후 다시 보내거나 보낼 인원을 줄이셔야 합니다"},
      {std::vector<SmsMessage>(56, Message("hi")),
       "단체발송 56건을 보내기에 잔액이 부족합니다\r\rSMS 가능건수 :        55\r\r잔액충전후 다시 보내거나 보낼 인원을 줄이셔야 합니다"},
      {std::vector<SmsMessage>(1, Message("hi", true, Picture("a.jpg"))),
       "단체발송 1건을 보내기에 잔액이 부족합니다\r\rMMS 가능건수 :         0\r\r잔액충전후 다시 보내거나 보낼 인원을 줄이셔야 합니다"},
  };
  for (const auto& c : cases) {
    const int before = static_cast<int>(Bodies("/sendmsg/SendMsg_Proc.asp").size());
    const SmsGroupOutcome out = provider_.SendGroup(c.group, {});
    if (*c.says == 0) {
      EXPECT_EQ(out.attempted, static_cast<int>(c.group.size()));
      continue;
    }
    EXPECT_EQ(out.attempted, 0);
    EXPECT_EQ(out.last.message, c.says);
    EXPECT_EQ(static_cast<int>(Bodies("/sendmsg/SendMsg_Proc.asp").size()), before);
  }
  EXPECT_TRUE(ftp_.commands().filter("STOR").isEmpty());
}

// A server that is not there: nothing went, every send failed. One that
// takes the connection and never answers may have the requests: unknown.
TEST_F(MSoftTest, AServerDownIsNoAnswerAndNothingCountsAsSent) {
  Ready();
  test_peers::SilentServer silent;
  for (int port : {test_peers::ClosedPort(), silent.port()}) {
    const bool reached = port == silent.port();
    Point(port, ftp_.port(), 1);
    QElapsedTimer clock;
    clock.start();
    const SmsReply r = provider_.SendOne(Message("hi"));
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(r.status, -7);
    EXPECT_EQ(r.unknown, reached);
    EXPECT_FALSE(provider_.Login(account_, nullptr).ok);
    const SmsGroupOutcome out = provider_.SendGroup(std::vector<SmsMessage>(2, Message("hi")), {});
    EXPECT_EQ(out.failures, reached ? 0 : 2);
    EXPECT_EQ(out.unknown, reached ? 2 : 0);
    EXPECT_EQ(out.accepted, 0);
  }
}

// The service sends each message and then misbehaves with its answer (one
// case per fault): the single send and the second of four group messages
// are unknown, neither sent nor failed.
TEST(MSoftFaults, ASendWhoseAnswerWasLostIsUnknownNeverFailed) {
  if (test_peers::Python().isEmpty()) GTEST_SKIP() << "python3 is not installed";
  TempProgramFolder folder;
  QStringList delivered;
  test_peers::ServicePeer service([&](const test_peers::ServiceRequest& r) -> test_peers::ServiceReply {
    if (r.path == "/member/Login_proc.asp") return {200, "1"};
    if (r.path == "/member/CashCheck_proc.asp") return {200, "100000"};
    if (r.path == "/member/price_proc.asp") return {200, "18|45|200"};
    delivered << r.formValue(QStringLiteral("sRecv"));
    return {200, "1"};
  });
  ASSERT_TRUE(service.ok());
  QDir().mkpath(folder.file("LOG"));
  IniFile ini(folder.file("LOG/SLSERVICE.INI"));
  ini.writeString("MSOFT", "WEBHOST", "127.0.0.1");
  ini.writeString("MSOFT", "WEBPORT", QString::number(service.port()));
  ini.writeString("MSOFT", "READTIMEOUT", "1");
  MSoftProvider provider;
  ASSERT_TRUE(provider.Login({"shop", "pw", {}}, nullptr).ok);
  ASSERT_TRUE(provider.ReadBalance(nullptr).ok);
  for (const test_peers::PeerFault fault : test_peers::kPeerFaults) {
    SCOPED_TRACE(test_peers::FaultName(fault));
    delivered.clear();
    const bool clean = fault == test_peers::PeerFault::SuccessTwice;
    const auto sends = [](const test_peers::ServiceRequest& r) { return r.path == "/sendmsg/SendMsg_Proc.asp"; };
    // A single send (the faults that wait run into the same time-out as the
    // group's below).
    if (!test_peers::FaultWaits(fault)) {
      service.misbehave(fault, sends);
      const SmsReply reply = provider.SendOne(xTestSmsMessage("0212345678", "안내"));
      EXPECT_EQ(reply.ok, clean);
      EXPECT_EQ(reply.unknown, !clean);
      if (!clean) EXPECT_TRUE(reply.message.contains("전송결과 미확인")) << reply.message.toStdString();
    }

    std::vector<SmsMessage> group;
    for (int i = 0; i < 4; ++i) {
      group.push_back(xTestSmsMessage("0212345678", "안내"));
      group.back().recipient = QStringLiteral("0100000000%1").arg(i);
    }
    int requests = 0;
    service.misbehave(fault, [&](const test_peers::ServiceRequest& r) { return sends(r) && ++requests == 2; });
    const SmsGroupOutcome out = provider.SendGroup(group, {});
    EXPECT_EQ(delivered.size(), test_peers::FaultWaits(fault) ? 4 : 5) << "the service sent every message";
    EXPECT_EQ(out.accepted, clean ? 4 : 3);
    EXPECT_EQ(out.unknown, clean ? 0 : 1);
    EXPECT_EQ(out.failures, 0);
    EXPECT_EQ(provider.GroupSummary(out, 4, false, 0).contains("오류"), false);
  }
}

TEST_F(MSoftTest, PagesCarryTheIdButNoPassword) {
  LauncherCapture launched;
  const struct {
    SmsPage page;
    const char* path;
  } cases[] = {{SmsPage::TopUp, "/payment/pay1.asp?sId=shop%26x"},
               {SmsPage::Results, "/user/login.asp?sId=shop%26x"},
               {SmsPage::Manage, "/user/login.asp?sId=shop%26x"}};
  for (const auto& c : cases) ASSERT_TRUE(provider_.OpenPage(c.page, account_).ok);
  ASSERT_EQ(launched.requests().size(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(launched.requests()[i].url.toString(QUrl::FullyEncoded),
              QStringLiteral("http://127.0.0.1:%1%2").arg(web_.port()).arg(cases[i].path));
  EXPECT_TRUE(web_.requests().isEmpty());  // the pages need no login of the program
}
