/*
 * Fits text to fixed widths measured in CP949 bytes, not in QString characters. xPadLeft and
 * xPadRight cut through leftWhole and fill through fillBytes, differing only in the side they
 * fill; the number functions format first and then use xPadLeft.
 */
#include "library/text/TextFill.h"

#include "library/text/Cp949.h"
#include "library/text/Cp949Text.h"

namespace {

// `bytes` bytes of fill characters; a two-byte fill that does not fit the
// last byte leaves a blank there.
QString fillBytes(qsizetype bytes, QChar fill) {
  if (bytes <= 0) return QString();
  if (fill.isNull()) fill = QLatin1Char(' ');
  const qsizetype width = Cp949::ByteLength(QString(fill));
  // A two-byte fill over five bytes gives two characters, and the odd byte becomes a blank.
  QString out = QString(bytes / width, fill);
  if (bytes % width) out += QString(bytes % width, QLatin1Char(' '));
  return out;
}

// The first `width` bytes of `text` (whole characters only) and their length.
QString leftWhole(const QString& text, qsizetype width, qsizetype* bytes) {
  const Cp949Text t(text);
  const qsizetype cut = t.boundaryAtOrBefore(width);
  *bytes = cut;
  return t.mid(0, cut);
}

}  // namespace

QString xPadLeft(const QString& text, int width, QChar fill) {
  if (width < 0) width = 0;
  const qsizetype length = Cp949::ByteLength(text);
  if (length > width) {
    // Two Korean syllables take four bytes; at width 3 one syllable is kept, kept is 2, and one
    // byte of fill makes up the width.
    qsizetype kept = 0;
    const QString head = leftWhole(text, width, &kept);
    return fillBytes(width - kept, fill) + head;
  }
  return fillBytes(width - length, fill) + text;
}

QString xPadRight(const QString& text, int width, QChar fill) {
  if (width < 0) width = 0;
  const qsizetype length = Cp949::ByteLength(text);
  if (length > width) {
    qsizetype kept = 0;
    const QString head = leftWhole(text, width, &kept);
    return head + fillBytes(width - kept, fill);
  }
  return text + fillBytes(width - length, fill);
}

QString xCenterText(const QString& text, int width) {
  // Five bytes in a width of 10 give d = 2 and a result of nine bytes. A text wider than the field
  // gives zero or less and is left alone.
  const qsizetype d = (width - Cp949::ByteLength(text)) / 2;
  if (d <= 0) return text;
  const QString pad(d, QLatin1Char(' '));
  return pad + text + pad;
}

QString xSpaces(int count) { return count > 0 ? QString(count, QLatin1Char(' ')) : QString(); }

QString xRepeatStr(const QString& text, int count) { return count > 0 ? text.repeated(count) : QString(); }

QString xIntToStrPad(qint64 number, int width, QChar fill) { return xPadLeft(QString::number(number), width, fill); }

QString xFloatToStrPad(int width, QChar fill, double number) {
  // The 'g' format changes to exponent form for magnitudes from 1e15 up, and for nonzero ones
  // below 0.0001.
  return xPadLeft(QString::number(number, 'g', 15), width, fill);
}

QString xCopyPadded(const QString& text, int start, int count) {
  if (start < 1) start = 1;
  if (count < 0) count = 0;
  QString padded = text;
  const qsizetype length = Cp949::ByteLength(text);
  // "AB" with start 2 and count 3 must reach byte 4, so three blanks are added and the copy is "B"
  // with two blanks.
  if (length < qsizetype(start) + count - 1) padded += QString(count == 0 ? length : count, QLatin1Char(' '));
  const Cp949Text t(padded);
  // The offset is zero-based here, and a count of 0 is passed as -1 because it asks for the rest
  // of the text, not for nothing.
  return t.mid(start - 1, count == 0 ? -1 : count);
}
