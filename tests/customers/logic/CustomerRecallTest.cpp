// The recall of a deleted customer from its deletion entry: exactly the
// rows that deletion marked come back, with the totals counted afresh;
// refusals leave every table as it was.
#include "../support/RecallFixture.h"
#include "../support/ScheduleDays.h"
#include "customers/logic/CustomerSave.h"
#include "customers/logic/GuestTables.h"
#include "library/data/Openers.h"

#include <QThread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

class CustomerRecallTest : public RecallFixture {
 protected:
  // Customer 7 with three visits, one more cancelled before, two family
  // members and a memorial day.
  void SetUp() override {
    At("2024.03.15 10:30");
    addCustomer(7, "홍길동");
    addVisit(7, "2024.01.05", 120000, true, "A1");
    addVisit(7, "2024.02.05", 80000, false, "A2");
    addVisit(7, "2024.03.01", 30000, false, "A3");
    cancelled = addVisit(7, "2024.03.02", 99000, true, "A0");
    cancelVisit(7, cancelled);
    FamilyRows rows;
    rows[0] = {"홍모친", "모친", "1970.03.20", "양", ""};
    rows[1] = {"홍동생", "동생", "", "", ""};
    addFamily(7, rows);
    addAnniversary(7, "2001.05.20", "결혼기념");
  }

  quint32 cancelled = 0;
};

TEST_F(CustomerRecallTest, TheCustomerComesBackWithExactlyItsOwnRowsAndTotals) {
  const CustomerTotals before = totals(7);
  At("2024.04.02 09:15");
  QString date, time;
  ASSERT_TRUE(deleteCustomer(7, &date, &time).ok);

  At("2024.04.03 11:00");
  const CustomerRecall::Outcome out = recall(7, date, time);
  ASSERT_TRUE(out.ok) << out.message.toStdString();
  EXPECT_TRUE(out.message.isEmpty()) << out.message.toStdString();
  EXPECT_TRUE(out.withNote);
  EXPECT_EQ(liveCustomers(7).size(), 1);
  EXPECT_EQ(liveVisits(7), (QStringList{"A1", "A2", "A3"}));  // the cancelled visit stays cancelled
  EXPECT_EQ(liveFamily(7), (QStringList{"홍모친", "홍동생"}));
  EXPECT_EQ(liveAnniversaries(7), (QStringList{"1970.03.20 생일기념", "2001.05.20 결혼기념"}));
  EXPECT_EQ(ScheduleDays::Read(data.data(), "2024.03.20").memo, "(생일기념/모친)고객7");
  EXPECT_EQ(ScheduleDays::Read(data.data(), "2024.05.20").memo, "(결혼기념)고객7");
  const CustomerTotals after = totals(7);
  EXPECT_EQ(after.count, 3);
  EXPECT_EQ(after.sales, 230000);
  EXPECT_EQ(after.unpaid, 110000);
  EXPECT_EQ(after.earned, 2300);
  EXPECT_EQ(after, before);
  EXPECT_EQ(out.totals.count, 3);
  // The note is gone from the live customer.
  Dataset anm;
  ASSERT_TRUE(OpenCustomerTable(data.data(), anm, false, false).ok);
  bool found = false;
  ASSERT_TRUE(anm.seekExact(Number(7), &found).ok && found);
  EXPECT_TRUE(anm.memo(DeletionNotes::kMemoField).isEmpty());
}

TEST_F(CustomerRecallTest, AnEarlierCustomerOfTheSameNumberStaysDeleted) {
  At("2024.04.02 09:15");
  QString firstDate, firstTime;
  ASSERT_TRUE(deleteCustomer(7, &firstDate, &firstTime).ok);
  // The number is typed again for a new customer, who is deleted in turn.
  At("2024.05.10 16:40");
  addCustomer(7, "이영희");
  addVisit(7, "2024.05.10", 45000, true, "B1");
  FamilyRows rows;
  rows[0] = {"이부친", "부친", "", "", ""};
  addFamily(7, rows);
  At("2024.05.11 08:05");
  QString date, time;
  ASSERT_TRUE(deleteCustomer(7, &date, &time).ok);

  const CustomerRecall::Outcome out = recall(7, date, time);
  ASSERT_TRUE(out.ok) << out.message.toStdString();
  EXPECT_EQ(liveVisits(7), QStringList{"B1"});
  EXPECT_EQ(liveFamily(7), QStringList{"이부친"});
  EXPECT_TRUE(liveAnniversaries(7).isEmpty());
  EXPECT_EQ(totals(7).count, 1);
  EXPECT_EQ(totals(7).sales, 45000);
  Dataset anm;
  ASSERT_TRUE(OpenCustomerTable(data.data(), anm, false, false).ok);
  bool found = false;
  ASSERT_TRUE(anm.seekExact(Number(7), &found).ok && found);
  EXPECT_EQ(anm.text("SLM01"), "이영희");

  // The first customer's entry now meets a live customer of the number.
  const CustomerRecall::Outcome first = recall(7, firstDate, firstTime);
  EXPECT_FALSE(first.ok);
  EXPECT_EQ(first.message, CustomerRecall::NumberTakenText());
}

TEST_F(CustomerRecallTest, EachOfTwoDeletedCustomersOfANumberComesBackByItsOwnEntry) {
  At("2024.04.02 09:15");
  QString firstDate, firstTime;
  ASSERT_TRUE(deleteCustomer(7, &firstDate, &firstTime).ok);
  At("2024.05.10 16:40");
  addCustomer(7, "이영희");
  addVisit(7, "2024.05.10", 45000, true, "B1");
  At("2024.05.11 08:05");
  ASSERT_TRUE(deleteCustomer(7).ok);

  const CustomerRecall::Outcome out = recall(7, firstDate, firstTime);
  ASSERT_TRUE(out.ok) << out.message.toStdString();
  EXPECT_EQ(liveVisits(7), (QStringList{"A1", "A2", "A3"}));
  EXPECT_EQ(liveFamily(7), (QStringList{"홍모친", "홍동생"}));
  EXPECT_EQ(totals(7).count, 3);
}

TEST_F(CustomerRecallTest, RefusalsChangeNothing) {
  At("2024.04.02 09:15");
  QString date, time;
  ASSERT_TRUE(deleteCustomer(7, &date, &time).ok);
  struct Case {
    const char* kind;
    const char* date;
    const char* time;
    QString message;
    const char* work = "삭제";
  } cases[] = {
      // A company's deletion entry of the same number.
      {"SLC", "2024.04.02", "09:15", CustomerRecall::NotCustomerText("SLC")},
      {"CRD", "2024.04.02", "09:15", CustomerRecall::NotCustomerText("CRD")},
      // An entry whose deletion is not the one the record carries.
      {"ANM", "2024.03.01", "12:00", CustomerRecall::OtherDeletionText()},
      // A range delete's first entry: those customers went with everything
      // kept under their numbers.
      {"ANM", "2024.04.02", "09:15", CustomerRecall::NotADeletionText(), "시작"},
  };
  for (const Case& c : cases) {
    const CustomerRecall::Outcome out = recall(7, c.date, c.time, c.kind, QString::fromUtf8(c.work));
    EXPECT_FALSE(out.ok) << c.kind;
    EXPECT_EQ(out.message, c.message) << c.kind;
    EXPECT_TRUE(liveCustomers(7).isEmpty());
    EXPECT_TRUE(liveVisits(7).isEmpty());
    EXPECT_TRUE(liveFamily(7).isEmpty());
  }
  EXPECT_NE(CustomerRecall::NotCustomerText("SLC"), CustomerRecall::NotCustomerText("CRD"));
  // A number no record holds.
  const CustomerRecall::Outcome none = recall(99, date, time);
  EXPECT_FALSE(none.ok);
  EXPECT_EQ(none.message, CustomerRecall::NotFoundText());
}

TEST_F(CustomerRecallTest, RecallingTheSameEntryTwice) {
  At("2024.04.02 09:15");
  QString date, time;
  ASSERT_TRUE(deleteCustomer(7, &date, &time).ok);
  ASSERT_TRUE(recall(7, date, time).ok);
  const CustomerRecall::Outcome again = recall(7, date, time);
  EXPECT_FALSE(again.ok);
  EXPECT_EQ(again.message, CustomerRecall::NumberTakenText());
  EXPECT_EQ(liveVisits(7), (QStringList{"A1", "A2", "A3"}));
}

TEST_F(CustomerRecallTest, AnEntryWithoutItsMomentRecallsTheLatestDeletion) {
  At("2024.04.02 09:15");
  ASSERT_TRUE(deleteCustomer(7).ok);
  At("2024.05.10 16:40");
  addCustomer(7, "이영희");
  addVisit(7, "2024.05.10", 45000, true, "B1");
  At("2024.05.11 08:05");
  ASSERT_TRUE(deleteCustomer(7).ok);
  ASSERT_TRUE(recall(7, QString(), QString()).ok);
  EXPECT_EQ(liveVisits(7), QStringList{"B1"});
}

TEST_F(CustomerRecallTest, ADeletionWithoutANoteBringsBackEveryDeletedRowOfTheNumber) {
  // Deleted the way an earlier version did: marks only.
  for (auto [opener, tag, key] : {std::tuple{&OpenCustomerTable, "SLM05", Number(7)},
                                  std::tuple{&OpenVisitTable, "ANS01", Number(7)},
                                  std::tuple{&OpenSLFAMTable, "SLFAM01", "M" + Number(7)}}) {
    Dataset ds;
    ASSERT_TRUE(opener(data.data(), ds, true, false).ok);
    ASSERT_TRUE(ds.setOrder(tag).ok);
    for (bool found = true; found;) {
      ASSERT_TRUE(ds.seek(key, &found).ok);
      if (found) ASSERT_TRUE(ds.deleteRecord().ok);
    }
  }
  const CustomerRecall::Outcome out = recall(7, "2024.04.02", "09:15");
  ASSERT_TRUE(out.ok) << out.message.toStdString();
  EXPECT_FALSE(out.withNote);
  EXPECT_EQ(liveVisits(7), (QStringList{"A0", "A1", "A2", "A3"}));
  EXPECT_EQ(liveFamily(7), (QStringList{"홍모친", "홍동생"}));
  // The totals follow the visits that came back.
  EXPECT_EQ(totals(7).count, 4);
  EXPECT_EQ(totals(7).sales, 329000);
}

TEST_F(CustomerRecallTest, RowsThatChangedAfterTheDeletionAreLeftAlone) {
  At("2024.04.02 09:15");
  QString date, time;
  DeletionNote note;
  ASSERT_TRUE(deleteCustomer(7, &date, &time, &note).ok);
  // The system check packed the visits: other rows now sit at the noted
  // record numbers. Simulated by rewriting one noted visit.
  Dataset ans;
  ASSERT_TRUE(OpenVisitTable(data.data(), ans, true, false).ok);
  ASSERT_TRUE(ans.go(note.rows.visits.first().recNo).ok);
  ASSERT_TRUE(ans.lockRecord().ok);
  ASSERT_TRUE(ans.setText("ANS60", "ZZ").ok);
  ASSERT_TRUE(ans.unlockRecord().ok && ans.commit().ok);
  const CustomerRecall::Outcome out = recall(7, date, time);
  ASSERT_TRUE(out.ok);
  EXPECT_EQ(out.restored.visits.size(), 2);
  EXPECT_EQ(liveVisits(7).size(), 2);
  EXPECT_FALSE(liveVisits(7).contains("ZZ"));
}

// One PC recalls deleted customers while another enters new customers under
// the same numbers, each pair at the same moment: every number ends with
// exactly one live customer, the recalled one or the new one, never both.
TEST_F(CustomerRecallTest, ARecallAndANewCustomerOfAnotherPcNeverShareANumber) {
  constexpr int kFirst = 100, kCount = 16, kSlotMs = 40;
  At("2024.04.02 09:15");
  QStringList dates, times;
  for (int no = kFirst; no < kFirst + kCount; ++no) {
    addCustomer(no, QStringLiteral("삭제고객%1").arg(no));
    addVisit(no, "2024.01.05", 10000, true, QStringLiteral("R%1").arg(no));
    QString date, time;
    ASSERT_TRUE(deleteCustomer(no, &date, &time).ok);
    dates << date;
    times << time;
  }

  const qint64 start = QDateTime::currentMSecsSinceEpoch() + 500;
  const auto waitForSlot = [start](int i) {
    while (QDateTime::currentMSecsSinceEpoch() < start + i * kSlotMs) QThread::usleep(200);
  };
  const pid_t recaller = fork();
  if (recaller == 0) {
    for (int i = 0; i < kCount; ++i) {
      waitForSlot(i);
      const CustomerRecall::Outcome out = recall(kFirst + i, dates[i], times[i]);
      if (!out.ok && out.message != CustomerRecall::NumberTakenText()) _exit(3);
    }
    _exit(0);
  }
  const pid_t enterer = fork();
  if (enterer == 0) {
    GuestTables mine;
    if (!mine.Open(data.data(), 1).ok) _exit(2);
    for (int i = 0; i < kCount; ++i) {
      waitForSlot(i);
      CustomerCard card;
      card.number = Number(kFirst + i);
      card.name = QStringLiteral("새고객%1").arg(kFirst + i);
      card.regDate = "2024.04.02";
      card.calendar = "양";
      card.birth = "    .  .  ";
      // A taken number (the deleted customer's, or the recalled one's) is
      // not exchanged for the next one: the save stops.
      const CustomerSave::Outcome out = CustomerSave::Save(mine, EntryState::New, card, VisitRules::NewVisit(), 0,
                                                           QString(), [](const QString&) { return false; });
      if (!out.ok && !out.cancelled) _exit(3);
    }
    _exit(0);
  }
  for (pid_t child : {recaller, enterer}) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  for (int no = kFirst; no < kFirst + kCount; ++no) EXPECT_EQ(liveCustomers(no).size(), 1) << "number " << no;
}

}  // namespace
