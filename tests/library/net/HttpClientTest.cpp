// The HTTP side of the network layer against the recording web server on
// 127.0.0.1: what goes over the wire, and what counts as accepted.
#include "library/net/HttpClient.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "library/text/Cp949.h"
#include "tests/support/NetPeers.h"

using namespace net;

namespace {

// Sends real requests to local servers and checks both sides: the bytes the server recorded and
// the HttpReply the caller gets. Most tests set a canned answer for a path on web_, send through
// an HttpClient built from Local, and then look at web_.requests(). Others use a server that is
// silent, slow, endless or faulty, and check that the call ends in time with a message naming the
// server. A reply keeps three outcomes apart: accepted, failed, and failed with the outcome
// unknown because the request had already gone out.
constexpr char kAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0; .NET CLR 2.0.50727; .NET CLR 1.1.4322)";

Peer Local(int port) {
  Peer p;
  p.name = QStringLiteral("문자서버");
  p.host = QStringLiteral("127.0.0.1");
  p.port = port;
  p.connectSeconds = 5;
  p.readSeconds = 5;
  return p;
}

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // web_ is already constructed at this point. Its ok() is asked only after the check for
    // Python, so a machine without it skips the tests and doesn't fail them.
    if (test_peers::Python().isEmpty()) GTEST_SKIP() << "python3 is not installed";
    ASSERT_TRUE(web_.ok());
  }
  test_peers::HttpRecorder web_;
};

// The multipart parts of a body: headers text and content of each.
QList<QPair<QByteArray, QByteArray>> Parts(const QByteArray& body, const QByteArray& contentType) {
  // In the body each boundary is the value from the header with two dashes in front; 9 is the
  // length of "boundary=".
  const QByteArray boundary = "--" + contentType.mid(contentType.indexOf("boundary=") + 9);
  QList<QPair<QByteArray, QByteArray>> out;
  qsizetype at = body.indexOf(boundary);
  while (at >= 0) {
    const qsizetype start = at + boundary.size();
    // Two dashes after a boundary mark the end of the whole body.
    if (body.mid(start, 2) == "--") break;
    const qsizetype next = body.indexOf(boundary, start);
    // Without a following boundary the last part is incomplete and is not returned.
    if (next < 0) break;
    // Two bytes of CR LF follow the boundary and two precede the next one. With start 10 and next
    // 50 the part begins at 12 and is 36 bytes long, up to 47.
    const QByteArray part = body.mid(start + 2, next - start - 4);  // between CR LF pairs
    // The first blank line ends the headers; later ones belong to the content.
    const qsizetype split = part.indexOf("\r\n\r\n");
    out.append({part.left(split), part.mid(split + 4)});
    at = next;
  }
  return out;
}

}  // namespace

TEST_F(HttpClientTest, FormPostsGoAsTheProtocolVersionAskedWithCp949Bytes) {
  web_.answer(QStringLiteral("/member/Login_proc.asp"), {200, QStringLiteral("1|고객42")});
  const struct {
    HttpVersion version;
    const char* line;
  } cases[] = {{HttpVersion::Http10, "POST /member/Login_proc.asp HTTP/1.0"},
               {HttpVersion::Http11, "POST /member/Login_proc.asp HTTP/1.1"}};
  FormBody form;
  form.skipEmpty()
      .plain(QStringLiteral("sid"), QStringLiteral("shop"))
      .plain(QStringLiteral("dSendDate"), QString())
      .plain(QStringLiteral("sName"), QStringLiteral("홍길동"))
      .encoded(QStringLiteral("sContent"), QStringLiteral("안녕 2026-12-24 18:00 & 100%"));
  for (const auto& c : cases) {
    // The same form goes out twice, so the two recorded bodies have to be identical and only the
    // protocol version may differ.
    HttpClient client(Local(web_.port()), {c.version, kAgent, {}});
    const HttpReply r = client.postForm(QStringLiteral("/member/Login_proc.asp"), form);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.code, 200);
    EXPECT_EQ(r.text(), QStringLiteral("1|고객42"));
  }
  const QList<test_peers::HttpRequest> seen = web_.requests();
  ASSERT_EQ(seen.size(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(seen[i].requestLine, QByteArray(cases[i].line));
    EXPECT_EQ(seen[i].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(seen[i].header("User-Agent"), kAgent);
    // With an Expect header a client may hold its body back until the server says to continue, and
    // a server that doesn't know the header would leave it waiting.
    EXPECT_TRUE(seen[i].header("Expect").isNull());
    // The empty field is left out; plain Korean goes as CP949 bytes, the
    // encoded field as lower-case %xx of its CP949 bytes.
    EXPECT_EQ(seen[i].body, "sid=shop&sName=" + Cp949::Encode(QStringLiteral("홍길동")) +
                                "&sContent=%be%c8%b3%e7+2026-12-24+18%3a00+%26+100%25");
  }
  // Every request has a connection of its own.
  EXPECT_NE(seen[0].connection, seen[1].connection);
}

TEST_F(HttpClientTest, MultipartCarriesFieldsAndFileBytes) {
  QTemporaryDir dir;
  const QString picture = dir.filePath(QStringLiteral("pic.jpg"));
  // Zero bytes and a line that looks like a boundary sit in the middle of the file; both have to
  // arrive unchanged.
  const QByteArray bytes = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(5000, '\0') + "\r\n--x\r\n" + QByteArray("\xFF\xD9", 2);
  QFile f(picture);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  // Closing flushes the file, so the client reads all of it from disk.
  f.close();
  web_.answer(QStringLiteral("/csmember/csUpload.asp"), {200, QStringLiteral("1|2612240001.jpg")});

  MultipartForm form;
  form.fields.append({QStringLiteral("memo"), QStringLiteral("사진")});
  // The third value, the file name to send, is left empty; the name then comes from the path,
  // giving pic.jpg below.
  form.files.append({QStringLiteral("FILE"), picture, QString(), "application/unknown"});
  const HttpReply r = HttpClient(Local(web_.port()), {HttpVersion::Http10, kAgent, {}})
                          .postMultipart(QStringLiteral("/csmember/csUpload.asp"), form);
  ASSERT_TRUE(r.ok) << r.message.toStdString();
  EXPECT_EQ(r.text(), QStringLiteral("1|2612240001.jpg"));

  const QList<test_peers::HttpRequest> seen = web_.requests();
  ASSERT_EQ(seen.size(), 1);
  EXPECT_EQ(seen[0].version, "HTTP/1.0");
  const QByteArray type = seen[0].header("Content-Type");
  ASSERT_TRUE(type.startsWith("multipart/form-data; boundary=")) << type.constData();
  const auto parts = Parts(seen[0].body, type);
  ASSERT_EQ(parts.size(), 2);
  EXPECT_TRUE(parts[0].first.contains("name=\"memo\""));
  EXPECT_EQ(parts[0].second, Cp949::Encode(QStringLiteral("사진")));
  EXPECT_TRUE(parts[1].first.contains("name=\"FILE\"; filename=\"pic.jpg\""));
  EXPECT_TRUE(parts[1].first.contains("Content-Type: application/unknown"));
  EXPECT_EQ(parts[1].second, bytes);

  // A file that is not there stops the post before anything is sent.
  form.files[0].path = dir.filePath(QStringLiteral("gone.jpg"));
  const HttpReply gone = HttpClient(Local(web_.port())).postMultipart(QStringLiteral("/csmember/csUpload.asp"), form);
  EXPECT_FALSE(gone.ok);
  EXPECT_TRUE(gone.message.contains(QStringLiteral("읽을 수 없습니다"))) << gone.message.toStdString();
  // Still the one request of the first post.
  EXPECT_EQ(web_.requests().size(), 1);
}

TEST_F(HttpClientTest, GetEncodesKoreanInTheTarget) {
  web_.answer(QStringLiteral("/order/orderSel.asp"), {200, QStringLiteral("ok")});
  const HttpReply r =
      HttpClient(Local(web_.port())).get(QStringLiteral("/order/orderSel.asp?sId=") + QString::fromLatin1(PercentEncode(QStringLiteral("가 b"))) + QStringLiteral("&x=나"));
  ASSERT_TRUE(r.ok) << r.message.toStdString();
  const auto seen = web_.requests();
  ASSERT_EQ(seen.size(), 1);
  EXPECT_EQ(seen[0].method, "GET");
  // The value encoded beforehand keeps its lower-case %b0%a1 and is not encoded again, while the
  // raw letter after x= is encoded by get() itself with upper-case hex. The difference in case
  // shows which code did the work.
  EXPECT_EQ(seen[0].target, "/order/orderSel.asp?sId=%b0%a1+b&x=%B3%AA");
}

TEST_F(HttpClientTest, OnlyA2xxAnswerCountsAsAccepted) {
  const struct {
    test_peers::HttpAnswer answer;
    bool ok;
    const char* says;
  } cases[] = {
      {{200, QStringLiteral("9|정상")}, true, ""},
      {{204, QString()}, true, ""},
      {{500, QStringLiteral("server error")}, false, "요청을 처리하지 못하였습니다 (HTTP 500)"},
      {{404, QStringLiteral("없음")}, false, "(HTTP 404)"},
      {{302, QString()}, false, "(HTTP 302)"},
  };
  for (const auto& c : cases) {
    // Setting an answer for the same path replaces the one of the previous case.
    web_.answer(QStringLiteral("/a.asp"), c.answer);
    const HttpReply r = HttpClient(Local(web_.port())).postForm(QStringLiteral("/a.asp"), FormBody().plain(QStringLiteral("a"), QStringLiteral("1")));
    EXPECT_EQ(r.ok, c.ok) << c.answer.status;
    // The status is kept for refused answers too, so a caller can still look at it.
    EXPECT_EQ(r.code, c.answer.status);
    // For accepted answers the expected text is empty, and every string contains that, so this
    // checks the refusals alone.
    EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.says))) << r.message.toStdString();
    if (!c.ok) {
      EXPECT_TRUE(r.message.startsWith(QStringLiteral("문자서버가"))) << r.message.toStdString();
    }
  }
}

TEST_F(HttpClientTest, NothingIsSentWhatCannotBeSentRight) {
  // No address: a message naming the setting, and no request.
  Peer none = Local(web_.port());
  none.host.clear();
  // This text is quoted in the message, so the user learns which entry to fill in.
  none.setting = QStringLiteral("LOG\\SLSERVICE.INI [MSOFT] WEBHOST");
  const HttpReply empty = HttpClient(none).postForm(QStringLiteral("/a.asp"), FormBody().plain(QStringLiteral("a"), QStringLiteral("1")));
  EXPECT_FALSE(empty.ok);
  EXPECT_EQ(empty.message, QStringLiteral("문자서버의 주소가 설정되어 있지 않아 보내지 않았습니다 (설정: LOG\\SLSERVICE.INI [MSOFT] WEBHOST)."));
  // An address that is more than a host name is not used.
  for (const char* host : {"127.0.0.1/evil?", "user@127.0.0.1", "127.0.0.1:80", "호스트"}) {
    // In a URL a slash or question mark would push the rest into the path or query, an @ would
    // turn what precedes it into a login, and a colon would give a second port.
    Peer odd = Local(web_.port());
    odd.host = QString::fromUtf8(host);
    const HttpReply r = HttpClient(odd).get(QStringLiteral("/a.asp"));
    EXPECT_FALSE(r.ok) << host;
    EXPECT_TRUE(r.message.contains(QStringLiteral("올바르지 않아 보내지 않았습니다"))) << r.message.toStdString();
  }
  // A character CP949 cannot hold would arrive as "?": refused.
  const HttpReply emoji = HttpClient(Local(web_.port()))
                              .postForm(QStringLiteral("/a.asp"), FormBody().encoded(QStringLiteral("sContent"), QStringLiteral("생일 축하 🎂")));
  EXPECT_FALSE(emoji.ok);
  // The message quotes the character, so the user can find and remove it.
  EXPECT_TRUE(emoji.message.contains(QStringLiteral("'🎂'"))) << emoji.message.toStdString();
  // One check covers every refusal above: none of them reached the server.
  EXPECT_TRUE(web_.requests().isEmpty());
}

TEST_F(HttpClientTest, SilentSlowOrVanishingServersEndInTime) {
  // The answer is held back for 4 seconds, longer than the 1 second the client waits below.
  web_.answer(QStringLiteral("/slow.asp"), {200, QStringLiteral("late"), "cp949", "text/html", 4.0});
  // The last value makes the server drop the connection without answering.
  web_.answer(QStringLiteral("/gone.asp"), {200, QString(), "cp949", "text/html", 0, true});
  test_peers::SilentServer silent;
  const struct {
    int port;
    const char* path;
    const char* says;
  } cases[] = {
      {web_.port(), "/slow.asp", "시간이 초과되었습니다"},
      {silent.port(), "/a.asp", "시간이 초과되었습니다"},
      {web_.port(), "/gone.asp", "연결이 도중에 끊어졌습니다"},
      {test_peers::ClosedPort(), "/a.asp", "연결할 수 없습니다"},
  };
  for (const auto& c : cases) {
    Peer p = Local(c.port);
    p.readSeconds = 1;
    QElapsedTimer timer;
    timer.start();
    const HttpReply r = HttpClient(p).postForm(QString::fromLatin1(c.path), FormBody().plain(QStringLiteral("a"), QStringLiteral("1")));
    EXPECT_FALSE(r.ok) << c.path;
    EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.says))) << c.path << ": " << r.message.toStdString();
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("문자서버"))) << r.message.toStdString();
    // The limit lies below the 4 seconds of the slow page, so a client that waited for that answer
    // would fail here.
    EXPECT_LT(timer.elapsed(), 3500) << c.path;
  }
}

// The high-water mark of this process's memory, in MB.
long PeakMb() {
  // Linux reports ru_maxrss in kilobytes, hence the division. The value can only rise, so the
  // difference between two calls is the growth of the peak.
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024;
}

// A peer that trickles a byte a second never trips the read time-out, and
// one that floods is never read to its end: both end in bounded time and
// memory with a sentence naming the peer, and nothing of the answer kept.
TEST_F(HttpClientTest, TricklingAndFloodingPeersEndWithinTheirBounds) {
  web_.answer(QStringLiteral("/trickle.asp"), test_peers::HttpAnswer::Trickle(0.5));
  // The cast makes the shift 64 bits wide; the result is 1 GB.
  web_.answer(QStringLiteral("/flood.asp"), test_peers::HttpAnswer::Flood(qint64(1) << 30));
  // 3 MB is just enough to pass the 2 MB limit for pages.
  web_.answer(QStringLiteral("/page.asp"), test_peers::HttpAnswer::Flood(3 * 1024 * 1024, QStringLiteral("<p>x</p>")));
  // The 7 seconds in the first message equal the 5 connect seconds set by Local plus the 2 read
  // seconds of this case. The flood is asked for under two limits, to show that the bound comes
  // from the options and not from the path.
  const struct {
    const char* path;
    qint64 limit;
    int readSeconds;
    const char* says;
    qint64 withinMs;
  } cases[] = {
      {"/trickle.asp", kLineAnswer, 2, "문자서버의 응답이 7초 안에 끝나지 않아 중단하였습니다.", 9500},
      {"/flood.asp", kLineAnswer, 5, "문자서버의 응답이 64 KB를 넘어 받지 않았습니다", 3000},
      {"/flood.asp", kSoapAnswer, 5, "문자서버의 응답이 4 MB를 넘어 받지 않았습니다", 5000},
      {"/page.asp", kPageAnswer, 5, "문자서버의 응답이 2 MB를 넘어 받지 않았습니다", 5000},
  };
  // Taken before the first request, so that the growth measured below covers all the cases.
  const long before = PeakMb();
  for (const auto& c : cases) {
    Peer p = Local(web_.port());
    p.readSeconds = c.readSeconds;
    HttpOptions o;
    o.answerLimit = c.limit;
    QElapsedTimer timer;
    timer.start();
    const HttpReply r = HttpClient(p, o).get(QString::fromLatin1(c.path));
    EXPECT_FALSE(r.ok) << c.path;
    EXPECT_FALSE(r.cancelled);
    EXPECT_TRUE(r.message.startsWith(QString::fromUtf8(c.says))) << c.path << ": " << r.message.toStdString();
    // Not even the part received up to the limit is handed on, so a caller can't mistake it for a
    // complete answer.
    EXPECT_TRUE(r.body.isEmpty()) << c.path;
    EXPECT_LT(timer.elapsed(), c.withinMs) << c.path;
  }
  // 64 MB leaves room for the largest limit, 4 MB, and for ordinary growth, yet is far below the
  // gigabyte offered.
  EXPECT_LT(PeakMb() - before, 64) << "a flood of a gigabyte was held in memory";
}

// A request of a thread whose cancel flag is set ends within about a second
// as cancelled, whatever the peer does; having gone out, its outcome is
// unknown. A request the flag stops before it starts never goes.
TEST_F(HttpClientTest, ACancelledRequestEndsAtOnceAsCancelled) {
  test_peers::SilentServer silent;
  web_.answer(QStringLiteral("/trickle.asp"), test_peers::HttpAnswer::Trickle(0.3));
  // One peer sends nothing and the other keeps sending, so cancelling has to work while waiting as
  // well as while receiving.
  for (const int port : {silent.port(), web_.port()}) {
    // The flag lives outside the worker and outlasts it, because the thread is joined before the
    // scope ends.
    std::atomic_bool cancel{false};
    HttpReply r;
    QElapsedTimer timer;
    timer.start();
    std::thread worker([&] {
      // The flag is registered for the calling thread, so this has to run inside the worker and
      // not in the test's own thread.
      CancelRequests(&cancel);
      Peer p = Local(port);
      // With 30 seconds to wait, an end within the time checked below can come only from the
      // cancel flag.
      p.readSeconds = 30;
      r = HttpClient(p).get(QStringLiteral("/trickle.asp"));
      // Takes the pointer back before the flag it refers to goes out of scope.
      CancelRequests(nullptr);
    });
    // Gives the request time to go out; cancelled earlier, it would be reported as not sent and
    // unknown would be false.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    cancel = true;
    // The join also makes it correct to read r here, since the worker wrote it.
    worker.join();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.cancelled);
    EXPECT_TRUE(r.unknown);
    EXPECT_EQ(r.message,
              QStringLiteral("문자서버의 응답을 기다리다가 취소하였습니다 (요청은 이미 보냈으므로 처리되었는지 알 수 없습니다)."));
    // Covers the half second of sleep, about a second to notice the flag, and some slack.
    EXPECT_LT(timer.elapsed(), 2500);
  }
  std::atomic_bool cancelled{true};
  CancelRequests(&cancelled);
  const HttpReply r = HttpClient(Local(web_.port())).get(QStringLiteral("/trickle.asp"));
  // Later tests run on this same thread. Without the reset their requests would consult a flag
  // that no longer exists.
  CancelRequests(nullptr);
  EXPECT_TRUE(r.cancelled);
  // Nothing was sent, so it is certain that the server did nothing.
  EXPECT_FALSE(r.unknown);
  EXPECT_EQ(r.message, QStringLiteral("문자서버의 응답을 기다리다가 취소하였습니다 (보내지 않았습니다)."));
}

// A server that did the work and then misbehaves: whatever does not come
// back as its answer after the request went out leaves the outcome
// unknown; a request that never went out, or that the server refused, is
// not.
TEST(HttpClientFaults, AFailureAfterTheRequestWentOutIsUnknown) {
  // Counts the requests the server really worked on. The missing page is answered before the
  // count, so it does not add to it.
  int worked = 0;
  test_peers::ServicePeer service([&worked](const test_peers::ServiceRequest& r) -> test_peers::ServiceReply {
    if (r.path == "/missing.asp") return {404, "no such page"};
    ++worked;
    return {200, "1"};
  });
  ASSERT_TRUE(service.ok());
  Peer p = Local(service.port());
  // Faults that leave the client waiting then cost about a second each.
  p.readSeconds = 1;
  for (const test_peers::PeerFault fault : test_peers::kPeerFaults) {
    SCOPED_TRACE(test_peers::FaultName(fault));
    service.misbehave(fault);
    const HttpReply r = HttpClient(p).postForm(QStringLiteral("/send.asp"), FormBody().plain(QStringLiteral("a"), QStringLiteral("1")));
    // A page instead of the answer is a reply the caller reads (and finds
    // no answer in); two answers are one.
    const bool answered = fault == test_peers::PeerFault::Garbage || fault == test_peers::PeerFault::SuccessTwice;
    EXPECT_EQ(r.ok, answered);
    // In this loop every post reaches the server, so whatever is not a usable reply has to be
    // reported as unknown.
    EXPECT_EQ(r.unknown, !answered);
  }
  // Counted on the server's side: a client that repeated a post after a failure would push the
  // number above six and could, for example, send a message twice.
  EXPECT_EQ(worked, 6);
  const HttpReply refused = HttpClient(p).get(QStringLiteral("/missing.asp"));
  EXPECT_FALSE(refused.ok);
  // A 404 is a definite refusal, and so the outcome is known.
  EXPECT_FALSE(refused.unknown);
  const HttpReply nowhere = HttpClient(Local(test_peers::ClosedPort())).get(QStringLiteral("/send.asp"));
  EXPECT_FALSE(nowhere.ok);
  // No connection was made, so the request can't have been carried out.
  EXPECT_FALSE(nowhere.unknown);
}

TEST_F(HttpClientTest, SoapCallsCarryTheActionAndReadTheAnswerOrTheFault) {
  const QString ns = QStringLiteral("http://ws.example.test/");
  // The recorder picks its answer by the SOAP action, the namespace followed by the method name,
  // and not by the path; both calls below go to the same path.
  web_.answerSoap(ns + QStringLiteral("GetErrString"),
                  QStringLiteral("<GetErrStringResponse xmlns=\"%1\"><GetErrStringResult>인증키 오류</GetErrStringResult>"
                                 "</GetErrStringResponse>").arg(ns));
  web_.answerSoapFault(ns + QStringLiteral("RegistTaxInvoice"), QStringLiteral("soap:Server"),
                       QStringLiteral("Server was unable to process request. 잘못된 요청"));
  HttpClient client(Local(web_.port()));

  // The caller passes just the inner element; postSoap puts the XML declaration and the envelope
  // around it.
  const HttpReply ok = client.postSoap(QStringLiteral("/TI.asmx"), ns + QStringLiteral("GetErrString"),
                                       QStringLiteral("<GetErrString xmlns=\"%1\"><CERTKEY>키</CERTKEY><ErrCode>-10</ErrCode></GetErrString>").arg(ns));
  ASSERT_TRUE(ok.ok) << ok.message.toStdString();
  EXPECT_EQ(SoapValue(ok.body, QStringLiteral("GetErrStringResult")), QStringLiteral("인증키 오류"));

  const HttpReply fault = client.postSoap(QStringLiteral("/TI.asmx"), ns + QStringLiteral("RegistTaxInvoice"),
                                          QStringLiteral("<RegistTaxInvoice xmlns=\"%1\"/>").arg(ns));
  EXPECT_FALSE(fault.ok);
  // The fault arrives with HTTP status 500, and the code is kept.
  EXPECT_EQ(fault.code, 500);
  // The text of the fault replaces the general sentence for a 500 answer, because it tells the
  // user more.
  EXPECT_EQ(fault.message, QStringLiteral("문자서버가 요청을 거부하였습니다: Server was unable to process request. 잘못된 요청"));

  const auto seen = web_.requests();
  ASSERT_EQ(seen.size(), 2);
  EXPECT_EQ(seen[0].requestLine, "POST /TI.asmx HTTP/1.1");
  // The action travels in quotation marks, which are part of the header value.
  EXPECT_EQ(seen[0].header("SOAPAction"), "\"http://ws.example.test/GetErrString\"");
  EXPECT_EQ(seen[0].header("Content-Type"), "text/xml; charset=utf-8");
  const QString sent = QString::fromUtf8(seen[0].body);
  EXPECT_TRUE(sent.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope"))) << sent.toStdString();
  // SOAP bodies go out as UTF-8, unlike the CP949 form posts above. SoapValue reads a sent
  // envelope just as well as a received one.
  EXPECT_EQ(SoapValue(seen[0].body, QStringLiteral("CERTKEY")), QStringLiteral("키"));
  EXPECT_EQ(SoapValue(seen[0].body, QStringLiteral("ErrCode")), QStringLiteral("-10"));
}
