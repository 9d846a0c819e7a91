// The change-event log: what one entry holds, and no half entries.
#include <gtest/gtest.h>

#include "../support/TempDataFolder.h"
#include "library/data/EventLog.h"
#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "platform/Clock.h"

namespace {

class EventLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::SetFixedForTesting(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 41)));
    ASSERT_TRUE(OpenSLEVENTTable(xDataPath(), log_, true, false).ok);
  }
  void TearDown() override { Clock::SetFixedForTesting(QDateTime()); }

  QStringList entry() {
    QStringList out;
    for (int i = 1; i <= 7; ++i) out << log_.text(QStringLiteral("SLEVENT%1").arg(i, 2, 10, QLatin1Char('0')));
    return out;
  }

  TempDataFolder folder_;
  Dataset log_;
};

TEST_F(EventLogTest, EntryHoldsDateTimeKindWorkNumbersAndUser) {
  folder_.program().write(QStringLiteral("LOG/SLSTRING.INI"), QStringLiteral("[PASS]\nID=kim\n"));
  ASSERT_TRUE(xEventLog(QStringLiteral("ANM"), QStringLiteral("삭제"), QStringLiteral("        12"), log_).ok);
  ASSERT_TRUE(xEventLog(EventLog::kNumberChange, QStringLiteral("변경"), QStringLiteral("        12"), log_,
                        QStringLiteral("        13"))
                  .ok);
  ASSERT_TRUE(log_.first().ok);
  EXPECT_EQ(entry(), (QStringList{"2024.03.05", "09:07", "ANM", "삭제", "        12", "", "KIM"}));
  ASSERT_TRUE(log_.next().ok);
  EXPECT_EQ(entry(), (QStringList{"2024.03.05", "09:07", "ONE", "변경", "        12", "        13", "KIM"}));
  // Found by number through the second tag.
  ASSERT_TRUE(log_.setOrder(QStringLiteral("SLEVENT05")).ok);
  bool found = false;
  ASSERT_TRUE(log_.seekExact(QStringLiteral("        12"), &found).ok);
  EXPECT_TRUE(found);
}

TEST_F(EventLogTest, LongUserIdentifierIsCutToItsField) {
  folder_.program().write(QStringLiteral("LOG/SLSTRING.INI"), QStringLiteral("[PASS]\nID=ABCDEFGHIJKLMNOPQ\n"));
  ASSERT_TRUE(xEventLog(EventLog::kAll, QStringLiteral("정리"), QStringLiteral("ALLCLEAR"), log_).ok);
  EXPECT_EQ(log_.text(QStringLiteral("SLEVENT07")), QStringLiteral("ABCDEFGHIJKLMN"));
}

TEST_F(EventLogTest, TextTheFileCannotHoldLeavesNoEntry) {
  DbResult r = xEventLog(QStringLiteral("ANM"), QString::fromUtf8("\xF0\x9F\x98\x80"), QStringLiteral("1"), log_);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(log_.recordCount(), 0u);
}

TEST_F(EventLogTest, RecallCompletesTheDeletionEntry) {
  ASSERT_TRUE(xEventLog(EventLog::kCustomer, QStringLiteral("삭제"), QStringLiteral("         7"), log_).ok);
  ASSERT_TRUE(xEventLogRecallResult(log_, EventLog::kRecallFailed).ok);
  ASSERT_TRUE(xEventLogRecallResult(log_, EventLog::kRecallSucceeded).ok);
  Dataset other;
  ASSERT_TRUE(OpenSLEVENTTable(xDataPath(), other, false, false).ok);
  ASSERT_TRUE(other.first().ok);
  EXPECT_EQ(other.text(QStringLiteral("SLEVENT06")), QStringLiteral("복구성공"));
  EXPECT_EQ(other.recordCount(), 1u);
}

}  // namespace
