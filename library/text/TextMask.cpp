/*
 * Lays values into display masks and steps code numbers. xFormatMask picks the direction: number
 * masks fill from the right so that the ones digit lines up, character masks from the left. Both
 * stop when the value is used up, so a short value leaves no stray separators.
 */
#include "library/text/TextMask.h"

#include "library/text/Ascii.h"
#include "library/text/Cp949.h"
#include "library/text/TextConvert.h"
#include "library/text/TextFill.h"

namespace {

bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

}  // namespace

QString xFormatMask(const QString& value, const QString& mask) {
  if (mask.contains(QLatin1String(",999"))) return xFormatNumberMask(value, mask);
  return xFormatCharMask(value, mask);
}

QString xFormatNumberMask(const QString& value, const QString& mask) {
  const QString m = Ascii::Trim(mask);
  // A value without digits comes back as "0", so a blank value shows a right-aligned 0.
  const QString d = xDigitsOnly(value);
  QString out;
  qsizetype next = d.size() - 1;
  // Ending with the last digit keeps 123 in "9,999" from getting a comma in front.
  for (qsizetype i = m.size() - 1; i >= 0 && next >= 0; --i) {
    const QChar c = m.at(i);
    if (c == QLatin1Char('9')) out.prepend(d.at(next--));
    else if (c == QLatin1Char(',') || c == QLatin1Char('.') || c == QLatin1Char('-')) out.prepend(c);
  }
  if (Ascii::Trim(value).startsWith(QLatin1Char('-'))) out.prepend(QLatin1Char('-'));
  // The width is that of the untrimmed mask, so blanks around the mask widen the result.
  const qsizetype width = Cp949::ByteLength(mask);
  if (Cp949::ByteLength(out) > width) return out;
  return xPadLeft(out, static_cast<int>(width));
}

QString xFormatCharMask(const QString& value, const QString& mask) {
  if (value.isEmpty() || mask.isEmpty()) return QString();
  QString out;
  qsizetype v = 0;
  for (qsizetype i = 0; i < mask.size() && v < value.size(); ++i) {
    const QChar c = mask.at(i);
    if (c == QLatin1Char('9')) {
      out += value.at(v++);
    } else if (c == QLatin1Char('.')) {
      out += c;
      // The loop condition guarantees that a character is left at v. Stepping over the point lets
      // "2024.03.15" pass through "9999.99.99" unchanged.
      if (value.at(v) == QLatin1Char('.')) ++v;
    } else if (c == QLatin1Char('-') || c == QLatin1Char(':')) {
      out += c;
    }
  }
  return out;
}

QString xNextNumber(const QString& code) {
  const QString t = Ascii::Trim(code);
  if (t.isEmpty()) return QStringLiteral("1");
  qsizetype runStart = t.size();
  while (runStart > 0 && isDigit(t.at(runStart - 1))) --runStart;
  if (runStart == t.size()) {
    if (code == t) {
      // A character stored as a surrogate pair is dropped as a whole, so no half of it stays in
      // the code.
      const qsizetype first = (t.at(0).isHighSurrogate() && t.size() > 1) ? 2 : 1;
      return t.mid(first) + QLatin1Char('1');
    }
    return t + QLatin1Char('1');
  }
  QString run = t.mid(runStart);
  qsizetype i = run.size() - 1;
  // Carries by hand from the right: each 9 becomes 0 until a smaller digit takes the one. "A099"
  // gives "A100"; in "A99" the carry runs off the front, i ends at -1, and the 1 prepended below
  // also gives "A100".
  for (; i >= 0; --i) {
    if (run.at(i) == QLatin1Char('9')) {
      run[i] = QLatin1Char('0');
    } else {
      run[i] = QChar(run.at(i).unicode() + 1);
      break;
    }
  }
  if (i < 0) run.prepend(QLatin1Char('1'));
  return t.left(runStart) + run;
}
