// A text seen as its CP949 bytes, for the rules that count bytes (print
// columns, field widths, SMS lengths) and must never split a double-byte
// character.
//
// Every character keeps its CP949 bytes: one for ASCII, two otherwise. A
// character CP949 cannot hold counts as two high bytes here and comes back
// unchanged from text(), so measuring and cutting never damages it.
// Byte offsets start at 0. Thread-compatible (no shared state).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class Cp949Text {
 public:
  explicit Cp949Text(const QString& text);

  qsizetype size() const { return bytes_.size(); }
  unsigned char byte(qsizetype i) const { return static_cast<unsigned char>(bytes_.at(i)); }
  const QByteArray& bytes() const { return bytes_; }

  // True when byte offset `pos` starts a character or is the end.
  bool isBoundary(qsizetype pos) const;
  // The largest character boundary not after `pos` (0 <= result <= size()).
  qsizetype boundaryAtOrBefore(qsizetype pos) const;
  // The byte length of the character that starts at `pos` (REQUIRES: a boundary < size()).
  qsizetype charBytesAt(qsizetype pos) const;

  // Bytes [from, from + count) as text. A half of a double-byte character
  // cut at either end becomes one blank, so the result has exactly the bytes
  // asked for (fewer only when the text ends first). Offsets are clamped.
  QString mid(qsizetype from, qsizetype count = -1) const;

  // The characters of bytes [from, to) after both offsets are moved back to
  // the start of the character they fall in.
  QString whole(qsizetype from, qsizetype to) const;

  // Number of bytes of [from, from + count) whose value is above `threshold`.
  qsizetype countAbove(qsizetype from, qsizetype count, unsigned char threshold) const;

 private:
  QByteArray bytes_;
  QList<QString> chars_;     // one entry per character (surrogate pairs kept together)
  QList<qsizetype> start_;   // byte offset of each character
  QList<qsizetype> owner_;   // character index of each byte
};
