// Real servers on 127.0.0.1 for the network tests: an HTTP recorder with
// scripted answers (SOAP too), an FTP server (pyftpdlib) and an SMTP server
// (aiosmtpd). Each runs as a python child process on a free port, is ready
// when its object is (ok()), and is killed when the object goes.
//
//   test_peers::HttpRecorder web;
//   ASSERT_TRUE(web.ok());
//   web.answer("/login.asp", {200, "1|abc"});
//   ... request to 127.0.0.1:web.port() ...
//   QList<test_peers::HttpRequest> seen = web.requests();
//
// Test thread only.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace test_peers {

// /usr/bin/python3 (which has Debian's python3-* modules), else python3 on
// the PATH; empty when there is none.
QString Python();
// True when Python() can import `module`.
bool HasModule(const QString& module);

// A local TCP port nobody listens on, held so for the life of the program.
int ClosedPort();

// A socket that accepts connections (through the kernel's backlog) but never
// answers: requests to it run into their read time-out.
class SilentServer {
 public:
  SilentServer();
  ~SilentServer();
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A child process running one of the peer scripts (tests/support/peers),
// which prints "PORT <n>" once it listens.
class PeerProcess {
 public:
  PeerProcess();
  virtual ~PeerProcess();
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;
  bool ok() const { return port_ > 0; }
  int port() const { return port_; }

 protected:
  // Starts `script` (a name of PeerScript) with `args` and waits for its
  // port; ok() tells whether it came up.
  void start(const QString& script, const QStringList& args);
  // A file in this peer's own temporary folder.
  QString file(const QString& name) const;

 private:
  QTemporaryDir dir_;
  QProcess process_;
  int port_ = 0;
};

// ---- Services that do the work and then misbehave ------------------------------------

// What a loopback service does with its answer after it has done the work a
// request asked for.
enum class PeerFault {
  None,
  ReadAndClose,  // closes the connection without an answer
  AnswerLate,    // answers once the client's wait is over (lateMs)
  NeverAnswer,   // holds the connection silent until the client hangs up
  Garbage,       // answers 200 with a web page instead of the answer
  Status500,     // answers 500 Internal Server Error
  SuccessTwice,  // sends its answer twice on the connection
};
// The six faults, for tables of cases.
inline constexpr PeerFault kPeerFaults[] = {PeerFault::ReadAndClose, PeerFault::AnswerLate, PeerFault::NeverAnswer,
                                            PeerFault::Garbage,      PeerFault::Status500,  PeerFault::SuccessTwice};
// "read and close", "answer late", ... for messages of the tests.
const char* FaultName(PeerFault fault);
// Whether a client that waits for the answer runs into its time-out.
inline bool FaultWaits(PeerFault f) { return f == PeerFault::AnswerLate || f == PeerFault::NeverAnswer; }

// The path of a peer script.
QString PeerScript(const QString& name);

// One answer of the HTTP recorder.
struct HttpAnswer {
  int status = 200;
  QString body;                               // sent in `encoding`
  QByteArray encoding = "cp949";
  QByteArray contentType = "text/html";
  double delaySeconds = 0;                    // wait before answering
  bool hangUp = false;                        // close without an answer
  // Hostile peers. trickleSeconds > 0: the headers (announcing a gigabyte),
  // then the body one byte per that many seconds, endlessly. floodBytes > 0:
  // a body of that many bytes (`body` repeated), as fast as it is taken.
  double trickleSeconds = 0;
  qint64 floodBytes = 0;

  static HttpAnswer Trickle(double seconds, const QString& body = QStringLiteral("1")) {
    HttpAnswer a{200, body};
    a.trickleSeconds = seconds;
    return a;
  }
  static HttpAnswer Flood(qint64 bytes, const QString& body = QStringLiteral("1"),
                          const QByteArray& contentType = "text/html") {
    HttpAnswer a{200, body, "cp949", contentType};
    a.floodBytes = bytes;
    return a;
  }
  // A web page where an answer was expected, as a proxy or a login page
  // gives it: 200 text/html with `text` in its body.
  static HttpAnswer Page(const QString& text) {
    return {200, QStringLiteral("<html><head><title>%1</title></head><body><p>%1</p></body></html>").arg(text)};
  }
};

// One request as the recorder saw it.
struct HttpRequest {
  int connection = 0;           // one number per TCP connection
  QByteArray requestLine;       // "POST /a.asp HTTP/1.0"
  QByteArray method;
  QByteArray target;
  QByteArray version;           // "HTTP/1.0", "HTTP/1.1"
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;              // raw bytes

  // The first header of that name (any case), or a null array.
  QByteArray header(const QByteArray& name) const;
};

class HttpRecorder : public PeerProcess {
 public:
  // `logFile` empty: a file of the recorder's own.
  explicit HttpRecorder(const QString& logFile = QString());

  // The answer for requests to `path` (without query); "*" for every path
  // without an answer of its own; "soap:<action>" for SOAP calls with that
  // action. Takes effect for the next request.
  void answer(const QString& key, const HttpAnswer& answer);
  // Answers for `key` given in turn: the n-th request to the path gets the
  // n-th answer, the last one repeating.
  void answerInTurn(const QString& key, const QList<HttpAnswer>& answers);
  // The SOAP answer: an envelope around `bodyXml`, 200, text/xml UTF-8.
  void answerSoap(const QString& action, const QString& bodyXml);
  // A SOAP 1.1 fault, HTTP 500, with `faultString`.
  void answerSoapFault(const QString& action, const QString& faultCode, const QString& faultString);

  QList<HttpRequest> requests() const;
  QString logFile() const { return log_; }

  // The requests logged in `logFile`.
  static QList<HttpRequest> Read(const QString& logFile);

 private:
  void writeScript() const;
  QString log_;
  QJsonObject script_;
};

// The FTP server on `root` for `user` and `password`. Modes: "" normal;
// "readonly" refuses writes; "full" answers uploads as a full disk;
// "active" refuses passive data connections, "passive" active ones;
// "short" reports every stored file one byte short; "trickle" takes an
// upload (and gives a download) at 512 bytes a second; "flood" greets with
// an endless multi-line reply as fast as it is taken.
class FtpPeer : public PeerProcess {
 public:
  FtpPeer(const QString& root, const QString& user, const QString& password, const QString& mode = QString());
  // The commands received, in order ("PASS ****" for passwords).
  QStringList commands() const;
  // The next `times` uploads (`command` "STOR") or renames ("RNTO") are
  // done and then answered with `fault` instead of "226" or "250"
  // (Status500: "451"); misbehaveAndGo: the connection closed there, and
  // every later login refused.
  void misbehave(PeerFault fault, int times = 1, const QByteArray& command = "STOR");
  void misbehaveAndGo(const QByteArray& command = "STOR");
};

// One SMTP session (connection) as the server saw it.
struct SmtpSession {
  int number = 0;
  QString ehlo;                 // the name the client gave in EHLO (or HELO)
  QString authUser;             // who logged in; empty without AUTH
  bool authRefused = false;
  QString mailFrom;
  QStringList refused;          // recipients answered 550
  QStringList recipients;       // accepted recipients of the message
  QByteArray data;              // the message after DATA; empty when none
};

// The SMTP server: AUTH with `mechanisms` ("LOGIN,PLAIN", "PLAIN") for
// `user` with `password` (`user` empty: no AUTH offered); every address in
// `refused` is answered 550 at RCPT TO.
class SmtpPeer : public PeerProcess {
 public:
  SmtpPeer(const QString& user, const QString& password, const QStringList& refused = {},
           const QString& mechanisms = QStringLiteral("LOGIN,PLAIN"));
  QList<SmtpSession> sessions() const;
  // The next `times` messages are taken and then answered with `fault`
  // instead of "250" (Status500: "451").
  void misbehave(PeerFault fault, int times = 1);
};

// One HTTP request as a ServicePeer got it.
struct ServiceRequest {
  QByteArray method;
  QByteArray target;  // path and query
  QByteArray path;    // without the query
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;
  QByteArray header(const QByteArray& name) const;
  // A form field of an x-www-form-urlencoded body, decoded from CP949.
  QString formValue(const QString& name) const;
};

struct ServiceReply {
  int status = 200;
  QByteArray body;
  QByteArray contentType = "text/html";
};

// An HTTP service on 127.0.0.1 run by the test itself, on threads of its
// own (one per connection; forked children of the test reach it too):
// `work` does what each request asks, keeping whatever state the test's
// service needs (called under one lock, one request at a time), and gives
// the proper reply; a fault set with misbehave() then decides what goes
// back instead. lateMs: how long AnswerLate waits (beyond the client's read
// time-out, which the tests set to 1 second).
class ServicePeer {
 public:
  using Work = std::function<ServiceReply(const ServiceRequest&)>;
  using Which = std::function<bool(const ServiceRequest&)>;

  explicit ServicePeer(Work work);
  ~ServicePeer();
  ServicePeer(const ServicePeer&) = delete;
  ServicePeer& operator=(const ServicePeer&) = delete;

  bool ok() const { return port_ > 0; }
  int port() const { return port_; }
  // The next `times` requests `which` picks (null: any) get `fault` after
  // their work is done.
  void misbehave(PeerFault fault, Which which = {}, int times = 1);
  // Every request received, in order.
  QList<ServiceRequest> requests() const;

  int lateMs = 2500;

 private:
  void Serve(int fd);
  bool Sleep(int ms);

  struct State;
  std::unique_ptr<State> state_;
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace test_peers
