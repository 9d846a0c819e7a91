// The running-totals rule, and its locked update of a customer record.
#include <gtest/gtest.h>

#include "../../library/support/TempDataFolder.h"
#include "customers/logic/VisitTotals.h"
#include "library/data/Openers.h"

namespace {

VisitContribution Visit(qint64 total, qint64 balance, bool unpaid, qint64 earned, qint64 used, const char* date) {
  VisitContribution v;
  v.total = total;
  v.balance = balance;
  v.unpaid = unpaid;
  v.earned = earned;
  v.used = used;
  v.date = QString::fromLatin1(date);
  return v;
}

CustomerTotals Totals(qint64 earned, qint64 left, qint64 count, qint64 sales, qint64 unpaid, const char* last) {
  return {earned, left, count, sales, unpaid, QString::fromLatin1(last)};
}

TEST(VisitTotals, InsertAddsTheContributionAndMovesTheLastDateForwardOnly) {
  const CustomerTotals start = Totals(100, 80, 2, 50000, 0, "2024.05.01");
  EXPECT_EQ(VisitTotals::Added(start, Visit(30000, 5000, true, 300, 50, "2024.06.01")),
            Totals(400, 330, 3, 80000, 5000, "2024.06.01"));
  // A paid visit adds nothing to the unpaid total whatever its balance; an
  // earlier date leaves the last-visit date.
  EXPECT_EQ(VisitTotals::Added(start, Visit(30000, 5000, false, 0, 0, "2024.04.01")),
            Totals(100, 80, 3, 80000, 0, "2024.05.01"));
  // The empty date of a new customer sorts before every real date.
  EXPECT_EQ(VisitTotals::Added(CustomerTotals{}, Visit(0, 0, false, 0, 0, "2024.04.01")).lastDate, "2024.04.01");
}

TEST(VisitTotals, ChangeTakesTheStoredVisitBackFirst) {
  const CustomerTotals start = Totals(0, 0, 1, 100000, 0, "2024.05.01");
  // Total 100,000 -> 120,000 and paid -> unpaid with a balance of 30,000.
  const CustomerTotals after = VisitTotals::Changed(start, Visit(100000, 30000, false, 0, 0, "2024.05.01"),
                                                   Visit(120000, 30000, true, 0, 0, "2024.05.01"));
  EXPECT_EQ(after, Totals(0, 0, 1, 120000, 30000, "2024.05.01"));
  // Unpaid -> paid removes the old balance and adds nothing; an earlier date
  // leaves ANM08 on the later one.
  EXPECT_EQ(VisitTotals::Changed(after, Visit(120000, 30000, true, 0, 0, "2024.05.01"),
                                 Visit(120000, 30000, false, 0, 0, "2024.01.01")),
            Totals(0, 0, 1, 120000, 0, "2024.05.01"));
}

TEST(VisitTotals, CancelTakesBackAndKeepsTheLastDate) {
  const CustomerTotals only = VisitTotals::Added(CustomerTotals{}, Visit(7000, 7000, true, 70, 0, "2024.05.01"));
  EXPECT_EQ(VisitTotals::Removed(only, Visit(7000, 7000, true, 70, 0, "2024.05.01")),
            Totals(0, 0, 0, 0, 0, "2024.05.01"));
}

TEST(VisitTotals, RecountSumsAndLeavesTheLastDate) {
  EXPECT_EQ(VisitTotals::Recounted({}, "2020.01.01"), Totals(0, 0, 0, 0, 0, "2020.01.01"));
  EXPECT_EQ(VisitTotals::Recounted({Visit(10, 4, true, 5, 1, "x"), Visit(20, 9, false, 3, 3, "y")}, "z"),
            Totals(8, 4, 2, 30, 4, "z"));
}

class VisitTotalsTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenCustomerTable(xDataPath(), anm_, true, false).ok);
    ASSERT_TRUE(anm_.appendBlank().ok);
    ASSERT_TRUE(anm_.setText("SLM05", "         1").ok);
    ASSERT_TRUE(anm_.setInteger("ANM05", 2).ok);
    ASSERT_TRUE(anm_.unlockRecord().ok);
    ASSERT_TRUE(anm_.commit().ok);
  }
  TempDataFolder folder_;
  Dataset anm_;
};

TEST_F(VisitTotalsTableTest, UpdateReadsTheTotalsOtherPcsWroteAfterTheLockIsGranted) {
  // Another PC adds a visit after this dataset read the record.
  Dataset other;
  ASSERT_TRUE(OpenCustomerTable(xDataPath(), other, true, false).ok);
  ASSERT_TRUE(other.first().ok);
  ASSERT_TRUE(VisitTotals::UpdateCustomerTotals(other, [](CustomerTotals& t) { t.count += 1; }).ok);
  ASSERT_TRUE(VisitTotals::UpdateCustomerTotals(anm_, [](CustomerTotals& t) { t.count += 1; }).ok);
  ASSERT_TRUE(other.refresh().ok);
  EXPECT_EQ(other.integer("ANM05"), 4);
}

TEST_F(VisitTotalsTableTest, LockNotGrantedOrValueTooLargeLeavesTheRecord) {
  Dataset other;
  ASSERT_TRUE(OpenCustomerTable(xDataPath(), other, true, false).ok);
  ASSERT_TRUE(other.first().ok);
  ASSERT_TRUE(other.lockRecord().ok);
  DbResult r = VisitTotals::UpdateCustomerTotals(anm_, [](CustomerTotals& t) { t.count += 1; });
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.message.isEmpty());
  ASSERT_TRUE(other.unlockRecord().ok);

  r = VisitTotals::UpdateCustomerTotals(anm_, [](CustomerTotals& t) {
    t.sales = 5;
    t.count = 999999999;  // wider than ANM05
  });
  EXPECT_FALSE(r.ok);
  ASSERT_TRUE(other.refresh().ok);
  EXPECT_EQ(other.integer("ANM05"), 2);
  EXPECT_EQ(other.integer("ANM06"), 0);
  EXPECT_FALSE(anm_.isLocked());
}

}  // namespace
