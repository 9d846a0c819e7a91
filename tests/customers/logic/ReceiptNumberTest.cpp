// Receipt numbers: their form, and never one a visit of the customer holds.
#include <gtest/gtest.h>

#include "../../library/support/TempDataFolder.h"
#include "customers/logic/ReceiptNumber.h"
#include "library/data/Openers.h"
#include "platform/Clock.h"

namespace {

TEST(ReceiptNumber, MomentWithTwoDigitsOfMillisecondsAtLeast) {
  const QDate day(2024, 3, 5);
  EXPECT_EQ(ReceiptNumber::At(QDateTime(day, QTime(9, 7, 4, 5))), "24030509070405");
  EXPECT_EQ(ReceiptNumber::At(QDateTime(day, QTime(21, 7, 4, 123))), "24030521070412");
}

class ReceiptNumberTableTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(OpenVisitTable(xDataPath(), ans_, true, false).ok); }
  void TearDown() override { Clock::SetFixedForTesting(QDateTime()); }
  void AddVisit(const QString& receipt, const QString& customer) {
    ASSERT_TRUE(ans_.appendBlank().ok);
    ASSERT_TRUE(ans_.setText("ANS60", receipt).ok);
    ASSERT_TRUE(ans_.setText("ANS01", customer).ok);
    ASSERT_TRUE(ans_.unlockRecord().ok);
    ASSERT_TRUE(ans_.commit().ok);
  }
  TempDataFolder folder_;
  Dataset ans_;
};

TEST_F(ReceiptNumberTableTest, TakenNumberIsDrawnAgainAfterTheClockMoved) {
  const QDateTime t0(QDate(2024, 3, 5), QTime(9, 7, 4, 10));
  // The clock advances 1 ms per reading: the next two readings give the
  // same number ("...10", "...11" are different; 10 and 100 ms are not).
  AddVisit("24030509070410", "         7");
  AddVisit("24030509070411", "         7");
  Clock::SetFixedForTesting(t0, 1);
  QString receipt;
  ASSERT_TRUE(ReceiptNumber::NewReceiptNo(ans_, "         7", &receipt).ok);
  EXPECT_EQ(receipt, "24030509070412");
  // Another customer may hold the same number.
  Clock::SetFixedForTesting(t0, 1);
  ASSERT_TRUE(ReceiptNumber::NewReceiptNo(ans_, "         8", &receipt).ok);
  EXPECT_EQ(receipt, "24030509070410");
}

TEST_F(ReceiptNumberTableTest, NoFreeNumberIsAMessageNeverATakenNumber) {
  // A clock that never moves: the one number it gives is taken.
  AddVisit("24030509070410", "         7");
  Clock::SetFixedForTesting(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 4, 10)), 0);
  QString receipt = "unchanged";
  DbResult r = ReceiptNumber::NewReceiptNo(ans_, "         7", &receipt);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, ReceiptNumber::NoNumberMessage());
  EXPECT_EQ(receipt, "unchanged");
}

}  // namespace
