// Mail through an SMTP server, one message per send.
//
// Each send opens its own connection: greeting, EHLO with this PC's name
// (HELO when the server knows no EHLO), AUTH LOGIN with the peer's user and
// password when a user is set and the server offers LOGIN (otherwise no
// login), MAIL FROM (the null sender "<>" when the message has no sender
// address), one RCPT TO per recipient, DATA. The
// connection is plain (no TLS). A send counts as done only when the server
// answered the message's end with 250; a refused sender or recipient, a
// refused login or message is a failure whose message names the server and
// what it refused; a message that went out whole without the server's
// answer to it is unknown (Result::unknown), not refused. Synchronous on
// the calling thread.
//
//   net::SmtpClient smtp(peer);
//   net::MailMessage m{{QString(), addr}, subject, htmlBody};   // text/html; charset=euc-kr
//   for (const auto& to : recipients) { net::Result r = smtp.send(m, to); ... }
//
// One object per thread.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include "library/net/Peer.h"

namespace net {

struct MailAddress {
  QString name;     // display name; may be empty
  QString address;  // "someone@example.com"
};

struct MailMessage {
  MailAddress from;
  QString subject;
  QString body;
  QByteArray contentType = "text/html";
  // The charset label of the body and headers: "euc-kr" (and "cp949",
  // "ks_c_5601-1987") send CP949 bytes, "utf-8" sends UTF-8.
  QByteArray charset = "euc-kr";
};

class SmtpClient {
 public:
  explicit SmtpClient(Peer peer);

  Result send(const MailMessage& message, const MailAddress& to);
  // One message to several recipients over one connection; a refused
  // recipient fails the whole send.
  Result send(const MailMessage& message, const QList<MailAddress>& to);

 private:
  // One connection; `login` false sends without AUTH. *noLogin: the server
  // offers AUTH without the LOGIN method.
  Result attempt(const MailMessage& message, const QList<MailAddress>& to, bool login, bool* noLogin);

  Peer peer_;
};

// The message as it goes after DATA: Date, From (left out when the sender
// has no address), To (the recipients separated by ", "), Subject (non-ASCII
// names and subjects as RFC 2047 base64 words), MIME-Version, Content-Type
// with the charset, and the body in base64, lines ending CR LF. Line breaks
// in names, addresses and the subject are dropped, so no value can start a
// header of its own.
QByteArray ComposeMail(const MailMessage& message, const MailAddress& to, const QDateTime& date);
QByteArray ComposeMail(const MailMessage& message, const QList<MailAddress>& to, const QDateTime& date);

// The text without CR and LF, trimmed: how a header value or an envelope
// address is sent.
QString OneLine(const QString& text);

}  // namespace net
