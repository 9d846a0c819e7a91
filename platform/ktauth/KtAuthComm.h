// Our own client of the cash-receipt approval server, in place of the
// operator's library: the same nine entry points, arguments, answer buffers
// and status values, so that the approval window calls it as it would the
// library. Texts are CP949 bytes (the caller converts).
//
// Every Set... call is remembered; a request opens one TCP connection to the
// server named by SetServerA, sends each remembered call since the previous
// request as one line (its name, then its arguments, tab-separated, LF) and
// then the request line (name, then the arguments after the buffer), and
// reads one line back:
//   "OK" TAB <the answer buffer's bytes>      status 0, buffer filled
//   "STATUS" TAB <negative status>           that status
// No connection gives -1 ("송신에러"), no answer within the time-out (15 s
// for the whole exchange, however slowly the server trickles) -2
// ("시간초과"), an answer of another form -3 ("전문생성오류"): a line the
// server closed before its end, a line over kAnswerLineLimit bytes. A server
// that never was named gives -1 without any connection.
//
// A status other than 0 does not say that the server did nothing: once the
// request has gone out (RequestWentOut), a lost, late or garbled answer
// leaves the server's work unknown, and the operator library this client
// stands in for does not cancel such a request by itself. The caller
// cancels it over the network (CaUserCancelRequest with the moment of the
// request) before it asks for the same again. The server answers a network
// cancel "0000" whenever the transaction of that moment is not in force
// once it is done (cancelled now, cancelled before, or never received),
// and a cancel of an approval number that a cancel of its own already
// cancelled with "0000" and that cancel's number, so either can be sent
// again until it is answered.
//
// SetLogFileA(1, path) writes one line per request to `path` (created
// owner-only): the moment, the request, its kind and amounts, the identity
// number with all but its last four digits masked, and the status.
//
// One object per window; not thread-safe.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>

namespace ktauth {

inline constexpr int kAnswerSize = 53;    // CaUserRequest, CaUserCancelRequest
inline constexpr int kMerchantSize = 44;  // CaAuthOpenRequestA

inline constexpr int kSendError = -1;
inline constexpr int kTimeOut = -2;
inline constexpr int kMalformed = -3;
inline constexpr int kEncryption = -4;
inline constexpr int kAutoCancel = -5;

// The longest answer line read; a longer one is no answer.
inline constexpr int kAnswerLineLimit = 4096;

// The status of one complete answer line (without its LF): 0 with `out`
// (`size` bytes) filled from an "OK" line, the status of a "STATUS" line,
// or kMalformed.
int ReadAnswerLine(QByteArray line, char* out, int size);

// The 13 arguments of a request after its output buffer.
struct RequestArgs {
  int a2 = 1;
  int supply = 0;
  int vat = 0;
  int a5 = 0;
  int use = 0;   // 0 individual, 1 business
  int kind = 0;  // 0 approval, 1 cancel of an approved receipt
  QByteArray identity;
  int a9 = 1;
  QByteArray moment;      // "YYYYMMDDHHMMSS"
  QByteArray approvalNo;  // cancel only
  QByteArray date;        // cancel only, "YYYYMMDD"
  QByteArray reason;      // cancel only
};

class KtAuthComm {
 public:
  KtAuthComm() = default;

  void SetServerA(const QByteArray& address, int port);
  void SetLogFileA(int mode, const QString& path);
  void SetEncrypt(const QByteArray& flag);
  void SetBussinessCode(const QByteArray& code);
  void SetCorpNum(const QByteArray& code);
  void SetJumCode(const QByteArray& code);
  // `out` holds kAnswerSize bytes; filled only when 0 is returned.
  int CaUserRequest(char* out, const RequestArgs& args);
  int CaUserCancelRequest(char* out, const RequestArgs& args);
  // `out` holds kMerchantSize bytes.
  int CaAuthOpenRequestA(char* out);

  // Whether the last request went out whole to the server (so that it may
  // have acted on it, whatever the status says).
  bool RequestWentOut() const { return wentOut_; }

  // Tests: the time-out of one exchange in milliseconds (15,000).
  void SetTimeoutForTesting(int ms) { timeoutMs_ = ms; }
  // While `flag` is set, an exchange in hand ends within a fifth of a
  // second as timed out (-2), to be network-cancelled like any unanswered
  // request, and no further request goes out (-1, nothing sent); null: not
  // cancellable.
  void SetCancelFlag(const std::atomic_bool* flag) { cancel_ = flag; }

 private:
  void Remember(const char* name, const QList<QByteArray>& args);
  int Exchange(const QByteArray& requestLine, char* out, int size);
  void Log(const char* request, const RequestArgs* args, int status);

  QByteArray host_;
  int port_ = 0;
  QString logPath_;
  QList<QByteArray> pending_;
  int timeoutMs_ = 15000;
  const std::atomic_bool* cancel_ = nullptr;
  bool wentOut_ = false;
};

}  // namespace ktauth
