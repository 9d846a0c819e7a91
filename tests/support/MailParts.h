// Reading the messages an SmtpPeer received: a header's value, an RFC 2047
// word in EUC-KR decoded, the base64 body's bytes. Header-only.
#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include "library/text/Cp949.h"

namespace test_peers {

// A header's value of a message (unfolded); empty when it has none.
inline QByteArray HeaderOf(const QByteArray& message, const QByteArray& name) {
  for (const QByteArray& line : message.left(message.indexOf("\r\n\r\n")).split('\n'))
    if (line.startsWith(name + ": ")) return line.mid(name.size() + 2).trimmed();
  return QByteArray();
}

// "=?euc-kr?B?...?= rest" as text; other values as they are.
inline QString DecodeWord(const QByteArray& word) {
  const QRegularExpression re(QStringLiteral("^=\\?euc-kr\\?B\\?([A-Za-z0-9+/=]+)\\?=(.*)$"));
  const auto m = re.match(QString::fromLatin1(word));
  if (!m.hasMatch()) return QString::fromLatin1(word);
  return Cp949::Decode(QByteArray::fromBase64(m.captured(1).toLatin1())) + m.captured(2);
}

// The bytes of a base64 body.
inline QByteArray BodyBytes(const QByteArray& message) {
  return QByteArray::fromBase64(message.mid(message.indexOf("\r\n\r\n") + 4));
}

}  // namespace test_peers
