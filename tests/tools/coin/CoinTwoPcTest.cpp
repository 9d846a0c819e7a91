// Two PCs entering into the same month at once: every entry is kept and the
// balances are right after the last write.
#include "CoinShop.h"
#include "tests/support/PcGroup.h"

TEST(CoinTwoPcs, EntriesOfBothAreKeptAndBalancesRight) {
  PcGroup shop(2, 5000);
  ASSERT_TRUE(shop.ok()) << shop.error().toStdString();
  shop.Become(0);
  {
    Dataset month;
    ASSERT_TRUE(CoinBook::OpenMonth(xDataPath(), month, {2024, 5}).ok);  // the first view makes it
  }
  constexpr int kEach = 20;
  const std::vector<int> codes = shop.RunTogether([](int pc) {
    Dataset month;
    if (!CoinBook::OpenMonth(xDataPath(), month, {2024, 5}).ok) return 10;
    for (int i = 0; i < kEach; ++i) {
      CoinBook::Entry e;
      // The PCs write days in opposite directions, so each one's entries
      // land before and after the other's.
      e.day = QString::number(pc == 0 ? 1 + i : kEach - i);
      e.description = QStringLiteral("PC%1-%2").arg(pc).arg(i);
      e.income = pc == 0 ? 1000 + i : 0;
      e.expense = pc == 1 ? 10 + i : 0;
      if (!CoinBook::SaveEntry(month, true, e).ok) return 20 + i;
    }
    return 0;
  });
  EXPECT_EQ(codes, (std::vector<int>{0, 0}));

  Dataset month;
  ASSERT_TRUE(CoinBook::OpenMonth(xDataPath(), month, {2024, 5}).ok);
  qint64 running = 0;
  int count = 0;
  for (month.first(); !month.eof(); month.next()) {
    running += month.integer("SLB11") - month.integer("SLB12");
    EXPECT_EQ(month.integer("SLB13"), running) << month.text("SLB01").toStdString() << " "
                                               << month.text("SLB02").toStdString();
    ++count;
  }
  EXPECT_EQ(count, 2 * kEach);
}
