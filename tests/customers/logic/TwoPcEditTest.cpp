// Two PCs press F3 on one record and save one after the other, as two real
// processes: the later save keeps what the earlier one changed in fields
// it did not touch, and asks about fields both changed.
#include <gtest/gtest.h>

#include "customers/data/CustomerTables.h"
#include "customers/logic/AnniversaryStore.h"
#include "customers/logic/CustomerSave.h"
#include "customers/logic/FamilyStore.h"
#include "library/data/Openers.h"
#include "library/settings/Folders.h"
#include "platform/Clock.h"
#include "tests/support/PcGroup.h"

namespace {

const QString kNumber = QStringLiteral("        21");

class TwoPcEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(shop_.ok()) << shop_.error().toStdString();
    shop_.Become(0);
    GuestTables t;
    ASSERT_TRUE(t.Open(xDataPath(), 1).ok);
    CustomerCard c;
    c.number = kNumber;
    c.name = "김하나";
    c.regDate = "2026.03.05";
    c.mobile1 = "010-1111-2222";
    c.email = "old@shop.kr";
    c.phone1 = "02  -555-1234";
    VisitValues v = VisitRules::NewVisit();
    v.total = 100000;
    v.balance = 100000;
    v.product = "안경테";
    const CustomerSave::Outcome o = CustomerSave::Save(t, EntryState::New, c, v, 0, QString(), {});
    ASSERT_TRUE(o.ok) << o.message.toStdString();
  }

  // F3 on the customer: the tables stand on it and *read holds it and its
  // latest visit.
  static bool PressF3(GuestTables& t, CustomerSave::ChangeRead* read, quint32* visitRecNo) {
    if (!t.Open(xDataPath(), 1).ok || !t.customers.setOrder("SLM05").ok) return false;
    bool found = false;
    if (!t.customers.seekExact(kNumber, &found).ok || !found) return false;
    if (!CustomerSave::ReadForChange(t.customers).ok) return false;
    Dataset ans;
    if (!ans.openSameTable(t.visits).ok || !ans.last().ok || ans.eof()) return false;
    *visitRecNo = ans.recNo();
    CustomerSave::Remember(t, *visitRecNo, read);
    return true;
  }

  static VisitValues VisitAt(GuestTables& t, quint32 recno) {
    Dataset ans;
    ans.openSameTable(t.visits);
    ans.go(recno);
    return VisitRules::ReadVisit(ans);
  }

  // The other PC, in a process of its own: F3, change, save.
  int OtherPcSaves(const std::function<void(CustomerCard&, VisitValues&)>& change) {
    const pid_t pid = shop_.Start(1, [change] {
      GuestTables t;
      CustomerSave::ChangeRead read;
      quint32 visitRecNo = 0;
      if (!PressF3(t, &read, &visitRecNo)) return 2;
      CustomerCard card = CustomerCards::ReadCustomer(t.customers);
      VisitValues visit = VisitAt(t, visitRecNo);
      change(card, visit);
      const CustomerSave::Outcome o =
          CustomerSave::Save(t, EntryState::Change, card, visit, visitRecNo, QString(), {}, &read, {});
      return o.ok ? 0 : 3;
    });
    return shop_.Wait(pid);
  }

  PcGroup shop_{2, 2000};
};

TEST_F(TwoPcEditTest, FieldsOnlyTheOtherPcChangedKeepItsValues) {
  // This PC presses F3 first and keeps the card open.
  GuestTables mine;
  CustomerSave::ChangeRead read;
  quint32 visitRecNo = 0;
  ASSERT_TRUE(PressF3(mine, &read, &visitRecNo));
  CustomerCard card = CustomerCards::ReadCustomer(mine.customers);
  VisitValues visit = VisitAt(mine, visitRecNo);

  // The other PC changes the e-mail, the mobile and the visit's note.
  ASSERT_EQ(OtherPcSaves([](CustomerCard& c, VisitValues& v) {
              c.email = "new@shop.kr";
              c.mobile1 = "010-3333-4444";
              v.note = "다른 PC 메모";
            }),
            0);

  // This PC then saves a change of the name and of the visit's total.
  card.name = "김두나";
  visit.total = 150000;
  visit.balance = 150000;
  int asked = 0;
  const CustomerSave::Outcome o =
      CustomerSave::Save(mine, EntryState::Change, card, visit, visitRecNo, QString(), {}, &read,
                         [&](const QStringList&) {
                           ++asked;
                           return MergeSide::Mine;
                         });
  ASSERT_TRUE(o.ok) << o.message.toStdString();
  EXPECT_EQ(asked, 0);

  GuestTables check;
  CustomerSave::ChangeRead unused;
  quint32 recno = 0;
  ASSERT_TRUE(PressF3(check, &unused, &recno));
  const CustomerCard stored = CustomerCards::ReadCustomer(check.customers);
  EXPECT_EQ(stored.name, "김두나");
  EXPECT_EQ(stored.email, "new@shop.kr");
  EXPECT_EQ(stored.mobile1, "010-3333-4444");
  // The search text follows the merged record, not either card.
  EXPECT_EQ(check.customers.text("SLM65"), "김두나,025551234,,01033334444,");
  const VisitValues v = VisitAt(check, visitRecNo);
  EXPECT_EQ(v.note, "다른 PC 메모");
  EXPECT_EQ(v.total, 150000);
  EXPECT_EQ(v.balance, 150000);
  EXPECT_EQ(stored.sales, 150000);
  EXPECT_EQ(stored.unpaid, 150000);
}

TEST_F(TwoPcEditTest, AFieldBothChangedIsNamedAndTheUserDecides) {
  for (const MergeSide side : {MergeSide::Theirs, MergeSide::Mine}) {
    GuestTables mine;
    CustomerSave::ChangeRead read;
    quint32 visitRecNo = 0;
    ASSERT_TRUE(PressF3(mine, &read, &visitRecNo));
    CustomerCard card = CustomerCards::ReadCustomer(mine.customers);
    VisitValues visit = VisitAt(mine, visitRecNo);
    const QString before = card.mobile1;

    ASSERT_EQ(OtherPcSaves([&](CustomerCard& c, VisitValues&) {
                c.mobile1 = before == "010-5555-0000" ? "010-5555-1111" : "010-5555-0000";
                c.email = c.email + "x";
              }),
              0);

    card.mobile1 = "010-7777-8888";
    card.referrer = "소개" + QString::number(int(side));
    QStringList named;
    const CustomerSave::Outcome o =
        CustomerSave::Save(mine, EntryState::Change, card, visit, visitRecNo, QString(), {}, &read,
                           [&](const QStringList& captions) {
                             named += captions;
                             return side;
                           });
    ASSERT_TRUE(o.ok) << o.message.toStdString();
    EXPECT_EQ(named, QStringList{"휴대폰1"});

    GuestTables check;
    CustomerSave::ChangeRead unused;
    quint32 recno = 0;
    ASSERT_TRUE(PressF3(check, &unused, &recno));
    const CustomerCard stored = CustomerCards::ReadCustomer(check.customers);
    EXPECT_EQ(stored.mobile1 == "010-7777-8888", side == MergeSide::Mine);
    EXPECT_EQ(stored.referrer, card.referrer);            // changed here only
    EXPECT_TRUE(stored.email.endsWith("x"));              // changed there only
    EXPECT_EQ(check.customers.text("SLM65").section(',', 3, 3), QString(stored.mobile1).remove('-'));
  }
}

// The family window and the anniversary window follow the same rule.
TEST_F(TwoPcEditTest, FamilyRowsAndAnniversariesKeepTheOtherPcsFields) {
  const QString owner = Customers::OwnerKey(kNumber);
  FamilyRows rows;
  rows[0] = {"김아들", "아들", "", "", ""};
  ASSERT_TRUE(FamilyStore::Save(xDataPath(), owner, "김하나", rows, FamilyRows(), 2026).ok);
  Dataset slms;
  ASSERT_TRUE(OpenSLMSTable(xDataPath(), slms, true, false).ok);
  AnniversaryOwner who{owner, "김하나", aDMRecord::NotFound()};
  ASSERT_TRUE(AnniversaryStore::Save(slms, xDataPath(), who, {"2020.05.05", "양", "결혼기념일", "", true}, true, 2026).ok);
  const quint32 day = slms.recNo();

  // This PC opens both for a change.
  FamilyRows loaded;
  ASSERT_TRUE(FamilyStore::Load(xDataPath(), owner, &loaded).ok);
  RecordMerge dayRead;
  dayRead.read(slms);

  // The other PC changes the member's remark and the day's reference.
  const pid_t pid = shop_.Start(1, [owner, day, who] {
    FamilyRows there;
    if (!FamilyStore::Load(xDataPath(), owner, &there).ok) return 2;
    FamilyRows changed = there;
    changed[0].remark = "안경 착용";
    if (!FamilyStore::Save(xDataPath(), owner, "김하나", changed, there, 2026, nullptr, {}).ok) return 3;
    Dataset s;
    if (!OpenSLMSTable(xDataPath(), s, true, false).ok || !s.go(day).ok) return 4;
    RecordMerge read;
    read.read(s);
    const StoredAnniversary a = AnniversaryStore::Read(s);
    AnniversaryInput in{a.date, a.flag, a.content, "다른 PC", a.yearly};
    return AnniversaryStore::Save(s, xDataPath(), who, in, false, 2026, nullptr, &read, {}).ok ? 0 : 5;
  });
  ASSERT_EQ(shop_.Wait(pid), 0);

  // This PC changes the member's relation and the day's content.
  rows = loaded;
  rows[0].relation = "장남";
  ASSERT_TRUE(FamilyStore::Save(xDataPath(), owner, "김하나", rows, loaded, 2026, nullptr, {}).ok);
  ASSERT_TRUE(slms.go(day).ok);
  ASSERT_TRUE(AnniversaryStore::Save(slms, xDataPath(), who, {"2020.05.05", "양", "약혼기념일", "", true}, false, 2026,
                                     nullptr, &dayRead, {})
                  .ok);

  FamilyRows now;
  ASSERT_TRUE(FamilyStore::Load(xDataPath(), owner, &now).ok);
  EXPECT_EQ(now[0].relation, "장남");
  EXPECT_EQ(now[0].remark, "안경 착용");
  ASSERT_TRUE(slms.go(day).ok);
  const StoredAnniversary a = AnniversaryStore::Read(slms);
  EXPECT_EQ(a.content, "약혼기념일");
  EXPECT_EQ(a.reference, "다른 PC");
}

}  // namespace
