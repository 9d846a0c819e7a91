// Deleting a customer: everything that hangs on it is marked deleted and
// listed in the customer's deletion note; a deletion that cannot finish
// leaves the customer as it was.
#include "../support/RecallFixture.h"
#include "../support/ScheduleDays.h"
#include "customers/logic/CustomerDeletion.h"
#include "library/data/Openers.h"

namespace {

class CustomerDeletionTest : public RecallFixture {
 protected:
  void SetUp() override {
    At("2024.03.15 10:30");
    addCustomer(7, "홍길동");
    addVisit(7, "2024.01.05", 120000, true, "24010510000001");
    addVisit(7, "2024.02.05", 80000, false, "24020510000002");
    FamilyRows rows;
    rows[0] = {"홍모친", "모친", "1970.03.20", "양", ""};
    addFamily(7, rows);
    addAnniversary(7, "2001.05.20", "결혼기념");
    addCustomer(8, "김철수");
    addVisit(8, "2024.01.07", 50000, true, "24010710000003");
  }
};

TEST_F(CustomerDeletionTest, TheNoteListsEveryRowTheDeletionMarked) {
  QString date, time;
  DeletionNote note;
  ASSERT_TRUE(deleteCustomer(7, &date, &time, &note).ok);
  EXPECT_EQ(date, "2024.03.15");
  EXPECT_EQ(time, "10:30");
  EXPECT_EQ(note.stamp, "2024.03.15 10:30");
  EXPECT_EQ(note.rows.visits.size(), 2);
  EXPECT_EQ(note.rows.family.size(), 1);
  EXPECT_EQ(note.rows.anniversaries.size(), 2);  // the mother's birthday and the wedding day
  EXPECT_TRUE(liveCustomers(7).isEmpty());
  EXPECT_TRUE(liveVisits(7).isEmpty());
  EXPECT_TRUE(liveFamily(7).isEmpty());
  EXPECT_TRUE(liveAnniversaries(7).isEmpty());
  EXPECT_FALSE(ScheduleDays::Read(data.data(), "2024.03.20").exists);
  // The other customer is untouched.
  EXPECT_EQ(liveVisits(8), QStringList{"24010710000003"});

  // The note travels in the deleted customer record, with the entry.
  Dataset anm;
  ASSERT_TRUE(OpenCustomerTable(data.data(), anm, false, false).ok);
  anm.setShowDeleted(true);
  bool found = false;
  ASSERT_TRUE(anm.seekExact(Number(7), &found).ok && found);
  EXPECT_TRUE(anm.deleted());
  DeletionNote stored;
  ASSERT_TRUE(DeletionNotes::Read(anm.memo(DeletionNotes::kMemoField), &stored));
  EXPECT_EQ(stored, note);
  Dataset events;
  ASSERT_TRUE(OpenSLEVENTTable(data.data(), events, false, false).ok);
  ASSERT_TRUE(events.last().ok);
  EXPECT_EQ(events.text("SLEVENT03"), "ANM");
  EXPECT_EQ(events.text("SLEVENT04"), "삭제");
  EXPECT_EQ(events.raw("SLEVENT05"), Number(7));
}

TEST_F(CustomerDeletionTest, ADeletionThatCannotFinishLeavesTheCustomerAsItWas) {
  const QStringList before = liveVisits(7);
  // Another user holds the family record.
  Dataset other;
  ASSERT_TRUE(OpenSLFAMTable(data.data(), other, true, false).ok);
  bool found = false;
  ASSERT_TRUE(other.seek("M" + Number(7), &found).ok && found);
  ASSERT_TRUE(other.lockRecord().ok);

  const DbResult r = deleteCustomer(7);
  ASSERT_FALSE(r.ok);
  EXPECT_TRUE(r.message.startsWith("고객을 삭제하지 못했습니다.")) << r.message.toStdString();
  other.unlockRecord();
  EXPECT_EQ(liveCustomers(7).size(), 1);
  EXPECT_EQ(liveVisits(7), before);
  EXPECT_EQ(liveFamily(7), QStringList{"홍모친"});
  EXPECT_EQ(liveAnniversaries(7), (QStringList{"1970.03.20 생일기념", "2001.05.20 결혼기념"}));
  EXPECT_EQ(ScheduleDays::Read(data.data(), "2024.03.20").memo, "(생일기념/모친)고객7");
  // The entry is withdrawn: the log shows no deletion.
  Dataset events;
  ASSERT_TRUE(OpenSLEVENTTable(data.data(), events, false, false).ok);
  for (DbResult m = events.first(); m && !events.eof(); m = events.next())
    EXPECT_NE(events.text("SLEVENT04"), "삭제");
  // Nor does the customer record keep a note.
  Dataset anm;
  ASSERT_TRUE(OpenCustomerTable(data.data(), anm, false, false).ok);
  ASSERT_TRUE(anm.seekExact(Number(7), &found).ok && found);
  EXPECT_TRUE(anm.memo(DeletionNotes::kMemoField).isEmpty());
}

TEST_F(CustomerDeletionTest, ADeletedCustomerIsNotDeletedTwice) {
  Dataset anm, events;
  ASSERT_TRUE(OpenCustomerTable(data.data(), anm, true, false).ok);
  ASSERT_TRUE(OpenSLEVENTTable(data.data(), events, true, false).ok);
  bool found = false;
  ASSERT_TRUE(anm.seekExact(Number(7), &found).ok && found);
  ASSERT_TRUE(deleteCustomer(7).ok);
  // `anm` still stands on the record another window deleted meanwhile.
  const DbResult r = CustomerDeletion::Delete(anm, events, data.data(), 2024);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.message.isEmpty());
}

}  // namespace
