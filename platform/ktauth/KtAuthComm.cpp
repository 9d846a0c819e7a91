/*
 * Turns each request into tab-separated text lines, sends them over a TCP connection of its own
 * and maps the single answer line to a status and a blank-padded buffer. The setters send nothing
 * themselves: they queue lines that the next request takes along, so they must run before the
 * request they are meant for. Exchange does the network work under one deadline shared by
 * connecting, sending and reading, and leaves wentOut_ for the caller to consult after a failure.
 * Log then adds a line to the file when logging is on.
 */
#include "platform/ktauth/KtAuthComm.h"

#include <QDateTime>
#include <QFile>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace ktauth {

namespace {

QByteArray Number(int n) { return QByteArray::number(n); }

// A field of a line: tabs and line breaks would split it.
QByteArray Field(QByteArray text) {
  // Each is replaced by one blank, so the length stays the same. No second byte of a CP949
  // character has these values, so Korean text is not damaged.
  text.replace('\t', ' ');
  text.replace('\n', ' ');
  text.replace('\r', ' ');
  return text;
}

// Line("SetServerA", {"host", "80"}) gives "SetServerA", TAB, "host", TAB, "80", LF. An empty
// argument still gets its tab, so later arguments keep their positions.
QByteArray Line(const char* name, const QList<QByteArray>& args) {
  QByteArray line(name);
  for (const QByteArray& a : args) line += '\t' + Field(a);
  return line + '\n';
}

// The order here is the order on the wire: moving an entry changes what the server reads in each
// position. An approval sends its unused cancel fields as empty ones.
QList<QByteArray> RequestFields(const RequestArgs& a) {
  return {Number(a.a2), Number(a.supply), Number(a.vat), Number(a.a5), Number(a.use), Number(a.kind), a.identity,
          Number(a.a9), a.moment, a.approvalNo, a.date, a.reason};
}

// Zero or negative once the deadline has passed; callers test for that before poll, which would
// take a negative time as "wait for ever".
qint64 MsLeft(qint64 deadline) { return deadline - QDateTime::currentMSecsSinceEpoch(); }

// Connects within the time left; -1 when no connection could be made.
int Connect(const QByteArray& host, int port, qint64 deadline) {
  addrinfo hints{};
  // Both IPv4 and IPv6 addresses are accepted, and they are tried in the order getaddrinfo returns
  // them.
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.constData(), QByteArray::number(port).constData(), &hints, &found) != 0) return -1;
  int fd = -1;
  for (addrinfo* ai = found; ai && fd < 0; ai = ai->ai_next) {
    // Non-blocking, so that connect returns at once and poll can limit the wait. The socket stays
    // that way for Exchange, whose loops rely on EAGAIN instead of blocking.
    fd = socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, ai->ai_protocol);
    if (fd < 0) continue;
    if (connect(fd, ai->ai_addr, ai->ai_addrlen) == 0) break;
    bool ok = false;
    if (errno == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      const qint64 left = MsLeft(deadline);
      if (left > 0 && poll(&p, 1, static_cast<int>(left)) == 1) {
        int error = 0;
        socklen_t len = sizeof error;
        // The socket also becomes writable when the connection attempt failed, so only SO_ERROR
        // tells whether it succeeded.
        ok = getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
      }
    }
    if (!ok) {
      close(fd);
      // Back to -1, so that the loop goes on to the next address and the caller sees a failure
      // when none is left.
      fd = -1;
    }
  }
  freeaddrinfo(found);
  return fd;
}

}  // namespace

void KtAuthComm::Remember(const char* name, const QList<QByteArray>& args) { pending_.append(Line(name, args)); }

void KtAuthComm::SetServerA(const QByteArray& address, int port) {
  // Only the copy used for connecting is trimmed; the remembered line carries the address as
  // given.
  host_ = address.trimmed();
  port_ = port;
  Remember("SetServerA", {address, Number(port)});
}

void KtAuthComm::SetLogFileA(int mode, const QString& path) {
  // Any mode other than 1 turns the local log off. The call is remembered for the server either
  // way.
  logPath_ = mode == 1 ? path : QString();
  Remember("SetLogFileA", {Number(mode), path.toUtf8()});
}

void KtAuthComm::SetEncrypt(const QByteArray& flag) { Remember("SetEncrypt", {flag}); }
void KtAuthComm::SetBussinessCode(const QByteArray& code) { Remember("SetBussinessCode", {code}); }
void KtAuthComm::SetCorpNum(const QByteArray& code) { Remember("SetCorpNum", {code}); }
void KtAuthComm::SetJumCode(const QByteArray& code) { Remember("SetJumCode", {code}); }

int KtAuthComm::CaUserRequest(char* out, const RequestArgs& args) {
  const int status = Exchange(Line("CaUserRequest", RequestFields(args)), out, kAnswerSize);
  Log("CaUserRequest", &args, status);
  return status;
}

int KtAuthComm::CaUserCancelRequest(char* out, const RequestArgs& args) {
  const int status = Exchange(Line("CaUserCancelRequest", RequestFields(args)), out, kAnswerSize);
  Log("CaUserCancelRequest", &args, status);
  return status;
}

int KtAuthComm::CaAuthOpenRequestA(char* out) {
  const int status = Exchange(Line("CaAuthOpenRequestA", {}), out, kMerchantSize);
  Log("CaAuthOpenRequestA", nullptr, status);
  return status;
}

int KtAuthComm::Exchange(const QByteArray& requestLine, char* out, int size) {
  QByteArray message;
  // Setter lines go first, in the order of the calls, followed by the request. The queue is
  // emptied before any check, so a request that fails also uses up its lines, while host_, port_
  // and logPath_ stay for later ones.
  for (const QByteArray& l : pending_) message += l;
  message += requestLine;
  pending_.clear();
  // Cleared before the first return, so that a request that never connects does not show the
  // previous one's result.
  wentOut_ = false;
  if (host_.isEmpty() || port_ <= 0 || (cancel_ && cancel_->load())) return kSendError;
  const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + timeoutMs_;
  const int fd = Connect(host_, port_, deadline);
  if (fd < 0) return kSendError;
  // Send everything.
  qsizetype sent = 0;
  while (sent < message.size()) {
    // With MSG_NOSIGNAL a connection closed by the server gives an error here; otherwise SIGPIPE
    // would end the program. A send may take only part of the message, so the loop continues from
    // `sent`.
    const ssize_t n = send(fd, message.constData() + sent, static_cast<size_t>(message.size() - sent), MSG_NOSIGNAL);
    if (n > 0) {
      sent += n;
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd, POLLOUT, 0};
      const qint64 left = MsLeft(deadline);
      if (left > 0 && poll(&p, 1, static_cast<int>(left)) == 1) continue;
      close(fd);
      return kTimeOut;
    }
    close(fd);
    return kSendError;
  }
  // Reached only when the system has taken the last byte; the failures above leave it false even
  // if part of the message went out.
  wentOut_ = true;
  // One line back, complete to its line end, at most kAnswerLineLimit bytes.
  QByteArray answer;
  // The result of the exits below that set no status: deadline passed, cancel flag raised, or poll
  // failed.
  int status = kTimeOut;
  for (;;) {
    const int lf = answer.indexOf('\n');
    if (lf >= 0) {
      // Anything received after the first LF is dropped.
      answer.truncate(lf);
      status = 0;
      break;
    }
    if (answer.size() > kAnswerLineLimit) {
      status = kMalformed;
      break;
    }
    pollfd p{fd, POLLIN, 0};
    const qint64 left = MsLeft(deadline);
    if (left <= 0 || (cancel_ && cancel_->load())) break;
    // Waits in slices of at most 200 ms, so that a raised cancel flag is noticed although the
    // deadline may be seconds away.
    const int ready = poll(&p, 1, static_cast<int>(std::min<qint64>(left, 200)));
    if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
    if (ready != 1) break;
    char buffer[512];
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) {
      // Closed before the line ended: no answer, whatever came.
      status = answer.isEmpty() ? kSendError : kMalformed;
      break;
    }
    answer.append(buffer, static_cast<int>(n));
  }
  close(fd);
  if (status != 0) return status;
  return ReadAnswerLine(answer, out, size);
}

int ReadAnswerLine(QByteArray answer, char* out, int size) {
  // The read loop looks for the LF before it checks the size, so a longer line can arrive here:
  // 4,000 bytes without LF, then 512 more with the LF at index 4,300, give a line of 4,300 bytes.
  if (answer.size() > kAnswerLineLimit) return kMalformed;
  if (answer.endsWith('\r')) answer.chop(1);
  const int tab = answer.indexOf('\t');
  if (tab < 0) return kMalformed;
  // Only the first tab separates; later ones belong to the body.
  const QByteArray head = answer.left(tab);
  const QByteArray body = answer.mid(tab + 1);
  if (head == "OK") {
    // The buffer is filled with blanks first and gets no closing NUL. With a size of 53, a body of
    // 20 bytes is followed by 33 blanks, and one of 60 bytes is cut to 53.
    std::memset(out, ' ', static_cast<size_t>(size));
    std::memcpy(out, body.constData(), static_cast<size_t>(qMin<qsizetype>(body.size(), size)));
    return 0;
  }
  bool ok = false;
  const int value = body.trimmed().toInt(&ok);
  // Zero, a positive number or text that is no number counts as malformed, so a "STATUS" line can
  // never pass for success.
  if (head == "STATUS" && ok && value < 0) return value;
  return kMalformed;
}

void KtAuthComm::Log(const char* request, const RequestArgs* args, int status) {
  if (logPath_.isEmpty()) return;
  QFile file(logPath_);
  // Asked before opening, because opening for append creates the file. Permissions are set only on
  // a new file; an existing one keeps its own.
  const bool fresh = !file.exists();
  if (!file.open(QIODevice::Append)) return;
  if (fresh) file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  QByteArray line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
  line += ' ';
  line += request;
  if (args) {
    // Every digit but the last four of the identity number is hidden.
    QByteArray identity = args->identity;
    int digits = 0;
    for (char c : identity) digits += (c >= '0' && c <= '9') ? 1 : 0;
    int seen = 0;
    // Only digits are counted and masked, separators stay: "010-1234-5678" has 11 digits, so the
    // first 7 are hidden and "***-****-5678" is logged.
    for (char& c : identity)
      if (c >= '0' && c <= '9' && ++seen <= digits - 4) c = '*';
    line += " kind=" + Number(args->kind) + " use=" + Number(args->use) + " supply=" + Number(args->supply) +
            " vat=" + Number(args->vat) + " id=" + identity;
  }
  line += " status=" + Number(status) + '\n';
  file.write(line);
}

}  // namespace ktauth
