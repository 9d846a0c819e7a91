/*
 * Builds a mail as one block of bytes and hands it to an SMTP server through libcurl. Sending
 * first refuses a bad address, an empty recipient list and text the charset cannot hold, then
 * makes one attempt with a login and, only if the server lacks the LOGIN method, a second without.
 * During an attempt two callbacks feed the message to curl and note the last command. How far the
 * message got and which command was last then decide the failure's wording and whether its outcome
 * is unknown.
 */
#include "library/net/SmtpClient.h"

#include <QLocale>
#include <QStringList>
#include <QSysInfo>
#include <cstdlib>
#include <cstring>

#include "library/net/Curl.h"
#include "library/net/FormBody.h"
#include "library/text/Cp949.h"

namespace net {

namespace {

// Accepts "UTF-8", "utf-8" and "utf8" alike; any other charset name makes EncodeText produce CP949
// bytes.
bool IsUtf8(const QByteArray& charset) { return charset.toLower().replace('-', "") == "utf8"; }

QByteArray EncodeText(const QString& text, const QByteArray& charset) {
  return IsUtf8(charset) ? text.toUtf8() : Cp949::Encode(text);
}

// A header word: as it is when plain ASCII, else "=?charset?B?...?=".
QByteArray HeaderWord(const QString& text, const QByteArray& charset) {
  // Control characters count as non-ASCII here, so a tab in a subject also leads to the base64
  // form.
  bool ascii = true;
  for (QChar c : text)
    if (c.unicode() >= 0x80 || c.unicode() < 0x20) ascii = false;
  if (ascii) return text.toLatin1();
  return "=?" + charset + "?B?" + EncodeText(text, charset).toBase64() + "?=";
}

QByteArray AddressHeader(const MailAddress& a, const QByteArray& charset) {
  const QByteArray address = '<' + OneLine(a.address).toUtf8() + '>';
  const QString name = OneLine(a.name);
  if (name.isEmpty()) return address;
  QByteArray word = HeaderWord(name, charset);
  // A plain name is quoted so that a comma or dot in it does not split the address list; inner
  // quotes are dropped because they would end the quoting early. An encoded word stays unquoted,
  // since mail readers do not decode it inside quotes.
  if (!word.startsWith("=?")) word = '"' + word.replace('"', "") + '"';
  return word + ' ' + address;
}

// The message and how much of it curl has fetched. attempt() reads `at` afterwards to tell whether
// the whole mail had been handed over.
struct Outgoing {
  QByteArray bytes;
  qsizetype at = 0;
};

// Called repeatedly by curl, each time copying at most what the buffer holds. Returning 0 once all
// is copied tells curl that the message is complete.
size_t ReadMessage(char* buffer, size_t size, size_t count, void* user) {
  auto* out = static_cast<Outgoing*>(user);
  const size_t n = std::min(size * count, static_cast<size_t>(out->bytes.size() - out->at));
  memcpy(buffer, out->bytes.constData() + out->at, n);
  out->at += static_cast<qsizetype>(n);
  return n;
}

// Keeps the verb of the last command sent, to tell what the server refused.
int LastCommand(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  if (type != CURLINFO_HEADER_OUT) return 0;
  // The data has no terminating zero, so its size must bound the copy; 16 bytes are ample for a
  // verb. "MAIL FROM:<a@b>" yields "MAIL", and trimming turns "DATA\r\n" into "DATA".
  QByteArray line(data, static_cast<qsizetype>(std::min<size_t>(size, 16)));
  const QByteArray verb = line.split(' ').value(0).trimmed().toUpper();
  // The QUIT (or RSET) after a refusal does not hide what was refused.
  if (verb != "QUIT" && verb != "RSET") *static_cast<QByteArray*>(user) = verb;
  return 0;
}

// The name this PC gives in EHLO: its host name as far as it is a valid
// domain name, else "localhost".
QByteArray ClientName() {
  QByteArray name;
  // Other characters are dropped rather than replaced: "MY_PC" becomes "MYPC".
  for (char c : QSysInfo::machineHostName().toLatin1())
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.') name += c;
  return name.isEmpty() ? QByteArray("localhost") : name;
}

}  // namespace

// Header values and envelope addresses pass through here because a line break inside one would
// begin a new header or command line.
QString OneLine(const QString& text) {
  QString line = text;
  line.remove(QLatin1Char('\r'));
  line.remove(QLatin1Char('\n'));
  return line.trimmed();
}

QByteArray ComposeMail(const MailMessage& m, const MailAddress& to, const QDateTime& date) {
  return ComposeMail(m, QList<MailAddress>{to}, date);
}

QByteArray ComposeMail(const MailMessage& m, const QList<MailAddress>& to, const QDateTime& date) {
  const QByteArray nl = "\r\n";
  QByteArray out;
  // Minutes from UTC, written below as hours times 100 plus minutes: 540 gives "+0900", -210 gives
  // "-0330". The C locale keeps day and month names English, as the mail date format demands.
  const int offset = date.offsetFromUtc() / 60;
  out += "Date: " + QLocale::c().toString(date, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1() +
         (offset < 0 ? '-' : '+') + QByteArray::number(std::abs(offset) / 60 * 100 + std::abs(offset) % 60).rightJustified(4, '0') + nl;
  if (!OneLine(m.from.address).isEmpty()) out += "From: " + AddressHeader(m.from, m.charset) + nl;
  QList<QByteArray> recipients;
  for (const MailAddress& a : to) recipients.append(AddressHeader(a, m.charset));
  out += "To: " + recipients.join(", ") + nl;
  out += "Subject: " + HeaderWord(OneLine(m.subject), m.charset) + nl;
  out += "MIME-Version: 1.0" + nl;
  out += "Content-Type: " + m.contentType + "; charset=\"" + m.charset + '"' + nl;
  out += "Content-Transfer-Encoding: base64" + nl;
  out += nl;
  // Base64 keeps the body within ASCII whatever the charset, and no line of it can begin with a
  // dot, which has a meaning of its own in SMTP.
  const QByteArray body = EncodeText(m.body, m.charset).toBase64();
  // 200 bytes of text become 268 characters, sent as three lines of 76 and one of 40. An empty
  // body adds no line.
  for (qsizetype i = 0; i < body.size(); i += 76) out += body.mid(i, 76) + nl;
  return out;
}

SmtpClient::SmtpClient(Peer peer) : peer_(std::move(peer)) {}

Result SmtpClient::send(const MailMessage& message, const MailAddress& to) {
  return send(message, QList<MailAddress>{to});
}

Result SmtpClient::send(const MailMessage& message, const QList<MailAddress>& to) {
  Result r = CheckAddress(peer_);
  if (!r.ok) return r;
  // CheckAddress answered ok; this is reset so that the refusals below return as failures.
  r.ok = false;
  if (to.isEmpty()) {
    r.message = QStringLiteral("받는 사람의 메일주소가 없어 보내지 않았습니다.");
    return r;
  }
  // UTF-8 can carry all of these texts, so only the CP949 route needs the check. It covers what
  // EncodeText will convert: subject, body and the names.
  if (!IsUtf8(message.charset)) {
    QStringList texts{message.subject, message.body, message.from.name};
    for (const MailAddress& a : to) texts.append(a.name);
    for (const QString& text : texts) {
      const QString bad = UnmappableIn(text);
      if (!bad.isEmpty()) {
        r.message = QStringLiteral("메일의 글자 '%1'는 완성형 한글 코드(CP949)로 나타낼 수 없어 %2 보내지 않았습니다.")
                        .arg(bad, WithParticle(peer_.name, QStringLiteral("으로"), QStringLiteral("로")));
        return r;
      }
    }
  }

  bool noLogin = false;
  // The retry cannot deliver the mail twice: noLogin is set only when the session ended at the
  // login, before the message was sent. The second result replaces the first.
  r = attempt(message, to, true, &noLogin);
  // A server that offers AUTH but not LOGIN gets the mail without a login,
  // as one that offers no AUTH at all; a refused login stays refused.
  if (!r.ok && noLogin) r = attempt(message, to, false, &noLogin);
  return r;
}

Result SmtpClient::attempt(const MailMessage& message, const QList<MailAddress>& to, bool login, bool* noLogin) {
  Result r;
  *noLogin = false;
  const QString server = WithParticle(peer_.name, QStringLiteral("이"), QStringLiteral("가"));
  curl::Easy easy;
  if (!easy.h) {
    r.message = QStringLiteral("%1 보낼 준비를 할 수 없습니다.").arg(WithParticle(peer_.name, QStringLiteral("으로"), QStringLiteral("로")));
    return r;
  }
  CURL* h = easy.h;
  // curl takes the path of an smtp URL as the name to give in EHLO.
  const QByteArray url = "smtp://" + peer_.host.trimmed().toUtf8() + ':' +
                         QByteArray::number(peer_.port > 0 ? peer_.port : 25) + '/' + ClientName();
  const QByteArray from = '<' + OneLine(message.from.address).toUtf8() + '>';
  // curl keeps only a pointer to this list, so it must live until the transfer is over.
  curl::List rcpt;
  for (const MailAddress& a : to) rcpt.add('<' + OneLine(a.address).toUtf8() + '>');
  const QByteArray user = Cp949::Encode(peer_.user.trimmed());
  const QByteArray password = Cp949::Encode(peer_.password.trimmed());
  Outgoing outgoing{ComposeMail(message, to, QDateTime::currentDateTime())};
  QByteArray lastCommand;

  curl_easy_setopt(h, CURLOPT_URL, url.constData());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp");
  curl::IdleWatch watch;
  curl::ApplyTimeouts(h, peer_, &watch);
  curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_NONE));
  if (login && !user.isEmpty()) {
    curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
    // Restricts curl to the LOGIN method; a server offering only others then ends in
    // CURLE_LOGIN_DENIED without a refusal code, which is how noLogin is recognised below.
    curl_easy_setopt(h, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
  }
  curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.constData());
  curl_easy_setopt(h, CURLOPT_MAIL_RCPT, rcpt.list);
  curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(h, CURLOPT_READFUNCTION, &ReadMessage);
  curl_easy_setopt(h, CURLOPT_READDATA, &outgoing);
  curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, &LastCommand);
  curl_easy_setopt(h, CURLOPT_DEBUGDATA, &lastCommand);
  // Without verbose mode curl never calls the debug function, and lastCommand would stay empty.
  curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);

  const CURLcode rc = curl_easy_perform(h);
  r.code = static_cast<int>(curl::ReplyCode(h));
  if (rc == CURLE_OK) {  // curl saw the 250 that ends the message
    r.ok = true;
    return r;
  }
  // The whole message went out after DATA: unless the server refused it,
  // it may have taken it for delivery.
  watch.sent = !outgoing.bytes.isEmpty() && outgoing.at >= outgoing.bytes.size() && r.code < 400;
  curl::MarkFailure(&r, watch);
  // Tested first, because a cancelled or overdue request stopped for that reason, whatever command
  // came last.
  if (watch.cancelled || watch.overDeadline) {
    r.message = curl::Failure(peer_, rc, r.code, watch);
  } else if (rc == CURLE_LOGIN_DENIED && lastCommand != "AUTH" && r.code < 400) {
    *noLogin = true;  // the server offers AUTH, but not LOGIN
    r.message = QStringLiteral("%1 LOGIN 방식의 로그인을 받지 않습니다.").arg(server);
  } else if (rc == CURLE_LOGIN_DENIED || (lastCommand == "AUTH" && r.code >= 400)) {
    // A reply such as 535 lands here, since its code of 400 or more rules out the branch above.
    r.message = QStringLiteral("%1 로그인을 거부하였습니다 (사용자 %2).").arg(server, peer_.user.trimmed());
  } else if (r.code >= 400 && lastCommand == "RCPT") {
    // All recipients are listed, as only the verb RCPT was kept and not the address it carried.
    QStringList addresses;
    for (const MailAddress& a : to) addresses.append(OneLine(a.address));
    r.message = QStringLiteral("%1 받는 사람 주소(%2)를 거부하였습니다.").arg(server, addresses.join(QStringLiteral(", ")));
  } else if (r.code >= 400 && lastCommand == "MAIL") {
    r.message = QStringLiteral("%1 보내는 사람 주소(%2)를 거부하였습니다.").arg(server, message.from.address.trimmed());
  } else if (r.code >= 400) {
    // Refusals at other commands, such as DATA or the end of the message.
    r.message = QStringLiteral("%1 메일을 받지 않았습니다 (응답 %2).").arg(server).arg(r.code);
  } else {
    // No refusal code came, so curl's own error has to explain the failure, for example a lost
    // connection.
    r.message = curl::Failure(peer_, rc, r.code, watch);
  }
  return r;
}

}  // namespace net
