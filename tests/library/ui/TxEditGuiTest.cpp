#include "library/ui/TxEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "library/text/Cp949.h"
#include "library/ui/Message.h"
#include "../support/MakeActive.h"

namespace {

// Runs the event loop until `done` holds or a second has passed.
template <typename F>
bool WaitFor(F done) {
  for (int i = 0; i < 100 && !done(); ++i) QTest::qWait(10);
  return done();
}

// Types text the way an input method commits it: one key event per
// character with the character as its text (QTest::keyClicks takes ASCII only).
void TypeText(QWidget* w, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &release);
  }
}

// A form with three fields and a button, shown and active.
class TxEditForm : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&form);
    for (auto** e : {&first, &second, &third}) {
      *e = new TxEdit(&form);
      layout->addWidget(*e);
    }
    button = new QPushButton(QStringLiteral("저장[F12]"), &form);
    layout->addWidget(button);
    first->setObjectName("xEditFirst");
    second->setObjectName("xEditSecond");
    third->setObjectName("xEditThird");
    form.show();
    ASSERT_TRUE(MakeActive(&form));
  }

  // Gives `e` the focus the way a user does with the keyboard (Tab from the
  // field before it), or with the mouse.
  void enterByTab(TxEdit* e) {
    QWidget* before = e == first ? static_cast<QWidget*>(button) : e == second ? first : second;
    before->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(e->hasFocus());
  }
  void enterByMouse(TxEdit* e) {
    QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(3, e->height() / 2));
    ASSERT_TRUE(e->hasFocus());
  }

  MessageCapture messages;
  QWidget form;
  TxEdit* first = nullptr;
  TxEdit* second = nullptr;
  TxEdit* third = nullptr;
  QPushButton* button = nullptr;
};

}  // namespace

TEST_F(TxEditForm, DefaultsOfTheControl) {
  EXPECT_TRUE(first->keyEnter());
  EXPECT_TRUE(first->keyArrow());
  EXPECT_EQ(first->textFormat(), QString());
  EXPECT_EQ(first->maxLength(), 0);
  EXPECT_EQ(first->color(), QColor(Qt::white));
  EXPECT_EQ(first->font().family(), QStringLiteral("NanumGothicCoding"));
}

TEST_F(TxEditForm, TypingIntoAnEmptyMaskStartsAtItsFirstPositionWhereverItWasClicked) {
  const struct {
    const char* format;
    const char* empty;
    const char* typed;
    const char* shown;
  } cases[] = {{"##:##", "  :  ", "1030", "10:30"}, {"9999.99.99", "    .  .  ", "20240305", "2024.03.05"}};
  for (const auto& c : cases) {
    for (const int x : {3, second->width() / 2, second->width() - 3}) {
      SCOPED_TRACE(std::string(c.format) + " at " + std::to_string(x));
      second->setTextFormat(QLatin1String(c.format));
      second->setText(QLatin1String(c.empty));
      first->setFocus(Qt::OtherFocusReason);
      QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(x, second->height() / 2));
      ASSERT_TRUE(second->hasFocus());
      QTest::keyClicks(second, QLatin1String(c.typed));
      EXPECT_EQ(second->text(), QLatin1String(c.shown));
    }
  }
}

TEST_F(TxEditForm, NumberFieldFormatsOnSetAndOnLeaving) {
  second->setTextFormat("9,999,999");
  second->setText("4567");
  EXPECT_EQ(second->text(), "    4,567");
  second->setText("7654321");
  EXPECT_EQ(second->text(), "7,654,321");

  second->clear();
  enterByTab(second);
  EXPECT_EQ(second->selectedText(), "         ");  // the blanks are selected whole
  QTest::keyClicks(second, "98765");
  QTest::keyClick(second, Qt::Key_Tab);
  EXPECT_TRUE(third->hasFocus());
  EXPECT_EQ(second->text(), "   98,765");
}

TEST_F(TxEditForm, EveryNumberFormatTakesTypingAfterAClickAndBackSpaceTakesOneDigit) {
  // Each number format of the windows, with a length limit as wide as the
  // format (as the paper tax invoice's unit price has) and without one; the
  // field holds "0" as a new line's figures do, and is clicked at its right
  // end, where the caret lands after the zero.
  const char* const formats[] = {"999,999,999", "9,999,999,999", "9,999,999", "99,999,999",
                                 "9,999",       "999,999",       "9,999,999,999,999"};
  for (const char* format : formats) {
    for (bool limited : {true, false}) {
      SCOPED_TRACE(std::string(format) + (limited ? " limited" : ""));
      second->setTextFormat(QLatin1String(format));
      second->setMaxLength(limited ? static_cast<int>(strlen(format)) : 0);
      second->setText("0");
      first->setFocus(Qt::OtherFocusReason);
      QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(second->width() - 3, second->height() / 2));
      ASSERT_TRUE(second->hasFocus());
      QTest::keyClicks(second, "3000");
      EXPECT_EQ(second->QLineEdit::text().trimmed().remove(','), "3000") << "typing replaces the zero";
      QTest::keyClick(second, Qt::Key_Backspace);
      QTest::keyClick(second, Qt::Key_Backspace);
      EXPECT_EQ(second->QLineEdit::text().trimmed().remove(','), "30") << "BackSpace takes the last digit only";
      QTest::keyClicks(second, "05");
      QTest::keyClick(second, Qt::Key_Tab);
      EXPECT_EQ(second->text().trimmed(), "3,005");
      EXPECT_EQ(second->text().size(), static_cast<qsizetype>(strlen(format)));

      // A field with a value, clicked at its end: the digits go after it,
      // up to the format's digits, the aligning blanks using none of them.
      second->setText("3000");
      first->setFocus(Qt::OtherFocusReason);
      QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(second->width() - 3, second->height() / 2));
      QTest::keyClick(second, Qt::Key_Backspace);
      QTest::keyClicks(second, "7");
      QTest::keyClick(second, Qt::Key_Tab);
      EXPECT_EQ(second->text().trimmed(), "3,007");
    }
  }
  EXPECT_EQ(messages.count(), 0);
}

TEST_F(TxEditForm, NumberFieldRefusesLettersAndDigitsBeyondItsFormat) {
  second->setTextFormat("9,999");
  second->clear();
  enterByMouse(second);
  second->QLineEdit::clear();
  QTest::keyClicks(second, "12a3.");
  EXPECT_EQ(second->QLineEdit::text(), "123");
  QTest::keyClicks(second, "45");  // a fifth digit would be lost
  EXPECT_EQ(second->QLineEdit::text(), "1234");
  QTest::keyClick(second, Qt::Key_Tab);
  EXPECT_EQ(second->text(), "1,234");
}

TEST_F(TxEditForm, MaskedDateShowsBlanksAndAlignsProgramValues) {
  second->setTextFormat("9999.99.99");
  EXPECT_EQ(second->maxLength(), 10);
  second->setText("2024.1.5");
  EXPECT_EQ(second->text(), "2024.1 .5 ");
  second->setText("");
  EXPECT_EQ(second->text(), "    .  .  ");
  EXPECT_EQ(second->QLineEdit::text(), "    .  .  ");
}

TEST_F(TxEditForm, TypingIntoAMaskedDate) {
  second->setTextFormat("9999.99.99");
  second->clear();
  enterByMouse(second);
  QTest::keyClick(second, Qt::Key_Home);
  QTest::keyClicks(second, "2024");
  EXPECT_EQ(second->text(), "2024.  .  ");
  EXPECT_EQ(second->caretPosition(), 5);
  EXPECT_EQ(second->selectedText(), " ");  // the position under the caret is selected

  QTest::keyClick(second, '.');
  EXPECT_EQ(second->caretPosition(), 8);  // jumped past the next "."
  QTest::keyClick(second, 'x');
  EXPECT_EQ(second->text(), "2024.  .  ");
  QTest::keyClicks(second, "15");
  EXPECT_EQ(second->text(), "2024.  .15");
  EXPECT_TRUE(second->isModified());

  // Backspace and Delete blank positions; the literals stay.
  QTest::keyClick(second, Qt::Key_Backspace);
  EXPECT_EQ(second->text(), "2024.  .1 ");
  QTest::keyClick(second, Qt::Key_Home);
  QTest::keyClick(second, Qt::Key_Delete);
  EXPECT_EQ(second->text(), " 024.  .1 ");
  QTest::keyClick(second, Qt::Key_Right);
  QTest::keyClick(second, Qt::Key_Right);
  QTest::keyClick(second, Qt::Key_Right);
  QTest::keyClick(second, Qt::Key_Right);
  EXPECT_EQ(second->caretPosition(), 5);  // the caret skips the "."
}

TEST_F(TxEditForm, SelectingAcrossLiteralsAndTypingKeepsTheMask) {
  second->setTextFormat("999-999");
  second->setText("123-456");
  enterByMouse(second);
  second->setSelection(1, 5);  // "23-45"
  QTest::keyClick(second, '9');
  EXPECT_EQ(second->text(), "19 -  6");
}

TEST_F(TxEditForm, PasteAndCutInAMask) {
  second->setTextFormat("9999.99.99");
  second->clear();
  enterByMouse(second);
  QTest::keyClick(second, Qt::Key_Home);
  QApplication::clipboard()->setText("20240315");
  QTest::keyClick(second, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(second->text(), "2024.03.15");

  second->setSelection(5, 2);
  QTest::keyClick(second, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "03");
  EXPECT_EQ(second->text(), "2024.  .15");
}

TEST_F(TxEditForm, EscapeUndoesAModifiedMaskBeforeTheFormSeesIt) {
  second->setTextFormat("999-999");
  second->setText("123-456");
  int formEscapes = 0;
  auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), &form);
  QObject::connect(esc, &QShortcut::activated, [&] { ++formEscapes; });

  enterByMouse(second);
  QTest::keyClick(second, Qt::Key_Home);
  QTest::keyClicks(second, "9");
  EXPECT_EQ(second->text(), "923-456");
  QTest::keyClick(second, Qt::Key_Escape);
  EXPECT_EQ(second->text(), "123-456");
  EXPECT_EQ(formEscapes, 0);

  QTest::keyClick(second, Qt::Key_Escape);  // unmodified: the form's turn
  EXPECT_EQ(formEscapes, 1);
}

TEST_F(TxEditForm, EnterAndArrowsMoveTheFocus) {
  enterByMouse(second);
  QTest::keyClick(second, Qt::Key_Return);
  EXPECT_TRUE(third->hasFocus());
  QTest::keyClick(third, Qt::Key_Up);
  EXPECT_TRUE(second->hasFocus());
  QTest::keyClick(second, Qt::Key_Down);
  EXPECT_TRUE(third->hasFocus());
}

TEST_F(TxEditForm, WithoutKeyEnterOrKeyArrowTheKeysStay) {
  second->setKeyEnter(false);
  second->setKeyArrow(false);
  QSignalSpy returns(second, &QLineEdit::returnPressed);
  enterByMouse(second);
  QTest::keyClick(second, Qt::Key_Return);
  EXPECT_TRUE(second->hasFocus());
  EXPECT_EQ(returns.count(), 1);  // the form's own Enter handling gets it
  QTest::keyClick(second, Qt::Key_Up);
  QTest::keyClick(second, Qt::Key_Down);
  EXPECT_TRUE(second->hasFocus());
}

TEST_F(TxEditForm, FocusColourIsDecidedOnEntry) {
  // An empty plain field turns yellow and white again on leaving.
  enterByTab(second);
  EXPECT_TRUE(second->showsFocusColor());
  EXPECT_EQ(second->palette().color(QPalette::Base), TxEdit::FocusColor());
  QTest::keyClick(second, Qt::Key_Tab);
  EXPECT_FALSE(second->showsFocusColor());
  EXPECT_EQ(second->palette().color(QPalette::Base), QColor(Qt::white));

  // A plain field with text entered by Tab is selected whole: it stays white.
  second->setText("abc");
  enterByTab(second);
  EXPECT_FALSE(second->showsFocusColor());

  // A field designed with another colour never turns yellow.
  const QColor face(0xEB, 0xEB, 0xEB);
  third->setColor(face);
  enterByTab(third);
  EXPECT_FALSE(third->showsFocusColor());
  EXPECT_EQ(third->palette().color(QPalette::Base), face);

  // A masked field entered by mouse selects one position: white.
  first->setTextFormat("9999.99.99");
  first->setText("2024.03.15");
  enterByMouse(first);
  EXPECT_FALSE(first->showsFocusColor());
}

TEST_F(TxEditForm, PlainMaxLengthCountsCp949Bytes) {
  second->setMaxLength(5);
  enterByMouse(second);
  TypeText(second, QStringLiteral("가나다"));
  EXPECT_EQ(second->text(), QStringLiteral("가나"));
  QTest::keyClicks(second, "a");
  EXPECT_EQ(second->text(), QStringLiteral("가나a"));
  QTest::keyClicks(second, "b");
  EXPECT_EQ(second->text(), QStringLiteral("가나a"));
}

TEST_F(TxEditForm, AnOverLongPasteIsCutOnACharacterBoundaryAndSaysSo) {
  struct Case {
    const char* before;
    int caret;
    const char* clip;
    const char* after;
  } const cases[] = {
      {"", 0, "가나다라마바", "가나다라"},  // 8 bytes of 9: the fifth syllable would split
      {"ab", 2, "가나다라마", "ab가나다"},  // the room left after what is there
      {"ab", 1, "cdefghijk", "acdefghib"},  // put in the middle, the end kept
  };
  second->setMaxLength(9);
  for (const Case& c : cases) {
    messages.clear();
    second->setText(QString::fromUtf8(c.before));
    enterByMouse(second);
    second->setCursorPosition(c.caret);
    QApplication::clipboard()->setText(QString::fromUtf8(c.clip));
    QTest::keySequence(second, QKeySequence::Paste);
    EXPECT_EQ(second->text(), QString::fromUtf8(c.after)) << c.clip;
    ASSERT_EQ(messages.count(), 1) << c.clip;
    EXPECT_TRUE(messages.texts()[0].contains("9바이트")) << messages.texts()[0].toStdString();
    EXPECT_LE(Cp949::ByteLength(second->text()), 9);
  }
  // A paste that fits says nothing.
  messages.clear();
  second->setText(QString());
  QApplication::clipboard()->setText("short");
  QTest::keySequence(second, QKeySequence::Paste);
  EXPECT_EQ(second->text(), "short");
  EXPECT_EQ(messages.count(), 0);
}

TEST_F(TxEditForm, CharactersCp949CannotHoldAreRefusedWithAMessage) {
  const QString alien = QStringLiteral("ğ");
  ASSERT_GE(Cp949::Unmappable(alien), 0);
  QSignalSpy refused(second, &TxEdit::inputRefused);
  enterByMouse(second);
  QTest::keyClicks(second, "ab");
  TypeText(second, alien);
  EXPECT_EQ(second->text(), "ab");
  ASSERT_EQ(refused.count(), 1);
  ASSERT_EQ(messages.count(), 1);
  EXPECT_TRUE(messages.texts().first().contains(alien));

  // The same in a mask that takes any character.
  third->setTextFormat("cccc");
  enterByMouse(third);
  QTest::keyClick(third, Qt::Key_Home);
  TypeText(third, alien);
  EXPECT_EQ(third->text(), "    ");
  EXPECT_EQ(messages.count(), 2);
}

TEST_F(TxEditForm, KoreanFromTheInputMethodFillsTwoMaskPositions) {
  second->setTextFormat("cccccc");
  second->clear();
  enterByMouse(second);
  QTest::keyClick(second, Qt::Key_Home);
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("홍길"));
  QApplication::sendEvent(second, &commit);
  EXPECT_EQ(second->text(), QStringLiteral("홍길  "));
  EXPECT_EQ(second->caretPosition(), 4);
}

TEST_F(TxEditForm, SwitchingTheFormatKeepsTheText) {
  second->setTextFormat("###-###");
  second->setText("123-456");
  second->setTextFormat("");
  EXPECT_EQ(second->text(), "123456");
  second->setTextFormat("###-###");
  EXPECT_EQ(second->text(), "123-456");
  second->setTextFormat("9,999,999");
  EXPECT_EQ(second->text(), "  123,456");
}

TEST_F(TxEditForm, ProgramTextBecomesTheEntryValue) {
  second->setTextFormat("99:99");
  second->setText("12:30");
  enterByMouse(second);
  QTest::keyClick(second, Qt::Key_Home);
  QTest::keyClicks(second, "09");
  EXPECT_EQ(second->text(), "09:30");
  second->setText("11:00");
  EXPECT_FALSE(second->isModified());
  QTest::keyClick(second, Qt::Key_Home);
  QTest::keyClicks(second, "2");
  QTest::keyClick(second, Qt::Key_Escape);
  EXPECT_EQ(second->text(), "11:00");
}

TEST_F(TxEditForm, AnUnfilledRequiredPositionKeepsTheFocus) {
  second->setTextFormat("00.00");
  second->clear();
  enterByMouse(second);
  QTest::keyClick(second, Qt::Key_Home);
  QTest::keyClicks(second, "1");
  QTest::keyClick(second, Qt::Key_Tab);
  ASSERT_TRUE(WaitFor([&] { return messages.count() == 1; }));
  EXPECT_EQ(messages.texts().first(), TxEdit::InputErrorText());
  ASSERT_TRUE(WaitFor([&] { return second->hasFocus(); }));
  EXPECT_EQ(second->caretPosition(), 1);
}

// What a window stores of a field: a masked field with nothing typed in it
// gives nothing; anything else is kept as shown, blanks and punctuation of
// a plain field too.
TEST(TxEditStoredText, OnlyAnEmptyMaskIsStoredBlank) {
  struct Case {
    const char* format;
    const char* text;
    const char* stored;
  } const cases[] = {
      {"9999.99.99", "", ""},
      {"####.##.##", "", ""},
      {"9999.99", "", ""},
      {"##:##", "", ""},
      {"999-999", "", ""},
      {"###-##########", "", ""},
      {"999-99-99999", "", ""},
      {"9999.99.99", "2024", "2024.  .  "},
      {"999-999", "123-4", "123-4  "},
      {"###-##########", "01", "01 -          "},
      {"", " - ", " - "},
      {"", "  :  ", "  :  "},
      {"", "    .  .  ", "    .  .  "},
      {"", "", ""},
      {"9,999,999", "", "         "},
  };
  for (const Case& c : cases) {
    TxEdit edit;
    edit.setTextFormat(QString::fromUtf8(c.format));
    edit.setText(QString::fromUtf8(c.text));
    EXPECT_EQ(edit.storedText(), QString::fromUtf8(c.stored)) << c.format << "/" << c.text;
  }
}

TEST(TxEditLength, CountsTheCharactersOfTheValue) {
  struct Case {
    const char* format;
    const char* text;
    int length;
  } const cases[] = {{"", "", 0}, {"", "ab홍길동", 5}, {"", "  pw  ", 6}, {"9999.99.99", "", 10}};
  for (const Case& c : cases) {
    TxEdit edit;
    edit.setTextFormat(QString::fromUtf8(c.format));
    edit.setText(QString::fromUtf8(c.text));
    EXPECT_EQ(edit.TextLength(), c.length) << c.format << "/" << c.text;
    EXPECT_EQ(edit.TextLength(), edit.text().size());
  }
}
