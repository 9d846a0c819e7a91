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

namespace test_peers {

namespace {

int BoundSocket(int* port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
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
  process_.start(python, QStringList{QStringLiteral("-u"), QStringLiteral("-B"), PeerScript(script)} + args);
  if (!process_.waitForStarted(10000)) return;
  QByteArray line;
  const QDeadlineTimer deadline(20000);
  while (!line.contains('\n') && !deadline.hasExpired() && process_.state() == QProcess::Running) {
    process_.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    line += process_.readAllStandardOutput();
  }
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
  if (a.trickleSeconds > 0) o.insert(QStringLiteral("trickle"), a.trickleSeconds);
  if (a.floodBytes > 0) o.insert(QStringLiteral("flood"), a.floodBytes);
  return o;
}

}  // namespace

void HttpRecorder::answer(const QString& key, const HttpAnswer& a) {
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

SmtpPeer::SmtpPeer(const QString& user, const QString& password, const QStringList& refused, const QString& mechanisms) {
  start(QStringLiteral("smtp_peer.py"), QStringList{file(QStringLiteral("smtp.jsonl")), user, password, mechanisms} + refused);
}

QList<SmtpSession> SmtpPeer::sessions() const {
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
      s.mailFrom = o.value(QStringLiteral("mail_from")).toString();
      for (const QJsonValue& v : o.value(QStringLiteral("rcpt_tos")).toArray()) s.recipients << v.toString();
      s.data = Base64(o.value(QStringLiteral("data")));
    }
  }
  return byNumber.values();
}

}  // namespace test_peers
