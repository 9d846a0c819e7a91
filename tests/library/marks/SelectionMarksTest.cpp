// Selection marks on the visit table: drawing, toggling, multiple
// selection, narrowing for a bulk action and restoring the window's filter.
#include <gtest/gtest.h>

#include <QSet>

#include "../support/TempDataFolder.h"
#include "library/data/Openers.h"
#include "library/marks/SelectionMarks.h"
#include "library/ui/Message.h"

namespace {

// Runs the marking functions against a visit table opened in a temporary folder. Tests add records
// through AddVisit, call the functions on the shared dataset ans_, and then check the returned
// counts, the position and the mark stored in ANS99. MarkOf reads through a second dataset, so
// looking up a mark does not disturb the position or the query of ans_. The source of random marks
// is global to the functions under test: a test may replace it with a counter to make the draws
// predictable, and TearDown puts the real one back.
class SelectionMarksTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(OpenVisitTable(xDataPath(), ans_, true, false).ok); }
  // The counters that tests install capture a local variable by reference, so the source has to be
  // reset before another test could draw from it.
  void TearDown() override { xSetMarkDrawForTesting({}); }

  // A visit of `customer` with `mark` in ANS99; returns its record number.
  quint32 AddVisit(const QString& customer, const QString& mark, const QString& pickedUp = QString()) {
    // The append leaves ans_ on the new record, and the fields are filled there. Unlocking and
    // committing before the number is returned lets a second dataset read and lock the record.
    EXPECT_TRUE(ans_.appendBlank().ok);
    EXPECT_TRUE(ans_.setText("ANS01", customer).ok);
    EXPECT_TRUE(ans_.setText("ANS04", pickedUp).ok);
    EXPECT_TRUE(ans_.setText("ANS99", mark).ok);
    EXPECT_TRUE(ans_.unlockRecord().ok);
    EXPECT_TRUE(ans_.commit().ok);
    return ans_.recNo();
  }
  QString MarkOf(quint32 recno) {
    Dataset look;
    EXPECT_TRUE(look.openSameTable(ans_).ok);
    EXPECT_TRUE(look.go(recno).ok);
    return look.text("ANS99");
  }

  // Declared before ans_ and therefore destroyed after it, so the dataset goes while its folder
  // object still exists.
  TempDataFolder folder_;
  Dataset ans_;
};

TEST_F(SelectionMarksTest, DrawnMarkIsFourDigitsAndNeverOneStoredInAnyRecord) {
  // Stale marks of earlier selections, one in a deleted record.
  AddVisit("         1", "0007");
  AddVisit("         2", "0008");
  AddVisit("         3", "0009");
  // AddVisit left ans_ on the record it added, so this deletes the one holding 0009.
  ASSERT_TRUE(ans_.deleteRecord().ok);
  // The random source proposes the stored marks first.
  int next = 7;
  // Proposes 7, 8 and 9, which are all taken, the last by the deleted record. The fourth draw, 10,
  // is free and is padded to "0010".
  xSetMarkDrawForTesting([&] { return next++; });
  QString mark;
  ASSERT_TRUE(xDrawMark(ans_, "ANS99", &mark).ok);
  EXPECT_EQ(mark, "0010");

  // With real random draws over a table crowded with marks.
  xSetMarkDrawForTesting({});
  QSet<QString> stored;
  for (int i = 0; i < 300; ++i) {
    // The largest product is 299 * 33 = 9867, below 9999, so the 300 marks are all different:
    // 0000, 0033, 0066 and so on.
    const QString m = QStringLiteral("%1").arg(i * 33 % 9999, 4, 10, QLatin1Char('0'));
    AddVisit("         4", m);
    stored.insert(m);
  }
  // About 3 in 100 four-digit marks are now taken. A draw that ignored the table would hit one
  // about six times in 200 tries, so a pass by luck is unlikely.
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(xDrawMark(ans_, "ANS99", &mark).ok);
    ASSERT_EQ(mark.size(), 4);
    EXPECT_FALSE(stored.contains(mark)) << mark.toStdString();
  }
}

TEST_F(SelectionMarksTest, MarkAllAndClearMarksDrawAFreshMarkToo) {
  AddVisit("         1", "0001");
  AddVisit("         2", QString());
  // The first proposal, 0001, is both the current mark and the one stored in the first record, so
  // 0002 is expected.
  int next = 1;
  xSetMarkDrawForTesting([&] { return next++; });
  QString mark = "0001", condition;
  qint64 marked = 5, conditionCount = 0;
  MessageCapture capture;
  ASSERT_TRUE(xMarkAll(ans_, "ANS99", QStringLiteral("ANS01 = \"         2\""), mark, marked, condition,
                       conditionCount)
                  .ok);
  EXPECT_EQ(mark, "0002");
  // Starting again at 1 makes the source propose 0001 and 0002 first, the two marks already used
  // here. Clearing has to pass over both.
  next = 1;
  ASSERT_TRUE(xClearMarks(ans_, "ANS99", mark, marked, conditionCount).ok);
  EXPECT_NE(mark, "0001");
  EXPECT_NE(mark, "0002");
}

TEST_F(SelectionMarksTest, ToggleTwiceRestoresCountAndFieldAndMovesOn) {
  const quint32 a = AddVisit("         1", QString());
  const quint32 b = AddVisit("         2", "1234");  // stale mark
  // In order 0 the record after a is b, the one appended next; the check of the move relies on
  // that.
  ASSERT_TRUE(ans_.setOrder(0).ok);
  ASSERT_TRUE(ans_.go(a).ok);
  qint64 marked = 0;
  ASSERT_TRUE(xToggleMark(ans_, "ANS99", "0042", marked).ok);
  EXPECT_EQ(marked, 1);
  EXPECT_EQ(MarkOf(a), "0042");
  EXPECT_EQ(ans_.recNo(), b);  // moved to the next record
  // Another mark is replaced, not removed.
  ASSERT_TRUE(xToggleMark(ans_, "ANS99", "0042", marked).ok);
  // The stale 1234 did not count as marked, so replacing it raises the count from 1 to 2.
  EXPECT_EQ(marked, 2);
  EXPECT_EQ(MarkOf(b), "0042");
  ASSERT_TRUE(ans_.go(a).ok);
  // Record a already holds 0042, so this toggle blanks the field and takes the count from 2 back
  // to 1.
  ASSERT_TRUE(xToggleMark(ans_, "ANS99", "0042", marked).ok);
  EXPECT_EQ(marked, 1);
  EXPECT_EQ(MarkOf(a), "");
}

TEST_F(SelectionMarksTest, ToggleOfARecordLockedElsewhereChangesNothing) {
  const quint32 a = AddVisit("         1", QString());
  // A second dataset on the same table holds the lock, as another workstation would.
  Dataset other;
  ASSERT_TRUE(other.openSameTable(ans_).ok);
  ASSERT_TRUE(other.go(a).ok);
  ASSERT_TRUE(other.lockRecord().ok);
  ASSERT_TRUE(ans_.go(a).ok);
  qint64 marked = 0;
  DbResult r = xToggleMark(ans_, "ANS99", "0042", marked);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.message.isEmpty());
  // After a refusal the count stays 0 and ans_ stays on a, whereas a successful toggle moves on.
  EXPECT_EQ(marked, 0);
  EXPECT_EQ(ans_.recNo(), a);
  ASSERT_TRUE(other.unlockRecord().ok);
  EXPECT_EQ(MarkOf(a), "");
}

TEST_F(SelectionMarksTest, MarkAllMarksTheHitsKeepsTheQueryAndReports) {
  AddVisit("         1", QString(), "2024.01.01");
  AddVisit("         2", QString());
  AddVisit("         3", QString());
  AddVisit("         4", QString(), "2024.02.01");
  QString mark, condition;
  qint64 marked = 0, conditionCount = 0;
  MessageCapture capture;
  // An empty ANS04 is blank, and a blank sorts before "0", so the comparison picks the visits
  // without a date: records 2 and 3.
  const QString waiting = QStringLiteral("( ANS04 < \"0000.00.00\" ) .and. !deleted()");
  ASSERT_TRUE(xMarkAll(ans_, "ANS99", waiting, mark, marked, condition, conditionCount).ok);
  EXPECT_EQ(marked, 2);
  EXPECT_EQ(conditionCount, 2);
  EXPECT_EQ(condition, waiting);
  EXPECT_EQ(ans_.queryCount(), 2);
  ASSERT_EQ(capture.count(), 1);
  // Four records in the table, two of them marked.
  EXPECT_EQ(capture.shown()[0].text, xMarkAllMessage(4, 2));
  EXPECT_EQ(MarkOf(2), mark);
  EXPECT_EQ(MarkOf(3), mark);
  EXPECT_EQ(MarkOf(1), "");

  // A condition that finds nothing: 0 selected, an empty list.
  ASSERT_TRUE(xMarkAll(ans_, "ANS99", "ANS01 = \"nobody\"", mark, marked, condition, conditionCount).ok);
  // The count of the previous run, 2, is overwritten and not added to.
  EXPECT_EQ(marked, 0);
  EXPECT_TRUE(ans_.eof());
  EXPECT_EQ(capture.shown().last().text, xMarkAllMessage(4, 0));
}

TEST_F(SelectionMarksTest, MarkAllLeavesOutRecordsLockedElsewhere) {
  AddVisit("         1", QString());
  const quint32 busy = AddVisit("         2", QString());
  Dataset other;
  ASSERT_TRUE(other.openSameTable(ans_).ok);
  ASSERT_TRUE(other.go(busy).ok);
  ASSERT_TRUE(other.lockRecord().ok);
  QString mark, condition;
  qint64 marked = 0, conditionCount = 0;
  MessageCapture capture;
  ASSERT_TRUE(xMarkAll(ans_, "ANS99", "!deleted()", mark, marked, condition, conditionCount).ok);
  EXPECT_EQ(marked, 1);
  // Two records, one marked and one left out because of the lock. The call still succeeds, and the
  // message is where the user learns of the gap.
  EXPECT_EQ(capture.shown().last().text, xMarkAllMessage(2, 1, 1));
  ASSERT_TRUE(other.unlockRecord().ok);
  EXPECT_EQ(MarkOf(busy), "");
}

TEST_F(SelectionMarksTest, ShowMarkedNarrowsAndRestoreFilterReturns) {
  AddVisit("         1", "0042");
  AddVisit("         2", QString());
  const quint32 c = AddVisit("         3", "0042", "2024.01.01");
  const QString done = QStringLiteral("( ANS04 > \"0000.00.00\" ) .and. !deleted()");
  ASSERT_TRUE(ans_.setOrder(0).ok);
  // The position before narrowing matters: the function hands this record number back in saved.
  ASSERT_TRUE(ans_.go(2).ok);

  quint32 saved = 0;
  ASSERT_TRUE(xShowMarked(ans_, "ANS99", "0042", 2, QString(), saved).ok);
  EXPECT_EQ(saved, 2u);
  EXPECT_EQ(ans_.queryCount(), 2);
  // With the window's condition as the extra condition.
  ASSERT_TRUE(xShowMarked(ans_, "ANS99", "0042", 2, done, saved).ok);
  // Records 1 and 3 carry 0042, but only record 3 has a date in ANS04.
  EXPECT_EQ(ans_.queryCount(), 1);
  EXPECT_EQ(ans_.recNo(), c);

  ASSERT_TRUE(xRestoreFilter(ans_, done, 1, 1).ok);
  EXPECT_EQ(ans_.queryCount(), 1);
  // A condition count of 0 means the window had no filter, so none is set although a condition is
  // passed. The last argument is the record to return to.
  ASSERT_TRUE(xRestoreFilter(ans_, done, 0, 2).ok);
  EXPECT_FALSE(ans_.hasQuery());
  EXPECT_EQ(ans_.recNo(), 2u);

  // Nothing marked: nothing narrowed.
  ASSERT_TRUE(xShowMarked(ans_, "ANS99", "0042", 0, QString(), saved).ok);
  EXPECT_FALSE(ans_.hasQuery());
  // Marked count > 0 but the marks are gone: back to the window's list.
  ASSERT_TRUE(xShowMarked(ans_, "ANS99", "0099", 3, done, saved).ok);
  EXPECT_EQ(ans_.queryCount(), 1);
  // Record 2 is where ans_ stood before the call. It is restored even though its empty ANS04 keeps
  // it out of the list of one.
  EXPECT_EQ(ans_.recNo(), 2u);
}

TEST(SelectionMarks, ClosedDatasetIsRefused) {
  Dataset closed;
  QString mark = "0001";
  qint64 marked = 3, count = 1;
  // The refusal comes before any change: mark and count keep the values they had.
  EXPECT_FALSE(xClearMarks(closed, "ANS99", mark, marked, count).ok);
  EXPECT_EQ(mark, "0001");
  EXPECT_EQ(marked, 3);
  // An empty extra condition must not leave a dangling .and. behind.
  EXPECT_EQ(xMarkedCondition("ANS99", "0042", ""), "ANS99 = \"0042\"");
  EXPECT_EQ(xMarkedCondition("ANS99", "0042", "X = 1"), "ANS99 = \"0042\" .and. X = 1");
}

}  // namespace
