// The network layer's common types: where an outside peer lives and what a
// request to it came to.
//
// Every request of the layer (HttpClient, FtpClient, SmtpClient) is made
// for one Peer and answers with a Result: ok only when the peer accepted
// what was sent (an HTTP status 2xx, the SMTP server's final 250, an FTP
// file of the sent size), otherwise one Korean sentence naming the peer.
// A peer without an address (or with a malformed one) is never contacted;
// its Result says where the address is to be set.
//
// Plain values; copy freely.
#pragma once

#include <QString>

#include <atomic>

namespace net {

// What an answer may be at most, by what it can be: a status line or a code
// (text-message services, approvals), a SOAP answer (the service description
// included), a web page.
inline constexpr qint64 kLineAnswer = 64 * 1024;
inline constexpr qint64 kSoapAnswer = 4 * 1024 * 1024;
inline constexpr qint64 kPageAnswer = 2 * 1024 * 1024;
// The grace of the overall deadline beyond the read time-out, and the pace
// an upload is allowed on top of that (a second per that many bytes sent).
inline constexpr int kDeadlineGraceSeconds = 5;
inline constexpr qint64 kUploadBytesPerSecond = 16 * 1024;

struct Peer {
  // How messages name the peer, e.g. "백업서버"; ends with a Korean word.
  QString name;
  // Host name or address; empty means "not set up": nothing is sent.
  QString host;
  // 0: the protocol's port (80, 21, 25).
  int port = 0;
  QString user;
  QString password;
  // FTP data connections: passive (the client connects) or active (the
  // server connects back).
  bool passive = true;
  // Time-outs in seconds: establishing the connection, and waiting for the
  // peer (an answer, or any progress of a transfer).
  int connectSeconds = 15;
  int readSeconds = 50;
  // The overall deadline of one request once connected, besides the two
  // time-outs above, so that a peer trickling a byte now and then cannot
  // hold it: 0 means the read time-out plus kDeadlineGraceSeconds (plus a
  // second per kUploadBytesPerSecond of an upload).
  int totalSeconds = 0;
  // Where the address is set, named in the message on an empty address,
  // e.g. "/opt/vornik/LOG/SLSERVICE.INI [BACKUP] FTPHOST".
  QString setting;
};

struct Result {
  bool ok = false;
  // One Korean sentence naming the peer; empty when ok.
  QString message;
  // The peer's last reply code (HTTP status, FTP or SMTP reply); 0 when
  // the peer gave none.
  int code = 0;
  // The request was given up because its wait was cancelled (see
  // CancelRequests).
  bool cancelled = false;
  // The request reached the peer and no answer settled it: the connection
  // was lost or the wait ran out (or was cancelled) after the request went
  // out, the peer failed inside (HTTP 5xx), or what came back was no
  // answer. The peer may have done what was asked: the caller records the
  // outcome as unknown (never as failed) and finds out before it sends the
  // same again. False for a request that never went out and for a refusal
  // the peer answered (HTTP 4xx, an SMTP or FTP refusal).
  bool unknown = false;

  explicit operator bool() const { return ok; }
};

// While `flag` is set, every request of this thread ends within a second
// as cancelled (Result::cancelled, its message saying so; a request that
// had gone out is unknown as well), and no further one starts. Null: requests
// of this thread are not cancellable. The flag must outlive its use;
// WaitCall (library/ui/WaitCall.h) sets it for the work it runs.
void CancelRequests(const std::atomic_bool* flag);
// The flag of this thread (null when none).
const std::atomic_bool* CancelFlag();


// The result for a peer without an address, or with one that is not a plain
// host name or IPv4 address (letters, digits, "-", "."); ok otherwise.
Result CheckAddress(const Peer& peer);

// `word` followed by the particle that fits its last Korean syllable:
// `withFinal` after a closing consonant, `withoutFinal` otherwise ("이"/
// "가", "을"/"를", "과"/"와", "으로"/"로" — "로" also after ㄹ).
QString WithParticle(const QString& word, const QString& withFinal, const QString& withoutFinal);

}  // namespace net
