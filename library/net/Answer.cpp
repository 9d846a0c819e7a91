/*
 * Decides whether the bytes an outside service sent form an acceptable answer, and takes the
 * number or text out of them. ReadSoapResult walks the XML once, checks envelope and body on the
 * way, and hands integer text to ReadCode. A refused SOAP answer leaves through NotAnswer, whose
 * message often quotes the answer by way of AnswerLine, so that a whole web page shrinks to one
 * line. Nothing is kept between calls.
 */
#include "library/net/Answer.h"

#include <QStringList>
#include <limits>
#include <QXmlStreamReader>

#include "library/net/Peer.h"

namespace net {

namespace {

const QLatin1String kSoapNs("http://schemas.xmlsoap.org/soap/envelope/");
const QLatin1String kSoap12Ns("http://www.w3.org/2003/05/soap-envelope");

// Compares the namespace URI and not the prefix, so the peer may write soap:, s: or another
// prefix.
bool IsSoapNs(QStringView ns) { return ns == kSoapNs || ns == kSoap12Ns; }

SoapResult NotAnswer(const QString& peerName, const QString& why) {
  SoapResult r;
  r.message = QStringLiteral("%1의 응답이 올바른 응답이 아니어서 처리하지 않았습니다 (%2).").arg(peerName, why);
  return r;
}

QString Decoded(const QByteArray& body, const QByteArray& contentType) {
  Q_UNUSED(contentType);
  return QString::fromUtf8(body.left(4096));
}

}  // namespace

bool ReadCode(const QString& text, qint64* value) {
  const QString t = text.trimmed();
  qsizetype i = 0;
  if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) ++i;
  const qsizetype digits = t.size() - i;
  // Eighteen digits reach at most 999,999,999,999,999,999, well below the qint64 limit of about
  // 9.22e18, so the sum below cannot overflow and needs no check of its own.
  if (digits < 1 || digits > 18) return false;
  qint64 v = 0;
  for (qsizetype k = i; k < t.size(); ++k) {
    const char16_t c = t[k].unicode();
    if (c < u'0' || c > u'9') return false;
    v = v * 10 + (c - u'0');
  }
  if (value) *value = t.startsWith(QLatin1Char('-')) ? -v : v;
  return true;
}

QString AnswerLine(const QString& answer, int width) {
  // Markup out (a tag's end or a line break ends a piece), entities as a blank.
  QString plain;
  plain.reserve(std::min<qsizetype>(answer.size(), 8192));
  bool inTag = false;
  for (qsizetype i = 0; i < answer.size() && plain.size() < 8192; ++i) {
    const QChar c = answer[i];
    if (inTag) {
      if (c == QLatin1Char('>')) {
        inTag = false;
        // The break keeps texts of neighbouring elements apart: "<h1>Error</h1>text" becomes the
        // pieces "Error" and "text", of which the first is shown.
        plain += QLatin1Char('\n');
      }
      continue;
    }
    if (c == QLatin1Char('<')) {
      inTag = true;
      continue;
    }
    if (c == QLatin1Char('&')) {
      const qsizetype semi = answer.indexOf(QLatin1Char(';'), i);
      // "&nbsp;" spans 5 from "&" to ";" and goes out; a bare "&" whose next ";" lies further than
      // 8 away is ordinary text and stays.
      if (semi > i && semi - i <= 8) {
        plain += QLatin1Char(' ');
        i = semi;
        continue;
      }
    }
    plain += c;
  }
  plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  for (const QString& line : plain.split(QLatin1Char('\n'))) {
    QString s = line.simplified();
    QString shown;
    for (QChar c : s) shown += c.isPrint() ? c : QLatin1Char('?');
    if (shown.isEmpty()) continue;
    // With width 60, a text of 61 characters keeps 59 and gains the ellipsis, 60 in all.
    if (shown.size() > width) shown = shown.left(std::max(1, width - 1)) + QChar(0x2026);
    return shown;
  }
  return QStringLiteral("(빈 응답)");
}

SoapResult ReadSoapResult(const QByteArray& body, const QByteArray& contentType, const QString& resultName,
                          SoapType type, const QString& peerName) {
  const QByteArray ct = contentType.toLower();
  if (!ct.contains("xml"))
    return NotAnswer(peerName, QStringLiteral("%1: %2")
                                   .arg(ct.isEmpty() ? QStringLiteral("형식 없음") : QString::fromLatin1(ct.left(60)),
                                        AnswerLine(Decoded(body, contentType))));
  QXmlStreamReader reader(body);
  int depth = 0;
  // -1 until a body is seen, its depth while inside it, -2 once it has ended. The tests for a
  // positive value confine the search to the body, and the check after the loop can still tell "no
  // body" from "body over".
  int bodyDepth = -1;
  bool envelope = false;
  bool found = false;
  bool response = false;  // the operation's response element stood in the body
  // "AddResult" loses its last six letters and gives "AddResponse". Other names give an empty
  // string, which matches no element.
  const QString responseName =
      resultName.endsWith(QLatin1String("Result")) ? resultName.chopped(6) + QStringLiteral("Response") : QString();
  QString value;
  while (!reader.atEnd()) {
    const QXmlStreamReader::TokenType t = reader.readNext();
    if (t == QXmlStreamReader::StartElement) {
      ++depth;
      if (depth == 1) {
        if (reader.name() != QLatin1String("Envelope") || !IsSoapNs(reader.namespaceUri()))
          return NotAnswer(peerName, QStringLiteral("SOAP 봉투가 없음: %1").arg(AnswerLine(Decoded(body, contentType))));
        envelope = true;
      } else if (depth == 2 && reader.name() == QLatin1String("Body") && IsSoapNs(reader.namespaceUri())) {
        bodyDepth = depth;
      } else if (bodyDepth > 0 && depth == bodyDepth + 1 && reader.name() == responseName) {
        response = true;
      } else if (bodyDepth > 0 && !found && reader.name() == resultName) {
        found = true;
        // Read before readElementText, which moves the reader past this start element and its
        // attributes.
        const bool nil = reader.attributes().value(QLatin1String("http://www.w3.org/2001/XMLSchema-instance"),
                                                   QLatin1String("nil")) == QLatin1String("true");
        if (type == SoapType::Object) continue;  // the structure's children follow
        value = reader.readElementText(QXmlStreamReader::IncludeChildElements);
        --depth;  // readElementText consumed the end element
        if (nil) value = QString();
        if (reader.hasError()) break;
      }
    } else if (t == QXmlStreamReader::EndElement) {
      // Compared before the decrement, as depth still counts the element that is ending.
      if (depth == bodyDepth) bodyDepth = -2;  // the body ended
      --depth;
    }
  }
  // Comes before the use of value: a document that breaks off after the result element is refused
  // although the result was found.
  if (reader.hasError())
    return NotAnswer(peerName, QStringLiteral("XML 오류: %1").arg(reader.errorString().left(60)));
  if (!envelope) return NotAnswer(peerName, QStringLiteral("SOAP 봉투가 없음"));
  if (bodyDepth == -1) return NotAnswer(peerName, QStringLiteral("SOAP 본문이 없음"));
  SoapResult r;
  if (!found && type == SoapType::Object && response) {
    r.ok = true;
    r.found = false;
    return r;
  }
  if (!found) return NotAnswer(peerName, QStringLiteral("%1 없음").arg(resultName));
  if (type == SoapType::Int || type == SoapType::Long) {
    qint64 n = 0;
    // "2147483648" passes ReadCode but is one above the 32-bit range, so it is refused as an Int
    // and accepted as a Long.
    const bool fits = ReadCode(value, &n) &&
                      (type == SoapType::Long || (n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max()));
    if (!fits && type == SoapType::Long) {
      // 64-bit values beyond eighteen digits.
      bool ok = false;
      n = value.trimmed().toLongLong(&ok);
      if (ok) {
        r.ok = true;
        r.number = n;
        r.value = value.trimmed();
        return r;
      }
    }
    if (!fits)
      return NotAnswer(peerName, QStringLiteral("%1이 정수가 아님: %2").arg(resultName, AnswerLine(value, 30)));
    r.number = n;
    r.value = value.trimmed();
  } else {
    r.value = value;
  }
  r.ok = true;
  return r;
}

}  // namespace net
