// A cash-receipt approval server on 127.0.0.1 for tests, speaking the
// line protocol of platform/ktauth/KtAuthComm.h: each connection's lines up
// to the request line (a name beginning with "Ca") are kept, split at tabs,
// and `answer` gives the line sent back (without LF; an empty answer keeps
// the connection silent until the client hangs up). Hostile answers:
// kUnended + bytes sends them without the LF and closes; kTrickle + bytes
// sends them a byte every 100 ms, round and round, and kFlood + bytes
// sends them over and over as fast as they are taken, both until the
// client hangs up. Runs on a thread of its own; forked children of the
// test reach it too.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>

#include "library/text/Cp949.h"
#include "library/text/TextFill.h"

// One request as the server received it: every line, split at tabs.
using Request = QList<QList<QByteArray>>;

inline const QByteArray kUnended = "\x01UNENDED";
inline const QByteArray kTrickle = "\x01TRICKLE";
inline const QByteArray kFlood = "\x01FLOOD";

// An approval server on 127.0.0.1: each connection's lines up to the
// request line (a name beginning with "Ca") are kept, and `answer` gives the
// line sent back (without LF; an empty answer keeps the connection silent
// until the client gives up).
class FakeApprovalServer {
 public:
  using Answer = std::function<QByteArray(const Request&)>;

  explicit FakeApprovalServer(Answer answer) : answer_(std::move(answer)) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd_, 16);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  ~FakeApprovalServer() {
    stop_ = true;
    thread_.join();
    close(fd_);
  }
  int port() const { return port_; }
  QList<Request> requests() const {
    QMutexLocker lock(&mutex_);
    return requests_;
  }

 private:
  void Run() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 50) != 1) continue;
      const int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      QByteArray data;
      Request request;
      bool done = false;
      while (!done && !stop_) {
        pollfd q{c, POLLIN, 0};
        if (poll(&q, 1, 50) != 1) continue;
        char buffer[1024];
        const ssize_t n = recv(c, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        data.append(buffer, int(n));
        int lf;
        while ((lf = data.indexOf('\n')) >= 0) {
          const QByteArray line = data.left(lf);
          data.remove(0, lf + 1);
          request.append(line.split('\t'));
          if (line.startsWith("Ca")) done = true;
        }
      }
      {
        QMutexLocker lock(&mutex_);
        requests_.append(request);
      }
      const QByteArray reply = done ? answer_(request) : QByteArray();
      if (reply.isEmpty()) {
        while (!stop_) {  // silent: hold the line until the client hangs up
          pollfd q{c, POLLIN, 0};
          char b;
          if (poll(&q, 1, 50) == 1 && recv(c, &b, 1, 0) <= 0) break;
        }
      } else if (reply.startsWith(kUnended)) {
        const QByteArray bytes = reply.mid(kUnended.size());
        send(c, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL);
      } else if (reply.startsWith(kTrickle) || reply.startsWith(kFlood)) {
        const bool trickle = reply.startsWith(kTrickle);
        QByteArray bytes = reply.mid(trickle ? kTrickle.size() : kFlood.size());
        if (!trickle) bytes = bytes.repeated(65536 / bytes.size() + 1);
        for (qsizetype i = 0; !stop_;) {
          const qsizetype n = trickle ? 1 : bytes.size();
          if (send(c, bytes.constData() + (trickle ? i % bytes.size() : 0), size_t(n), MSG_NOSIGNAL) <= 0) break;
          i += n;
          if (trickle) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
      } else {
        send(c, reply.constData(), size_t(reply.size()), MSG_NOSIGNAL);
        send(c, "\n", 1, MSG_NOSIGNAL);
      }
      close(c);
    }
  }

  Answer answer_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  mutable QMutex mutex_;
  QList<Request> requests_;
};

// The 53-byte answer of an approval: number, 20 unread bytes, code, message.
inline QByteArray Approved(const char* number, const char* code = "0000", const char* message = "정상승인") {
  return "OK\t" + Cp949::Encode(xPadRight(QLatin1String(number), 9) + xSpaces(20) + QLatin1String(code) +
                                xPadRight(QString::fromUtf8(message), 20));
}

inline QList<QByteArray> Names(const Request& r) {
  QList<QByteArray> out;
  for (const auto& line : r) out << line.value(0);
  return out;
}


