#include "FakeGateway.h"

#include <QHash>
#include <QMetaObject>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>

#include "platform/telephony/TelephonyLink.h"

class FakeGatewayServer : public QTcpServer {
 public:
  mutable QMutex mutex;
  QList<FakeGateway::Request> requests;
  QHash<QString, QList<QStringList>> script;
  QList<QTcpSocket*> sockets;
  int made = 0;

  FakeGatewayServer() {
    connect(this, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = nextPendingConnection()) {
        int number;
        {
          QMutexLocker lock(&mutex);
          number = ++made;
          sockets.append(s);
        }
        connect(s, &QTcpSocket::readyRead, s, [this, s, number] { Serve(s, number); });
        connect(s, &QTcpSocket::disconnected, s, [this, s] {
          QMutexLocker lock(&mutex);
          sockets.removeAll(s);
          s->deleteLater();
        });
      }
    });
  }

  void Serve(QTcpSocket* s, int number) {
    while (s->canReadLine()) {
      QByteArray line = s->readLine();
      line.chop(1);
      QStringList fields;
      Telephony::DecodeLine(line, &fields);
      QStringList reply;
      {
        QMutexLocker lock(&mutex);
        requests.append({number, fields});
        QList<QStringList>& turns = script[fields.value(0)];
        if (turns.isEmpty()) {
          reply = {fields.value(0) + QStringLiteral("\t1")};
        } else {
          reply = turns.size() > 1 ? turns.takeFirst() : turns.first();
        }
      }
      for (const QString& r : reply) s->write(r.toUtf8() + '\n');
      s->flush();
    }
  }
};

FakeGateway::FakeGateway() {
  server_ = new FakeGatewayServer;
  server_->listen(QHostAddress::LocalHost, 0);
  server_->moveToThread(&thread_);
  thread_.start();
}

FakeGateway::~FakeGateway() {
  QMetaObject::invokeMethod(
      server_, [this] { delete server_; }, Qt::BlockingQueuedConnection);
  thread_.quit();
  thread_.wait();
}

QString FakeGateway::address() const { return QStringLiteral("127.0.0.1:%1").arg(server_->serverPort()); }

void FakeGateway::answer(const QString& op, const QList<QStringList>& lineSets) {
  QMutexLocker lock(&server_->mutex);
  server_->script[op] = lineSets;
}

void FakeGateway::push(const QStringList& lines, int connection) {
  QMetaObject::invokeMethod(
      server_,
      [this, lines, connection] {
        QList<QTcpSocket*> targets;
        {
          QMutexLocker lock(&server_->mutex);
          targets = server_->sockets;
        }
        for (int i = 0; i < targets.size(); ++i) {
          if (connection > 0 && i != connection - 1) continue;
          for (const QString& l : lines) targets[i]->write(l.toUtf8() + '\n');
          targets[i]->flush();
        }
      },
      Qt::BlockingQueuedConnection);
}

void FakeGateway::hangUp() {
  QMetaObject::invokeMethod(
      server_,
      [this] {
        QList<QTcpSocket*> targets;
        {
          QMutexLocker lock(&server_->mutex);
          targets = server_->sockets;
        }
        for (QTcpSocket* s : targets) s->disconnectFromHost();
      },
      Qt::BlockingQueuedConnection);
}

QList<FakeGateway::Request> FakeGateway::requests() const {
  QMutexLocker lock(&server_->mutex);
  return server_->requests;
}

QList<QStringList> FakeGateway::requestsNamed(const QString& op) const {
  QList<QStringList> out;
  for (const Request& r : requests())
    if (r.fields.value(0) == op) out.append(r.fields);
  return out;
}

int FakeGateway::connections() const {
  QMutexLocker lock(&server_->mutex);
  return server_->made;
}
