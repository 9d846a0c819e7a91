/*
 * Lays out amounts, telephone numbers and caller text, and tests registration numbers, with
 * integer and string work only. The telephone functions xPhoneFormat and xPhoneStored both reduce
 * their text through phoneDigits, so a typed-over preset is dropped by the same rule in each.
 * xLineVat hands amounts that include VAT to xVatOf and rounds the others itself.
 */
#include "library/text/KoreanText.h"

#include <array>

#include "library/text/Ascii.h"
#include "library/text/Cp949Text.h"
#include "library/text/TextConvert.h"

namespace {

bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// The digit indexes the table directly, so it must lie in 0 to 9.
QString digitWord(int digit) {
  static const std::array<const char16_t*, 10> words = {u"", u"일", u"이", u"삼", u"사", u"오", u"육", u"칠", u"팔", u"구"};
  return QString::fromUtf16(words[digit]);
}

// Place word of position p (1 = ones).
QString placeWord(int p) {
  // The first switch repeats in each group of four; the group word comes only at a group's ones
  // place. So p = 6 gives "십" and p = 9, with remainder 0 and quotient 2, gives "억".
  switch ((p - 1) % 4) {
    case 1: return QStringLiteral("십");
    case 2: return QStringLiteral("백");
    case 3: return QStringLiteral("천");
    default: break;
  }
  switch ((p - 1) / 4) {
    case 1: return QStringLiteral("만");
    case 2: return QStringLiteral("억");
    case 3: return QStringLiteral("조");
    case 4: return QStringLiteral("경");
    default: return QString();
  }
}

// Digits d1..dn, 1-based, inclusive; empty past the end.
QString digitsAt(const QString& d, int from, int to) {
  if (from > d.size()) return QString();
  return d.mid(from - 1, to - from + 1);
}

// The digits of a telephone text ("0" when it holds none). A mobile box
// starts with the preset "01" and the caret after it: a whole number typed
// there ("01" followed by "01..." of ten or eleven digits) is the number
// typed, not the preset and the number.
QString phoneDigits(const QString& text) {
  const QString d = xDigitsOnly(text);
  // The length test keeps a plain eleven-digit number such as 01012345678 whole, although it also
  // starts with "0101"; only twelve or thirteen digits leave a full number of ten or eleven once
  // the preset is gone.
  if ((d.size() == 12 || d.size() == 13) && d.startsWith(QLatin1String("0101"))) return d.mid(2);
  return d;
}

}  // namespace

QString xNumberToHangul(qint64 number) {
  const bool negative = number < 0;
  // Negating in unsigned arithmetic also works for the smallest qint64, whose magnitude does not
  // fit the signed type.
  const quint64 magnitude = negative ? quint64(0) - quint64(number) : quint64(number);
  const QString digits = QString::number(magnitude);
  const int n = static_cast<int>(digits.size());
  // Positions count from the right. Those above the top digit read as 0, so the look-ahead to p +
  // 3 below needs no range check.
  auto digitAt = [&](int p) { return p <= n ? digits.at(n - p).unicode() - u'0' : 0; };
  QString result;
  // Runs from the ones upward and prepends, so a group word must go in before the higher digits of
  // its group. For 100000, p = 5 holds 0 but p = 6 holds 1, so "만" is placed first and "십" then
  // goes in front: "십만".
  for (int p = 1; p <= n; ++p) {
    const int digit = digitAt(p);
    if (p > 1 && (p - 1) % 4 == 0 && digit == 0) {
      // The group word stands even when the group's own ones digit is 0.
      if (digitAt(p + 1) || digitAt(p + 2) || digitAt(p + 3)) result.prepend(placeWord(p));
    }
    if (digit == 0) continue;
    // The ones place of a group is excluded, so 10000 reads "일만" and the last 1 of 11 is written
    // as "일".
    const bool alone = digit == 1 && p <= 8 && (p - 1) % 4 != 0;
    result.prepend(alone ? placeWord(p) : digitWord(digit) + placeWord(p));
  }
  if (result.isEmpty()) result = QStringLiteral("영");
  if (negative) result.prepend(QLatin1Char('-'));
  return result;
}

QString xPhoneFormat(const QString& text) {
  const QString d = phoneDigits(text);
  const int n = static_cast<int>(d.size());
  if (n <= 8) return text;
  const QString dash = QStringLiteral("-");
  if (n == 9 && d.startsWith(QLatin1String("01")))
    return digitsAt(d, 1, 3) + dash + digitsAt(d, 4, 6) + dash + digitsAt(d, 7, 9);
  if (d.startsWith(QLatin1String("02"))) {
    // n is exactly 9 here, as shorter numbers have already returned the text.
    if (n <= 9) return digitsAt(d, 1, 2) + QStringLiteral("  -") + digitsAt(d, 3, 5) + dash + digitsAt(d, 6, 9);
    return digitsAt(d, 1, 2) + QStringLiteral("  -") + digitsAt(d, 3, 6) + dash + digitsAt(d, 7, 10);
  }
  if (d.startsWith(QLatin1String("01"))) {
    if (n == 10) return digitsAt(d, 1, 3) + dash + digitsAt(d, 4, 6) + dash + digitsAt(d, 7, 10);
    // Lengths 9 and 10 are handled above, so at least eleven digits remain.
    return digitsAt(d, 1, 3) + dash + digitsAt(d, 4, 7) + dash + digitsAt(d, 8, 11);
  }
  if (n <= 10) return digitsAt(d, 1, 3) + QStringLiteral(" -") + digitsAt(d, 4, 6) + dash + d.mid(6);
  if (n == 11) return digitsAt(d, 1, 3) + QStringLiteral(" -") + digitsAt(d, 4, 7) + dash + d.mid(7);
  return digitsAt(d, 1, 4) + QStringLiteral(" -") + digitsAt(d, 5, 8) + dash + d.mid(8);
}

QString xPhoneStored(const QString& text) {
  QString d;
  // The digits are gathered here because xDigitsOnly turns a text without digits into "0", which
  // would hide an empty edit.
  for (const QChar c : text)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) d += c;
  if (d.isEmpty() || d == QLatin1String("01")) return QString();
  // Equal digits mean that no preset was dropped, and the text keeps the layout it was typed in.
  // "010-1098765432" has thirteen digits, loses its preset and is stored as "010-9876-5432".
  return phoneDigits(d) == d ? text : xPhoneFormat(text);
}

bool xBizNoCheck(const QString& number) {
  if (number == QLatin1String("000-00-00000")) return true;
  QString t = number;
  t.remove(QLatin1Char('-'));
  t = Ascii::Trim(t);
  if (t.isEmpty()) return true;
  const Cp949Text bytes(t);
  if (bytes.size() != 10) return false;
  int d[11] = {};
  for (int i = 1; i <= 10; ++i) {
    const unsigned char b = bytes.byte(i - 1);
    d[i] = (b >= '0' && b <= '9') ? b - '0' : 0;
  }
  // The ninth digit counts five times, plus the tens digit of that product: a 9 adds 45 + 4. For
  // 1234567891 the sum is 169, the remainder 9 becomes 1, and that equals the tenth digit.
  const int s = d[1] + 3 * d[2] + 7 * d[3] + d[4] + 3 * d[5] + 7 * d[6] + d[7] + 3 * d[8] + 5 * d[9] + (5 * d[9]) / 10;
  int c = s % 10;
  // A remainder of 0 stays 0; without the test it would become 10, which no digit can match.
  if (c > 0) c = 10 - c;
  return c == d[10];
}

qint64 xVatOf(qint64 gross) {
  qint64 q = gross / 11;
  // Integer division cuts towards zero, so a negative amount with a remainder needs one step down:
  // -100 / 11 is -9, remainder -1, which gives -10.
  if (gross % 11 != 0 && gross < 0) --q;
  return q;
}

qint64 xLineVat(qint64 amount, bool vatIncluded, bool vatUsed, int ratePercent) {
  if (!vatUsed) return 0;
  if (vatIncluded) return xVatOf(amount);
  // amount = 100·a + b with 0 <= b < 100, so amount × rate ÷ 100 =
  // a·rate + b·rate ÷ 100 and the small part carries the remainder.
  qint64 a = amount / 100;
  qint64 b = amount % 100;
  // Moves a negative remainder into 0 to 99, so that the rounding below sees a fraction counted
  // upwards. -1005 splits into a = -11 and b = 95; at rate 10 that gives q = -101 and rem = 50,
  // and the odd q goes up to -100.
  if (b < 0) {
    --a;
    b += 100;
  }
  const qint64 small = b * ratePercent;
  qint64 q = a * ratePercent + small / 100;
  qint64 rem = small % 100;
  // Since b is not negative, this is reached only with a negative rate.
  if (rem < 0) {
    --q;
    rem += 100;
  }
  if (rem > 50 || (rem == 50 && (q & 1) != 0)) ++q;
  return q;
}

MobileInText xExtractMobileNumber(const QString& text) {
  static const char* const prefixes[] = {"010-", "011-", "016-", "017-", "018-", "019-"};
  qsizetype start = -1;
  for (const char* prefix : prefixes) {
    const qsizetype at = text.indexOf(QLatin1String(prefix));
    if (at >= 0) start = at;
  }
  MobileInText found;
  if (start < 0) {
    found.rest = text;
    return found;
  }
  found.number = text.mid(start, 4);
  for (qsizetype i = start + 4; i < text.size() && found.number.size() < 15; ++i) {
    const QChar c = text.at(i);
    if (!isDigit(c) && c != QLatin1Char(' ') && c != QLatin1Char('-')) break;
    found.number += c;
  }
  // Removing the number comes before looking for the first digit, or its own digits would start
  // the rest. "Call 010-1234-5678, 3 rooms" becomes "Call , 3 rooms" and then "3 rooms".
  const QString rest = xReplaceAll(text, found.number, QString());
  qsizetype firstDigit = 0;
  while (firstDigit < rest.size() && !isDigit(rest.at(firstDigit))) ++firstDigit;
  found.rest = firstDigit < rest.size() ? Ascii::Trim(rest.mid(firstDigit)) : QString();
  return found;
}

int xPhoneIndex(const QString& phone, const QStringList& shown) {
  auto digitsOf = [](const QString& text) {
    QString d;
    // QChar::isDigit also accepts the decimal digits of other scripts, unlike the isDigit at the
    // top of the file.
    for (QChar c : text)
      if (c.isDigit()) d += c;
    return d;
  };
  if (xIsEmpty(phone)) return -1;
  const QString digits = digitsOf(phone);
  // Without this test a phone of dashes alone would match the first shown text that has no digits.
  if (digits.isEmpty()) return -1;
  for (int i = 0; i < shown.size(); ++i)
    if (digitsOf(shown[i]) == digits) return i;
  return -1;
}
