/*
 * Makes blocking request and answer calls, plus pushed events, out of one TCP socket. call()
 * writes a line and pulls lines through nextLine(), which sleeps in waitForSocket() and tests the
 * socket again after each wake. inCall_ settles who reads: while it is set the waiting call has
 * the socket to itself, otherwise readPending() drains it on readyRead. Events met during a call
 * collect in queued_ and are emitted from a zero timer once that call has returned. close() can
 * run during a wait, so socket_ may be null after one.
 */
#include "platform/telephony/TelephonyLink.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QtDebug>

#include <algorithm>
#include <utility>


TelephonyLink::TelephonyLink(QObject* parent) : QObject(parent) {}

TelephonyLink::~TelephonyLink() { close(); }

// The flag belongs to the caller and must outlive its use here. It is polled and wakes nobody,
// which is why waits are cut into slices.
bool TelephonyLink::aborted() const { return abort_ && abort_->load(); }

void TelephonyLink::waitForSocket(int waitMs) {
  if (!socket_ || waitMs <= 0) return;
  if (QCoreApplication::instance() && QThread::currentThread() != QCoreApplication::instance()->thread()) {
    // A thread of its own waits on the socket alone, a slice at a time so
    // that an abort is seen; nothing else runs meanwhile.
    const int slice = std::min(waitMs, kAbortSliceMs);
    if (socket_->state() == QAbstractSocket::ConnectedState)
      socket_->waitForReadyRead(slice);
    else
      socket_->waitForConnected(slice);
    return;
  }
  // Any of these signals, the timer or close() ends the loop. Waking early does no harm, because
  // the callers test their conditions again and wait for what is left.
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  connect(socket_, &QTcpSocket::readyRead, &loop, &QEventLoop::quit);
  connect(socket_, &QTcpSocket::connected, &loop, &QEventLoop::quit);
  connect(socket_, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
  connect(socket_, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
  QEventLoop* outer = std::exchange(waiting_, &loop);
  timer.start(abort_ ? std::min(waitMs, kAbortSliceMs) : waitMs);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  waiting_ = outer;
}

bool TelephonyLink::open(const QString& gateway, QString* status) {
  if (isOpen()) return true;
  const QString text = gateway.trimmed();
  // The last colon splits host and port: "pbx:5000" gives port 5000, while "pbx" and ":5000" have
  // no colon past position 0 and are refused.
  const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
  bool portOk = false;
  const int port = colon > 0 ? text.mid(colon + 1).toInt(&portOk) : 0;
  if (text.isEmpty()) {
    if (status) *status = QStringLiteral("전화 중계서버가 설정되지 않았습니다.");
    return false;
  }
  if (!portOk || port <= 0 || port > 65535) {
    if (status) *status = QStringLiteral("전화 중계서버 주소(%1)가 올바르지 않습니다 (호스트:포트).").arg(text);
    return false;
  }
  // An event handler running during a wait can get here; going on would close the socket that the
  // outer open() or call() is using.
  if (inCall_) {
    if (status) *status = QStringLiteral("전화 중계서버(%1)와 다른 요청을 주고받는 중입니다.").arg(text);
    return false;
  }
  close();
  gateway_ = text;
  socket_ = new QTcpSocket(this);
  socket_->connectToHost(text.left(colon), static_cast<quint16>(port));
  // Connecting lets the windows repaint and the serial ports be read.
  inCall_ = true;
  const QDeadlineTimer deadline(timeoutMs);
  while (socket_ && socket_->state() != QAbstractSocket::ConnectedState &&
         socket_->state() != QAbstractSocket::UnconnectedState && !deadline.hasExpired() && !aborted())
    waitForSocket(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
  inCall_ = false;
  // socket_ is null if close() ran during the wait. Refusal, time-out and abort all share this
  // text.
  if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState) {
    if (status) *status = QStringLiteral("전화 중계서버(%1)에 연결할 수 없습니다.").arg(text);
    close();
    return false;
  }
  // During a call nextLine() must see the lines first; a second reader here would take the answer
  // away from it.
  connect(socket_, &QTcpSocket::readyRead, this, [this] {
    if (!inCall_) readPending();
  });
  connect(socket_, &QTcpSocket::disconnected, this, [this] {
    if (!inCall_) readPending();
    emit disconnected();
  });
  return true;
}

void TelephonyLink::close() {
  // Wakes a wait under way, so that its caller finds socket_ null and gives up now instead of at
  // its time-out.
  if (waiting_) waiting_->quit();
  if (!socket_) return;
  QTcpSocket* s = socket_;
  // Cleared and detached before abort(), which can signal a disconnect at once: no handler of ours
  // runs for a close we asked for. Deletion is deferred because close() may be running inside one
  // of the socket's own signals.
  socket_ = nullptr;
  s->disconnect(this);
  s->abort();
  s->deleteLater();
}

bool TelephonyLink::isOpen() const { return socket_ && socket_->state() == QAbstractSocket::ConnectedState; }

void TelephonyLink::ignore(const QByteArray& line, const char* why) {
  ++ignored_;
  qWarning().noquote() << "telephony:" << why << QString::fromUtf8(line.left(200));
}

bool TelephonyLink::lineTooLong() {
  // With no LF in the buffer, more than 65536 waiting bytes can only be the start of an overlong
  // line.
  if (!socket_ || socket_->canReadLine() || socket_->bytesAvailable() <= kMaxLineBytes) return false;
  tooLong_ = true;
  ++ignored_;
  qWarning().noquote() << "telephony: a line of more than" << kMaxLineBytes << "bytes from" << gateway_;
  close();
  return true;
}

bool TelephonyLink::nextLine(QByteArray* line, const QDeadlineTimer& deadline) {
  // Starts afresh for each line, while the deadline spans the whole answer: by default 5 s per
  // line and 10 s in all.
  QDeadlineTimer idle(timeoutMs);
  while (socket_) {
    // Buffered lines are handed out before state, time or abort is looked at, so what came before
    // a hang-up still counts. The read limit of 65536 + 2 bytes leaves room for CR and LF.
    if (socket_->canReadLine()) {
      *line = socket_->readLine(kMaxLineBytes + 2);
      if (!line->endsWith('\n')) {  // the line goes on past the limit
        tooLong_ = true;
        ++ignored_;
        close();
        return false;
      }
      line->chop(1);
      if (line->endsWith('\r')) line->chop(1);
      return true;
    }
    if (lineTooLong()) return false;
    if (socket_->state() != QAbstractSocket::ConnectedState || deadline.hasExpired() || idle.hasExpired() ||
        aborted())
      return false;
    waitForSocket(static_cast<int>(std::max<qint64>(1, std::min(deadline.remainingTime(), idle.remainingTime()))));
  }
  return false;
}

bool TelephonyLink::call(const QStringList& request, QStringList* answer, QList<QStringList>* rows,
                         QString* status) {
  answer->clear();
  if (rows) rows->clear();
  if (!isOpen()) {
    if (status) *status = QStringLiteral("전화 중계서버에 연결되어 있지 않습니다.");
    return false;
  }
  if (inCall_) {
    if (status) *status = QStringLiteral("전화 중계서버(%1)와 다른 요청을 주고받는 중입니다.").arg(gateway_);
    return false;
  }
  inCall_ = true;
  tooLong_ = false;
  socket_->write(Telephony::EncodeLine(request) + '\n');
  socket_->flush();
  // However the gateway talks meanwhile, the whole answer comes within this.
  const QDeadlineTimer deadline(2 * qint64(timeoutMs));
  bool answered = false, tooMuch = false;
  qint64 answerBytes = 0;
  QByteArray line;
  while (!answered && nextLine(&line, deadline)) {
    QStringList fields;
    if (!Telephony::DecodeLine(line, &fields)) {
      ignore(line, "malformed line");
      continue;
    }
    if (fields.value(0) == QLatin1String("EVENT")) {
      if (queued_.size() < kMaxQueued) queued_.append(fields);
      else ignore(line, "event over the queue's limit");
      continue;
    }
    // The name is all that ties an answer to its request, so other lines are logged and the wait
    // goes on.
    if (fields.value(0) != request.value(0)) {
      ignore(line, "unexpected answer");
      continue;
    }
    *answer = fields.mid(1);
    answerBytes = line.size();
    answered = true;
  }
  bool complete = answered;
  while (complete && rows) {
    if (!nextLine(&line, deadline)) {
      complete = false;
      break;
    }
    if (line.isEmpty()) break;
    // The LF that nextLine() cut off counts too, so even entries of no length would add up.
    answerBytes += line.size() + 1;
    if (rows->size() >= kMaxRows || answerBytes > kMaxAnswerBytes) {
      complete = false;
      tooMuch = true;
      close();  // the rest of the answer would be read as the next one's
      break;
    }
    QStringList fields;
    if (!Telephony::DecodeLine(line, &fields)) {
      ignore(line, "malformed entry");
      continue;
    }
    rows->append(fields);
  }
  inCall_ = false;
  if (!complete) {
    // A list cut short is dropped whole, so callers never take part of it for all of it.
    if (rows) rows->clear();
    if (status) {
      // Asked first because an aborted call can leave the link connected, which the later tests
      // would report as a time-out.
      if (aborted())
        *status = QStringLiteral("전화 중계서버(%1)에 대한 요청을 그만두었습니다.").arg(gateway_);
      else if (tooLong_ || tooMuch)
        *status = QStringLiteral("전화 중계서버(%1)의 응답이 너무 길어 연결을 끊었습니다.").arg(gateway_);
      else if (socket_ && socket_->state() == QAbstractSocket::ConnectedState)
        *status = QStringLiteral("전화 중계서버(%1)가 제시간에 응답하지 않습니다.").arg(gateway_);
      else
        *status = QStringLiteral("전화 중계서버(%1)와의 연결이 끊어졌습니다.").arg(gateway_);
    }
  }
  // Lines that came with the answer, and the events met on the way.
  QTimer::singleShot(0, this, [this] {
    // The timer may fire while a later call waits; inCall_ then keeps readPending() off the
    // socket.
    deliverQueued();
    readPending();
  });
  return complete;
}

void TelephonyLink::deliverQueued() {
  while (!queued_.isEmpty()) {
    // Taken off before the emit, so a slot that gets back here goes on with the next event. EVENT,
    // OnEventCID, a, b is emitted as OnEventCID with the arguments a and b.
    const QStringList e = queued_.takeFirst();
    if (e.size() < 2 || e[1].isEmpty()) {
      ++ignored_;
      qWarning() << "telephony: event without a name";
      continue;
    }
    emit event(e[1], e.mid(2));
  }
}

void TelephonyLink::readPending() {
  QByteArray line;
  // Tested anew for each line, because a slot reached through handleLine() may start a call or
  // close the link.
  while (!inCall_ && socket_ && socket_->canReadLine()) {
    line = socket_->readLine(kMaxLineBytes + 2);
    if (!line.endsWith('\n')) {
      tooLong_ = true;
      ++ignored_;
      qWarning().noquote() << "telephony: a line of more than" << kMaxLineBytes << "bytes from" << gateway_;
      close();
      // close() has detached the socket's signals, so this has to be emitted by hand.
      emit disconnected();
      return;
    }
    line.chop(1);
    if (line.endsWith('\r')) line.chop(1);
    handleLine(line);
  }
  if (!inCall_ && lineTooLong()) emit disconnected();
}

void TelephonyLink::handleLine(const QByteArray& line) {
  QStringList fields;
  if (line.isEmpty()) return;
  if (!Telephony::DecodeLine(line, &fields)) return ignore(line, "malformed line");
  if (fields.value(0) != QLatin1String("EVENT")) return ignore(line, "unexpected line");
  // Goes through the queue so that events kept from a call are emitted before this one.
  queued_.append(fields);
  deliverQueued();
}
