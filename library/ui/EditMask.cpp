/*
 * Parses a format into mask positions, keeps a field's text as one cell per position, and lays
 * digits into number formats. The EditMask constructor makes the positions; MaskedText asks the
 * mask what may stand where and changes single cells through put() and blankAt(), which keep a
 * two-position character whole. display(), value() and stripped() read the text back from the
 * cells. A wide character takes two positions but one place in the shown text, so selections are
 * converted with indexOf() and positionOf().
 */
#include "library/ui/EditMask.h"

#include <algorithm>

namespace {

// ASCII only, where QChar::isDigit() would also take the digits of other scripts.
bool IsAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool IsAsciiLetter(QChar c) {
  return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

}  // namespace

namespace EditFormat {

Mode ModeOf(const QString& format) {
  if (format.isEmpty()) return Mode::Plain;
  if (format.contains(QLatin1String(",999"))) return Mode::Number;
  return Mode::Mask;
}

// Walks the format and the digits from their right ends together. With "9,999,999", "1234" gives
// "1,234" padded with four blanks, while "123" runs out of digits before the comma and gives "123"
// padded with six.
QString FormatNumber(const QString& value, const QString& format) {
  QString digits;
  for (QChar c : value)
    if (IsAsciiDigit(c)) digits.append(c);
  const QString f = format.trimmed();
  QString out;
  qsizetype d = digits.size() - 1;
  for (qsizetype i = f.size() - 1; i >= 0 && d >= 0; --i) {
    const QChar c = f[i];
    if (c == QLatin1Char('9'))
      out.prepend(digits[d--]);
    else if (c == QLatin1Char(',') || c == QLatin1Char('.') || c == QLatin1Char('-'))
      out.prepend(c);  // the loop runs only while a digit is left for it
  }
  // The sign goes in before the padding, so it uses up one of the blanks: "-123" in "9,999,999"
  // gets five blanks, not six.
  if (value.trimmed().startsWith(QLatin1Char('-'))) out.prepend(QLatin1Char('-'));
  if (out.size() < format.size()) out.prepend(QString(format.size() - out.size(), QLatin1Char(' ')));
  return out;
}

int NumberCapacity(const QString& format) { return static_cast<int>(format.count(QLatin1Char('9'))); }

}  // namespace EditFormat

// ---------------------------------------------------------------- EditMask

EditMask::EditMask(const QString& format) : format_(format) {
  // The mask ends at the first ";" that is not escaped.
  qsizetype end = format.size();
  for (qsizetype i = 0; i < format.size(); ++i) {
    // The character after a backslash is passed over, so an escaped ";" stays part of the mask.
    if (format[i] == QLatin1Char('\\')) {
      ++i;
      continue;
    }
    if (format[i] == QLatin1Char(';')) {
      end = i;
      break;
    }
  }
  // For "999-9999;0;_" the fields are "0" and "_": literals are left out of the value and "_"
  // marks unfilled positions. Anything but exactly "0" keeps the literals.
  if (end < format.size()) {
    const QStringList fields = format.mid(end + 1).split(QLatin1Char(';'));
    if (!fields.isEmpty() && fields[0] == QLatin1String("0")) savesLiterals_ = false;
    if (fields.size() > 1 && !fields[1].isEmpty()) blank_ = fields[1][0];
  }

  Case letterCase = Case::AsTyped;
  bool fromRight = false;
  for (qsizetype i = 0; i < end; ++i) {
    const QChar c = format[i];
    Position p;
    p.letterCase = letterCase;
    switch (c.unicode()) {
      case '\\':
        // A lone backslash at the end of the mask makes no position.
        if (i + 1 >= end) continue;
        p.kind = Kind::Literal;
        p.literal = format[++i];
        break;
      case '!':
        fromRight = true;
        continue;
      case '>':
        letterCase = Case::Upper;
        continue;
      case '<':
        // "<>" has to be taken as a pair; read singly, it would end up as upper case.
        if (i + 1 < end && format[i + 1] == QLatin1Char('>')) {
          letterCase = Case::AsTyped;
          ++i;
        } else {
          letterCase = Case::Lower;
        }
        continue;
      case '0': p.kind = Kind::Digit; p.required = true; break;
      case '9': p.kind = Kind::Digit; break;
      case '#': p.kind = Kind::DigitSign; break;
      case 'L': p.kind = Kind::Letter; p.required = true; break;
      case 'l': p.kind = Kind::Letter; break;
      case 'A': p.kind = Kind::Alnum; p.required = true; break;
      case 'a': p.kind = Kind::Alnum; break;
      case 'C': p.kind = Kind::Any; p.required = true; break;
      case 'c': p.kind = Kind::Any; break;
      default:
        p.kind = Kind::Literal;
        p.literal = c;
        break;
    }
    // Directives skip this line with `continue`, so positions_ can be shorter than the format:
    // ">LL<>-00" has five positions.
    positions_.append(p);
  }
  // "!" acts on the whole mask, wherever in it the sign stands.
  if (fromRight)
    for (Position& p : positions_) p.fillFromRight = true;
}

int EditMask::WidthOf(QChar ch) { return ch.unicode() < 0x80 ? 1 : 2; }

QChar EditMask::convert(int pos, QChar ch) const {
  // Only ASCII letters change case; other characters come back as they are.
  if (pos < 0 || pos >= size() || !IsAsciiLetter(ch)) return ch;
  switch (positions_[pos].letterCase) {
    case Case::Upper: return ch.toUpper();
    case Case::Lower: return ch.toLower();
    case Case::AsTyped: break;
  }
  return ch;
}

bool EditMask::accepts(int pos, QChar ch) const {
  auto fits = [&](int p) {
    if (!isEditable(p)) return false;
    switch (positions_[p].kind) {
      case Kind::Digit: return IsAsciiDigit(ch);
      case Kind::DigitSign:
        return IsAsciiDigit(ch) || ch == QLatin1Char(' ') || ch == QLatin1Char('+') || ch == QLatin1Char('-');
      case Kind::Letter: return ch.isLetter();
      case Kind::Alnum: return IsAsciiDigit(ch) || ch.isLetter();
      case Kind::Any: return ch.unicode() >= 0x20 && ch.unicode() != 0x7F;
      case Kind::Literal: return false;
    }
    return false;
  };
  // Both halves of a wide character must stand on editable positions, so "LL" takes a syllable at
  // its start and "L-L" does not.
  if (WidthOf(ch) == 2) return fits(pos) && fits(pos + 1);
  return fits(pos);
}

// ---------------------------------------------------------------- MaskedText

MaskedText::MaskedText(const EditMask& mask) : mask_(mask), cells_(mask.size()) {}

// The second half of a wide character also has a null `ch`, so the flag must be checked to tell it
// from an unfilled cell.
bool MaskedText::isBlank(int pos) const { return !cells_[pos].second && cells_[pos].ch.isNull(); }

// Hitting either half of a wide character clears both. Literals and positions outside the mask are
// ignored, which lets blankRange() pass over them.
void MaskedText::blankAt(int pos) {
  if (!mask_.isEditable(pos)) return;
  const int start = startOf(pos);
  const int width = widthAt(start);
  for (int k = start; k < start + width && k < size(); ++k) cells_[k] = Cell{};
}

void MaskedText::blankRange(int start, int end) {
  for (int p = std::max(start, 0); p < std::min(end, size()); ++p) blankAt(p);
}

// Clears what it overlaps first, so no half of an old character is left behind. The caller must
// make sure that `pos`, and `pos + 1` for a wide character, are editable.
void MaskedText::put(int pos, QChar ch) {
  const int width = EditMask::WidthOf(ch);
  blankAt(pos);
  if (width == 2) blankAt(pos + 1);
  cells_[pos] = Cell{ch, false};
  if (width == 2) cells_[pos + 1] = Cell{QChar(), true};
}

// Goes through the mask one run of editable positions at a time. For "9999.99.99" the value
// "2024.3.15" shows as "2024.3 .15", and under "!" as "2024. 3.15". The characters are not checked
// against the kinds of the positions or converted in case.
void MaskedText::setValue(const QString& value) {
  cells_ = QVector<Cell>(size());
  qsizetype vi = 0;
  int pos = 0;
  while (pos < size()) {
    if (!mask_.isEditable(pos)) {
      // A literal missing from the value is no obstacle: "20240315" is split by the widths of the
      // runs alone.
      if (vi < value.size() && value[vi] == mask_.at(pos).literal) ++vi;
      ++pos;
      continue;
    }
    int fieldEnd = pos;
    while (fieldEnd < size() && mask_.isEditable(fieldEnd)) ++fieldEnd;
    const bool hasLiteral = fieldEnd < size();
    const QChar nextLiteral = hasLiteral ? mask_.at(fieldEnd).literal : QChar();
    QString part;
    int partWidth = 0;
    while (vi < value.size()) {
      const QChar ch = value[vi];
      if (hasLiteral && ch == nextLiteral) break;
      const int w = EditMask::WidthOf(ch);
      // A wide character that would cross the end of the run is not split; it stays in the value
      // for the next run.
      if (partWidth + w > fieldEnd - pos) break;
      part.append(ch);
      partWidth += w;
      ++vi;
    }
    int p = pos;
    if (mask_.at(pos).fillFromRight) {
      // Blanks are trimmed first, so that the part itself ends at the right edge of the run.
      part = part.trimmed();
      partWidth = 0;
      for (QChar ch : part) partWidth += EditMask::WidthOf(ch);
      p = fieldEnd - partWidth;
    }
    for (QChar ch : part) {
      // Spaces and blank characters leave their cell unfilled but still use up its position.
      if (ch != QLatin1Char(' ') && ch != mask_.blank()) put(p, ch);
      p += EditMask::WidthOf(ch);
    }
    pos = fieldEnd;
  }
}

// A second half adds nothing, so the text is shorter than size() by one for each wide character.
QString MaskedText::display() const {
  QString out;
  for (int p = 0; p < size(); ++p) {
    if (!mask_.isEditable(p))
      out.append(mask_.at(p).literal);
    else if (cells_[p].second)
      continue;
    else
      out.append(cells_[p].ch.isNull() ? mask_.blank() : cells_[p].ch);
  }
  return out;
}

QString MaskedText::value() const {
  if (!mask_.savesLiterals()) return stripped();
  QString out;
  for (int p = 0; p < size(); ++p) {
    if (!mask_.isEditable(p))
      out.append(mask_.at(p).literal);
    else if (!cells_[p].second)
      out.append(cells_[p].ch.isNull() ? QChar(QLatin1Char(' ')) : cells_[p].ch);
  }
  return out;
}

QString MaskedText::stripped() const {
  QString out;
  for (int p = 0; p < size(); ++p)
    if (mask_.isEditable(p) && !cells_[p].second)
      out.append(cells_[p].ch.isNull() ? QChar(QLatin1Char(' ')) : cells_[p].ch);
  return out;
}

// Second halves are skipped, so the caret can't land inside a wide character.
int MaskedText::nextEditable(int pos) const {
  for (int p = std::max(pos, 0); p < size(); ++p)
    if (mask_.isEditable(p) && !cells_[p].second) return p;
  return size();
}

int MaskedText::prevEditable(int pos) const {
  for (int p = std::min(pos, size()) - 1; p >= 0; --p)
    if (mask_.isEditable(p) && !cells_[p].second) return p;
  return -1;
}

int MaskedText::firstEditable() const { return nextEditable(0); }
int MaskedText::lastEditable() const { return prevEditable(size()); }

int MaskedText::startOf(int pos) const {
  if (pos > 0 && pos < size() && cells_[pos].second) return pos - 1;
  return pos;
}

// The flag sits on the second cell, so the width is found by looking one cell past the start.
int MaskedText::widthAt(int pos) const {
  const int start = startOf(pos);
  return (start + 1 < size() && cells_[start + 1].second) ? 2 : 1;
}

// Counts the characters, literals included, that begin before `pos`. With a syllable in positions
// 0 and 1, position 2 has index 1, and positionOf(1) leads back to 2.
int MaskedText::indexOf(int pos) const {
  int index = 0;
  for (int p = 0; p < std::min(pos, size()); ++p)
    if (!cells_[p].second) ++index;
  return index;
}

int MaskedText::positionOf(int index) const {
  int seen = 0;
  for (int p = 0; p < size(); ++p) {
    if (cells_[p].second) continue;
    if (seen == index) return p;
    ++seen;
  }
  return size();
}

MaskedText::Result MaskedText::type(QChar ch, int selStart, int selEnd) {
  Result r;
  int caret;
  // The length is measured in characters: one selected syllable covers two positions but still
  // counts as a caret, and typing replaces it through put().
  if (indexOf(selEnd) - indexOf(selStart) > 1) {
    blankRange(selStart, selEnd);
    caret = nextEditable(selStart);
  } else {
    caret = nextEditable(startOf(selStart));
  }
  r.caret = caret;
  if (caret >= size()) {
    r.accepted = false;
    return r;
  }
  // Converted before the check, so that accepts() judges the character that will be stored.
  const QChar c = mask_.convert(caret, ch);
  if (mask_.accepts(caret, c)) {
    put(caret, c);
    r.caret = nextEditable(caret + EditMask::WidthOf(c));
    return r;
  }
  // A character that equals the next literal jumps past it.
  for (int p = caret; p < size(); ++p) {
    if (mask_.isEditable(p)) continue;
    // Only the first literal after the caret is compared. In "9999.99.99" a "." typed at position
    // 1 moves the caret to position 5 and leaves the positions between as they were.
    if (mask_.at(p).literal == ch) {
      r.caret = nextEditable(p + 1);
      return r;
    }
    break;
  }
  r.accepted = false;
  return r;
}

MaskedText::Result MaskedText::erase(int selStart, int selEnd, bool backspace) {
  Result r;
  if (indexOf(selEnd) - indexOf(selStart) > 1) {
    blankRange(selStart, selEnd);
    r.caret = nextEditable(selStart);
    return r;
  }
  const int at = startOf(selStart);
  if (backspace) {
    // Literals are stepped over: Backspace at position 5 of "9999.99.99" clears position 3 and
    // leaves the caret there.
    const int p = prevEditable(at);
    if (p < 0) {
      r.caret = nextEditable(at);
      return r;
    }
    blankAt(p);
    r.caret = p;
  } else {
    const int p = nextEditable(at);
    // Characters after the deleted one keep their positions; nothing moves up to close the gap.
    if (p < size()) blankAt(p);
    r.caret = p;
  }
  return r;
}

QString MaskedText::take(int selStart, int selEnd) {
  // The text and its indexes are taken before blanking, which would change the mapping when a wide
  // character is cleared.
  const QString shown = display();
  const int from = indexOf(selStart);
  const QString taken = shown.mid(from, indexOf(selEnd) - from);
  blankRange(selStart, selEnd);
  return taken;
}

MaskedText::Result MaskedText::paste(const QString& text, int selStart, int selEnd) {
  if (selEnd > selStart) blankRange(selStart, selEnd);
  int p = startOf(selStart);
  for (QChar ch : text) {
    // At a literal of the mask the character is taken as the separator when
    // it is that literal or could not stand at the next editable position
    // ("2024-03-15" fills a "9999.99.99" field like "2024.03.15"); otherwise
    // the literal is stepped over ("20240315").
    bool consumed = false;
    while (p < size() && !mask_.isEditable(p)) {
      // The next editable position is found past a whole run of literals, so a character that fits
      // there skips them together, while a separator uses up one literal.
      const int next = nextEditable(p);
      if (mask_.at(p).literal == ch || next >= size() || !mask_.accepts(next, mask_.convert(next, ch))) {
        consumed = true;
        ++p;
        break;
      }
      p = next;
    }
    if (consumed) continue;
    if (p >= size()) break;
    const QChar c = mask_.convert(p, ch);
    if (mask_.accepts(p, c)) {
      put(p, c);
      p += EditMask::WidthOf(c);
    } else {
      // The text goes on at the next position, so what follows stays aligned: "20x4" pasted into
      // "9999" gives "20", a blank and "4".
      blankAt(p);
      ++p;
    }
  }
  Result r;
  r.caret = nextEditable(p);
  return r;
}

int MaskedText::firstIncomplete() const {
  for (int p = 0; p < size(); ++p) {
    if (!mask_.isEditable(p) || !mask_.at(p).required || cells_[p].second) continue;
    // A space typed into a required Any position is stored as a character, so it counts as filled.
    if (isBlank(p)) return p;
    if (mask_.at(p).kind != EditMask::Kind::Any && cells_[p].ch == QLatin1Char(' ')) return p;
  }
  return -1;
}
