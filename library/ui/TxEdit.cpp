/*
 * Runs a line edit under one of three input rules, chosen by the format string: plain, number or
 * mask. In plain and number mode Qt changes the text first, and onTextEdited then lets the change
 * stand, shortens it or puts lastAccepted_ back. In mask mode keys, clipboard and input method go
 * to masked_ instead, and its display() is then written into the edit. The control's own writes
 * run under updating_, so that they are not taken for the user's. Mask code counts positions, not
 * characters, and selection() and placeCaret() convert between the two. Gaining the focus in a
 * mask records the value Esc returns to; losing it checks a mask or formats a number.
 */
#include "library/ui/TxEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

#include <algorithm>

#include "library/text/Cp949.h"
#include "library/ui/Message.h"
#include "library/ui/UiFonts.h"

namespace {

// Counts equal leading UTF-16 units, which gives the place where two texts begin to differ: "1234"
// and "12x34" give 2.
qsizetype CommonPrefix(const QString& a, const QString& b) {
  qsizetype n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

// Separates typed characters from keys such as Tab or Backspace, whose event text is a control
// character, and from keys with no text. One control character rejects the whole string.
bool IsTypedText(const QString& text) {
  if (text.isEmpty()) return false;
  for (QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
  return true;
}

}  // namespace

QColor TxEdit::FocusColor() { return QColor(0xFF, 0xFF, 0x00); }
QColor TxEdit::DefaultColor() { return QColor(0xFF, 0xFF, 0xFF); }
QString TxEdit::InputErrorText() { return QStringLiteral("Invalid input value.  Use escape key to abandon changes"); }

TxEdit::TxEdit(QWidget* parent) : QLineEdit(parent), color_(DefaultColor()) {
  setFont(UiFonts::Fixed(11));
  resize(62, sizeHint().height());
  applyBackground(color_);
  // A user's change is announced by textEdited before textChanged, so
  // lastAccepted_ still holds the text before it when the change is checked.
  connect(this, &QLineEdit::textChanged, this, [this] {
    // While updating_ is set, the code doing the write sets lastAccepted_ itself.
    // QLineEdit::text() is named in full because text() here gives the mask's value.
    if (!updating_) lastAccepted_ = QLineEdit::text();
  });
  connect(this, &QLineEdit::textEdited, this, &TxEdit::onTextEdited);
}

// Changes the palette only, not color_, so the focus yellow never replaces the designed colour
// that focusOutEvent puts back.
void TxEdit::applyBackground(const QColor& c) {
  QPalette p = palette();
  p.setColor(QPalette::Base, c);
  setPalette(p);
}

void TxEdit::setColor(const QColor& color) {
  color_ = color;
  // While the yellow is shown the new colour is only remembered; focusOutEvent applies it.
  if (!focusColored_) applyBackground(color);
}

// Plain mode counts CP949 bytes against it; a number field is limited by its
// format's digits alone, never by the blanks that right-align it, so that a
// field showing "0" or a full-width value still takes typing.
void TxEdit::setMaxLength(int bytes) { maxLength_ = bytes < 0 ? 0 : bytes; }

// ------------------------------------------------------------ value

void TxEdit::showText(const QString& shown) {
  // QLineEdit::setText clears the modified flag, so it is saved here and put back at the end.
  // Equal text is not written again, which leaves the caret where it is.
  const bool modified = isModified();
  updating_ = true;
  if (QLineEdit::text() != shown) QLineEdit::setText(shown);
  lastAccepted_ = shown;
  updating_ = false;
  setModified(modified);
}

QString TxEdit::text() const {
  if (mode() == EditFormat::Mode::Mask) return masked_.value();
  return QLineEdit::text();
}

QString TxEdit::storedText() const {
  const QString value = text();
  if (mode() != EditFormat::Mode::Mask) return value;
  for (const QChar c : value)
    if (c.isDigit()) return value;
  return QString();
}

void TxEdit::setText(const QString& value) {
  QString shown;
  switch (mode()) {
    case EditFormat::Mode::Plain: shown = value; break;
    case EditFormat::Mode::Number: shown = EditFormat::FormatNumber(value, format_); break;
    case EditFormat::Mode::Mask:
      masked_.setValue(value);
      shown = masked_.display();
      break;
  }
  // The order matters: masked_ already holds the new value when positions are looked up below, and
  // the modified flag is cleared after showText, which would otherwise restore the old one. The
  // value at entry is the formatted text, not the argument.
  showText(shown);
  setModified(false);
  entryValue_ = QLineEdit::text();
  if (mode() == EditFormat::Mode::Mask) {
    if (hasFocus())
      placeCaret(masked_.firstEditable());
    else
      setCursorPosition(masked_.indexOf(masked_.firstEditable()));
  }
}

void TxEdit::clear() { setText(QString()); }

void TxEdit::setTextFormat(const QString& format) {
  if (format == format_) return;
  // mode() is worked out from format_, so the old text has to be read before format_ is assigned;
  // the second switch then sees the new mode.
  QString raw;
  switch (mode()) {
    case EditFormat::Mode::Mask: raw = masked_.stripped(); break;
    // Separators and the right-aligning blanks are dropped: "  1,234" is carried over as "1234".
    case EditFormat::Mode::Number: raw = QLineEdit::text().remove(QLatin1Char(',')).trimmed(); break;
    case EditFormat::Mode::Plain: raw = QLineEdit::text(); break;
  }
  format_ = format;
  QString shown;
  switch (mode()) {
    case EditFormat::Mode::Mask:
      masked_ = MaskedText(EditMask(format));
      masked_.setValue(raw);
      shown = masked_.display();
      // Each change of format sets the limit anew, to the mask's size here and to 0 in the other
      // modes, so a limit for a plain field has to be set after its format.
      maxLength_ = masked_.size();
      break;
    case EditFormat::Mode::Number:
      masked_ = MaskedText();
      shown = EditFormat::FormatNumber(raw, format);
      maxLength_ = 0;
      break;
    case EditFormat::Mode::Plain:
      // Blanks at the end, such as those of unfilled mask positions, are dropped below; blanks at
      // the start stay.
      masked_ = MaskedText();
      while (!raw.isEmpty() && raw.back() == QLatin1Char(' ')) raw.chop(1);
      shown = raw;
      maxLength_ = 0;
      break;
  }
  // A drop is inserted by QLineEdit itself and would change the shown text without masked_
  // knowing.
  setAcceptDrops(mode() != EditFormat::Mode::Mask);
  showText(shown);
  entryValue_ = QLineEdit::text();
  if (hasFocus() && mode() == EditFormat::Mode::Mask) placeCaret(masked_.firstEditable());
}

int TxEdit::caretPosition() const {
  if (mode() != EditFormat::Mode::Mask) return cursorPosition();
  int s = 0, e = 0;
  selection(&s, &e);
  return s;
}

// ------------------------------------------------------------ masked editing

void TxEdit::selection(int* start, int* end) const {
  // Qt counts characters and masked_ counts positions, so both ends are converted: behind one
  // leading Korean syllable the character index is 1 and the position 2. Without a selection both
  // ends are equal.
  if (hasSelectedText()) {
    const int si = selectionStart();
    *start = masked_.positionOf(si);
    *end = masked_.positionOf(si + static_cast<int>(selectedText().size()));
  } else {
    *start = *end = masked_.positionOf(cursorPosition());
  }
}

void TxEdit::placeCaret(int pos) {
  // A position outside the mask, -1 included, puts the caret behind the last character.
  if (pos < 0 || pos >= masked_.size()) {
    setCursorPosition(static_cast<int>(QLineEdit::text().size()));
    return;
  }
  // startOf keeps the caret off the second half of a Korean syllable.
  const int index = masked_.indexOf(masked_.startOf(pos));
  if (hasFocus())
    setSelection(index + 1, -1);  // the position is selected, the caret stays in front of it
  else
    setCursorPosition(index);
}

void TxEdit::showMasked(int caret) {
  // The text goes first: writing it moves the caret, and the index of a position depends on the
  // characters shown.
  showText(masked_.display());
  placeCaret(caret);
}

bool TxEdit::refuseUnmappable(const QString& input) {
  const qsizetype at = Cp949::Unmappable(input);
  if (at < 0) return false;
  // A surrogate pair is quoted as a whole, so the message does not show half a character. Only the
  // first character that cannot be stored is named.
  const qsizetype len = (input[at].isHighSurrogate() && at + 1 < input.size()) ? 2 : 1;
  const QString message = QStringLiteral("'%1'은(는) 저장할 수 없는 글자입니다.\r다른 글자로 입력하십시오.")
                              .arg(input.mid(at, len));
  QApplication::beep();
  emit inputRefused(message);
  xMessage(message);
  return true;
}

void TxEdit::typeMasked(const QString& chars) {
  // These two conditions stop the user's edits only; setText does not ask them.
  if (isReadOnly() || !CanModifyText()) return;
  // The whole string is checked before its first character goes in, so a refused input leaves
  // nothing half entered.
  if (refuseUnmappable(chars)) return;
  // The selection is read again for each character because showMasked moves the caret. A refused
  // character ends the loop, and those before it stay.
  for (QChar ch : chars) {
    int s = 0, e = 0;
    selection(&s, &e);
    const QString before = masked_.display();
    const MaskedText::Result r = masked_.type(ch, s, e);
    if (!r.accepted) QApplication::beep();
    const bool changed = masked_.display() != before;
    showMasked(r.caret);
    // QLineEdit::setText does not emit textEdited, so it is emitted by hand, and only when the
    // display differs: typing the same character again moves the caret but reports no change.
    if (changed) {
      setModified(true);
      emit textEdited(QLineEdit::text());
    }
    if (!r.accepted) break;
  }
}

// Serves both Delete and Backspace; masked_ decides what is blanked and where the caret goes. With
// nothing to erase, only the caret may move.
void TxEdit::eraseMasked(bool backspace) {
  if (isReadOnly() || !CanModifyText()) return;
  int s = 0, e = 0;
  selection(&s, &e);
  const QString before = masked_.display();
  const MaskedText::Result r = masked_.erase(s, e, backspace);
  showMasked(r.caret);
  if (masked_.display() != before) {
    setModified(true);
    emit textEdited(QLineEdit::text());
  }
}

void TxEdit::cutMasked() {
  int s = 0, e = 0;
  selection(&s, &e);
  // Without a selection the clipboard keeps its content. In a focused mask placeCaret normally
  // leaves one position selected, so a cut then takes that position.
  if (s == e) return;
  if (isReadOnly()) {
    copy();
    return;
  }
  const QString before = masked_.display();
  QApplication::clipboard()->setText(masked_.take(s, e));
  showMasked(masked_.nextEditable(s));
  if (masked_.display() != before) {
    setModified(true);
    emit textEdited(QLineEdit::text());
  }
}

void TxEdit::pasteMasked() {
  if (isReadOnly() || !CanModifyText()) return;
  QString clip = QApplication::clipboard()->text();
  // Only the first line is pasted: "2024\r\n0115" gives "2024". Cutting before the check below
  // means that a character on a later line cannot cause a refusal.
  const qsizetype lineEnd = clip.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
  if (lineEnd >= 0) clip.truncate(lineEnd);
  if (refuseUnmappable(clip)) return;
  int s = 0, e = 0;
  selection(&s, &e);
  const QString before = masked_.display();
  const MaskedText::Result r = masked_.paste(clip, s, e);
  showMasked(r.caret);
  if (masked_.display() != before) {
    setModified(true);
    emit textEdited(QLineEdit::text());
  }
}

// ------------------------------------------------------------ plain and number input

bool TxEdit::numberInputAllowed(const QString& text) const {
  // Checks which characters occur and how many digits there are, not their order. A point passes
  // only if the format has one. Blanks, commas and minus signs use up no digits, so "1,234" counts
  // as four.
  const bool decimals = format_.contains(QLatin1Char('.'));
  int digits = 0;
  for (QChar c : text) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
      ++digits;
    else if (c == QLatin1Char('.') ? !decimals
                                   : (c != QLatin1Char(' ') && c != QLatin1Char(',') && c != QLatin1Char('-')))
      return false;
  }
  return digits <= EditFormat::NumberCapacity(format_);
}

void TxEdit::onTextEdited(const QString& text) {
  // The masked edits emit textEdited after masked_ has already accepted the change, so there is
  // nothing left to check.
  if (updating_ || mode() == EditFormat::Mode::Mask) return;
  bool refused = false;
  if (Cp949::Unmappable(text) >= 0) {
    refused = true;
  } else if (mode() == EditFormat::Mode::Number && !numberInputAllowed(text)) {
    refused = true;
    QApplication::beep();
  } else if (mode() == EditFormat::Mode::Plain && maxLength_ > 0 && Cp949::ByteLength(text) > maxLength_) {
    // A number field's limit is its format's digits (above): the blanks that
    // right-align its value must not use up a length of characters.
    if (fitPastedText(text)) return;
    // Reached for a single typed character: with a limit of 4 bytes "가나" is full, and a third
    // syllable would make 6.
    refused = true;
    QApplication::beep();
  }
  if (!refused) return;
  const QString back = lastAccepted_;
  // The caret returns to where the change began: "1234" turned into "12x34" puts it at 2.
  const int caret = static_cast<int>(CommonPrefix(back, text));
  const bool modified = isModified();
  updating_ = true;
  QLineEdit::setText(back);
  setCursorPosition(caret);
  lastAccepted_ = back;
  updating_ = false;
  setModified(modified);
  // The message comes last, so that whoever handles inputRefused finds the old text already back
  // in the field.
  if (Cp949::Unmappable(text) >= 0) refuseUnmappable(text);
}

bool TxEdit::fitPastedText(const QString& text) {
  // What was put in lies between what stayed of the old text's start and
  // of its end.
  const QString& back = lastAccepted_;
  // With a limit of 6, "abcd" and "WXYZ" pasted in the middle give "abWXYZcd": pre is 2, suf is 2,
  // room is 6 - 4 = 2, so "WX" is kept, the text becomes "abWXcd" and the caret stands at 4.
  const qsizetype pre = CommonPrefix(back, text);
  qsizetype suf = 0;
  // The bounds stop the common end from overlapping the common start: when "aa" becomes "aaa", pre
  // is 2 and suf stays 0, so one "a" counts as inserted.
  while (suf < back.size() - pre && suf < text.size() - pre && back[back.size() - 1 - suf] == text[text.size() - 1 - suf])
    ++suf;
  const QString inserted = text.mid(pre, text.size() - pre - suf);
  if (inserted.size() < 2) return false;  // one typed character: refused as before
  const QString head = text.left(pre);
  const QString tail = text.right(suf);
  // Negative when the old text was already over the limit, which can happen because setText does
  // not check the length; nothing is inserted then.
  const qsizetype room = maxLength_ - Cp949::ByteLength(head) - Cp949::ByteLength(tail);
  const QString fitted = Cp949::LeftBytes(inserted, std::max<qsizetype>(room, 0));
  const bool modified = isModified() || !fitted.isEmpty();
  updating_ = true;
  QLineEdit::setText(head + fitted + tail);
  setCursorPosition(static_cast<int>(pre + fitted.size()));
  lastAccepted_ = head + fitted + tail;
  updating_ = false;
  setModified(modified);
  const QString message =
      QStringLiteral("붙여넣은 내용이 이 칸에 들어갈 길이(%1바이트, 한글 %2자)보다 길어 앞부분만 넣었습니다.")
          .arg(maxLength_)
          .arg(maxLength_ / 2);
  QApplication::beep();
  emit inputRefused(message);
  xMessage(message);
  return true;
}

// ------------------------------------------------------------ checks

void TxEdit::ResetToEntryValue() {
  if (!isModified()) return;
  // setText also clears the modified flag, so a second Esc finds nothing to undo and is passed on
  // to the window.
  setText(entryValue_);
}

bool TxEdit::IsInputComplete(const QString& text, int* position) const {
  if (mode() != EditFormat::Mode::Mask) return true;
  // A separate mask is filled, so any text can be tested without touching the field. *position is
  // written only when something is missing, and the pointer may be null.
  MaskedText probe(masked_.mask());
  probe.setValue(text);
  const int missing = probe.firstIncomplete();
  if (missing < 0) return true;
  if (position) *position = missing;
  return false;
}

void TxEdit::RaiseInputError() {
  QApplication::beep();
  emit inputRefused(InputErrorText());
  xMessage(InputErrorText());
}

void TxEdit::ValidateInput() {
  // An unmodified mask is not checked, so the user can pass through a blank field without filling
  // it.
  if (mode() != EditFormat::Mode::Mask || !isModified()) return;
  int missing = -1;
  if (IsInputComplete(text(), &missing)) return;
  // Tells focusInEvent that the coming focus is a return, so it keeps entryValue_; otherwise Esc
  // would restore the incomplete text instead of the value before the visit.
  reentering_ = true;
  QPointer<TxEdit> self(this);
  // The error box and the return of the focus wait until the focus change
  // that led here has finished.
  QTimer::singleShot(0, this, [self, missing] {
    if (!self) return;
    // The focus is taken back before the caret is placed, because placeCaret selects the missing
    // position only in a focused field.
    self->RaiseInputError();
    self->setFocus(Qt::OtherFocusReason);
    self->placeCaret(missing);
  });
}

// ------------------------------------------------------------ events

bool TxEdit::showsHint() const {
  if (placeholderText().isEmpty()) return false;
  // The shown text of a mask is never empty, so emptiness is judged without its literals. The
  // focus hides the hint because the user then needs to see the pattern.
  if (mode() != EditFormat::Mode::Mask) return QLineEdit::text().isEmpty();
  return !hasFocus() && masked_.stripped().trimmed().isEmpty();
}

void TxEdit::paintEvent(QPaintEvent* e) {
  QLineEdit::paintEvent(e);
  // Qt draws the hint of an empty plain field itself; a masked field is
  // never empty to it (its blank pattern), so its hint is drawn over that.
  if (mode() != EditFormat::Mode::Mask || !showsHint()) return;
  QStyleOptionFrame option;
  initStyleOption(&option);
  const QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
  QPainter painter(this);
  // Covers the blank pattern that QLineEdit has just painted; the hint would otherwise be drawn on
  // top of it.
  painter.fillRect(area, palette().brush(QPalette::Base));
  painter.setPen(palette().color(QPalette::PlaceholderText));
  const QRect text = area.adjusted(2, 0, -2, 0);
  painter.drawText(text, int(Qt::AlignVCenter | (alignment() & Qt::AlignHorizontal_Mask)),
                   fontMetrics().elidedText(placeholderText(), Qt::ElideRight, text.width()));
}

bool TxEdit::event(QEvent* e) {
  // Accepting the override makes Qt deliver Esc to keyPressEvent instead of triggering a window
  // shortcut. An unmodified field leaves the key to the window.
  if (e->type() == QEvent::ShortcutOverride && mode() == EditFormat::Mode::Mask) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Escape && isModified()) {
      e->accept();
      return true;
    }
  }
  return QLineEdit::event(e);
}

void TxEdit::keyPressEvent(QKeyEvent* e) {
  const int key = e->key();
  // The keypad flag is removed so that keys of the number pad compare like the main ones.
  const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
  const bool plainKey = !(mods & (Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier));
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;

  if (keyArrow_ && plainKey && (key == Qt::Key_Up || key == Qt::Key_Down)) {
    focusNextPrevChild(key == Qt::Key_Down);
    e->accept();
    return;
  }
  // Handled before the mask branch, so with KeyEnter on, Enter moves on in every mode and
  // returnPressed is not emitted. Leaving the field brings the mask check through focusOutEvent.
  if (keyEnter_ && enter && !(mods & (Qt::AltModifier | Qt::ControlModifier))) {
    focusNextPrevChild(true);
    e->accept();
    return;
  }
  if (mode() != EditFormat::Mode::Mask || (mods & Qt::AltModifier)) {
    QLineEdit::keyPressEvent(e);
    return;
  }

  // Mask mode.
  if (key == Qt::Key_Escape) {
    if (isModified()) {
      ResetToEntryValue();
      e->accept();
    } else {
      e->ignore();
    }
    return;
  }
  if (enter) {
    // ValidateInput only queues its error, so returnPressed reaches the form before the message
    // appears.
    ValidateInput();
    QLineEdit::keyPressEvent(e);  // returnPressed for the form; the key goes on to it
    return;
  }
  if (e->matches(QKeySequence::Cut)) {
    cutMasked();
    e->accept();
    return;
  }
  if (e->matches(QKeySequence::Paste)) {
    pasteMasked();
    e->accept();
    return;
  }
  // Qt's undo history knows nothing of masked_, so both keys are swallowed.
  if (e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo)) {
    e->accept();
    return;
  }
  int s = 0, end = 0;
  selection(&s, &end);
  const bool shift = mods & Qt::ShiftModifier;
  const bool ctrl = mods & Qt::ControlModifier;
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
      if (shift || ctrl) break;  // selection and word moves: the edit's own
      if (key == Qt::Key_Left) {
        const int p = masked_.prevEditable(s);
        placeCaret(p < 0 ? masked_.firstEditable() : p);
      } else {
        // Steps over the whole character, two positions for a Korean syllable, and then over
        // literals: in "9999.99.99" Right goes from position 3 to 5.
        placeCaret(s >= masked_.size() ? s : masked_.nextEditable(masked_.startOf(s) + masked_.widthAt(s)));
      }
      e->accept();
      return;
    case Qt::Key_Home:
    case Qt::Key_End:
      if (shift) break;
      placeCaret(key == Qt::Key_Home ? masked_.firstEditable() : masked_.lastEditable());
      e->accept();
      return;
    case Qt::Key_Delete:
      // With Shift or Ctrl the key is still accepted, so that QLineEdit cannot delete text behind
      // masked_.
      if (!shift && !ctrl) eraseMasked(false);
      e->accept();
      return;
    case Qt::Key_Backspace:
      eraseMasked(true);
      e->accept();
      return;
    default:
      if (!ctrl && IsTypedText(e->text())) {
        typeMasked(e->text());
        e->accept();
        return;
      }
      break;
  }
  // Any other key goes to the edit, which must not change the text itself.
  QLineEdit::keyPressEvent(e);
  // Whatever the edit did to its text is undone from masked_, which holds the true value in mask
  // mode.
  if (QLineEdit::text() != masked_.display()) showText(masked_.display());
  if (!hasSelectedText()) placeCaret(masked_.nextEditable(masked_.positionOf(cursorPosition())));
}

void TxEdit::keyReleaseEvent(QKeyEvent* e) {
  QLineEdit::keyReleaseEvent(e);
  if (mode() == EditFormat::Mode::Mask && (e->modifiers() & Qt::ControlModifier) &&
      (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right) && !hasSelectedText())
    placeCaret(masked_.nextEditable(masked_.positionOf(cursorPosition())));
}

void TxEdit::inputMethodEvent(QInputMethodEvent* e) {
  if (mode() != EditFormat::Mode::Mask) {
    QLineEdit::inputMethodEvent(e);
    return;
  }
  // Only finished text enters the mask; a syllable still being composed is not inserted. The base
  // class is not called, as it would write into the shown text itself.
  if (!e->commitString().isEmpty()) typeMasked(e->commitString());
  e->accept();
}

void TxEdit::focusInEvent(QFocusEvent* e) {
  const bool masked = mode() == EditFormat::Mode::Mask;
  if (masked && !reentering_) entryValue_ = QLineEdit::text();
  QLineEdit::focusInEvent(e);
  // Setting the caret to its own place removes the selection Qt made on entry.
  if (!autoSelect_ && hasSelectedText()) setCursorPosition(cursorPosition());
  if (masked) {
    reentering_ = false;
    if (!hasSelectedText()) placeCaret(masked_.nextEditable(masked_.positionOf(cursorPosition())));
  }
  const QColor window = QApplication::palette().color(QPalette::Base);
  // Tested after the caret is placed, so a position selected by placeCaret counts as a selection
  // and the field keeps its colour.
  if ((color_ == DefaultColor() || color_ == window) && !hasSelectedText()) {
    applyBackground(FocusColor());
    focusColored_ = true;
  }
}

void TxEdit::focusOutEvent(QFocusEvent* e) {
  if (focusColored_) {
    applyBackground(color_);
    focusColored_ = false;
  }
  if (mode() == EditFormat::Mode::Mask) {
    ValidateInput();
  } else if (mode() == EditFormat::Mode::Number) {
    const QString formatted = EditFormat::FormatNumber(QLineEdit::text(), format_);
    // showText keeps the modified flag, so formatting on leaving does not hide that the user
    // changed the number.
    showText(formatted);
    entryValue_ = formatted;
  }
  QLineEdit::focusOutEvent(e);
}

void TxEdit::mouseReleaseEvent(QMouseEvent* e) {
  QLineEdit::mouseReleaseEvent(e);
  if (mode() == EditFormat::Mode::Number && !hasSelectedText() && !isReadOnly()) {
    // A number field holding nothing but a zero (or blanks), clicked into:
    // the whole text is selected, so that typing replaces the "0" instead of
    // being put after it or between the blanks.
    bool value = false;
    // Only the digits 1 to 9 count as a value: a click into "0.00" selects it all, a click into
    // "10" does not.
    for (QChar c : QLineEdit::text()) value = value || (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
    if (!value) selectAll();
  }
  if (mode() == EditFormat::Mode::Mask && !hasSelectedText()) {
    // In a mask with nothing typed yet, typing starts at its first
    // position wherever it was clicked ("1030" into "  :  " is "10:30").
    const bool blank = masked_.stripped().trimmed().isEmpty();
    placeCaret(blank ? masked_.firstEditable() : masked_.nextEditable(masked_.positionOf(cursorPosition())));
  }
}

void TxEdit::contextMenuEvent(QContextMenuEvent* e) {
  if (mode() != EditFormat::Mode::Mask) {
    QLineEdit::contextMenuEvent(e);
    return;
  }
  // The standard menu would cut, paste and undo in the shown text directly; this one goes through
  // masked_. Copying stays possible in a read-only field.
  QMenu menu(this);
  const bool selected = hasSelectedText();
  const bool editable = !isReadOnly();
  menu.addAction(QStringLiteral("잘라내기(&T)"), this, [this] { cutMasked(); })->setEnabled(selected && editable);
  menu.addAction(QStringLiteral("복사(&C)"), this, [this] { copy(); })->setEnabled(selected);
  menu.addAction(QStringLiteral("붙여넣기(&P)"), this, [this] { pasteMasked(); })
      ->setEnabled(editable && !QApplication::clipboard()->text().isEmpty());
  menu.addSeparator();
  menu.addAction(QStringLiteral("모두 선택(&A)"), this, [this] { selectAll(); });
  menu.exec(e->globalPos());
}
