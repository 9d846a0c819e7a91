// The wire of our telephony controls: one TCP connection to a telephony
// gateway ("host:port") per control.
//
// Protocol: UTF-8 lines ending in LF, fields separated by tabs; a tab, LF
// or backslash inside a field is written \t, \n, \\. A request is the
// operation's name and its arguments; the answer repeats the name followed
// by the result. A list answer is followed by one line per entry and an
// empty line. The gateway pushes events as "EVENT", the event's name and
// its arguments.
//
// call() waits for its answer (at most timeoutMs); events that arrive
// meanwhile are delivered after it returns, in order. A line that cannot be
// decoded, an answer nobody waits for or a connection that closes is
// logged and never taken for an event. User-interface thread only.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QTcpSocket;

namespace Telephony {

// One line (without the LF) of the fields.
QByteArray EncodeLine(const QStringList& fields);
// The fields of one line (without the LF); false for a malformed escape or
// text that is not UTF-8.
bool DecodeLine(const QByteArray& line, QStringList* fields);

}  // namespace Telephony

class TelephonyLink : public QObject {
  Q_OBJECT
 public:
  explicit TelephonyLink(QObject* parent = nullptr);
  ~TelephonyLink() override;

  int timeoutMs = 5000;

  // Connects to `gateway` ("host:port"); false with a status text for the
  // user when none is set or it cannot be reached. An open link is kept.
  bool open(const QString& gateway, QString* status);
  void close();
  bool isOpen() const;

  // Sends `request` and waits for the answer of the same name: its fields
  // after the name go to *answer; with `rows` the entry lines up to the
  // empty line are read as well. False (with a status text) when the link
  // is closed, the gateway does not answer in time or hangs up.
  bool call(const QStringList& request, QStringList* answer, QList<QStringList>* rows = nullptr,
            QString* status = nullptr);

  // Lines thrown away as malformed or unexpected since the link was made.
  int ignoredLines() const { return ignored_; }

 signals:
  void event(const QString& name, const QStringList& arguments);
  void disconnected();

 private:
  bool nextLine(QByteArray* line, int waitMs);
  void readPending();
  void handleLine(const QByteArray& line);
  void deliverQueued();
  void ignore(const QByteArray& line, const char* why);

  QTcpSocket* socket_ = nullptr;
  bool inCall_ = false;
  QList<QStringList> queued_;
  int ignored_ = 0;
};
