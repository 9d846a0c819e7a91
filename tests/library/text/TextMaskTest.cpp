/*
 * Checks laying values into masks and counting up codes. The number masks here all hold a comma
 * and the character masks none, and xFormatMask must pick the matching rule for each.
 */
#include "library/text/TextMask.h"

#include <gtest/gtest.h>
#include "../../support/Utf8.h"

// Only digits and the sign are taken from the value: 12.5 supplies 125, which lands as 1.25.
// Digits beyond the mask are lost at the front.
TEST(FormatNumberMask, DigitsFromTheRight) {
  struct Case { const char* value; const char* mask; const char* expected; };  // "_" = blank
  const Case cases[] = {
      {"4567", "9,999,999", "____4,567"},
      {"3456789", "999,999,999", "__3,456,789"},
      {"-4567", "9,999,999", "___-4,567"},
      {"0", "9,999,999", "________0"},
      {"", "9,999,999", "________0"},
      {"3456789012", "9,999", "9,012"},
      {"12.5", "9,999.99", "____1.25"},
      {"1,234", " 9,999", " 1,234"},
      {"-4567", "9,999", "-4,567"},     // sign kept: one byte longer than the mask
  };
  for (const Case& c : cases) {
    QString expected = u(c.expected);
    expected.replace('_', ' ');
    EXPECT_EQ(xFormatNumberMask(u(c.value), u(c.mask)), expected) << c.value << " " << c.mask;
    EXPECT_EQ(xFormatMask(u(c.value), u(c.mask)), expected) << c.value << " " << c.mask;
  }
}

// A 9 takes any character, and output ends with the value or the mask. Dots in the value are not
// doubled, but a colon is: 12:30 gets the mask's colon, then its own.
TEST(FormatCharMask, WalksMaskAndValue) {
  struct Case { const char* value; const char* mask; const char* expected; };
  const Case cases[] = {
      {"20240315", "9999.99.99", "2024.03.15"},
      {"2024.03.15", "9999.99.99", "2024.03.15"},
      {"1230", "99:99", "12:30"},
      {"12:30", "99:99", "12::3"},
      {"2345678901", "999-99-99999", "234-56-78901"},
      {"2024", "9999.99.99", "2024"},
      {"", "9999", ""},
      {"123", "", ""},
      {"가나다", "9-9", "가-나"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(xFormatCharMask(u(c.value), u(c.mask)), u(c.expected)) << c.value << " " << c.mask;
    EXPECT_EQ(xFormatMask(u(c.value), u(c.mask)), u(c.expected)) << c.value << " " << c.mask;
  }
}

// Only the digits at the end count up, keeping leading zeros and growing when full, even past 64
// bits. Without such digits a 1 is appended and the first character dropped: ABC gives BC1.
TEST(NextNumber, Examples) {
  struct Case { const char* code; const char* expected; };
  const Case cases[] = {
      {"0099", "0100"}, {"999", "1000"}, {"A12", "A13"}, {"A-09", "A-10"}, {"ANM-0007", "ANM-0008"},
      {"9999999999", "10000000000"}, {"        12", "13"}, {"ABC", "BC1"}, {" ABC", "ABC1"}, {"", "1"},
      {"   ", "1"}, {"99999999999999999999", "100000000000000000000"}, {"고객9", "고객10"}, {"고객", "객1"},
  };
  for (const Case& c : cases) EXPECT_EQ(xNextNumber(u(c.code)), u(c.expected)) << "[" << c.code << "]";
}
