/*
 * Reads typed text leniently into whole numbers and more strictly into decimals. Whole numbers
 * pass through lenientDigits, which drops what does not count, then parse64, which watches for
 * overflow; xToInt narrows the result of xToInt64. The ok pointers may be null, and a failed
 * conversion returns 0.
 */
#include "library/text/TextConvert.h"

#include <cmath>
#include <limits>

#include "library/text/Ascii.h"

namespace {

bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// The kept characters of the lenient rule: an optional "-" and digits.
QString lenientDigits(const QString& text) {
  if (xIsEmpty(text)) return QString();
  // Trimming comes first so that a sign after blanks stands at index 0, the one place where "-" is
  // kept: " -1,234.9" gives "-1234".
  QString t = Ascii::Trim(text);
  const qsizetype dot = t.indexOf(QLatin1Char('.'));
  if (dot >= 0) t.truncate(dot);
  QString kept;
  for (qsizetype i = 0; i < t.size(); ++i) {
    const QChar c = t.at(i);
    if (isDigit(c) || (i == 0 && c == QLatin1Char('-'))) kept += c;
  }
  return kept;
}

// Decimal value of an optional "-" and digits; false when it overflows 64 bits.
bool parse64(const QString& kept, qint64* value) {
  const bool negative = kept.startsWith(QLatin1Char('-'));
  // Accumulate negatively so that the smallest value fits too.
  qint64 v = 0;
  for (qsizetype i = negative ? 1 : 0; i < kept.size(); ++i) {
    const int d = kept.at(i).unicode() - u'0';
    // Tests before multiplying, as signed overflow is undefined. The division cuts towards zero
    // and so gives the lowest v that still leaves room for d: at v = -922337203685477580 a next
    // digit 8 passes and 9 is refused.
    if (v < (std::numeric_limits<qint64>::min() + d) / 10) return false;
    v = v * 10 - d;
  }
  if (!negative) {
    // The smallest value has no positive counterpart, so 9223372036854775808 is refused while the
    // same digits after "-" are accepted.
    if (v == std::numeric_limits<qint64>::min()) return false;
    v = -v;
  }
  *value = v;
  return true;
}

void setOk(bool* ok, bool value) {
  if (ok) *ok = value;
}

}  // namespace

bool xIsEmpty(const QString& text) { return Ascii::Trim(text).isEmpty() || text == kEmptyDateText; }

bool xIsDigits(const QString& text) {
  for (const QChar c : text)
    if (!isDigit(c)) return false;
  return true;
}

QString xDigitsOnly(const QString& text, bool keepSign) {
  QString digits;
  for (const QChar c : text)
    if (isDigit(c)) digits += c;
  if (digits.isEmpty()) digits = QStringLiteral("0");
  // The sign is tested apart from the digits, so "-" alone with keepSign gives "-0".
  if (keepSign && Ascii::Trim(text).startsWith(QLatin1Char('-'))) digits.prepend(QLatin1Char('-'));
  return digits;
}

qint64 xToInt64(const QString& text, bool* ok) {
  const QString kept = lenientDigits(text);
  setOk(ok, true);
  if (kept.isEmpty() || kept == QLatin1String("-")) return 0;
  qint64 value = 0;
  if (!parse64(kept, &value)) {
    setOk(ok, false);
    return 0;
  }
  return value;
}

int xToInt(const QString& text, bool* ok) {
  // A local flag is used so that an overflow is noticed even when the caller passes no ok.
  bool fine = true;
  const qint64 value = xToInt64(text, &fine);
  if (!fine || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    setOk(ok, false);
    return 0;
  }
  setOk(ok, true);
  return static_cast<int>(value);
}

QString xNumberRangeMessage(const QString& text) {
  return QStringLiteral("입력하신 숫자 [%1]는 너무 커서 처리할 수 없습니다. 숫자를 확인하십시오.").arg(Ascii::Trim(text));
}

double xToFloat(const QString& text, bool* ok) {
  QString t = text;
  t.remove(QLatin1Char(','));
  t = Ascii::Trim(t);
  bool fine = false;
  const double value = t.toDouble(&fine);
  if (!fine || !std::isfinite(value)) {
    setOk(ok, false);
    return 0;
  }
  setOk(ok, true);
  return value;
}

int xCountNames(const QStringList& names) {
  int n = 0;
  while (n < names.size() && n < 99 && !names.at(n).isEmpty()) ++n;
  return n;
}

QString xReplaceAll(const QString& text, const QString& oldText, const QString& newText) {
  if (oldText.isEmpty()) return text;
  QString out;
  qsizetype i = 0;
  while (i < text.size()) {
    // The length test keeps the comparison within the text. After a match i moves past all of it,
    // so replacing "aa" in "aaa" by "b" gives "ba".
    bool match = i + oldText.size() <= text.size();
    for (qsizetype k = 0; match && k < oldText.size(); ++k) match = Ascii::EqualNoCase(text.at(i + k), oldText.at(k));
    if (match) {
      out += newText;
      i += oldText.size();
    } else {
      out += text.at(i);
      ++i;
    }
  }
  return out;
}
