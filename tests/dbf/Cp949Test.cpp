// CP949 byte rules: cutting, boundaries, upper-casing, substring search.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "dbf/Cp949.h"

namespace {
const uint8_t* U(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }
}  // namespace

TEST(Cp949, CutsNeverSplitACharacter) {
  const std::string s = "a" + dbftest::Cp949("가나") + "b";  // a B0A1 B3AA b
  struct Case {
    size_t max, cut;
  } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 3}, {5, 5}, {6, 6}, {9, 6}};
  for (const auto& c : cases) EXPECT_EQ(dbf::cp949::CutLength(U(s), s.size(), c.max), c.cut) << c.max;
  EXPECT_TRUE(dbf::cp949::IsBoundary(U(s), s.size(), 3));
  EXPECT_FALSE(dbf::cp949::IsBoundary(U(s), s.size(), 2));
}

TEST(Cp949, UpperLeavesDoubleByteCharactersAlone) {
  std::string s = "abc" + dbftest::Cp949("똠햏") + "xyz";  // 8C 63, C1 64: trail bytes 'c', 'd'
  std::string expect = "ABC" + dbftest::Cp949("똠햏") + "XYZ";
  dbf::cp949::UpperInPlace(reinterpret_cast<uint8_t*>(s.data()), s.size());
  EXPECT_EQ(s, expect);
}

TEST(Cp949, FindMatchesOnlyAtCharacterStarts) {
  const std::string hay = dbftest::Cp949("똠") + "c" + dbftest::Cp949("가각");
  struct Case {
    std::string needle;
    size_t at;
  } cases[] = {
      {"c", 2},        {"", 0},           {dbftest::Cp949("각"), 5}, {"\xA1\xB0", dbf::cp949::npos},
      {"\x63\x63", dbf::cp949::npos}, {dbftest::Cp949("똠") + "c", 0}, {"zz", dbf::cp949::npos},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dbf::cp949::Find(U(hay), hay.size(), U(c.needle), c.needle.size()), c.at)
        << dbftest::Hex(c.needle);
}

// Texts of every length up to 90 bytes, digits and Korean mixed as in a
// search text, every piece of them as the needle: the first start on a
// character boundary, wherever it lies (in the middle, in the last bytes,
// past a start that is no boundary), as position by position finds it.
TEST(Cp949, FindGivesTheFirstBoundaryMatchInTextsOfAnyLength) {
  const std::string parts[] = {"0", "2", ",", dbftest::Cp949("김"), "9", dbftest::Cp949("가"), "\xB0"};
  std::string text;
  for (int i = 0; text.size() < 90; ++i) text += parts[(i * 7 + i / 3) % 7];
  for (size_t n = 1; n <= text.size(); ++n) {
    const auto* hay = U(text);
    for (size_t from = 0; from < n; from += 3)
      for (size_t m = 1; m <= 12 && from + m <= n; ++m) {
        const std::string needle = text.substr(from, m);
        size_t expected = dbf::cp949::npos;
        for (size_t p = 0; p + m <= n && expected == dbf::cp949::npos; ++p)
          if (text.compare(p, m, needle) == 0 && dbf::cp949::IsBoundary(hay, n, p)) expected = p;
        ASSERT_EQ(dbf::cp949::Find(hay, n, U(needle), m), expected) << n << " " << dbftest::Hex(needle);
      }
  }
}
