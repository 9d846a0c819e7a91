// Visits saved, changed and cancelled together with the customer's running
// totals: the rule applied through the tables, nothing half-saved, the
// recount, and two processes entering visits for one customer at once.
#include <gtest/gtest.h>

#include <QSet>

#include <sys/wait.h>
#include <unistd.h>

#include "../../library/support/TempDataFolder.h"
#include "customers/logic/VisitStore.h"
#include "library/data/Openers.h"
#include "platform/Clock.h"

namespace {

const QString kNo = QStringLiteral("         7");

CustomerTotals Totals(qint64 earned, qint64 left, qint64 count, qint64 sales, qint64 unpaid, const char* last) {
  return {earned, left, count, sales, unpaid, QString::fromUtf8(last)};
}

VisitValues Visit(qint64 total, qint64 discount, qint64 advance, bool paid, qint64 earned, qint64 used,
                  const char* date) {
  VisitValues v = VisitRules::NewVisit();
  v.total = total;
  v.discount = discount;
  v.advance = advance;
  v.balance = VisitRules::Balance(total, discount, advance);
  v.paid = paid;
  v.earned = earned;
  v.used = used;
  v.orderDate = QString::fromUtf8(date);
  return v;
}

class VisitStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(OpenVisitTable(xDataPath(), ans_, true, false).ok); }

  void AddCustomer(const QString& no, const CustomerTotals& t) {
    Dataset anm;
    ASSERT_TRUE(OpenCustomerTable(xDataPath(), anm, true, false).ok);
    ASSERT_TRUE(anm.appendBlank().ok);
    ASSERT_TRUE(anm.setText("SLM05", no).ok);
    ASSERT_TRUE(anm.setText("SLM01", "홍길동").ok);
    ASSERT_TRUE(VisitTotals::WriteTotals(anm, t).ok);
    ASSERT_TRUE(anm.unlockRecord().ok);
    ASSERT_TRUE(anm.commit().ok);
  }
  // The stored totals of a customer (a fresh open each time).
  static CustomerTotals Stored(const QString& no = kNo) {
    Dataset anm;
    EXPECT_TRUE(OpenCustomerTable(xDataPath(), anm, false, false).ok);
    bool found = false;
    EXPECT_TRUE(anm.seekExact(no, &found).ok);
    EXPECT_TRUE(found);
    return VisitTotals::ReadTotals(anm);
  }
  // Locks the customer record from another open, as another PC would.
  void LockCustomerElsewhere(Dataset& other) {
    ASSERT_TRUE(OpenCustomerTable(xDataPath(), other, true, false).ok);
    bool found = false;
    ASSERT_TRUE(other.seekExact(kNo, &found).ok);
    ASSERT_TRUE(found);
    ASSERT_TRUE(other.lockRecord().ok);
  }
  qint64 LiveVisits() {
    Dataset look;
    EXPECT_TRUE(look.openSameTable(ans_).ok);
    qint64 n = 0;
    for (look.first(); !look.eof(); look.next()) ++n;
    return n;
  }

  TempDataFolder folder_{300};
  Dataset ans_;
};

// Each case: the customer's totals before, a visit entered, then changed,
// then cancelled, with the totals expected after each step.
struct TotalsCase {
  const char* name;
  CustomerTotals start;
  VisitValues entered;
  CustomerTotals afterAdd;
  VisitValues changed;
  CustomerTotals afterChange;
  CustomerTotals afterCancel;
};

TEST_F(VisitStoreTest, EnteredChangedAndCancelledVisitsMoveTheTotalsByTheRule) {
  const TotalsCase cases[] = {
      {"unpaid, then paid with an earlier date",
       Totals(1000, 800, 3, 200000, 20000, "2024.04.01"),
       Visit(50000, 5000, 10000, false, 500, 100, "2024.05.01"),
       Totals(1500, 1200, 4, 250000, 55000, "2024.05.01"),
       Visit(60000, 0, 0, true, 600, 0, "2024.03.01"),
       Totals(1600, 1400, 4, 260000, 20000, "2024.05.01"),
       Totals(1000, 800, 3, 200000, 20000, "2024.05.01")},
      {"negative balance and points used beyond those earned",
       Totals(0, 0, 0, 0, 0, ""),
       Visit(10000, 3000, 20000, false, 0, 500, "2024.06.10"),
       Totals(0, -500, 1, 10000, -13000, "2024.06.10"),
       Visit(-5000, 0, 0, false, 0, 0, "2024.06.11"),
       Totals(0, 0, 1, -5000, -5000, "2024.06.11"),
       Totals(0, 0, 0, 0, 0, "2024.06.11")},
      {"paid visit whose balance never counts",
       Totals(10, 10, 1, 100, 0, "2025.01.01"),
       Visit(30000, 0, 0, true, 0, 0, "2024.12.31"),
       Totals(10, 10, 2, 30100, 0, "2025.01.01"),
       Visit(30000, 0, 10000, false, 30, 30, "2024.12.31"),
       Totals(40, 10, 2, 30100, 20000, "2025.01.01"),
       Totals(10, 10, 1, 100, 0, "2025.01.01")},
  };
  int n = 0;
  for (const TotalsCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString no = QStringLiteral("%1").arg(++n, 10);
    AddCustomer(no, c.start);
    QString receipt;
    ASSERT_TRUE(VisitStore::AddVisit(ans_, xDataPath(), no, c.entered, &receipt).ok);
    EXPECT_EQ(receipt.size(), 14);
    EXPECT_EQ(ans_.raw("ANS01"), no);
    EXPECT_EQ(ans_.text("ANS60"), receipt);
    EXPECT_EQ(Stored(no), c.afterAdd);

    // The operations find the visit by receipt number, as the windows do.
    ASSERT_TRUE(ans_.first().ok);
    bool found = false;
    ASSERT_TRUE(VisitStore::FindVisit(ans_, no, receipt, &found).ok);
    ASSERT_TRUE(found);
    ASSERT_TRUE(VisitStore::ChangeVisit(ans_, xDataPath(), no, c.changed).ok);
    EXPECT_EQ(Stored(no), c.afterChange);
    EXPECT_EQ(VisitRules::ReadVisit(ans_), c.changed);
    EXPECT_EQ(ans_.text("ANS60"), receipt);  // stays

    ASSERT_TRUE(VisitStore::CancelVisit(ans_, xDataPath(), no).ok);
    EXPECT_EQ(Stored(no), c.afterCancel);
    ASSERT_TRUE(VisitStore::FindVisit(ans_, no, receipt, &found).ok);
    EXPECT_FALSE(found);
  }
}

TEST_F(VisitStoreTest, CustomerLockedElsewhereSavesNothing) {
  AddCustomer(kNo, Totals(0, 0, 1, 100, 0, "2024.01.01"));
  ASSERT_TRUE(VisitStore::AddVisit(ans_, xDataPath(), kNo, Visit(100, 0, 0, true, 0, 0, "2024.01.01")).ok);
  const VisitValues stored = VisitRules::ReadVisit(ans_);
  const CustomerTotals before = Stored();
  {
    Dataset other;
    LockCustomerElsewhere(other);
    DbResult r = VisitStore::AddVisit(ans_, xDataPath(), kNo, Visit(500, 0, 0, false, 0, 0, "2024.02.01"));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.indexOf("다른 사용자"), -1) << r.message.toStdString();
    EXPECT_EQ(LiveVisits(), 1);
    r = VisitStore::ChangeVisit(ans_, xDataPath(), kNo, Visit(900, 0, 0, false, 0, 0, "2024.02.01"));
    EXPECT_FALSE(r.ok);
    r = VisitStore::CancelVisit(ans_, xDataPath(), kNo);
    EXPECT_FALSE(r.ok);
  }
  EXPECT_EQ(Stored(), before);
  ASSERT_TRUE(ans_.refresh().ok);
  EXPECT_FALSE(ans_.deleted());
  EXPECT_EQ(VisitRules::ReadVisit(ans_), stored);
}

TEST_F(VisitStoreTest, VisitLockedElsewhereLeavesTheTotals) {
  AddCustomer(kNo, Totals(0, 0, 0, 0, 0, ""));
  ASSERT_TRUE(VisitStore::AddVisit(ans_, xDataPath(), kNo, Visit(100, 0, 0, false, 0, 0, "2024.01.01")).ok);
  const CustomerTotals before = Stored();
  Dataset other;
  ASSERT_TRUE(other.openSameTable(ans_).ok);
  ASSERT_TRUE(other.go(ans_.recNo()).ok);
  ASSERT_TRUE(other.lockRecord().ok);
  EXPECT_FALSE(VisitStore::ChangeVisit(ans_, xDataPath(), kNo, Visit(900, 0, 0, false, 0, 0, "2024.02.01")).ok);
  EXPECT_FALSE(VisitStore::CancelVisit(ans_, xDataPath(), kNo).ok);
  EXPECT_EQ(Stored(), before);
}

TEST_F(VisitStoreTest, RefusedValuesAndTotalsTooLargeWriteNothing) {
  AddCustomer(kNo, Totals(9999999990LL, 0, 1, 0, 0, "2024.01.01"));
  const quint32 records = ans_.recordCount();
  VisitValues badDate = Visit(100, 0, 0, false, 0, 0, "2024.13.01");
  EXPECT_FALSE(VisitStore::AddVisit(ans_, xDataPath(), kNo, badDate).ok);
  // ANM03 cannot hold 10,000,000,090 points: no visit, no totals.
  const DbResult r = VisitStore::AddVisit(ans_, xDataPath(), kNo, Visit(100, 0, 0, false, 100, 0, "2024.02.01"));
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.message.isEmpty());
  EXPECT_EQ(ans_.recordCount(), records);
  EXPECT_EQ(Stored(), Totals(9999999990LL, 0, 1, 0, 0, "2024.01.01"));
}

TEST_F(VisitStoreTest, CancelledElsewhereIsNotTakenBackTwice) {
  AddCustomer(kNo, Totals(0, 0, 0, 0, 0, ""));
  ASSERT_TRUE(VisitStore::AddVisit(ans_, xDataPath(), kNo, Visit(700, 0, 0, false, 0, 0, "2024.01.01")).ok);
  Dataset other;
  ASSERT_TRUE(OpenVisitTable(xDataPath(), other, true, false).ok);
  ASSERT_TRUE(other.go(ans_.recNo()).ok);
  ASSERT_TRUE(VisitStore::CancelVisit(other, xDataPath(), kNo).ok);
  const DbResult r = VisitStore::CancelVisit(ans_, xDataPath(), kNo);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(Stored(), Totals(0, 0, 0, 0, 0, "2024.01.01"));
}

// A visit is saved only under a live customer; a visit whose customer is
// gone can still be cancelled (there are no totals to change).
TEST_F(VisitStoreTest, ANumberNoCustomerHoldsGetsNoVisitButAnOrphanVisitCanBeCancelled) {
  const DbResult r = VisitStore::AddVisit(ans_, xDataPath(), "       404", Visit(100, 0, 0, false, 0, 0, "2024.01.01"));
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.message.contains("404")) << r.message.toStdString();
  EXPECT_EQ(LiveVisits(), 0);
  // A visit left under a number nobody holds (written by another program).
  ASSERT_TRUE(ans_.appendBlank().ok);
  ASSERT_TRUE(ans_.setText("ANS01", "       404").ok && ans_.setText("ANS60", "24010100000000").ok);
  ASSERT_TRUE(ans_.unlockRecord().ok && ans_.commit().ok);
  EXPECT_FALSE(VisitStore::ChangeVisit(ans_, xDataPath(), "       404", Visit(5, 0, 0, false, 0, 0, "2024.01.01")).ok);
  ASSERT_TRUE(VisitStore::CancelVisit(ans_, xDataPath(), "       404").ok);
  EXPECT_EQ(LiveVisits(), 0);
}

TEST_F(VisitStoreTest, RecountRestoresDamagedTotalsFromLiveVisitsOnly) {
  AddCustomer(kNo, Totals(0, 0, 0, 0, 0, ""));
  AddCustomer("        77", Totals(0, 0, 0, 0, 0, ""));
  ASSERT_TRUE(VisitStore::AddVisit(ans_, xDataPath(), kNo, Visit(50000, 5000, 10000, false, 500, 100, "2024.05.01")).ok);
  ASSERT_TRUE(VisitStore::AddVisit(ans_, xDataPath(), kNo, Visit(20000, 0, 0, true, 200, 50, "2024.06.01")).ok);
  ASSERT_TRUE(VisitStore::AddVisit(ans_, xDataPath(), kNo, Visit(9000, 0, 0, false, 0, 0, "2024.07.01")).ok);
  ASSERT_TRUE(VisitStore::CancelVisit(ans_, xDataPath(), kNo).ok);  // the third one goes
  // Another customer whose number ends in the same digits.
  ASSERT_TRUE(VisitStore::AddVisit(ans_, xDataPath(), "        77", Visit(1, 0, 0, false, 1, 0, "2024.05.02")).ok);

  Dataset anm;
  ASSERT_TRUE(OpenCustomerTable(xDataPath(), anm, true, false).ok);
  bool found = false;
  ASSERT_TRUE(anm.seekExact(kNo, &found).ok);
  ASSERT_TRUE(found);
  ASSERT_TRUE(anm.lockRecord().ok);
  ASSERT_TRUE(VisitTotals::WriteTotals(anm, Totals(-1, 123, 99, 5, 77777, "2024.07.01")).ok);
  ASSERT_TRUE(anm.unlockRecord().ok);
  ASSERT_TRUE(anm.commit().ok);

  CustomerTotals result;
  ASSERT_TRUE(VisitStore::Recount(anm, xDataPath(), kNo, &result).ok);
  const CustomerTotals expected = Totals(700, 550, 2, 70000, 35000, "2024.07.01");
  EXPECT_EQ(result, expected);
  EXPECT_EQ(Stored(), expected);

  // No visits: zeros, the last-visit date stays.
  Dataset other;
  ASSERT_TRUE(OpenCustomerTable(xDataPath(), other, true, false).ok);
  AddCustomer("         9", Totals(5, 5, 5, 5, 5, "2023.01.01"));
  ASSERT_TRUE(other.seekExact("         9", &found).ok);
  ASSERT_TRUE(VisitStore::Recount(other, xDataPath(), "         9").ok);
  EXPECT_EQ(Stored("         9"), Totals(0, 0, 0, 0, 0, "2023.01.01"));
  // The record must be the customer's.
  EXPECT_FALSE(VisitStore::Recount(other, xDataPath(), kNo).ok);
}

TEST_F(VisitStoreTest, ThousandVisitsInATightLoopGetDistinctReceiptNumbers) {
  AddCustomer(kNo, Totals(0, 0, 0, 0, 0, ""));
  // A clock that moves one millisecond per reading: a second holds only a
  // hundred receipt numbers, so the loop runs through ten seconds of it.
  Clock::SetFixedForTesting(QDateTime(QDate(2024, 3, 5), QTime(9, 0, 0, 0)), 1);
  QSet<QString> numbers;
  for (int i = 0; i < 1000; ++i) {
    QString receipt;
    const DbResult r = VisitStore::AddVisit(ans_, xDataPath(), kNo, Visit(10, 0, 0, false, 0, 0, "2024.03.05"), &receipt);
    ASSERT_TRUE(r.ok) << i << " " << r.message.toStdString();
    numbers.insert(receipt);
  }
  Clock::SetFixedForTesting(QDateTime());
  EXPECT_EQ(numbers.size(), 1000);
  EXPECT_EQ(Stored(), Totals(0, 0, 1000, 10000, 10000, "2024.03.05"));
}

// Two processes enter visits for the same customer at the same time; each
// counts what it saved. The totals end as the sum of every saved visit.
TEST(VisitStoreProcesses, TwoProcessesEnteringVisitsForOneCustomerEndWithTheRightTotals) {
  TempDataFolder folder(5000);
  {
    Dataset anm;
    ASSERT_TRUE(OpenCustomerTable(xDataPath(), anm, true, false).ok);
    ASSERT_TRUE(anm.appendBlank().ok);
    ASSERT_TRUE(anm.setText("SLM05", kNo).ok);
    ASSERT_TRUE(anm.unlockRecord().ok);
    ASSERT_TRUE(anm.commit().ok);
    // The index files exist before the processes start (the first open of a
    // table without one makes it in an exclusive open).
    Dataset ans;
    ASSERT_TRUE(OpenVisitTable(xDataPath(), ans, true, false).ok);
  }
  constexpr int kPerProcess = 40;
  pid_t children[2];
  for (int p = 0; p < 2; ++p) {
    children[p] = fork();
    ASSERT_GE(children[p], 0);
    if (children[p] == 0) {
      int saved = 0;
      Dataset ans;
      if (OpenVisitTable(xDataPath(), ans, true, false).ok) {
        for (int i = 0; i < kPerProcess; ++i) {
          VisitValues v = Visit(1000 * (p + 1), 0, 0, false, p + 1, 0, "2024.03.05");
          if (VisitStore::AddVisit(ans, xDataPath(), kNo, v).ok) ++saved;
        }
      }
      ans.close();
      _exit(saved);
    }
  }
  int saved[2] = {0, 0};
  for (int p = 0; p < 2; ++p) {
    int status = 0;
    ASSERT_EQ(waitpid(children[p], &status, 0), children[p]);
    ASSERT_TRUE(WIFEXITED(status));
    saved[p] = WEXITSTATUS(status);
  }
  EXPECT_EQ(saved[0], kPerProcess);
  EXPECT_EQ(saved[1], kPerProcess);
  Dataset anm;
  ASSERT_TRUE(OpenCustomerTable(xDataPath(), anm, true, false).ok);
  bool found = false;
  ASSERT_TRUE(anm.seekExact(kNo, &found).ok);
  const CustomerTotals stored = VisitTotals::ReadTotals(anm);
  const CustomerTotals expected = Totals(saved[0] + 2 * saved[1], saved[0] + 2 * saved[1], saved[0] + saved[1],
                                         1000 * saved[0] + 2000 * saved[1], 1000 * saved[0] + 2000 * saved[1],
                                         "2024.03.05");
  EXPECT_EQ(stored, expected);
  CustomerTotals recounted;
  ASSERT_TRUE(VisitStore::Recount(anm, xDataPath(), kNo, &recounted).ok);
  EXPECT_EQ(recounted, expected);
}

}  // namespace
