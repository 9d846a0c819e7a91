/*
 * Checks ASCII-only case folding and trimming: Upper turns seoul into SEOUL but leaves 서울 and é,
 * which lie outside ASCII, unchanged.
 */
#include "library/text/Ascii.h"

#include <gtest/gtest.h>

TEST(Ascii, UpperAndTrimTouchOnlyAscii) {
  EXPECT_EQ(Ascii::Upper(QString::fromUtf8("seoul 서울 é")), QString::fromUtf8("SEOUL 서울 é"));
  EXPECT_TRUE(Ascii::EqualNoCase("Sort", "SORT"));
  EXPECT_FALSE(Ascii::EqualNoCase("Sort", "SORTS"));
  EXPECT_EQ(Ascii::Trim(" \t a b \r\n"), "a b");
  EXPECT_EQ(Ascii::TrimRight("  a  "), "  a");
  EXPECT_EQ(Ascii::TrimLeft("  a  "), "a  ");
}
