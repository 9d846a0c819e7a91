#include "platform/telephony/TelephonyLink.h"

#include <QDeadlineTimer>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QTimer>
#include <QtDebug>

namespace Telephony {

QByteArray EncodeLine(const QStringList& fields) {
  QByteArray out;
  for (qsizetype i = 0; i < fields.size(); ++i) {
    if (i > 0) out += '\t';
    for (const char c : fields[i].toUtf8()) {
      switch (c) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\\': out += "\\\\"; break;
        default: out += c;
      }
    }
  }
  return out;
}

bool DecodeLine(const QByteArray& line, QStringList* fields) {
  fields->clear();
  QByteArray field;
  QList<QByteArray> raw;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\t') {
      raw.append(field);
      field.clear();
    } else if (c == '\\') {
      if (++i >= line.size()) return false;
      switch (line[i]) {
        case 't': field += '\t'; break;
        case 'n': field += '\n'; break;
        case '\\': field += '\\'; break;
        default: return false;
      }
    } else {
      field += c;
    }
  }
  raw.append(field);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  for (const QByteArray& f : raw) {
    const QString text = utf8.decode(f);
    if (utf8.hasError()) return false;
    fields->append(text);
  }
  return true;
}

}  // namespace Telephony

TelephonyLink::TelephonyLink(QObject* parent) : QObject(parent) {}

TelephonyLink::~TelephonyLink() { close(); }

bool TelephonyLink::open(const QString& gateway, QString* status) {
  if (isOpen()) return true;
  const QString text = gateway.trimmed();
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
  close();
  socket_ = new QTcpSocket(this);
  socket_->connectToHost(text.left(colon), static_cast<quint16>(port));
  if (!socket_->waitForConnected(timeoutMs)) {
    if (status) *status = QStringLiteral("전화 중계서버(%1)에 연결할 수 없습니다.").arg(text);
    close();
    return false;
  }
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
  if (!socket_) return;
  QTcpSocket* s = socket_;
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

bool TelephonyLink::nextLine(QByteArray* line, int waitMs) {
  QDeadlineTimer deadline(waitMs);
  while (socket_) {
    if (socket_->canReadLine()) {
      *line = socket_->readLine();
      line->chop(1);
      if (line->endsWith('\r')) line->chop(1);
      return true;
    }
    if (socket_->state() != QAbstractSocket::ConnectedState || deadline.hasExpired()) return false;
    socket_->waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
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
  inCall_ = true;
  socket_->write(Telephony::EncodeLine(request) + '\n');
  socket_->flush();
  bool answered = false;
  QByteArray line;
  while (!answered && nextLine(&line, timeoutMs)) {
    QStringList fields;
    if (!Telephony::DecodeLine(line, &fields)) {
      ignore(line, "malformed line");
      continue;
    }
    if (fields.value(0) == QLatin1String("EVENT")) {
      queued_.append(fields);
      continue;
    }
    if (fields.value(0) != request.value(0)) {
      ignore(line, "unexpected answer");
      continue;
    }
    *answer = fields.mid(1);
    answered = true;
  }
  bool complete = answered;
  while (complete && rows) {
    if (!nextLine(&line, timeoutMs)) {
      complete = false;
      break;
    }
    if (line.isEmpty()) break;
    QStringList fields;
    if (!Telephony::DecodeLine(line, &fields)) {
      ignore(line, "malformed entry");
      continue;
    }
    rows->append(fields);
  }
  inCall_ = false;
  if (!complete && status) {
    *status = socket_ && socket_->state() == QAbstractSocket::ConnectedState
                  ? QStringLiteral("전화 중계서버가 응답하지 않습니다.")
                  : QStringLiteral("전화 중계서버와의 연결이 끊어졌습니다.");
  }
  // Lines that came with the answer, and the events met on the way.
  QTimer::singleShot(0, this, [this] {
    deliverQueued();
    readPending();
  });
  return complete;
}

void TelephonyLink::deliverQueued() {
  while (!queued_.isEmpty()) {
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
  while (!inCall_ && socket_ && socket_->canReadLine()) {
    line = socket_->readLine();
    line.chop(1);
    if (line.endsWith('\r')) line.chop(1);
    handleLine(line);
  }
}

void TelephonyLink::handleLine(const QByteArray& line) {
  QStringList fields;
  if (line.isEmpty()) return;
  if (!Telephony::DecodeLine(line, &fields)) return ignore(line, "malformed line");
  if (fields.value(0) != QLatin1String("EVENT")) return ignore(line, "unexpected line");
  queued_.append(fields);
  deliverQueued();
}
