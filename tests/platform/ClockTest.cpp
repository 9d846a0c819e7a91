#include "platform/Clock.h"

#include <gtest/gtest.h>

TEST(Clock, FixedMomentAdvancesByStep) {
  const QDateTime t(QDate(2026, 12, 13), QTime(9, 30));
  Clock::SetFixedForTesting(t, 10);
  EXPECT_EQ(Clock::Now(), t);
  EXPECT_EQ(Clock::Now(), t.addMSecs(10));
  EXPECT_EQ(Clock::Today(), QDate(2026, 12, 13));
  Clock::SetFixedForTesting(QDateTime());
  EXPECT_GT(Clock::Now().date().year(), 2000);
}
