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
// call() waits for its answer: at most timeoutMs for each line and at most
// twice that for the whole answer, however the gateway talks meanwhile;
// events that arrive meanwhile are delivered after it returns, in order
// (at most kMaxQueued; more are dropped). A line longer than kMaxLineBytes,
// or a list answer over kMaxRows or kMaxAnswerBytes, ends the call (a line
// that long closes the link): the status names the gateway. While it
// waits (connecting, or for an answer) the thread's events run, except the
// user's input: windows repaint, serial ports and timers are served; a
// call made meanwhile on the same link fails at once. A line that cannot
// be decoded, an answer nobody waits for or a connection that closes is
// logged and never taken for an event.
//
// A link may live on a thread of its own instead (moved there with its
// control before it opens): it is then used from that thread only, its
// waits block that thread on the socket alone, and events are emitted on
// it. setAbort() names a flag that, once set, ends every wait within
// kAbortSliceMs and fails the open or call under way.
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>

#include "platform/telephony/TelephonyWire.h"

class QEventLoop;
class QTcpSocket;


class TelephonyLink : public QObject {
  Q_OBJECT
 public:
  explicit TelephonyLink(QObject* parent = nullptr);
  ~TelephonyLink() override;

  int timeoutMs = 5000;

  static constexpr qint64 kMaxLineBytes = 64 * 1024;
  static constexpr qint64 kMaxAnswerBytes = 4 * 1024 * 1024;
  static constexpr int kMaxRows = 10000;
  static constexpr int kMaxQueued = 1000;
  static constexpr int kAbortSliceMs = 100;

  void setAbort(const std::atomic_bool* flag) { abort_ = flag; }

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
  // The next line within the per-line time-out and `deadline`; false when
  // none came, the link closed or the line was too long (tooLong_).
  bool nextLine(QByteArray* line, const QDeadlineTimer& deadline);
  // Runs the thread's events but the user's input until the socket says
  // something or `waitMs` passed.
  void waitForSocket(int waitMs);
  bool aborted() const;
  // Closes the link on a gateway whose line has no end in sight.
  bool lineTooLong();
  void readPending();
  void handleLine(const QByteArray& line);
  void deliverQueued();
  void ignore(const QByteArray& line, const char* why);

  QTcpSocket* socket_ = nullptr;
  QString gateway_;
  bool inCall_ = false;
  bool tooLong_ = false;
  QEventLoop* waiting_ = nullptr;
  QList<QStringList> queued_;
  int ignored_ = 0;
  const std::atomic_bool* abort_ = nullptr;
};
