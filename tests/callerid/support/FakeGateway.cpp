/*
 * Plays a telephony gateway for tests: a TCP server on the loopback address, living in its own
 * thread, that notes each request line and answers from a script. A test sets answers and reads
 * the notes from its own thread under the server's mutex, while work on the sockets is queued to
 * the server's thread. An operation can instead be set to talk without end, to try a reader's
 * limits.
 */
#include "FakeGateway.h"

#include <QHash>
#include <QMetaObject>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "platform/telephony/TelephonyLink.h"

class FakeGatewayServer : public QTcpServer {
 public:
  // Guards the members below, which the test's thread and the server's thread share.
  mutable QMutex mutex;
  QList<FakeGateway::Request> requests;
  QHash<QString, QList<QStringList>> script;
  QList<QTcpSocket*> sockets;
  QHash<QString, FakeGateway::Talk> talks;
  qint64 talked = 0;
  int made = 0;

  // Keeps talking on `s` in `mode` until it closes.
  void Talk(QTcpSocket* s, const QString& op, FakeGateway::Talk mode) {
    // A child of the socket, so the timer goes when the connection does.
    auto* timer = new QTimer(s);
    int interval = 20;
    QByteArray piece;
    switch (mode) {
      case FakeGateway::Talk::kEndlessEvents: piece = "EVENT\tOnEventConnect\t0\n"; break;
      case FakeGateway::Talk::kEndlessRows:
        s->write(op.toUtf8() + "\t1\n");
        piece = "0212345678\t0701112222\t2026-03-05 09:58:00\t11\n";
        break;
      // No line end is ever sent, so the reader's unfinished line keeps growing; the trickle below
      // does the same one byte at a time.
      case FakeGateway::Talk::kFlood: piece = QByteArray(64 * 1024, 'x'); interval = 5; break;
      case FakeGateway::Talk::kTrickle: piece = "7"; interval = 100; break;
      case FakeGateway::Talk::kAnswerThenFlood:
        s->write(op.toUtf8() + "\t0\n");
        s->flush();
        piece = QByteArray(64 * 1024, 'x');
        interval = 5;
        break;
    }
    connect(timer, &QTimer::timeout, s, [this, s, piece, timer] {
      // Stops once more than 512 MiB has been sent in all, so that a reader that never hangs up
      // cannot keep this going for ever.
      if (s->state() != QAbstractSocket::ConnectedState || talked > (qint64(512) << 20)) return timer->stop();
      // With over 4 MiB still unsent this tick is skipped, which bounds the memory used here.
      if (s->bytesToWrite() > (4 << 20)) return;  // the reader is not keeping up
      s->write(piece);
      QMutexLocker lock(&mutex);
      talked += piece.size();
    });
    timer->start(interval);
  }

  // The connections go before the members their handlers use.
  ~FakeGatewayServer() override {
    // Left to the base class, the sockets would outlive the mutex and the list that their
    // disconnected handler uses; cutting the signals first keeps that handler from running during
    // the delete.
    for (QTcpSocket* s : findChildren<QTcpSocket*>()) {
      s->disconnect();
      delete s;
    }
  }

  FakeGatewayServer() {
    connect(this, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = nextPendingConnection()) {
        int number;
        {
          QMutexLocker lock(&mutex);
          // Numbers start at 1 and are not used again after a connection closes.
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
    // Takes whole lines only; a part of a line waits for the next readyRead.
    while (s->canReadLine()) {
      QByteArray line = s->readLine();
      line.chop(1);
      QStringList fields;
      Telephony::DecodeLine(line, &fields);
      QStringList reply;
      bool talking = false;
      FakeGateway::Talk mode{};
      {
        // Held just for the notes and the look-up, not while writing to the socket.
        QMutexLocker lock(&mutex);
        requests.append({number, fields});
        talking = talks.contains(fields.value(0));
        mode = talks.value(fields.value(0));
        QList<QStringList>& turns = script[fields.value(0)];
        if (turns.isEmpty()) {
          reply = {fields.value(0) + QStringLiteral("\t1")};
        } else {
          // Sets are used in turn and the last one repeats: with A and B scripted, the answers are
          // A, B, B and so on. An operation without a script gets its name and 1.
          reply = turns.size() > 1 ? turns.takeFirst() : turns.first();
        }
      }
      if (talking) {
        Talk(s, fields.value(0), mode);
        continue;
      }
      for (const QString& r : reply) s->write(r.toUtf8() + '\n');
      s->flush();
    }
  }
};

FakeGateway::FakeGateway() {
  server_ = new FakeGatewayServer;
  // Port 0 lets the system choose a free port, which address() then reports.
  server_->listen(QHostAddress::LocalHost, 0);
  server_->moveToThread(&thread_);
  thread_.start();
}

FakeGateway::~FakeGateway() {
  // The server and its sockets must be deleted in their own thread, and its event loop must still
  // be running to do it, so this comes before quit().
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

// A connection of 0 or less means all. Otherwise it is the place, from 1, among the sockets still
// open, so it can differ from the number noted with a request once an earlier one has closed.
void FakeGateway::push(const QStringList& lines, int connection) {
  // Waits until the lines have been handed to the sockets; called from the server's own thread, it
  // would deadlock.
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
          // Works on a copy with the lock let go, because closing a socket can run the
          // disconnected handler, which takes the same mutex and changes the list.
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
  // Counts each connection ever accepted, closed ones included.
  return server_->made;
}

void FakeGateway::talk(const QString& op, Talk mode) {
  // Takes effect at the next request for this operation and goes before any scripted answer.
  QMutexLocker lock(&server_->mutex);
  server_->talks.insert(op, mode);
}

qint64 FakeGateway::talked() const {
  QMutexLocker lock(&server_->mutex);
  return server_->talked;
}
