/*
 * Builds a byte image of a text with two indexes, character to first byte and byte to character,
 * which the queries use to go from any offset to its character without rescanning. For "A가B"
 * start_ is 0, 1, 3 and owner_ is 0, 1, 1, 2. Only the constructor fills these lists, and they
 * must stay in step.
 */
#include "library/text/Cp949Text.h"

#include <algorithm>

#include "library/text/Cp949.h"

Cp949Text::Cp949Text(const QString& text) {
  bytes_.reserve(text.size() * 2);
  for (qsizetype i = 0; i < text.size();) {
    qsizetype units = 1;
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) units = 2;
    const QString ch = text.mid(i, units);
    i += units;
    QByteArray b;
    if (ch.size() == 1 && ch.at(0).unicode() < 0x80) {
      b = QByteArray(1, static_cast<char>(ch.at(0).unicode()));
    } else {
      bool ok = false;
      b = Cp949::Encode(ch, &ok);
      if (!ok || b.size() != 2) b = QByteArray("\xFE\xFE", 2);
    }
    const qsizetype index = chars_.size();
    chars_.append(ch);
    start_.append(bytes_.size());
    for (qsizetype k = 0; k < b.size(); ++k) owner_.append(index);
    bytes_.append(b);
  }
}

bool Cp949Text::isBoundary(qsizetype pos) const {
  // Offsets outside the text are settled first, because owner_ has no entry for them, not even for
  // size().
  if (pos <= 0 || pos >= size()) return pos == 0 || pos == size();
  return start_.at(owner_.at(pos)) == pos;
}

qsizetype Cp949Text::boundaryAtOrBefore(qsizetype pos) const {
  if (pos <= 0) return 0;
  if (pos >= size()) return size();
  return start_.at(owner_.at(pos));
}

qsizetype Cp949Text::charBytesAt(qsizetype pos) const {
  const qsizetype c = owner_.at(pos);
  const qsizetype end = c + 1 < start_.size() ? start_.at(c + 1) : size();
  return end - start_.at(c);
}

QString Cp949Text::mid(qsizetype from, qsizetype count) const {
  from = std::clamp<qsizetype>(from, 0, size());
  qsizetype to = count < 0 ? size() : std::min(size(), from + count);
  QString out;
  qsizetype pos = from;
  while (pos < to) {
    const qsizetype c = owner_.at(pos);
    const qsizetype charStart = start_.at(c);
    const qsizetype charEnd = charStart + charBytesAt(pos);
    // A character is copied only when it lies wholly in the range. In "A가B", mid(2, 2) starts
    // inside "가" and gives " B"; mid(0, 2) ends inside it and gives "A ".
    if (charStart == pos && charEnd <= to) {
      out += chars_.at(c);
      pos = charEnd;
    } else {
      const qsizetype stop = std::min(charEnd, to);
      out += QString(stop - pos, QLatin1Char(' '));
      pos = stop;
    }
  }
  return out;
}

QString Cp949Text::whole(qsizetype from, qsizetype to) const {
  from = boundaryAtOrBefore(from);
  // Moving the end back drops a split character instead of blanking it: whole(0, 2) of "A가B" is
  // "A".
  to = boundaryAtOrBefore(to);
  if (to <= from) return QString();
  return mid(from, to - from);
}

qsizetype Cp949Text::countAbove(qsizetype from, qsizetype count, unsigned char threshold) const {
  from = std::clamp<qsizetype>(from, 0, size());
  const qsizetype to = count < 0 ? size() : std::min(size(), from + count);
  qsizetype n = 0;
  for (qsizetype i = from; i < to; ++i)
    if (byte(i) > threshold) ++n;
  return n;
}
