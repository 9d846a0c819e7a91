// Numeric field text: layout, rounding on the decimal value, too-wide values.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "dbf/Number.h"

using dbf::Status;

// Halves go away from zero as the decimal text reads: 1.005 is held in binary just under its half,
// yet N(5,2) gives 1.01. A negative that rounds to zero loses its sign, so -0.004 gives 0.00. The
// sign takes a column of the width: 999 fits N(3,0), -100 does not.
TEST(Number, DoublesAreLaidOutAsDbaseWritesThem) {
  struct Case {
    double value;
    unsigned width, decimals;
    const char* text;  // nullptr: too wide
  } cases[] = {
      {93435.28, 10, 2, "  93435.28"}, {12.345, 6, 2, " 12.35"},   {-12.345, 7, 2, " -12.35"},
      {0.5, 6, 2, "  0.50"},           {-0.5, 6, 2, " -0.50"},     {0.004, 5, 2, " 0.00"},
      {-0.004, 5, 2, " 0.00"},         {2.5, 3, 0, "  3"},         {-2.5, 3, 0, " -3"},
      {99.995, 6, 2, "100.00"},        {999, 3, 0, "999"},         {1000, 3, 0, nullptr},
      {-99, 3, 0, "-99"},              {-100, 3, 0, nullptr},      {0, 1, 0, "0"},
      {1e15, 16, 0, "1000000000000000"}, {123456789.0, 8, 0, nullptr}, {1.005, 5, 2, " 1.01"},
      {0.1 + 0.2, 4, 1, " 0.3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " N(" + std::to_string(c.width) + "," +
                 std::to_string(c.decimals) + ")");
    // The # fill shows which of the field's bytes the call wrote, so a refused value can be seen
    // to leave them all alone.
    std::string out(c.width, '#');
    Status s = dbf::FormatNumber(c.value, c.width, c.decimals, out.data());
    if (c.text) {
      ASSERT_TRUE(s.ok()) << s.ToString();
      EXPECT_EQ(out, c.text);
    } else {
      EXPECT_EQ(s.code(), Status::Code::kValueTooWide);
      EXPECT_EQ(out, std::string(c.width, '#')) << "nothing may be written";
    }
  }
}

// Blanks around the number are dropped, empty text counts as zero and an exponent is accepted, but
// a thousands comma is refused. +3.999 fits N(4,2) because the plus sign is not kept and the value
// rounds up to 4.00.
TEST(Number, TextAndIntegersUseTheSameLayout) {
  struct Case {
    const char* text;
    unsigned width, decimals;
    const char* out;  // nullptr: refused
    Status::Code code;
  } cases[] = {
      {"12.345", 6, 2, " 12.35", Status::Code::kOk},
      {" -7 ", 4, 0, "  -7", Status::Code::kOk},
      {"", 4, 1, " 0.0", Status::Code::kOk},
      {"+3.999", 4, 2, "4.00", Status::Code::kOk},
      {"12345", 4, 0, nullptr, Status::Code::kValueTooWide},
      {"1,000", 6, 0, nullptr, Status::Code::kInvalidArgument},
      {"abc", 6, 0, nullptr, Status::Code::kInvalidArgument},
      {"1e3", 6, 0, "  1000", Status::Code::kOk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string out(c.width, '#');
    Status s = dbf::FormatNumberText(c.text, c.width, c.decimals, out.data());
    EXPECT_EQ(s.code(), c.code) << s.ToString();
    // A refused text is checked by its status code alone, not by what the buffer holds.
    if (c.out) {
      EXPECT_EQ(out, c.out);
    }
  }
  std::string out(20, '#');
  // INT64_MIN has no positive counterpart in int64_t, so its digits cannot come from simply
  // negating it. The sign and 19 digits fill the 20 columns exactly.
  ASSERT_TRUE(dbf::FormatInteger(INT64_MIN, 20, 0, out.data()).ok());
  EXPECT_EQ(out, "-9223372036854775808");
  out.assign(8, '#');
  ASSERT_TRUE(dbf::FormatInteger(-42, 8, 2, out.data()).ok());
  EXPECT_EQ(out, "  -42.00");
}

TEST(Number, StoredTextReadsBack) {
  double d = 0;
  int64_t i = 0;
  EXPECT_TRUE(dbf::ParseNumber("  93435.28", &d));
  EXPECT_DOUBLE_EQ(d, 93435.28);
  // d still holds 93435.28 here, so the zero shows that blank text stores a value and does not
  // just leave the old one.
  EXPECT_TRUE(dbf::ParseNumber("      ", &d));
  EXPECT_EQ(d, 0);
  EXPECT_FALSE(dbf::ParseNumber("*****", &d));
  EXPECT_FALSE(dbf::ParseNumber("1 2", &d));
  // Decimals are accepted for an integer when they are all zero; 1.50 is refused, and so are
  // twenty nines, which exceed the int64_t range.
  EXPECT_TRUE(dbf::ParseInteger(" -42.00", &i));
  EXPECT_EQ(i, -42);
  EXPECT_FALSE(dbf::ParseInteger("  1.50", &i));
  EXPECT_FALSE(dbf::ParseInteger("99999999999999999999", &i));
}

// STR() of the expressions: 15 significant digits of the exact value first,
// then the decimals, both halves away from zero; stars when it cannot fit.
TEST(Number, StrTextRoundsToFifteenDigitsThenToTheDecimals) {
  // The first rounding shows where more digits are asked for than it keeps: 0.1 + 0.2 is slightly
  // above 0.3, but 15 digits make it 0.3 and the 17 decimals are then filled with zeros.
  const struct {
    double value;
    int64_t width, decimals;
    const char* text;
  } cases[] = {
      {0.1 + 0.2, 20, 17, " 0.30000000000000000"},
      // 119.22149243945149521...: below the half at the 16th digit, though
      // its shortest text 119.2214924394515 ends in 5.
      {119.2214924394515, 20, 12, "    119.221492439451"},
      // Exactly a half at the 16th digit: away from zero.
      {100000000000000.5, 20, 0, "     100000000000001"},
      {-100000000000000.5, 20, 0, "    -100000000000001"},
      {100000000000000.484375, 20, 0, "     100000000000000"},
      {123456789012345678.0, 20, 0, "  123456789012346000"},
      {9.9999999999999998, 5, 2, "10.00"},
      {0.5, 1, 0, "1"},
      {-0.5, 2, 0, "-1"},
      {0.05, 4, 1, " 0.1"},
      {0.0005, 6, 3, " 0.001"},
      {0.0004, 6, 3, " 0.000"},
      {-0.04, 5, 1, "  0.0"},
      {12345, 5, 0, "12345"},
      {-12345, 5, 0, "*****"},
      {1e300, 20, 0, "********************"},
      {std::numeric_limits<double>::infinity(), 3, 0, "***"},
      {std::numeric_limits<double>::quiet_NaN(), 3, 0, "***"},
      // Width 1 drops the decimals; decimals >= width-1 otherwise are stars.
      {1.5, 1, 1, "2"},
      {0, 2, 1, "**"},
      {0, 3, 1, "0.0"},
      {6, 3, 6, "***"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + " STR(," + std::to_string(c.width) + "," + std::to_string(c.decimals) + ")");
    // The buffer is longer than the 255-byte limit passed below, and only the n bytes reported as
    // written are compared.
    std::string out(300, '#');
    const size_t n = dbf::StrText(c.value, c.width, c.decimals, out.data(), 255);
    EXPECT_EQ(out.substr(0, n), c.text);
  }
}

TEST(Number, StrTextGivesTheFirstBytesOfAWideText) {
  std::string out(300, '#');
  // The full text would be 299 blanks and the 7, so the first 255 bytes are all blank; the # after
  // them shows that writing stopped at the limit.
  ASSERT_EQ(dbf::StrText(7, 300, 0, out.data(), 255), 255u);
  EXPECT_EQ(out.substr(0, 256), std::string(255, ' ') + "#");
  // Sign, digit, point and 290 decimals take 293 of the 300 columns, which leaves 7 blanks in
  // front; 7 + 3 + 245 zeros make the 255 bytes.
  ASSERT_EQ(dbf::StrText(-7, 300, 290, out.data(), 255), 255u);
  EXPECT_EQ(out.substr(0, 255), std::string(7, ' ') + "-7." + std::string(245, '0'));
  // The width leaves 1000 columns before the decimals, two of them for the zero and the point. The
  // text is far larger than the buffer, so the limit must hold while it is being produced.
  ASSERT_EQ(dbf::StrText(1e-300, 1000000000, 999999000, out.data(), 10), 10u);
  EXPECT_EQ(out.substr(0, 10), std::string(10, ' '));  // 998 blanks lead
}
