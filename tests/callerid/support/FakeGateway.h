// A telephony gateway on 127.0.0.1 for the tests, in a thread of its own (the
// controls wait for their answers on the test's thread). It keeps every
// request line (decoded fields, with the connection's number), answers each
// operation from a script (by default "<op>\t1"), and pushes lines or hangs
// up when the test says so.
#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

#include <memory>

class FakeGatewayServer;

class FakeGateway {
 public:
  FakeGateway();
  ~FakeGateway();

  QString address() const;  // "127.0.0.1:<port>"

  // The answer lines of the next requests named `op`, in turn (the last set
  // stays); each set is sent as it stands, LF added to every line.
  void answer(const QString& op, const QList<QStringList>& lineSets);
  // Sends raw lines (LF added) over every open connection, or over the
  // connection `connection` (1 = the first made).
  void push(const QStringList& lines, int connection = 0);
  void hangUp();

  // How the gateway goes on after a request named `op` (set by talk()):
  //   kEndlessEvents   answers nothing, sends an event line every 20 ms
  //   kEndlessRows     answers, then sends an entry line every 20 ms and
  //                    never the closing empty line
  //   kFlood           sends 64 KB without a line end every 5 ms (at most
  //                    512 MB)
  //   kTrickle         sends one byte of a line that never ends every 100 ms
  //   kAnswerThenFlood answers "<op>\t0", then floods as kFlood
  // until the connection closes.
  enum class Talk { kEndlessEvents, kEndlessRows, kFlood, kTrickle, kAnswerThenFlood };
  void talk(const QString& op, Talk mode);
  // Bytes sent by the talking modes so far.
  qint64 talked() const;

  struct Request {
    int connection;
    QStringList fields;
  };
  QList<Request> requests() const;
  QList<QStringList> requestsNamed(const QString& op) const;
  int connections() const;

 private:
  QThread thread_;
  FakeGatewayServer* server_ = nullptr;
};
