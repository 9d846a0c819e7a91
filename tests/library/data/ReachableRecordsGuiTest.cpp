// The windows' record counters: what a user can reach, deleted records left
// out, in every order, with a query, a scope, deleted records shown, after
// records are deleted or appended, and for a large table read in the
// background (hence the event loop of the window tests).
#include <gtest/gtest.h>

#include <QStringList>
#include <QTest>

#include "../support/TempDataFolder.h"
#include "library/data/Dataset.h"
#include "library/data/Openers.h"
#include "library/data/ReachableRecords.h"

namespace {

class ReachableRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenCustomerTable(xDataPath(), ds_, false, false).ok);
    // Twelve customers; the names run against the numbers, the class
    // alternates.
    for (int n = 1; n <= 12; ++n) add(n);
    // Deleted: the first and the last by number, and two between.
    for (quint32 recno : {1u, 5u, 6u, 12u}) remove(recno);
  }

  void add(int n) {
    ASSERT_TRUE(ds_.appendBlank().ok);
    ASSERT_TRUE(ds_.setText("SLM05", QString::number(n).rightJustified(10)).ok);
    ASSERT_TRUE(ds_.setText("SLM01", QStringLiteral("N%1").arg(50 - n)).ok);
    ASSERT_TRUE(ds_.setText("SLM04", n % 2 ? "A" : "B").ok);
    ASSERT_TRUE(ds_.unlockRecord().ok && ds_.commit().ok);
  }
  void remove(quint32 recno) {
    ASSERT_TRUE(ds_.go(recno).ok);
    ASSERT_TRUE(ds_.deleteRecord().ok && ds_.commit().ok);
  }

  // Walks the dataset as a window moves through it: every record met gets
  // the next place, the count is the number met.
  void expectWalk(ReachableRecords& counter, const char* label) {
    qint64 met = 0;
    for (DbResult r = ds_.first(); r && !ds_.eof(); r = ds_.next()) {
      ++met;
      EXPECT_EQ(counter.Place(ds_), met) << label << " record " << ds_.recNo();
    }
    EXPECT_EQ(counter.Count(ds_), met) << label;
    EXPECT_EQ(counter.Place(ds_), 0) << label << ": at the end";
    ASSERT_TRUE(ds_.last().ok);
    EXPECT_EQ(counter.Text(ds_), QStringLiteral("%1 / %1").arg(met)) << label;
  }

  TempDataFolder folder_;
  Dataset ds_;
};

TEST_F(ReachableRecordsTest, CountsAndPlacesOnlyTheRecordsAWindowShows) {
  const struct Case {
    const char* label;
    const char* order;  // "" record order
    const char* query;
    const char* scope;  // on the order
    bool showDeleted;
    qint64 count;
  } cases[] = {
      {"record order", "", "", "", false, 8},
      {"number order", "SLM05", "", "", false, 8},
      {"name order (reversed)", "SLM01", "", "", false, 8},
      {"class A by query", "SLM01", "SLM04 = \"A\"", "", false, 4},
      {"class B by scope", "SLM04", "", "B", false, 4},
      {"deleted ones shown", "SLM05", "", "", true, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ReachableRecords counter;
    ASSERT_TRUE((*c.order ? ds_.setOrder(QLatin1String(c.order)) : ds_.setOrder(0)).ok);
    ds_.setShowDeleted(c.showDeleted);
    if (*c.query) ASSERT_TRUE(ds_.setQuery(QLatin1String(c.query)).ok);
    if (*c.scope) ASSERT_TRUE(ds_.setScope(QLatin1String(c.scope), QLatin1String(c.scope)).ok);
    EXPECT_EQ(counter.Count(ds_), c.count);
    expectWalk(counter, c.label);
    if (!c.showDeleted) {
      ASSERT_TRUE(ds_.go(5).ok);  // a deleted record, reached by its number
      EXPECT_EQ(counter.Place(ds_), 0);
    }
    ds_.clearQuery();
    ASSERT_TRUE(ds_.clearScope().ok);
    ds_.setShowDeleted(false);
  }
}

TEST_F(ReachableRecordsTest, FollowsAppendsByItselfAndDeletionsOnceForgotten) {
  ASSERT_TRUE(ds_.setOrder("SLM01").ok);
  ReachableRecords counter;
  EXPECT_EQ(counter.Count(ds_), 8);
  add(13);
  EXPECT_EQ(counter.Count(ds_), 9) << "a new record changes the table's count";
  EXPECT_EQ(counter.Place(ds_), 1) << "the newest name comes first";
  remove(13);
  counter.Forget();
  EXPECT_EQ(counter.Count(ds_), 8);
  expectWalk(counter, "after the deletion");
}

TEST_F(ReachableRecordsTest, ALargeTableIsReadInTheBackgroundAndTheWindowToldOnce) {
  struct InBackground {
    InBackground() { ReachableRecords::SetAtOnceBytesForTesting(1); }
    ~InBackground() { ReachableRecords::SetAtOnceBytesForTesting(0); }
  } inBackground;
  ASSERT_TRUE(ds_.setOrder("SLM05").ok);
  ReachableRecords counter;
  int told = 0;
  counter.SetOnCounted([&] { ++told; });
  EXPECT_EQ(counter.Count(ds_), 12) << "until the flags are read, every key counts";
  ASSERT_TRUE(QTest::qWaitFor([&] { return told == 1; }, 10000));
  EXPECT_EQ(counter.Count(ds_), 8);
  expectWalk(counter, "read in the background");
  // A reading forgotten before it ends tells nothing; the next one does.
  counter.Forget();
  EXPECT_EQ(counter.Count(ds_), 12);
  counter.Forget();
  QTest::qWait(300);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(counter.Count(ds_), 12);
  ASSERT_TRUE(QTest::qWaitFor([&] { return told == 2; }, 10000));
  EXPECT_EQ(counter.Count(ds_), 8);
  {
    ReachableRecords gone;
    gone.SetOnCounted([&] { ADD_FAILURE() << "told after it was gone"; });
    gone.Count(ds_);
  }
  QTest::qWait(300);
}

}  // namespace
