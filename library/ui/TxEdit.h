// TxEdit: the single-line input control of every window of both programs.
//
// An ordinary line edit with three additions:
//  - TextFormat makes it a number field ("9,999,999": right-aligned digits
//    with thousands separators, formatted when the field is left or set), a
//    masked field ("9999.99.99": characters typed into fixed positions, the
//    literals staying in place) or, when empty, a plain field. The mask
//    rules live in EditMask / MaskedText (library/ui/EditMask.h).
//  - KeyEnter: Enter moves the focus to the next control; KeyArrow: Up and
//    Down move it to the previous and next control.
//  - A field whose background is white turns yellow when it gets the focus
//    with nothing selected (decided once on entry) and white again when it
//    loses the focus.
//  - A hint (placeholderText) stands greyed in an empty field, also in a
//    masked one: there it replaces the blank pattern while no position is
//    filled and the field has no focus. A hint is never the value.
//
// Lengths count CP949 bytes: MaxLength of a plain field is a byte count, a
// Korean syllable fills two positions of a mask and is never split. A paste
// longer than the field is cut on a character boundary, with a message. A
// character CP949 cannot hold is refused with a message (xMessage), as are
// letters in a number field and digits beyond its format (with a beep).
//
// Text() and SetText() of a TxEdit pointer apply the format; calling the
// QLineEdit functions through a base pointer bypasses it.
//
// User-interface thread only.
#pragma once

#include <QColor>
#include <QLineEdit>
#include <QString>

#include "library/ui/EditMask.h"

class TxEdit : public QLineEdit {
  Q_OBJECT
  Q_PROPERTY(bool KeyEnter READ keyEnter WRITE setKeyEnter)
  Q_PROPERTY(bool KeyArrow READ keyArrow WRITE setKeyArrow)
  Q_PROPERTY(QString TextFormat READ textFormat WRITE setTextFormat)
  Q_PROPERTY(int MaxLength READ maxLength WRITE setMaxLength)
  Q_PROPERTY(QString Text READ text WRITE setText)
  Q_PROPERTY(QColor Color READ color WRITE setColor)
  Q_PROPERTY(bool AutoSelect READ autoSelect WRITE setAutoSelect)

 public:
  // The focus colour and the default background.
  static QColor FocusColor();  // yellow
  static QColor DefaultColor();  // white
  // The error shown when a modified masked field misses a required position.
  static QString InputErrorText();

  explicit TxEdit(QWidget* parent = nullptr);

  EditFormat::Mode mode() const { return EditFormat::ModeOf(format_); }

  QString textFormat() const { return format_; }
  // Switches the format keeping the text: the text without the old format's
  // literals is laid into the new one (an empty text becomes the blank
  // pattern, "    .  .  " for "9999.99.99").
  void setTextFormat(const QString& format);

  bool keyEnter() const { return keyEnter_; }
  void setKeyEnter(bool on) { keyEnter_ = on; }
  bool keyArrow() const { return keyArrow_; }
  void setKeyArrow(bool on) { keyArrow_ = on; }
  bool autoSelect() const { return autoSelect_; }
  void setAutoSelect(bool on) { autoSelect_ = on; }

  // Mask mode: the number of positions. Otherwise the most CP949 bytes the
  // user may type (0: no limit).
  int maxLength() const { return maxLength_; }
  void setMaxLength(int bytes);

  // The value. Number and plain mode: the shown text (a number field keeps
  // its blanks and separators). Mask mode: the shown text with blanks as " ".
  QString text() const;
  // The value as a window stores it: text(), except that a masked field
  // with no digit in it (nothing typed: "    .  .  ", "   -   ") gives an
  // empty text. Number and plain fields give text() as typed, blanks and
  // punctuation alike.
  QString storedText() const;
  // The length of text(), in characters.
  int TextLength() const { return static_cast<int>(text().size()); }
  // Writes the value formatted by the mode; it becomes the value at entry.
  void setText(const QString& value);
  void clear();

  // The designed background (white by default).
  QColor color() const { return color_; }
  void setColor(const QColor& color);
  // True while the focus colour is shown.
  bool showsFocusColor() const { return focusColored_; }

  // The caret as a mask position (mask mode), or as a character index.
  int caretPosition() const;
  // True while the field shows its hint instead of a value.
  bool showsHint() const;

  // Overridable steps of the masked-field checks.
  virtual bool CanModifyText() const { return true; }
  // When the text was modified: put back the value at entry.
  virtual void ResetToEntryValue();
  // False, with *position, when a required mask position is unfilled.
  virtual bool IsInputComplete(const QString& text, int* position) const;
  // Beeps and reports the input error.
  virtual void RaiseInputError();
  // Mask mode: a modified field that is not complete keeps the focus, puts
  // the caret on the missing position and raises the input error.
  virtual void ValidateInput();

 signals:
  // Input refused with a message (also shown through xMessage).
  void inputRefused(const QString& message);

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  void showText(const QString& shown);
  void showMasked(int caret);
  void placeCaret(int pos);
  void selection(int* start, int* end) const;
  // A paste (or drop) longer than MaxLength: the inserted text is cut on a
  // character boundary to fit and the user is told. False for a single
  // typed character, which is refused as before.
  bool fitPastedText(const QString& text);
  void typeMasked(const QString& chars);
  void eraseMasked(bool backspace);
  void cutMasked();
  void pasteMasked();
  bool refuseUnmappable(const QString& input);
  void onTextEdited(const QString& text);
  bool numberInputAllowed(const QString& text) const;
  void applyBackground(const QColor& c);

  QString format_;
  MaskedText masked_;
  bool keyEnter_ = true;
  bool keyArrow_ = true;
  bool autoSelect_ = true;
  int maxLength_ = 0;
  QColor color_;
  bool focusColored_ = false;
  bool reentering_ = false;
  bool updating_ = false;
  QString entryValue_;
  QString lastAccepted_;  // the shown text before the change being checked
};
