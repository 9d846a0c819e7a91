/*
 * Checks filling, centring and copying text to fixed widths. Widths count CP949 bytes, so a Hangul
 * syllable takes two, and one that would be cut in half gives way to fill or blanks. This keeps
 * columns aligned when Korean and ASCII text are mixed.
 */
#include "library/text/TextFill.h"

#include <gtest/gtest.h>
#include "../../support/Utf8.h"

// Text that is too long keeps its beginning on either side of padding. 홍길동 at 5 has room for two
// syllables, 4 bytes, and the fifth byte is filled.
TEST(Pad, LeftAndRightInBytes) {
  struct Case { const char* text; int width; char fill; const char* left; const char* right; };
  const Case cases[] = {
      {"56789", 3, ' ', "567", "567"},          // the first bytes stay
      {"12", 5, '0', "00012", "12000"},
      {"12", 5, 0, "   12", "12   "},           // null fill is a blank
      {"", 3, '*', "***", "***"},
      {"abc", 0, ' ', "", ""},
      {"abc", -2, ' ', "", ""},
      {"홍길동", 8, ' ', "  홍길동", "홍길동  "},  // 6 bytes
      {"홍길동", 4, ' ', "홍길", "홍길"},
      {"홍길동", 5, '*', "*홍길", "홍길*"},       // never half a syllable
      {"a홍", 2, ' ', " a", "a "},
  };
  for (const Case& c : cases) {
    const QChar fill = c.fill ? QChar(c.fill) : QChar();
    EXPECT_EQ(xPadLeft(u(c.text), c.width, fill), u(c.left)) << c.text << " " << c.width;
    EXPECT_EQ(xPadRight(u(c.text), c.width, fill), u(c.right)) << c.text << " " << c.width;
  }
}

// Three bytes are free beside the a: one ㆍ takes two, and the last becomes a blank next to the
// text.
TEST(Pad, TwoByteFillLeavesABlankWhenItDoesNotFit) {
  EXPECT_EQ(xPadLeft("a", 4, QChar(u'ㆍ')), u("ㆍ a"));
  EXPECT_EQ(xPadRight("a", 4, QChar(u'ㆍ')), u("aㆍ "));
}

// Each side gets (width - length) / 2 blanks: for 3 bytes in 8 that is 2, making 7 in all. Longer
// text is not cut, unlike in padding.
TEST(CenterText, HalvesTowardsZero) {
  struct Case { const char* text; int width; const char* expected; };
  const Case cases[] = {
      {"abc", 8, "  abc  "},    // 7 bytes: one short when odd
      {"abc", 9, "   abc   "},
      {"abc", 4, "abc"},
      {"abcdef", 3, "abcdef"},
      {"가나", 8, "  가나  "},
  };
  for (const Case& c : cases) EXPECT_EQ(xCenterText(u(c.text), c.width), u(c.expected)) << c.text << " " << c.width;
}

TEST(Repeat, SpacesAndStrings) {
  EXPECT_EQ(xSpaces(3), "   ");
  EXPECT_EQ(xSpaces(0), "");
  EXPECT_EQ(xSpaces(-1), "");
  EXPECT_EQ(xRepeatStr(u("=가"), 3), u("=가=가=가"));
  EXPECT_EQ(xRepeatStr("x", 0), "");
}

// Numbers are cut like text, so 123456 at 3 shows 123. Floats show at most 15 significant digits,
// which hides the binary error of 0.1 + 0.2.
TEST(NumberPad, IntegersAndFloats) {
  EXPECT_EQ(xIntToStrPad(42, 5, '0'), "00042");
  EXPECT_EQ(xIntToStrPad(-42, 5, QChar()), "  -42");
  EXPECT_EQ(xIntToStrPad(1234567890123LL, 13, ' '), "1234567890123");
  EXPECT_EQ(xIntToStrPad(123456, 3, ' '), "123");
  struct Case { double value; int width; const char* expected; };
  const Case cases[] = {
      {2.5, 5, "  2.5"}, {100.0, 4, " 100"}, {0.1 + 0.2, 3, "0.3"}, {-0.75, 6, " -0.75"},
      {123456789012.0, 12, "123456789012"}, {1.0 / 3.0, 17, "0.333333333333333"},
  };
  for (const Case& c : cases) EXPECT_EQ(xFloatToStrPad(c.width, QChar(), c.value), c.expected) << c.value;
}

// The start counts from 1, and a count of 0 copies to the end. Blanks are added when the text is
// shorter than start + count - 1, as 2 + 4 - 1 = 5 for abc.
TEST(CopyPadded, BytesFromStartPaddedWhenShort) {
  struct Case { const char* text; int start; int count; const char* expected; };
  const Case cases[] = {
      {"abcdef", 2, 3, "bcd"},
      {"abcdef", 3, 0, "cdef"},
      {"abc", 2, 4, "bc  "},        // 3 < 5: four blanks appended first
      {"abc", 1, 3, "abc"},
      {"abc", 6, 0, " "},          // 3 < 5: three blanks appended, then from 6
      {"홍길동", 3, 4, "길동"},
      {"홍길동", 2, 4, " 길 "},      // halves of a syllable become blanks
      {"", 1, 2, "  "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(xCopyPadded(u(c.text), c.start, c.count), u(c.expected)) << c.text << " " << c.start << " " << c.count;
}
