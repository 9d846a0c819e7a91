/*
 * Pins how typed text is read as numbers and flags, along with small helpers for choosing,
 * counting and replacing. Integer reading is lenient and fails only on range, while float reading
 * rejects text that is not wholly a number. Callers can tell a real zero from a failure only by
 * the ok flag.
 */
#include "library/text/TextConvert.h"

#include <gtest/gtest.h>
#include "../../support/Utf8.h"

// The blank date mask counts as empty only at its full ten characters; one blank fewer and it does
// not. An empty text also passes as digits, having no other character in it.
TEST(TextTests, EmptyAndDigits) {
  struct Case { const char* text; bool empty; bool digits; };
  const Case cases[] = {
      {"", true, true}, {"   ", true, false}, {"    .  .  ", true, false}, {"    .  . ", false, false},
      {"0123", false, true}, {"12 3", false, false}, {"가", false, false}, {"-1", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(xIsEmpty(u(c.text)), c.empty) << "[" << c.text << "]";
    EXPECT_EQ(xIsDigits(u(c.text)), c.digits) << "[" << c.text << "]";
  }
}

// Text without digits gives 0, not an empty text. A minus is kept only ahead of the first digit,
// so 1-2 becomes 12.
TEST(DigitsOnly, KeepsDigitsAndOptionallyTheSign) {
  struct Case { const char* text; bool keepSign; const char* expected; };
  const Case cases[] = {
      {"010-1234-5678", false, "01012345678"}, {"abc", false, "0"}, {"  -1,234", true, "-1234"},
      {"  -1,234", false, "1234"}, {"1-2", true, "12"}, {"전화 02)123", false, "02123"},
  };
  for (const Case& c : cases) EXPECT_EQ(xDigitsOnly(u(c.text), c.keepSign), u(c.expected)) << c.text;
}

// The fraction is cut off, not rounded, and stray characters are skipped: 3.99 gives 3 and 12-3
// gives 123. Text without a number is 0 and still ok.
TEST(ToInt, LenientRule) {
  struct Case { const char* text; int expected; };
  const Case cases[] = {
      {"12.7", 12}, {"3.99", 3}, {"2,500", 2500}, {"-3", -3}, {"--5", -5}, {"a12", 12}, {"12-3", 123},
      {"-", 0}, {"", 0}, {"    .  .  ", 0}, {"  42  ", 42}, {".5", 0}, {"원 1,000", 1000},
      {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
  };
  for (const Case& c : cases) {
    bool ok = false;
    EXPECT_EQ(xToInt(u(c.text), &ok), c.expected) << c.text;
    EXPECT_TRUE(ok) << c.text;
  }
}

TEST(ToInt, TooLargeIsReportedNotWrapped) {
  const char* cases[] = {"2147483648", "-2147483649", "99999999999", "123456789012345678901234"};
  for (const char* text : cases) {
    // Starts as the opposite of the expected result, so a call that left the flag untouched would
    // fail the test.
    bool ok = true;
    EXPECT_EQ(xToInt(text, &ok), 0) << text;
    EXPECT_FALSE(ok) << text;
  }
  bool ok = false;
  EXPECT_EQ(xToInt64("9,999,999,999", &ok), 9999999999LL);
  EXPECT_TRUE(ok);
  EXPECT_EQ(xToInt64("-9223372036854775808", &ok), std::numeric_limits<qint64>::min());
  EXPECT_TRUE(ok);
  EXPECT_EQ(xToInt64("9223372036854775808", &ok), 0);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(xNumberRangeMessage(" 99999999999 ").contains("[99999999999]"));
}

// Unlike the integer rule, 12abc is refused whole instead of being read as 12, and inf is refused
// although Qt's own conversion takes it.
TEST(ToFloat, CommasDroppedAndNoNumberIsZero) {
  struct Case { const char* text; double expected; bool ok; };
  const Case cases[] = {
      {"1,234.5", 1234.5, true}, {" -0.25 ", -0.25, true}, {"abc", 0, false}, {"", 0, false},
      {"12abc", 0, false}, {"inf", 0, false},
  };
  for (const Case& c : cases) {
    bool ok = !c.ok;
    EXPECT_DOUBLE_EQ(xToFloat(c.text, &ok), c.expected) << c.text;
    EXPECT_EQ(ok, c.ok) << c.text;
  }
}

TEST(Choice, MaxAndIif) {
  EXPECT_EQ(xMax(3, 7), 7);
  EXPECT_EQ(xMax(-3, -7), -3);
  EXPECT_EQ(xIif(true, QString("a"), "b"), "a");
  EXPECT_EQ(xIif(false, QString("a"), "b"), "b");
  // The int and the double meet in a common type, so 2.5 is not cut to 2.
  EXPECT_EQ(xIif(false, 1, 2.5), 2.5);
}

TEST(CountNames, StopsAtTheFirstEmptyAndAt99) {
  EXPECT_EQ(xCountNames({"a", "b", "", "c"}), 2);
  EXPECT_EQ(xCountNames({"", "b"}), 0);
  EXPECT_EQ(xCountNames({}), 0);
  QStringList many;
  for (int i = 0; i < 120; ++i) many << "x";
  EXPECT_EQ(xCountNames(many), 99);
}

// The search goes on behind each replacement, so a replacement containing the searched text cannot
// loop for ever. An empty search text changes nothing.
TEST(ReplaceAll, AsciiCaseInsensitiveWithoutRescan) {
  struct Case { const char* text; const char* oldText; const char* newText; const char* expected; };
  const Case cases[] = {
      {"abcABC", "b", "x", "axcAxC"},
      {"aaa", "aa", "b", "ba"},           // no overlaps
      {"ab", "a", "aa", "aab"},           // inserted text not rescanned
      {"abc", "", "x", "abc"},
      {"홍길동 홍길동", "길", "-", "홍-동 홍-동"},
      {"<Br>x<bR>", "<br>", "<BR>", "<BR>x<BR>"},
      {"ÄBC äbc", "äb", "x", "ÄBC xc"},   // only ASCII letters fold
  };
  for (const Case& c : cases)
    EXPECT_EQ(xReplaceAll(u(c.text), u(c.oldText), u(c.newText)), u(c.expected)) << c.text;
}
