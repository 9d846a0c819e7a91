// The input mask and number format of a TxEdit, and the editing rules of a
// masked field, without any widget: TxEdit only forwards keys and the
// clipboard here and shows the result.
//
// A format is one of three modes, decided by its text:
//   number mode - the format contains ",999" ("9,999,999");
//   mask mode   - any other non-empty text ("9999.99.99", "###-###");
//   plain mode  - an empty format.
//
// Mask language, one character of the format each:
//   0 / 9   required / optional digit
//   #       optional digit, blank, "+" or "-"
//   L / l   required / optional letter
//   A / a   required / optional letter or digit
//   C / c   required / optional character of any kind
//   !       the field fills from the right (leading blanks are not stored)
//   > < <>  following letters upper-cased / lower-cased / as typed
//   \       the next character is a literal
//   ;       ends the mask; a second field "0" keeps literals out of the
//           value, a third field gives the blank character
//   other   a literal, shown and skipped by the caret ("." "-" ":" "/")
//
// Positions are counted as CP949 bytes: a Korean syllable (any character
// outside ASCII) fills two positions and is never split. Every character
// handed in must be one CP949 can hold; TxEdit refuses the others before
// they reach this class.
//
// Plain value types; not thread-safe for one object, independent objects
// may be used from any thread.
#pragma once

#include <QChar>
#include <QString>
#include <QVector>

namespace EditFormat {

enum class Mode { Plain, Number, Mask };

Mode ModeOf(const QString& format);

// The number rule of a number field: the digits of `value` (every other
// character, decimal point included, is dropped) laid into the format from
// the right; "9" takes a digit, "," is written only while a digit is left for
// it, "." and "-" of the format are written, any other character is skipped;
// digits beyond the format's "9"s are dropped from the left. A value that
// trimmed starts with "-" gets "-" in front. The result is padded on the left
// with blanks to the format's untrimmed length; a negative value that fills
// every digit position keeps its sign and is one character longer than the
// format (nothing is cut). An empty value gives only blanks.
QString FormatNumber(const QString& value, const QString& format);

// Number of digit positions ("9") of a number format.
int NumberCapacity(const QString& format);

}  // namespace EditFormat

// A parsed input mask.
class EditMask {
 public:
  enum class Kind { Literal, Digit, DigitSign, Letter, Alnum, Any };
  enum class Case { AsTyped, Upper, Lower };

  struct Position {
    Kind kind = Kind::Literal;
    bool required = false;
    QChar literal;              // for Kind::Literal
    Case letterCase = Case::AsTyped;
    bool fillFromRight = false;  // under "!"
  };

  EditMask() = default;
  explicit EditMask(const QString& format);

  const QString& format() const { return format_; }
  bool isEmpty() const { return positions_.isEmpty(); }
  int size() const { return static_cast<int>(positions_.size()); }
  const Position& at(int pos) const { return positions_[pos]; }
  bool isEditable(int pos) const { return pos >= 0 && pos < size() && positions_[pos].kind != Kind::Literal; }
  bool savesLiterals() const { return savesLiterals_; }
  QChar blank() const { return blank_; }

  // Whether `ch` may stand at `pos` (after case conversion, see Convert()).
  // A two-position character also needs the following position editable
  // and accepting it.
  bool accepts(int pos, QChar ch) const;
  // `ch` with the case directive of `pos` applied.
  QChar convert(int pos, QChar ch) const;

  // Number of positions `ch` fills: 2 outside ASCII, else 1.
  static int WidthOf(QChar ch);

 private:
  QString format_;
  QVector<Position> positions_;
  bool savesLiterals_ = true;
  QChar blank_ = QLatin1Char(' ');
};

// The content of a masked field and the editing operations on it. Positions
// and selections are given in mask positions: [start, end).
class MaskedText {
 public:
  MaskedText() = default;
  explicit MaskedText(const EditMask& mask);

  const EditMask& mask() const { return mask_; }
  int size() const { return mask_.size(); }

  // Program write of the value: the value is aligned to the mask's literals
  // (each part between two literals fills its positions from the left, or
  // from the right under "!"; a literal of the value where the mask has one
  // is taken as that literal); unfilled positions show the blank character.
  void setValue(const QString& value);
  // The shown text: literals in place, unfilled positions as the blank character.
  QString display() const;
  // The value: the shown text with blanks as " ", without the literals when
  // the mask does not save them.
  QString value() const;
  // The editable characters only, blank positions as " " (used when the
  // format of a field changes).
  QString stripped() const;

  // Caret helpers. nextEditable(p): the first editable position at or after
  // p (size() when none); prevEditable(p): the last one before p (-1 when none).
  int firstEditable() const;
  int lastEditable() const;
  int nextEditable(int pos) const;
  int prevEditable(int pos) const;
  // Positions filled by the character that covers `pos` (1 or 2), and the
  // first position of that character.
  int widthAt(int pos) const;
  int startOf(int pos) const;

  // Mapping between mask positions and indexes into display().
  int indexOf(int pos) const;
  int positionOf(int index) const;

  struct Result {
    bool accepted = true;  // false: refused, the field beeps and nothing changed
    int caret = 0;
  };
  // A typed character with the selection [selStart, selEnd) (equal for a
  // bare caret). A selection of more than one character is blanked first.
  Result type(QChar ch, int selStart, int selEnd);
  // Delete (forward) and Backspace: blanks the selection, or the character
  // at the caret (Delete) or before it (Backspace).
  Result erase(int selStart, int selEnd, bool backspace);
  // Blanks the selection and returns what it showed (cut).
  QString take(int selStart, int selEnd);
  // Paste: blanks the selection, then places `text` from its start position
  // by position. Where the mask has a literal, a character of the text that
  // is that literal, or that could not stand at the next editable position,
  // is taken as the separator; literals stay in place. A character that does
  // not fit its position becomes a blank; the rest is cut at the mask's end.
  // The caret goes after the pasted part.
  Result paste(const QString& text, int selStart, int selEnd);

  // The first required position left unfilled, or -1.
  int firstIncomplete() const;

 private:
  struct Cell {
    QChar ch;
    bool second = false;  // second half of a two-position character
  };
  void blankRange(int start, int end);
  void blankAt(int pos);
  void put(int pos, QChar ch);
  bool isBlank(int pos) const;

  EditMask mask_;
  QVector<Cell> cells_;
};
