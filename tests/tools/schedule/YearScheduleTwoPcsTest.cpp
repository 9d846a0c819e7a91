// Two PCs showing one schedule year: writes to the same day at the same
// time leave the day whole (all thirty slots from one write, every memo
// line kept), and a day one PC adds is found by the other on its next move.
#include <gtest/gtest.h>

#include "library/data/Dataset.h"
#include "tests/support/PcGroup.h"
#include "tools/schedule/YearSchedule.h"

namespace {

using namespace YearSchedule;

const QString kDay = QStringLiteral("2024.03.15");

TEST(YearScheduleTwoPcs, TheSameDayWrittenAtOnceStaysWhole) {
  PcGroup pcs(2, 10000);
  ASSERT_TRUE(pcs.ok()) << pcs.error().toStdString();
  pcs.Become(0);
  {
    // The day is made before both PCs start, and this table is closed at the end of the block.
    // Neither of them has to add it, so only writes to an existing record compete.
    Dataset table;
    ASSERT_TRUE(OpenYear(pcs.data(), table, 2024).ok);
    ASSERT_TRUE(GoToOrAddDay(table, kDay).ok);
  }
  constexpr int kRuns = 30;
  // The returned number tells which step failed on a PC: 1 the open, 2 the seek, 3 the slots, 4
  // the memo line.
  const std::vector<int> codes = pcs.RunTogether([&](int pc) {
    Dataset table;
    if (!OpenYear(pcs.data(), table, 2024)) return 1;
    for (int run = 0; run < kRuns; ++run) {
      bool found = false;
      if (!table.seekExact(kDay, &found) || !found) return 2;
      Slots s;
      // One write gives all slots the same text and hour: PC 0 writes 10:00, 10:01 and so on, PC 1
      // writes 11:00, 11:01. Slots from two writes could not pass as one.
      for (int k = 0; k < kSlotCount; ++k)
        s[size_t(k)] = {QStringLiteral("%1:%2").arg(10 + pc).arg(k, 2, 10, QLatin1Char('0')),
                        QStringLiteral("PC%1 run %2").arg(pc).arg(run)};
      if (!WriteSlots(table, s)) return 3;
      if (!AddEventLine(table, kDay, QString(), QStringLiteral("PC%1 line %2").arg(pc).arg(run))) return 4;
    }
    return 0;
  });
  EXPECT_EQ(codes, (std::vector<int>{0, 0}));

  Dataset table;
  ASSERT_TRUE(OpenYear(pcs.data(), table, 2024).ok);
  int days = 0;
  for (table.first(); !table.eof(); table.next()) ++days;
  EXPECT_EQ(days, 1);
  bool found = false;
  ASSERT_TRUE(table.seekExact(kDay, &found).ok && found);
  const Slots s = ReadSlots(table);
  // Either PC may have written last, so the first slot sets the expected text and hour for the
  // others.
  const QString owner = s[0].text;
  const QString hour = s[0].time.left(3);
  for (int k = 0; k < kSlotCount; ++k) {
    EXPECT_EQ(s[size_t(k)].text, owner) << k;
    EXPECT_EQ(s[size_t(k)].time, hour + QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0'))) << k;
  }
  const QStringList lines = table.memo("MEMO1").split("\r\n");
  // Thirty lines from each PC make 60. A memo saved over the other PC's newer one would lose lines
  // and lower the count.
  EXPECT_EQ(lines.size(), 2 * kRuns);
  for (int pc = 0; pc < 2; ++pc)
    for (int run = 0; run < kRuns; ++run)
      EXPECT_EQ(lines.count(QStringLiteral("PC%1 line %2").arg(pc).arg(run)), 1) << pc << " " << run;
}

TEST(YearScheduleTwoPcs, ADayAddedOnOnePcIsFoundOnTheOtherAfterItsNextMove) {
  PcGroup pcs(2, 2000);
  ASSERT_TRUE(pcs.ok()) << pcs.error().toStdString();
  pcs.Become(0);
  // Stays open on the first PC while the other one adds its day; it is never reopened.
  Dataset shown;
  ASSERT_TRUE(OpenYear(pcs.data(), shown, 2024).ok);
  ASSERT_TRUE(GoToOrAddDay(shown, kDay).ok);

  const pid_t other = pcs.Start(1, [&] {
    Dataset table;
    if (!OpenYear(pcs.data(), table, 2024)) return 1;
    if (!GoToOrAddDay(table, "2024.04.01")) return 2;
    return WriteMemo(table, QStringLiteral("거래처 방문")) ? 0 : 3;
  });
  // The other PC must have finished before the seek, or the day might not be there yet.
  ASSERT_EQ(pcs.Wait(other), 0);

  bool found = false;
  ASSERT_TRUE(shown.seekExact("2024.04.01", &found).ok);
  ASSERT_TRUE(found);
  EXPECT_EQ(shown.text("STR1"), "거래처 방문");
  QStringList days;
  for (shown.first(); !shown.eof(); shown.next()) days << shown.text("DATE");
  // The new day also takes its place in date order when the table is walked.
  EXPECT_EQ(days, (QStringList{"2024.03.15", "2024.04.01"}));
}

}  // namespace
