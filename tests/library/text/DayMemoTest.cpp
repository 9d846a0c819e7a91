// The lines of a schedule day's memo: adding, removing and the summary.
#include "library/text/DayMemo.h"

#include <gtest/gtest.h>

namespace {

TEST(DayMemo, AddAndRemoveLines) {
  using DayMemo::AddLine;
  using DayMemo::RemoveLine;
  EXPECT_EQ(AddLine("", "(a)b"), "(a)b");
  EXPECT_EQ(AddLine("x\r\n", "(a)b"), "x\r\n(a)b");
  EXPECT_EQ(AddLine("(A)B", "(a)b"), "(A)B");
  EXPECT_EQ(RemoveLine("x\r\n(a)b\r\ny", "(A)B"), "x\r\ny");
  EXPECT_EQ(RemoveLine("(a)b\r\n(a)b", "(a)b"), "");
  EXPECT_EQ(RemoveLine("x(a)b", "(a)b"), "x(a)b");
  EXPECT_EQ(DayMemo::SummaryOf(" x \r\n\r\n y"), "x,y");
}

}  // namespace
