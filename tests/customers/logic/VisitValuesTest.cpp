// The values of the visit entry: defaults, reading back what was written,
// the balance and the share of the totals, and the checks before a save.
#include <gtest/gtest.h>

#include "../../library/support/TempDataFolder.h"
#include "customers/logic/VisitValues.h"
#include "library/data/Openers.h"
#include "platform/Clock.h"

namespace {

// The clock is pinned just before NewVisit and set to an empty QDateTime straight after it, so the
// default order date is known and the later assertions don't depend on the pinned time.
TEST(VisitValues, NewVisitIsTodayCashUnpaidAndEmpty) {
  Clock::SetFixedForTesting(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
  const VisitValues v = VisitRules::NewVisit();
  Clock::SetFixedForTesting(QDateTime());
  EXPECT_EQ(v.orderDate, "2024.03.05");
  EXPECT_EQ(v.payment, "현금");
  EXPECT_FALSE(v.paid);
  EXPECT_EQ(v.total, 0);
  // One entry for each of the 22 names in PrescriptionFields, present from the start even though
  // nothing has been entered.
  EXPECT_EQ(v.prescription.size(), 22);
  EXPECT_TRUE(VisitRules::IsEmptyDate(v.pickupDate));
  EXPECT_FALSE(VisitRules::PickedUp(v.pickupDate));
}

TEST(VisitValues, BalanceAndShareOfTheTotals) {
  // Total less the other two amounts: 50000 - 5000 - 10000 = 35000. The next case goes below zero
  // and must not be clamped.
  EXPECT_EQ(VisitRules::Balance(50000, 5000, 10000), 35000);
  EXPECT_EQ(VisitRules::Balance(10000, 0, 30000), -20000);  // shown and stored as it is
  VisitValues v;
  v.total = 50000;
  v.balance = 35000;
  v.earned = 500;
  v.used = 20;
  v.orderDate = "2024.05.01";
  VisitContribution c = VisitRules::ContributionOf(v);
  EXPECT_TRUE(c.unpaid);
  EXPECT_EQ(c.balance, 35000);
  EXPECT_EQ(c.date, "2024.05.01");
  // The balance in v is still 35000 here, so the paid flag alone turns the contribution's unpaid
  // mark off.
  v.paid = true;
  EXPECT_FALSE(VisitRules::ContributionOf(v).unpaid);
}

TEST(VisitValues, PrescriptionFieldsInPairsOfRightAndLeft) {
  const QStringList& f = VisitRules::PrescriptionFields();
  ASSERT_EQ(f.size(), 22);
  // Order matters: right sits at even indexes and left at odd ones. The ANS_A names fill 0 to 13
  // and the ANS_C names 14 to 21.
  EXPECT_EQ(f.first(), "ANS_A_SP_R");
  EXPECT_EQ(f[1], "ANS_A_SP_L");
  EXPECT_EQ(f[13], "ANS_A_PD_L");
  EXPECT_EQ(f[14], "ANS_C_SP_R");
  EXPECT_EQ(f.last(), "ANS_C_BA_L");
  // The width depends on the whole field name, not its ending: the BA fields hold 5 characters in
  // the ANS_C group but 6 in ANS_A.
  EXPECT_EQ(VisitRules::PrescriptionWidth("ANS_C_BA_R"), 5);
  EXPECT_EQ(VisitRules::PrescriptionWidth("ANS_A_BA_R"), 6);
}

TEST(VisitValues, CheckRefusesWhatCannotBeStored) {
  struct Case {
    const char* name;
    std::function<void(VisitValues&)> change;
    const char* field;  // "" accepted
  };
  // Blank and all-zero dates both count as empty, while a partly filled date or an impossible day
  // is refused. A negative balance is allowed. Each row changes a fresh visit, so the field
  // reported can only come from that change.
  const Case cases[] = {
      {"new visit", [](VisitValues&) {}, ""},
      {"empty dates", [](VisitValues& v) { v.orderDate = "          "; v.pickupDate = "0000.00.00"; }, ""},
      {"no such day", [](VisitValues& v) { v.promisedDate = "2024.02.30"; }, "ANS03"},
      {"half a date", [](VisitValues& v) { v.pickupDate = "2024.05.  "; }, "ANS04"},
      {"emoji in product", [](VisitValues& v) { v.product = QString::fromUtf8("테\xF0\x9F\x98\x80"); }, "ANS11"},
      {"unmappable prescription",
       [](VisitValues& v) { v.prescription["ANS_C_AX_L"] = QString(QChar(0x0E01)); }, "ANS_C_AX_L"},
      {"negative balance", [](VisitValues& v) { v.balance = -19999998; }, ""},
      {"amount too large", [](VisitValues& v) { v.total = 12345678901LL; }, "ANS12"},
      {"points too negative", [](VisitValues& v) { v.used = -1234567890LL; }, "ANS22"},
  };
  for (const Case& c : cases) {
    VisitValues v = VisitRules::NewVisit();
    c.change(v);
    // Starting from a non-empty word proves that Check also clears the field name when it accepts
    // the visit.
    QString field = "unset";
    const DbResult r = VisitRules::Check(v, &field);
    EXPECT_EQ(r.ok, QString(c.field).isEmpty()) << c.name;
    EXPECT_EQ(field, QString(c.field)) << c.name;
    if (!r.ok) EXPECT_FALSE(r.message.isEmpty()) << c.name;
  }
}

TEST(VisitValues, WrittenValuesReadBackCutToTheirWidths) {
  TempDataFolder folder;
  Dataset ans;
  ASSERT_TRUE(OpenVisitTable(xDataPath(), ans, true, false).ok);
  VisitValues v = VisitRules::NewVisit();
  v.product = "누진다초점 렌즈";
  v.total = 50000;
  v.discount = 5000;
  v.advance = 10000;
  v.balance = 35000;
  v.payment = "카드";
  v.paid = true;
  v.earned = 99999999;
  v.staff = "김안경";
  v.note = "코받침 교체";
  v.prescription["ANS_A_SP_R"] = "-1.25";
  v.prescription["ANS_C_BA_L"] = "8.60";
  v.leftEye = true;
  ASSERT_TRUE(ans.appendBlank().ok);
  // Write fills the record while it is still held from appendBlank. Unlock, commit and refresh
  // follow, so the comparison below sees what the table stored rather than values left in memory.
  ASSERT_TRUE(VisitRules::Write(ans, v).ok);
  ASSERT_TRUE(ans.unlockRecord().ok);
  ASSERT_TRUE(ans.commit().ok);
  ASSERT_TRUE(ans.refresh().ok);
  EXPECT_EQ(VisitRules::ReadVisit(ans), v);
  EXPECT_EQ(ans.text("ANS17"), "완납");
  EXPECT_EQ(ans.text("ANS_A_L"), "Y");
  // Only leftEye was set. An eye that is off is stored as empty text, not as "N".
  EXPECT_EQ(ans.text("ANS_A_R"), "");

  // Longer than the field: cut to its width.
  ASSERT_TRUE(ans.lockRecord().ok);
  // Nine characters go into a field of width 5. Write still reports success and "12345" is kept,
  // so the cut is silent.
  v.prescription["ANS_C_BA_R"] = "123456789";
  ASSERT_TRUE(VisitRules::Write(ans, v).ok);
  ASSERT_TRUE(ans.unlockRecord().ok);
  ASSERT_TRUE(ans.commit().ok);
  EXPECT_EQ(VisitRules::ReadVisit(ans).prescription["ANS_C_BA_R"], "12345");
}

}  // namespace
