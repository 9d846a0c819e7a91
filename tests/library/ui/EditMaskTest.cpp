#include "library/ui/EditMask.h"

#include <gtest/gtest.h>

namespace {

// A masked field filled by typing `keys` from its first position.
MaskedText Typed(const QString& mask, const QString& keys, int* caret = nullptr, int* refused = nullptr) {
  MaskedText t{EditMask(mask)};
  t.setValue(QString());
  int at = t.firstEditable();
  int bad = 0;
  for (QChar c : keys) {
    const MaskedText::Result r = t.type(c, at, at);
    if (!r.accepted) ++bad;
    at = r.caret;
  }
  if (caret) *caret = at;
  if (refused) *refused = bad;
  return t;
}

}  // namespace

TEST(EditFormat, ModeFollowsTheFormatText) {
  EXPECT_EQ(EditFormat::ModeOf(""), EditFormat::Mode::Plain);
  EXPECT_EQ(EditFormat::ModeOf("9,999,999"), EditFormat::Mode::Number);
  EXPECT_EQ(EditFormat::ModeOf("9999.99.99"), EditFormat::Mode::Mask);
  EXPECT_EQ(EditFormat::ModeOf("9999"), EditFormat::Mode::Mask);
  EXPECT_EQ(EditFormat::ModeOf("99,99"), EditFormat::Mode::Mask);  // no ",999"
}

TEST(EditFormat, NumberRule) {
  struct Case { const char* value; const char* format; const char* shown; };
  const Case cases[] = {
      {"4567", "9,999,999", "    4,567"},
      {"-4567", "9,999,999", "   -4,567"},
      {"9876543210", "9,999,999", "6,543,210"},  // digits that do not fit are dropped
      {"4,567", "9,999,999", "    4,567"},
      {"", "9,999,999", "         "},            // empty: the blank pattern
      {"4567.5", "9,999,999", "   45,675"},      // the decimal point is not a digit
      {"7654321", "9,999,999", "7,654,321"},
      {"123", "9,999", "  123"},                 // no separator in front of the leading digit
      {"3456789", "999,999,999", "  3,456,789"},
      {"12.5", "9,999.99", "    1.25"},
      {"-7654321", "9,999,999", "-7,654,321"},   // a full negative keeps its sign and every digit
      {" abc ", "9,999", "     "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EditFormat::FormatNumber(QString::fromUtf8(c.value), c.format), QString::fromUtf8(c.shown))
        << c.value << " / " << c.format;
}

TEST(EditMask, ParsesDirectivesLiteralsAndFields) {
  const EditMask date("9999.99.99");
  EXPECT_EQ(date.size(), 10);
  EXPECT_TRUE(date.savesLiterals());
  EXPECT_FALSE(date.isEditable(4));
  EXPECT_TRUE(date.isEditable(5));

  const EditMask custom(">LL\\9-00;0;_");
  ASSERT_EQ(custom.size(), 6);
  EXPECT_FALSE(custom.savesLiterals());
  EXPECT_EQ(custom.blank(), QLatin1Char('_'));
  EXPECT_FALSE(custom.isEditable(2));  // escaped "9" is a literal
  EXPECT_EQ(custom.at(2).literal, QLatin1Char('9'));
  EXPECT_TRUE(custom.at(4).required);
  EXPECT_EQ(custom.convert(0, QLatin1Char('a')), QLatin1Char('A'));
}

TEST(EditMask, AcceptanceByKind) {
  const EditMask m("09#LlAaCc");
  struct Case { int pos; char16_t ch; bool ok; };
  const Case cases[] = {
      {0, u'5', true}, {0, u'a', false}, {1, u' ', false}, {2, u'+', true}, {2, u' ', true},
      {2, u'x', false}, {3, u'x', true}, {3, u'1', false}, {5, u'1', true}, {5, u'-', false},
      {7, u'-', true}, {7, u'가', true},  // a syllable needs two "any" positions
      {5, u'가', true},                   // letters: positions 5 and 6 take a syllable
      {8, u'가', false},                  // no second position left
  };
  for (const Case& c : cases) EXPECT_EQ(m.accepts(c.pos, QChar(c.ch)), c.ok) << c.pos << " " << int(c.ch);
}

TEST(MaskedText, ProgramValueIsAlignedToLiterals) {
  struct Case { const char* mask; const char* value; const char* shown; };
  const Case cases[] = {
      {"9999.99.99", "2024.1.5", "2024.1 .5 "},
      {"9999.99.99", "", "    .  .  "},
      {"9999.99.99", "20240315", "2024.03.15"},
      {"9999.99.99", "2024.03.15", "2024.03.15"},
      {"999-999", "123-45", "123-45 "},
      {"####-#########", "02-1234", "02  -1234     "},
      {"!999-999", "12-3", " 12-  3"},
      {"99:99", "9:5", "9 :5 "},
  };
  for (const Case& c : cases) {
    MaskedText t{EditMask(c.mask)};
    t.setValue(QString::fromUtf8(c.value));
    EXPECT_EQ(t.display(), QString::fromUtf8(c.shown)) << c.mask << " / " << c.value;
    EXPECT_EQ(t.value(), QString::fromUtf8(c.shown)) << "literals are saved";
  }
}

TEST(MaskedText, ValueWithoutLiteralsAndOwnBlank) {
  MaskedText t{EditMask("999-999;0;_")};
  t.setValue("12-4");
  EXPECT_EQ(t.display(), "12_-4__");
  EXPECT_EQ(t.value(), "12 4  ");
}

TEST(MaskedText, TypingADateMovesOverLiterals) {
  int caret = 0, refused = 0;
  MaskedText t = Typed("9999.99.99", "2024", &caret, &refused);
  EXPECT_EQ(t.display(), "2024.  .  ");
  EXPECT_EQ(caret, 5);  // first month position

  // "." at a digit position jumps past the next "." without a refusal.
  MaskedText::Result r = t.type(QLatin1Char('.'), caret, caret);
  EXPECT_TRUE(r.accepted);
  EXPECT_EQ(r.caret, 8);
  EXPECT_EQ(t.display(), "2024.  .  ");

  // A letter at a digit position is refused and changes nothing.
  r = t.type(QLatin1Char('x'), 8, 8);
  EXPECT_FALSE(r.accepted);
  EXPECT_EQ(t.display(), "2024.  .  ");

  t = Typed("9999.99.99", "20240315", &caret, &refused);
  EXPECT_EQ(t.display(), "2024.03.15");
  EXPECT_EQ(caret, 10);  // after the last position
  EXPECT_EQ(refused, 0);
  EXPECT_FALSE(t.type(QLatin1Char('1'), caret, caret).accepted);  // nothing left to fill
}

TEST(MaskedText, TypingOverASelectionBlanksItFirst) {
  MaskedText t{EditMask("9999.99.99")};
  t.setValue("2024.03.15");
  const MaskedText::Result r = t.type(QLatin1Char('7'), 2, 9);  // "24.03.1" selected
  EXPECT_TRUE(r.accepted);
  EXPECT_EQ(t.display(), "207 .  . 5");
  EXPECT_EQ(r.caret, 3);
}

TEST(MaskedText, EraseKeepsLiterals) {
  MaskedText t{EditMask("9999.99.99")};
  t.setValue("2024.03.15");
  // Backspace at the first day position blanks the month's last digit.
  MaskedText::Result r = t.erase(8, 8, true);
  EXPECT_EQ(t.display(), "2024.0 .15");
  EXPECT_EQ(r.caret, 6);
  // Delete at a caret blanks the position at the caret.
  r = t.erase(0, 0, false);
  EXPECT_EQ(t.display(), " 024.0 .15");
  EXPECT_EQ(r.caret, 0);
  // A selection over literals blanks only the editable positions.
  r = t.erase(3, 9, false);
  EXPECT_EQ(t.display(), " 02 .  . 5");
  EXPECT_EQ(r.caret, 3);
  // Backspace at the first position has nothing before it.
  r = t.erase(0, 0, true);
  EXPECT_EQ(r.caret, 0);
}

TEST(MaskedText, PasteFillsPositionByPosition) {
  struct Case { const char* clip; int at; const char* shown; int caret; };
  const Case cases[] = {
      {"2024.03.15", 0, "2024.03.15", 10},
      {"20240315", 0, "2024.03.15", 10},   // literals of the mask stay in place
      {"2024-03-15", 0, "2024.03.15", 10},  // another separator stands for the literal
      {"2024-3-5", 0, "2024.3 .5 ", 9},
      {"20x4", 0, "20 4.  .  ", 5},         // a character that does not fit becomes a blank
      {"12", 5, "    .12.  ", 8},
      {"123456789012", 0, "1234.56.78", 10},  // cut at the mask's end
  };
  for (const Case& c : cases) {
    MaskedText t{EditMask("9999.99.99")};
    t.setValue(QString());
    const MaskedText::Result r = t.paste(c.clip, c.at, c.at);
    EXPECT_EQ(t.display(), c.shown) << c.clip;
    EXPECT_EQ(r.caret, c.caret) << c.clip;
  }
}

TEST(MaskedText, TakeReturnsTheSelectionAndBlanksIt) {
  MaskedText t{EditMask("999-999")};
  t.setValue("123-456");
  EXPECT_EQ(t.take(2, 5), "3-4");
  EXPECT_EQ(t.display(), "12 - 56");
}

TEST(MaskedText, KoreanTakesTwoPositionsAndIsNeverSplit) {
  MaskedText t{EditMask("cccc")};
  t.setValue(QString());
  MaskedText::Result r = t.type(QChar(u'가'), 0, 0);
  ASSERT_TRUE(r.accepted);
  EXPECT_EQ(r.caret, 2);
  EXPECT_EQ(t.display(), QStringLiteral("가  "));
  EXPECT_EQ(t.indexOf(2), 1);
  EXPECT_EQ(t.positionOf(1), 2);

  // A syllable does not fit in the last single position.
  r = t.type(QChar(u'a'), 2, 2);
  ASSERT_TRUE(r.accepted);
  EXPECT_FALSE(t.type(QChar(u'나'), 3, 3).accepted);

  // Overwriting a syllable with one byte blanks its other half.
  r = t.type(QChar(u'x'), 0, 0);
  EXPECT_EQ(t.display(), QStringLiteral("x a "));
  EXPECT_EQ(t.value(), QStringLiteral("x a "));

  // A program value that would split a syllable at the field end leaves it out.
  t.setValue(QStringLiteral("abc가"));
  EXPECT_EQ(t.display(), QStringLiteral("abc "));

  // Korean is refused by digit positions.
  MaskedText digits{EditMask("9999")};
  digits.setValue(QString());
  EXPECT_FALSE(digits.type(QChar(u'가'), 0, 0).accepted);
}

TEST(MaskedText, CaseDirectivesApplyToTypedLetters) {
  const MaskedText t = Typed(">ll<ll<>ll", "abCDeF");
  EXPECT_EQ(t.display(), "ABcdeF");
}

TEST(MaskedText, RequiredPositions) {
  MaskedText t{EditMask("00.99")};
  t.setValue(QString());
  EXPECT_EQ(t.firstIncomplete(), 0);
  t.setValue("1");
  EXPECT_EQ(t.firstIncomplete(), 1);
  t.setValue("12");
  EXPECT_EQ(t.firstIncomplete(), -1);  // optional positions may stay blank

  MaskedText dates{EditMask("9999.99.99")};
  dates.setValue(QString());
  EXPECT_EQ(dates.firstIncomplete(), -1);
}

TEST(MaskedText, CaretHelpers) {
  MaskedText t{EditMask("999-999")};
  t.setValue(QString());
  EXPECT_EQ(t.firstEditable(), 0);
  EXPECT_EQ(t.lastEditable(), 6);
  EXPECT_EQ(t.nextEditable(3), 4);
  EXPECT_EQ(t.prevEditable(4), 2);
  EXPECT_EQ(t.prevEditable(0), -1);
  EXPECT_EQ(t.nextEditable(7), 7);
}
