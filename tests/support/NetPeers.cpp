/*
 * Plays the servers that network code under test talks to. The HTTP, FTP and SMTP peers are Python
 * scripts run as child processes: PeerProcess starts one and learns its port from the first line
 * it prints, and from then on test and script exchange files, a log to read back and a script or
 * fault file to steer it. ServicePeer answers inside the test program instead, with an accepting
 * thread and one thread for each connection, which share State under its locks until the
 * destructor stops and joins them.
 */
#include "tests/support/NetPeers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QStandardPaths>

#include <poll.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "library/text/Cp949.h"

namespace test_peers {

namespace {

// Makes a TCP socket bound to loopback and stores its port; it does not listen yet. The caller
// owns the descriptor. On failure it returns -1 and leaves *port untouched.
int BoundSocket(int* port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  // The port in addr is still zero, which makes the kernel pick a free one; getsockname then reads
  // which.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(fd);
    return -1;
  }
  *port = ntohs(addr.sin_port);
  return fd;
}

QList<QJsonObject> JsonLines(const QString& path) {
  QList<QJsonObject> out;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return out;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (!line.trimmed().isEmpty()) out << QJsonDocument::fromJson(line).object();
  return out;
}

QByteArray Base64(const QJsonValue& v) { return QByteArray::fromBase64(v.toString().toLatin1()); }

}  // namespace

QString Python() {
  if (QFileInfo(QStringLiteral("/usr/bin/python3")).isExecutable()) return QStringLiteral("/usr/bin/python3");
  return QStandardPaths::findExecutable(QStringLiteral("python3"));
}

bool HasModule(const QString& module) {
  const QString python = Python();
  if (python.isEmpty()) return false;
  QProcess p;
  p.start(python, {QStringLiteral("-c"), QStringLiteral("import ") + module});
  // An import that fails ends Python with a non-zero code; a crash or more than 20 seconds also
  // counts as no module.
  return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

int ClosedPort() {
  // Bound for the life of the test program and never listening: connections
  // to it are refused, and no server another test starts meanwhile can be
  // given the port (a port bound and let go at once could be).
  static const int port = [] {
    int p = 0;
    (void)BoundSocket(&p);
    return p;
  }();
  return port;
}

// Never accepts: the kernel completes connections into the backlog, so a client connects and then
// waits for an answer that does not come.
SilentServer::SilentServer() {
  fd_ = BoundSocket(&port_);
  if (fd_ >= 0) ::listen(fd_, 8);
}

SilentServer::~SilentServer() {
  if (fd_ >= 0) ::close(fd_);
}

QString PeerScript(const QString& name) { return QStringLiteral(ORVANE_TEST_PEERS_DIR "/") + name; }

PeerProcess::PeerProcess() = default;

PeerProcess::~PeerProcess() {
  // Killed and waited for, up to 5 seconds, before the members it works with are destroyed.
  if (process_.state() != QProcess::NotRunning) {
    process_.kill();
    process_.waitForFinished(5000);
  }
}

QString PeerProcess::file(const QString& name) const { return dir_.filePath(name); }

void PeerProcess::start(const QString& script, const QStringList& args) {
  const QString python = Python();
  if (python.isEmpty() || !dir_.isValid()) return;
  process_.setStandardErrorFile(dir_.filePath(QStringLiteral("stderr.txt")));
  // -u sends the port line through the pipe at once instead of leaving it in Python's buffer; -B
  // keeps Python from writing bytecode files beside the scripts.
  process_.start(python, QStringList{QStringLiteral("-u"), QStringLiteral("-B"), PeerScript(script)} + args);
  if (!process_.waitForStarted(10000)) return;
  QByteArray line;
  const QDeadlineTimer deadline(20000);
  // Output can arrive in pieces, so it is gathered until the line is whole, 20 seconds are over or
  // the script has ended.
  while (!line.contains('\n') && !deadline.hasExpired() && process_.state() == QProcess::Running) {
    process_.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    line += process_.readAllStandardOutput();
  }
  // "PORT 40321" gives 40321; with any other line port_ keeps its value.
  if (line.startsWith("PORT ")) port_ = line.mid(5).trimmed().toInt();
}

QByteArray HttpRequest::header(const QByteArray& name) const {
  for (const auto& [key, value] : headers)
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  return QByteArray();
}

HttpRecorder::HttpRecorder(const QString& logFile) {
  log_ = logFile.isEmpty() ? file(QStringLiteral("requests.jsonl")) : logFile;
  writeScript();
  start(QStringLiteral("http_recorder.py"), {log_, file(QStringLiteral("script.json"))});
}

void HttpRecorder::writeScript() const {
  QFile f(file(QStringLiteral("script.json.new")));
  if (!f.open(QIODevice::WriteOnly)) return;
  f.write(QJsonDocument(script_).toJson());
  // Closing flushes the buffered bytes; renamed before that, the new script could be incomplete.
  f.close();
  // Replaced in one step, so the recorder never reads half a script.
  ::rename(QFile::encodeName(f.fileName()).constData(), QFile::encodeName(file(QStringLiteral("script.json"))).constData());
}

namespace {

QJsonObject AnswerObject(const HttpAnswer& a) {
  QJsonObject o;
  o.insert(QStringLiteral("status"), a.status);
  o.insert(QStringLiteral("body"), a.body);
  o.insert(QStringLiteral("encoding"), QString::fromLatin1(a.encoding));
  o.insert(QStringLiteral("content_type"), QString::fromLatin1(a.contentType));
  o.insert(QStringLiteral("delay"), a.delaySeconds);
  o.insert(QStringLiteral("hangup"), a.hangUp);
  // These two keys are left out unless their values are positive.
  if (a.trickleSeconds > 0) o.insert(QStringLiteral("trickle"), a.trickleSeconds);
  if (a.floodBytes > 0) o.insert(QStringLiteral("flood"), a.floodBytes);
  return o;
}

}  // namespace

void HttpRecorder::answer(const QString& key, const HttpAnswer& a) {
  // A later answer for the same key replaces the earlier one, and the whole script is written
  // anew.
  script_.insert(key, AnswerObject(a));
  writeScript();
}

void HttpRecorder::answerInTurn(const QString& key, const QList<HttpAnswer>& answers) {
  QJsonArray list;
  for (const HttpAnswer& a : answers) list.append(AnswerObject(a));
  script_.insert(key, list);
  writeScript();
}

namespace {

QString Envelope(const QString& body) {
  // The body goes in as it is, so the caller must pass well-formed XML with its text already
  // escaped.
  return QStringLiteral(
             "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
             "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
             "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
             "<soap:Body>") +
         body + QStringLiteral("</soap:Body></soap:Envelope>");
}

}  // namespace

void HttpRecorder::answerSoap(const QString& action, const QString& bodyXml) {
  answer(QStringLiteral("soap:") + action, {200, Envelope(bodyXml), "utf-8", "text/xml; charset=utf-8"});
}

void HttpRecorder::answerSoapFault(const QString& action, const QString& faultCode, const QString& faultString) {
  // One arg call with both values fills the places in a single pass, so a "%2" inside the fault
  // code is not taken for a place.
  const QString fault = QStringLiteral("<soap:Fault><faultcode>%1</faultcode><faultstring>%2</faultstring></soap:Fault>")
                            .arg(faultCode.toHtmlEscaped(), faultString.toHtmlEscaped());
  answer(QStringLiteral("soap:") + action, {500, Envelope(fault), "utf-8", "text/xml; charset=utf-8"});
}

QList<HttpRequest> HttpRecorder::requests() const { return Read(log_); }

QList<HttpRequest> HttpRecorder::Read(const QString& logFile) {
  QList<HttpRequest> out;
  for (const QJsonObject& o : JsonLines(logFile)) {
    HttpRequest r;
    r.connection = o.value(QStringLiteral("connection")).toInt();
    r.requestLine = o.value(QStringLiteral("request_line")).toString().toLatin1();
    r.method = o.value(QStringLiteral("method")).toString().toLatin1();
    r.target = o.value(QStringLiteral("target")).toString().toLatin1();
    r.version = o.value(QStringLiteral("version")).toString().toLatin1();
    for (const QJsonValue& h : o.value(QStringLiteral("headers")).toArray())
      r.headers.append({h.toArray().at(0).toString().toLatin1(), h.toArray().at(1).toString().toLatin1()});
    r.body = Base64(o.value(QStringLiteral("body")));
    out << r;
  }
  return out;
}

FtpPeer::FtpPeer(const QString& root, const QString& user, const QString& password, const QString& mode) {
  start(QStringLiteral("ftp_peer.py"), {root, user, password, mode, file(QStringLiteral("commands.txt"))});
}

QStringList FtpPeer::commands() const {
  QFile f(file(QStringLiteral("commands.txt")));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

namespace {

// The name a peer script gives a fault.
QByteArray ScriptFault(PeerFault fault) {
  switch (fault) {
    case PeerFault::ReadAndClose: return "close";
    case PeerFault::AnswerLate: return "late";
    case PeerFault::NeverAnswer: return "never";
    case PeerFault::Garbage: return "garbage";
    case PeerFault::Status500: return "error";
    case PeerFault::SuccessTwice: return "twice";
    case PeerFault::None: break;
  }
  return "none";
}

// Leaves the fault for the script as one line: AnswerLate, 2 times, command STOR becomes "late 2
// STOR". An earlier fault is overwritten, so the file holds one at a time.
void WriteFault(const QString& path, const QByteArray& fault, int times, const QByteArray& command = {}) {
  QFile f(path);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    f.write(fault + ' ' + QByteArray::number(times) + (command.isEmpty() ? QByteArray() : ' ' + command));
}

}  // namespace

void FtpPeer::misbehave(PeerFault fault, int times, const QByteArray& command) {
  WriteFault(file(QStringLiteral("commands.txt.fault")), ScriptFault(fault), times, command);
}

void FtpPeer::misbehaveAndGo(const QByteArray& command) {
  WriteFault(file(QStringLiteral("commands.txt.fault")), "gone", 1, command);
}

void SmtpPeer::misbehave(PeerFault fault, int times) {
  WriteFault(file(QStringLiteral("smtp.jsonl.fault")), ScriptFault(fault), times);
}

SmtpPeer::SmtpPeer(const QString& user, const QString& password, const QStringList& refused, const QString& mechanisms) {
  start(QStringLiteral("smtp_peer.py"), QStringList{file(QStringLiteral("smtp.jsonl")), user, password, mechanisms} + refused);
}

QList<SmtpSession> SmtpPeer::sessions() const {
  // Log lines of several sessions can be mixed; the map gathers them by number and returns them in
  // rising order.
  QMap<int, SmtpSession> byNumber;
  for (const QJsonObject& o : JsonLines(file(QStringLiteral("smtp.jsonl")))) {
    const int n = o.value(QStringLiteral("session")).toInt();
    SmtpSession& s = byNumber[n];
    s.number = n;
    const QString event = o.value(QStringLiteral("event")).toString();
    if (event == QLatin1String("ehlo")) {
      s.ehlo = o.value(QStringLiteral("hostname")).toString();
    } else if (event == QLatin1String("auth")) {
      if (o.value(QStringLiteral("ok")).toBool()) s.authUser = o.value(QStringLiteral("user")).toString();
      else s.authRefused = true;
    } else if (event == QLatin1String("rcpt") && !o.value(QStringLiteral("accepted")).toBool()) {
      s.refused << o.value(QStringLiteral("address")).toString();
    } else if (event == QLatin1String("data")) {
      // Recipients come from the data event alone; rcpt events add only the refused addresses.
      s.mailFrom = o.value(QStringLiteral("mail_from")).toString();
      for (const QJsonValue& v : o.value(QStringLiteral("rcpt_tos")).toArray()) s.recipients << v.toString();
      s.data = Base64(o.value(QStringLiteral("data")));
    }
  }
  return byNumber.values();
}

// ---- ServicePeer ------------------------------------------------------------------------

const char* FaultName(PeerFault fault) {
  switch (fault) {
    case PeerFault::None: return "none";
    case PeerFault::ReadAndClose: return "read and close";
    case PeerFault::AnswerLate: return "answer late";
    case PeerFault::NeverAnswer: return "never answer";
    case PeerFault::Garbage: return "garbage";
    case PeerFault::Status500: return "500";
    case PeerFault::SuccessTwice: return "success twice";
  }
  return "?";
}

QByteArray ServiceRequest::header(const QByteArray& name) const {
  for (const auto& [key, value] : headers)
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  return QByteArray();
}

QString ServiceRequest::formValue(const QString& name) const {
  // Split before decoding, so an encoded & or = inside a value does not cut it. The first pair
  // with the name wins.
  for (const QByteArray& pair : body.split('&')) {
    const qsizetype eq = pair.indexOf('=');
    if (eq < 0 || QString::fromLatin1(pair.left(eq)) != name) continue;
    QByteArray value = pair.mid(eq + 1);
    // Plus signs before percent codes: a%2Bb+c becomes "a+b c"; the other way round the encoded
    // plus would turn into a space too.
    value.replace('+', ' ');
    return Cp949::Decode(QByteArray::fromPercentEncoding(value));
  }
  return QString();
}

struct ServicePeer::State {
  Work work;
  // Apart from lock, so a slow work holds up neither requests() nor the accepting of connections.
  std::mutex workLock;
  mutable std::mutex lock;
  std::condition_variable wake;
  std::atomic_bool stop{false};
  std::thread acceptor;
  std::vector<std::thread> connections;
  QList<ServiceRequest> requests;
  struct Fault {
    PeerFault fault;
    Which which;
    // Above 0 it counts down, 0 is used up, below 0 it never runs out.
    int times;
  };
  QList<Fault> faults;
};

ServicePeer::ServicePeer(Work work) : state_(std::make_unique<State>()) {
  state_->work = std::move(work);
  fd_ = BoundSocket(&port_);
  // Listening before the thread starts: a client may connect as soon as the constructor returns.
  // On failure port_ is 0 and no thread runs.
  if (fd_ < 0 || ::listen(fd_, 64) != 0) {
    port_ = 0;
    return;
  }
  state_->acceptor = std::thread([this] {
    while (!state_->stop) {
      pollfd p{fd_, POLLIN, 0};
      // Waits 50 ms at most, so that a stop is seen without a connection coming in; accept alone
      // could block for good.
      if (::poll(&p, 1, 50) != 1) continue;
      const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      std::lock_guard<std::mutex> g(state_->lock);
      state_->connections.emplace_back([this, c] { Serve(c); });
    }
  });
}

ServicePeer::~ServicePeer() {
  // The acceptor is joined first, so that no connection is added afterwards; the socket is closed
  // last, when no thread uses it.
  state_->stop = true;
  state_->wake.notify_all();
  if (state_->acceptor.joinable()) state_->acceptor.join();
  std::vector<std::thread> connections;
  {
    // Taken out under the lock but joined without it: Serve needs the same lock, and joining while
    // holding it could wait forever.
    std::lock_guard<std::mutex> g(state_->lock);
    connections.swap(state_->connections);
  }
  for (std::thread& t : connections) t.join();
  if (fd_ >= 0) ::close(fd_);
}

void ServicePeer::misbehave(PeerFault fault, Which which, int times) {
  std::lock_guard<std::mutex> g(state_->lock);
  state_->faults.append({fault, std::move(which), times});
}

QList<ServiceRequest> ServicePeer::requests() const {
  std::lock_guard<std::mutex> g(state_->lock);
  return state_->requests;
}

bool ServicePeer::Sleep(int ms) {
  std::unique_lock<std::mutex> g(state_->lock);
  // True when the whole time passed, false when the service is stopping; the lock is let go while
  // waiting.
  return !state_->wake.wait_for(g, std::chrono::milliseconds(ms), [this] { return state_->stop.load(); });
}

namespace {

// Reads until `have` holds `n` bytes or more; false when the peer closed or
// the service stops.
bool ReadMore(int fd, QByteArray* have, qsizetype n, const std::atomic_bool& stop) {
  // May read more than n; what is over stays in have for the next step.
  while (have->size() < n) {
    pollfd p{fd, POLLIN, 0};
    if (stop) return false;
    if (::poll(&p, 1, 50) != 1) continue;
    char buffer[16384];
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) return false;
    have->append(buffer, static_cast<qsizetype>(got));
  }
  return true;
}

bool ReadRequest(int fd, ServiceRequest* r, const std::atomic_bool& stop) {
  QByteArray data;
  qsizetype end = -1;
  // The length of the headers is unknown, so each round asks for at least one byte more than it
  // has.
  while ((end = data.indexOf("\r\n\r\n")) < 0)
    if (!ReadMore(fd, &data, data.size() + 1, stop)) return false;
  const QList<QByteArray> lines = data.left(end).split('\n');
  const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
  r->method = first.value(0);
  r->target = first.value(1);
  r->path = r->target.split('?').value(0);
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const qsizetype colon = lines[i].indexOf(':');
    if (colon > 0) r->headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
  }
  QByteArray rest = data.mid(end + 4);
  if (r->header("Transfer-Encoding").toLower() == "chunked") {
    for (;;) {
      qsizetype lf;
      while ((lf = rest.indexOf("\r\n")) < 0)
        if (!ReadMore(fd, &rest, rest.size() + 1, stop)) return false;
      // The size is hexadecimal, and what follows a semicolon is an extension: "1A;x" is 26.
      const qsizetype size = rest.left(lf).split(';').value(0).trimmed().toLongLong(nullptr, 16);
      // Size line, its CRLF, the data and the closing CRLF: "4", CRLF, 4 bytes, CRLF has lf 1 and
      // needs 1 + 2 + 4 + 2 = 9 bytes.
      if (!ReadMore(fd, &rest, lf + 2 + size + 2, stop)) return false;
      r->body += rest.mid(lf + 2, size);
      rest.remove(0, lf + 2 + size + 2);
      if (size == 0) return true;
    }
  }
  const qsizetype length = r->header("Content-Length").toLongLong();
  if (!ReadMore(fd, &rest, length, stop)) return false;
  r->body = rest.left(length);
  return true;
}

void SendAll(int fd, const QByteArray& bytes) {
  qsizetype sent = 0;
  while (sent < bytes.size()) {
    // send may take only part, hence the loop. MSG_NOSIGNAL turns a closed connection into an
    // error, where SIGPIPE would end the test program.
    const ssize_t n = ::send(fd, bytes.constData() + sent, static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += n;
  }
}

QByteArray Response(const ServiceReply& reply) {
  const QByteArray reason = reply.status == 200 ? "OK" : reply.status == 500 ? "Internal Server Error" : "Status";
  // Announces the close, since Serve handles one request per connection.
  return "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reason + "\r\nContent-Type: " + reply.contentType +
         "\r\nContent-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body;
}

}  // namespace

void ServicePeer::Serve(int fd) {
  ServiceRequest request;
  if (!ReadRequest(fd, &request, state_->stop)) {
    ::close(fd);
    return;
  }
  PeerFault fault = PeerFault::None;
  {
    std::lock_guard<std::mutex> g(state_->lock);
    // Recorded before the work runs, so requests() can show a request whose reply is not ready.
    state_->requests.append(request);
    for (auto& f : state_->faults) {
      // The first fault that is not used up and matches is taken. The test f.which runs under
      // lock, so it must not call requests() or misbehave(), which take it too.
      if (f.times == 0 || (f.which && !f.which(request))) continue;
      if (f.times > 0) --f.times;
      fault = f.fault;
      break;
    }
  }
  ServiceReply reply;
  {
    // One work at a time, so work needs no locking against itself.
    std::lock_guard<std::mutex> g(state_->workLock);
    reply = state_->work(request);  // the work is done, whatever follows
  }
  switch (fault) {
    case PeerFault::None:
      SendAll(fd, Response(reply));
      break;
    case PeerFault::ReadAndClose:
      // Nothing is sent although the work was done, so the client cannot tell whether it was.
      break;
    case PeerFault::AnswerLate:
      // Sleep is false when the service stops, and the reply is then dropped.
      if (Sleep(lateMs)) SendAll(fd, Response(reply));
      break;
    case PeerFault::NeverAnswer:
      // Reads and drops what comes, to notice the client closing; otherwise it holds the
      // connection open until the service stops.
      for (char b; !state_->stop;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) == 1 && ::recv(fd, &b, 1, 0) <= 0) break;
      }
      break;
    case PeerFault::Garbage:
      SendAll(fd, Response({200, Cp949::Encode(QStringLiteral("<html><body><h1>서비스 점검중입니다</h1></body></html>")),
                            "text/html"}));
      break;
    case PeerFault::Status500:
      SendAll(fd, Response({500, "Internal Server Error", "text/plain"}));
      break;
    case PeerFault::SuccessTwice:
      // Both copies go out in one stream, so the second lies behind the end the first one's
      // Content-Length gives.
      SendAll(fd, Response(reply) + Response(reply));
      break;
  }
  ::shutdown(fd, SHUT_WR);
  ::close(fd);
}

}  // namespace test_peers
