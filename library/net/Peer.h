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

namespace net {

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

  explicit operator bool() const { return ok; }
};

// The result for a peer without an address, or with one that is not a plain
// host name or IPv4 address (letters, digits, "-", "."); ok otherwise.
Result CheckAddress(const Peer& peer);

// `word` followed by the particle that fits its last Korean syllable:
// `withFinal` after a closing consonant, `withoutFinal` otherwise ("이"/
// "가", "을"/"를", "과"/"와", "으로"/"로" — "로" also after ㄹ).
QString WithParticle(const QString& word, const QString& withFinal, const QString& withoutFinal);

}  // namespace net
