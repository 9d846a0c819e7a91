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
#include "tests/support/NetPeers.h"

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
    for (std::thread& t : late_) t.join();
    close(fd_);
  }
  int port() const { return port_; }
  QList<Request> requests() const {
    QMutexLocker lock(&mutex_);
    return requests_;
  }
  // The next `times` requests whose request line `which` picks (null: any)
  // get `fault` once `answer` has done their work: no answer (the
  // connection closed, or held silent), the answer after lateMs, a web page,
  // the server's own error status (-2), or the answer twice.
  void misbehave(test_peers::PeerFault fault, std::function<bool(const QList<QByteArray>&)> which = {},
                 int times = 1) {
    QMutexLocker lock(&mutex_);
    faults_.append({fault, std::move(which), times});
  }
  int lateMs = 1500;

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
      test_peers::PeerFault fault = test_peers::PeerFault::None;
      {
        QMutexLocker lock(&mutex_);
        requests_.append(request);
        for (auto& f : faults_) {
          if (!done || f.times == 0 || (f.which && !f.which(request.back()))) continue;
          if (f.times > 0) --f.times;
          fault = f.fault;
          break;
        }
      }
      QByteArray reply = done ? answer_(request) : QByteArray();  // the work is done, whatever follows
      using test_peers::PeerFault;
      if (fault == PeerFault::AnswerLate) {
        // On a thread of its own, so that the next request is served meanwhile.
        late_.emplace_back([this, c, reply] {
          for (int waited = 0; waited < lateMs && !stop_; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
          send(c, (reply + '\n').constData(), size_t(reply.size() + 1), MSG_NOSIGNAL);
          close(c);
        });
        continue;
      }
      if (fault == PeerFault::ReadAndClose) reply = kUnended;
      if (fault == PeerFault::NeverAnswer) reply.clear();
      if (fault == PeerFault::Garbage) reply = Cp949::Encode(QStringLiteral("<html><body>서비스 점검중입니다</body></html>"));
      if (fault == PeerFault::Status500) reply = "STATUS\t-2";
      if (fault == PeerFault::SuccessTwice) reply = reply + '\n' + reply;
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
  struct Fault {
    test_peers::PeerFault fault;
    std::function<bool(const QList<QByteArray>&)> which;
    int times;
  };
  QList<Fault> faults_;
  std::vector<std::thread> late_;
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

// The operator's side of the approvals, as a FakeApprovalServer answer: an
// approval (CaUserRequest kind 0) is in force under a number of its own
// until the cancel of that number (kind 1, answered with the cancel's
// number, and again with the same number when asked again) or the network
// cancel of its moment (CaUserCancelRequest, answered "0000" whether or not
// anything was in force).
class ApprovalOperator {
 public:
  struct Transaction {
    QByteArray moment, identity, number, cancelNumber;
    int supply = 0;
    bool inForce = true;
  };

  QByteArray operator()(const Request& r) {
    QMutexLocker lock(&mutex_);
    const QList<QByteArray> line = r.back();
    const QByteArray name = line.value(0);
    const int supply = line.value(2).toInt();
    const QByteArray kind = line.value(6), identity = line.value(7), moment = line.value(9);
    if (name == "CaUserCancelRequest") {
      for (Transaction& t : transactions_)
        if (t.moment == moment && t.identity == identity && t.supply == supply) t.inForce = false;
      return Approved("", "0000", "망취소");
    }
    if (kind == "1") {
      for (Transaction& t : transactions_) {
        if (t.number != line.value(10).trimmed()) continue;
        if (t.inForce) {
          t.inForce = false;
          t.cancelNumber = QByteArray::number(++cancels_).prepend("C0000000").right(9);
        }
        return Approved(t.cancelNumber.constData(), "0000", "취소승인");
      }
      return Approved("", "7001", "원거래없음");
    }
    Transaction t;
    t.moment = moment;
    t.identity = identity;
    t.supply = supply;
    t.number = QByteArray::number(++approvals_).prepend("A0000000").right(9);
    transactions_.append(t);
    return Approved(t.number.constData());
  }

  // The approvals of `identity` (digits) still in force.
  QList<Transaction> inForce(const QByteArray& identity) const {
    QMutexLocker lock(&mutex_);
    QList<Transaction> out;
    for (const Transaction& t : transactions_)
      if (t.inForce && t.identity == identity) out << t;
    return out;
  }
  int cancels() const {
    QMutexLocker lock(&mutex_);
    return cancels_;
  }

 private:
  mutable QMutex mutex_;
  QList<Transaction> transactions_;
  int approvals_ = 0;
  int cancels_ = 0;
};
