// Month tables of the cash book: month stepping, VAT, running balances
// after adds, changes, moves and deletes.
#include <QFileInfo>

#include "CoinShop.h"
#include "platform/Clock.h"

using CoinBook::Month;

// Months count from 1 to 12, so December steps to month 1 of the next year and January back to
// month 12 of the year before.
TEST(CoinMonths, StepAcrossTheTurnOfTheYear) {
  struct Case {
    Month from, prior, next;
  } const cases[] = {{{2024, 1}, {2023, 12}, {2024, 2}},
                     {{2023, 12}, {2023, 11}, {2024, 1}},
                     {{2024, 6}, {2024, 5}, {2024, 7}}};
  for (const Case& c : cases) {
    EXPECT_EQ(CoinBook::PriorMonth(c.from), c.prior) << c.from.year << "." << c.from.month;
    EXPECT_EQ(CoinBook::NextMonth(c.from), c.next) << c.from.year << "." << c.from.month;
  }
  // The month is padded to two digits; the same text forms the table name, as in DB202403.
  EXPECT_EQ(CoinBook::Period({2024, 3}), QStringLiteral("202403"));
}

// The amounts include the tax, so VAT is one eleventh of them: 11000 gives 1000, and 10000 gives
// 909.09, kept as 909. If both sides are filled the expense is used: 11000 against 22000 still
// gives 1000.
TEST(CoinVat, TheExpenseDecidesAndUncheckedIsZero) {
  struct Case {
    bool vat;
    qint64 expense, income, amount;
  } const cases[] = {{true, 11000, 0, 1000},   {true, 0, 11000, 1000}, {true, 11000, 22000, 1000},
                     {true, 0, 10000, 909},     {false, 11000, 0, 0},   {true, 0, 0, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(CoinBook::VatAmount(c.vat, c.expense, c.income), c.amount) << c.expense << "/" << c.income;
  EXPECT_EQ(CoinBook::ClassWord(1), U8("지출"));
  EXPECT_EQ(CoinBook::ClassWord(0), U8("수입"));
}

// A failed ASSERT in SetUp keeps the test body from running on a table that is not open. month is
// declared after data, so it is destroyed first, while its folder still exists.
class CoinMonthTable : public ::testing::Test {
 protected:
  void SetUp() override {
    const DbResult r = CoinBook::OpenMonth(xDataPath(), month, {2024, 3});
    ASSERT_TRUE(r.ok) << r.message.toStdString();
  }
  TempDataFolder data;
  Dataset month;
};

// Opening is enough to create the table. It comes back in order SLB01, the day order that the
// running balances depend on.
TEST_F(CoinMonthTable, ViewingAMonthCreatesItsEmptyTable) {
  EXPECT_TRUE(data.dataExists("COIN/DB202403.DBF"));
  EXPECT_TRUE(month.isEmpty());
  EXPECT_EQ(month.orderName(), QStringLiteral("SLB01"));
}

TEST_F(CoinMonthTable, BalancesRunInDayOrderFromZeroAndSameDayKeepsStoredOrder) {
  // The day 5 has to be stored as 05 to sort with the others. From zero the balance goes -30000,
  // +100000 = 70000, +50000 = 120000, -5000 = 115000.
  AddEntries(month, {{"10", "매출", 50000, 0}, {"05", "임대료", 0, 30000}, {"10", "소모품", 0, 5000},
                     {"5", "현금입금", 100000, 0}});
  EXPECT_EQ(Balances(month), (QStringList{U8("05 임대료 -30000"), U8("05 현금입금 70000"), U8("10 매출 120000"),
                                          U8("10 소모품 115000")}));
}

TEST_F(CoinMonthTable, AnEarlierDayRewritesItAndLaterEntriesOnly) {
  AddEntries(month, {{"03", "가", 1000, 0}, {"10", "나", 0, 300}});
  // An earlier entry with a stale balance is left alone by a later save.
  ASSERT_TRUE(SeekEntry(month, "가"));
  ASSERT_TRUE(month.lockRecord().ok);
  // Written straight to the field, past SaveEntry, so no balance is recomputed here.
  ASSERT_TRUE(month.setInteger("SLB13", 777).ok);
  ASSERT_TRUE(month.unlockRecord().ok);
  AddEntries(month, {{"07", "다", 50, 0}});
  // The new entry builds on the stored balance before it: 777 + 50 = 827, then 827 - 300 = 527. A
  // recompute from the start of the month would have given 1000, 1050 and 750.
  EXPECT_EQ(Balances(month), (QStringList{U8("03 가 777"), U8("07 다 827"), U8("10 나 527")}));
}

// The steps build on one another, each starting from the table the last one left. A move has to
// recompute from the earlier of the old and new places: with B going from 05 to 15, C drops to 100
// + 300 = 400 before B adds 250.
TEST_F(CoinMonthTable, ChangesAndMovesRecomputeFromTheEarlierPlace) {
  AddEntries(month, {{"01", "A", 100, 0}, {"05", "B", 200, 0}, {"10", "C", 300, 0}, {"20", "D", 400, 0}});
  struct Step {
    const char* entry;
    const char* day;
    qint64 income;
    QStringList after;
  } const steps[] = {
      {"B", "05", 250, {"01 A 100", "05 B 350", "10 C 650", "20 D 1050"}},    // amount changed in place
      {"B", "15", 250, {"01 A 100", "10 C 400", "15 B 650", "20 D 1050"}},    // moved later
      {"D", "02", 400, {"01 A 100", "02 D 500", "10 C 800", "15 B 1050"}},    // moved earlier
  };
  for (const Step& s : steps) {
    ASSERT_TRUE(SeekEntry(month, s.entry));
    // The whole entry is read first and two fields are changed, so the save does not lose the
    // rest.
    CoinBook::Entry e = CoinBook::ReadEntry(month);
    e.day = QLatin1String(s.day);
    e.income = s.income;
    const DbResult r = CoinBook::SaveEntry(month, false, e);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(Balances(month), s.after) << s.entry << " -> " << s.day;
    EXPECT_EQ(month.text("SLB02"), QLatin1String(s.entry)) << "the table stays on the saved entry";
  }
}

// Takes out a middle entry, then the last, then the only one. After the first, C goes from 75 to
// 100 + 5 = 105; the other two have nothing behind them to rewrite.
TEST_F(CoinMonthTable, DeletesRewriteTheEntriesAfterIt) {
  AddEntries(month, {{"01", "A", 100, 0}, {"05", "B", 0, 30}, {"10", "C", 5, 0}});
  ASSERT_TRUE(SeekEntry(month, "B"));
  ASSERT_TRUE(CoinBook::DeleteEntry(month).ok);
  EXPECT_EQ(Balances(month), (QStringList{"01 A 100", "10 C 105"}));
  ASSERT_TRUE(SeekEntry(month, "C"));
  ASSERT_TRUE(CoinBook::DeleteEntry(month).ok);
  EXPECT_EQ(Balances(month), (QStringList{"01 A 100"}));
  ASSERT_TRUE(SeekEntry(month, "A"));
  ASSERT_TRUE(CoinBook::DeleteEntry(month).ok);
  EXPECT_TRUE(month.isEmpty());
}

TEST_F(CoinMonthTable, WholeMonthRecomputeRepairsImportedBalances) {
  AddEntries(month, {{"01", "A", 100, 0}, {"05", "B", 0, 30}});
  for (month.first(); !month.eof(); month.next()) {
    ASSERT_TRUE(month.lockRecord().ok);
    ASSERT_TRUE(month.setInteger("SLB13", 9).ok);
    ASSERT_TRUE(month.unlockRecord().ok);
  }
  // A different order is active on purpose: the balances must still run by day, and the caller
  // must get this order back afterwards.
  month.setOrder(QStringLiteral("SLB02"));
  ASSERT_TRUE(CoinBook::RecalcMonth(month).ok);
  EXPECT_EQ(month.orderName(), QStringLiteral("SLB02"));
  EXPECT_EQ(Balances(month), (QStringList{"01 A 100", "05 B 70"}));
}

TEST_F(CoinMonthTable, SaveStoresTheWholeEntryAndAMonthStartsFromZero) {
  CoinBook::Entry e = EntryOf({"7", "전기요금", 0, 11000, "3월분", true, 1000});
  e.other = U8("자동이체");
  e.memo = U8("첫 줄\r\n둘째 줄");
  ASSERT_TRUE(CoinBook::SaveEntry(month, true, e).ok);
  // Reads the current record without a seek, which works because SaveEntry leaves the table on the
  // entry it saved.
  const CoinBook::Entry back = CoinBook::ReadEntry(month);
  EXPECT_EQ(back.day, QStringLiteral("07"));
  EXPECT_EQ(back.description, U8("전기요금"));
  EXPECT_EQ(back.remark, U8("3월분"));
  EXPECT_EQ(back.other, U8("자동이체"));
  EXPECT_TRUE(back.vat);
  EXPECT_EQ(back.vatAmount, 1000);
  // The whole expense is taken off once; the VAT of 1000 is part of the 11000 and does not change
  // the balance again.
  EXPECT_EQ(back.balance, -11000);
  EXPECT_EQ(back.memo, e.memo);

  // April does not carry March's closing balance.
  Dataset april;
  // Opened in a second Dataset while March is still open.
  ASSERT_TRUE(CoinBook::OpenMonth(xDataPath(), april, {2024, 4}).ok);
  AddEntries(april, {{"01", "A", 500, 0}});
  EXPECT_EQ(Balances(april), QStringList{"01 A 500"});
}

TEST_F(CoinMonthTable, TextTheTableCannotHoldSavesNothing) {
  AddEntries(month, {{"01", "A", 100, 0}});
  CoinBook::Entry e = EntryOf({"02", "B", 5, 0});
  // The emoji is what the table cannot store; the Korean word before it is accepted elsewhere.
  e.remark = U8("눈사람 😀");
  const DbResult r = CoinBook::SaveEntry(month, true, e);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.message.isEmpty());
  // The refused entry leaves neither a blank record nor a changed balance behind.
  EXPECT_EQ(Balances(month), QStringList{"01 A 100"});
}
