/*
 * Cuts text by CP949 bytes, since a Korean character takes two of them. The cutters view the text
 * as a Cp949Text, choose a byte count, then let boundaryAtOrBefore pull the cut back to a
 * character's start. xWrapText picks between xWrapBr, which borrows xSplitAtWidth for overlong
 * segments, and xWrapPlain; xReflowMemo feeds its joined lines into the same choice.
 */
#include "library/text/TextWrap.h"

#include <algorithm>

#include "library/text/Ascii.h"
#include "library/text/Cp949.h"
#include "library/text/Cp949Text.h"
#include "library/text/TextConvert.h"

namespace {

const QString kBreak = QStringLiteral("\r\n");

bool isLineEnd(unsigned char b) { return b == '\r' || b == '\n'; }

// xIsEmpty of bytes [from, end).
bool restIsEmpty(const Cp949Text& t, qsizetype from) {
  bool blank = true;
  for (qsizetype i = from; i < t.size() && blank; ++i) blank = t.byte(i) <= 0x20;
  return blank || (t.size() - from == kEmptyDateText.size() && t.mid(from) == kEmptyDateText);
}

}  // namespace

SplitText xSplitAtWidth(const QString& text, int start, int width) {
  const Cp949Text t(text);
  const qsizetype from = t.boundaryAtOrBefore(std::max(start, 1) - 1);
  qsizetype b = width > 0 ? width : (width == 0 ? t.size() : 0);
  const qsizetype pieceLength = std::min(b, t.size() - from);
  const qsizetype high = t.countAbove(from, pieceLength, 'z');
  qsizetype lineEnds = 0;
  for (qsizetype i = from; i < from + pieceLength; ++i)
    if (isLineEnd(t.byte(i))) ++lineEnds;
  if (high % 2 == 1 && b > 0) --b;
  // Line ends among the first `width` bytes widen the cut: "ab\r\ncdef" at width 4 gives the head
  // "ab\r\ncd" and the rest "ef".
  const qsizetype headEnd = t.boundaryAtOrBefore(std::min(t.size(), from + b + lineEnds));
  SplitText split;
  split.head = t.mid(from, headEnd - from);
  qsizetype restStart = headEnd;
  if (restStart < t.size() && isLineEnd(t.byte(restStart))) ++restStart;
  split.rest = t.mid(restStart);
  return split;
}

QString xWrapText(const QString& text, int width) {
  if (text.contains(QLatin1String("<br>")) || text.contains(QLatin1String("<BR>"))) return xWrapBr(text, width);
  return xWrapPlain(text, width);
}

QString xWrapPlain(const QString& text, int width) {
  const Cp949Text t(text);
  QString out;
  qsizetype pos = 0;
  while (width > 0 && !restIsEmpty(t, pos)) {
    if (t.size() - pos < width) {
      out += t.mid(pos);
      break;
    }
    qsizetype take = width;
    // An odd count hints at a character cut in half: "a가나" at width 4 has 3 such bytes, so 3 are
    // taken and "나" starts the next line. Second bytes can also be plain letters, which the count
    // misses, hence the boundary check after it.
    if (t.countAbove(pos, width, 126) % 2 == 1) --take;
    take = t.boundaryAtOrBefore(pos + take) - pos;
    // Without this a two-byte character at width 1 would take nothing and the loop would never
    // advance.
    if (take <= 0) take = t.charBytesAt(pos);
    out += t.mid(pos, take) + kBreak;
    pos += take;
  }
  return out;
}

QString xWrapBr(const QString& text, int width) {
  QString rest = xReplaceAll(text, QStringLiteral("<br>"), QStringLiteral("<BR>"));
  QString out;
  // A blank remainder is dropped, but two markers in a row still give an empty line.
  while (width > 0 && !xIsEmpty(rest)) {
    const qsizetype marker = rest.indexOf(QLatin1String("<BR>"));
    if (marker < 0) {
      out += rest;
      break;
    }
    QString segment = rest.left(marker);
    if (Cp949::ByteLength(segment) > width) segment = xSplitAtWidth(segment, 1, width).head;
    out += segment + kBreak;
    rest = rest.mid(marker + 4);
  }
  return out;
}

QString xReflowMemo(const QStringList& lines, int width) {
  QString joined;
  for (const QString& line : lines) joined += Ascii::Trim(line);
  return xWrapText(joined, width);
}

QString xMemoToText(const QStringList& lines, int width) {
  QString out;
  if (width > 0) {
    for (const QString& line : lines) {
      if (line.isEmpty()) continue;
      const qsizetype bytes = Cp949::ByteLength(line);
      // Rounds up to whole lines: 20 bytes at width 16 become 35 / 16 * 16 = 32, so 12 blanks
      // follow; 16 bytes get none.
      const qsizetype padded = (bytes + width - 1) / width * width;
      out += line + QString(padded - bytes, QLatin1Char(' ')) + QLatin1Char('\n');
    }
  } else {
    QStringList kept;
    for (const QString& line : lines) {
      const QString trimmed = Ascii::Trim(line);
      if (!trimmed.isEmpty()) kept.append(trimmed);
    }
    out = kept.join(QLatin1Char(','));
  }
  return Ascii::TrimRight(out);
}

QString xSmsText(const QString& text) {
  QString out = Ascii::TrimRight(text);
  // Trimming first leaves a text of blanks empty, so it gets no dot and out[0] is not touched.
  if (out.startsWith(QLatin1Char(' '))) out[0] = QLatin1Char('.');
  return out;
}

int xByteCount(const QString& text) { return static_cast<int>(Cp949::ByteLength(text)); }
