// The yearly call volume: both logs walked together in date and time order,
// a call from the number just before not counted again.
#include <gtest/gtest.h>

#include "../../library/support/TempDataFolder.h"
#include "callerid/TSLPrt32.h"
#include "callerid/logic/CallVolume.h"
#include "library/data/Openers.h"

namespace {

// Runs the yearly count, its largest-day search and the print placeholders against known values.
// The count tests write calls into two temporary log tables, one for recent calls and one for the
// rest, then compare the grid that comes back. That grid is indexed by month and day, with column
// 32 of a month holding its total. The remaining tests fill a grid by hand or format single
// numbers, so they need no tables.
struct Call {
  bool recent;
  const char* when;  // "YYYY.MM.DD HH:MM"
  const char* phone;
};

// Makes one pass per log, so each table is opened once and gets its calls in list order. A failed
// ASSERT leaves only this helper, and the calling test carries on with what was written so far.
void AddCalls(const QString& folder, const std::vector<Call>& calls) {
  for (const bool recent : {false, true}) {
    Dataset log;
    ASSERT_TRUE((recent ? OpenSLCIDTTable : OpenSLCIDTable)(folder, log, false, false).ok);
    for (const Call& c : calls) {
      if (c.recent != recent) continue;
      ASSERT_TRUE(log.appendBlank().ok);
      const QString when = QString::fromUtf8(c.when);
      // "2026.03.05 09:10" splits into characters 0 to 9 for the date and 11 to 15 for the time;
      // the blank at 10 is dropped.
      log.setText(QStringLiteral("CIDDATE"), when.left(10));
      log.setText(QStringLiteral("CIDTIME"), when.mid(11, 5));
      log.setText(QStringLiteral("CIDTELE"), QString::fromUtf8(c.phone));
      log.unlockRecord();
      ASSERT_TRUE(log.commit().ok);
    }
  }
}

TEST(CallVolume, CountsARepeatedNumberOnceUntilAnotherNumberCalls) {
  struct Case {
    const char* what;
    std::vector<Call> calls;
    std::vector<std::tuple<int, int, int>> counts;  // month, day, count
    int total;
  };
  // The repeat rule reaches across midnight: A at 23:50 and again at 08:00 is one call on the 5th,
  // so the 6th counts only B. The date 2026.02.32 matters because day 32 would land in February's
  // total column.
  const Case cases[] = {
      {"three calls in a row from one number",
       {{true, "2026.03.05 09:00", "A"}, {true, "2026.03.05 09:10", "A"}, {true, "2026.03.05 09:20", "A"}},
       {{3, 5, 1}},
       1},
      {"the same number again after another one",
       {{true, "2026.03.05 09:00", "A"}, {true, "2026.03.05 09:10", "B"}, {true, "2026.03.05 09:20", "A"}},
       {{3, 5, 3}},
       3},
      {"last call of one day and first of the next",
       {{true, "2026.03.05 23:50", "A"}, {true, "2026.03.06 08:00", "A"}, {true, "2026.03.06 09:00", "B"}},
       {{3, 5, 1}, {3, 6, 1}},
       2},
      {"across the logs in time order",
       {{false, "2026.03.05 09:00", "A"}, {true, "2026.03.05 09:10", "A"}, {false, "2026.03.05 09:20", "B"},
        {true, "2026.03.05 09:30", "A"}},
       {{3, 5, 3}},
       3},
      {"the recent log alone is counted too", {{true, "2026.12.31 18:00", "A"}}, {{12, 31, 1}}, 1},
      {"other years and impossible dates are not",
       {{true, "2025.12.31 23:59", "A"}, {false, "2026.13.01 10:00", "B"}, {true, "2026.02.32 10:00", "C"},
        {true, "2027.01.01 00:00", "D"}},
       {},
       0},
  };
  for (const Case& c : cases) {
    TempDataFolder data;
    AddCalls(data.data(), c.calls);
    YearCounts counts;
    ASSERT_TRUE(CallVolume::Count(data.data(), 2026, &counts).ok);
    YearCounts want;
    for (const auto& [m, d, n] : c.counts) {
      want.counts[m][d] = n;
      want.counts[m][32] += n;
    }
    // Comparing whole grids also proves that every day not listed stayed zero.
    EXPECT_EQ(counts.counts, want.counts) << c.what;
    EXPECT_EQ(counts.total(), c.total) << c.what;
  }
}

TEST(CallVolume, CancellingKeepsWhatWasCounted) {
  TempDataFolder data;
  AddCalls(data.data(), {{true, "2026.01.01 09:00", "A"}, {true, "2026.01.02 09:00", "B"},
                         {false, "2026.01.03 09:00", "C"}});
  YearCounts counts;
  std::vector<std::pair<qint64, qint64>> steps;
  // The callback gets the calls read so far and the number in both logs, and returning false stops
  // the count. The stop at 2 comes before that call is counted, so only January 1 remains, and the
  // result is still ok.
  ASSERT_TRUE(CallVolume::Count(data.data(), 2026, &counts, [&steps](qint64 read, qint64 total) {
                steps.emplace_back(read, total);
                return read < 2;
              }).ok);
  EXPECT_EQ(steps, (std::vector<std::pair<qint64, qint64>>{{1, 3}, {2, 3}}));
  EXPECT_EQ(counts.at(1, 1), 1);
  EXPECT_EQ(counts.total(), 1);
}

TEST(YearCounts, TheLargestIsTheEarliestOfEqualCountsAndNoneWhenAllAreZero) {
  YearCounts counts;
  EXPECT_EQ(counts.largest(), std::make_pair(0, 0));
  counts.counts[5][3] = 4;
  // Ties with May 3 at 4, so the earlier date must win although it was set later.
  counts.counts[2][20] = 4;
  counts.counts[2][21] = 3;
  EXPECT_EQ(counts.largest(), std::make_pair(2, 20));
}

TEST(TSLPrt32, PlaceholdersCoverEveryDayAndMonthTotalWithTheGroupedSum) {
  YearCounts counts;
  counts.counts[1][1] = 7;
  counts.counts[12][31] = 24993;
  counts.counts[1][32] = 7;
  counts.counts[12][32] = 24993;
  const PrintTriples triples = TSLPrt32::Placeholders(counts, QStringLiteral("2026년도 통화량 집계"));
  // Twelve months of 31 days plus a total each, then .SUM and .HEAD, 386 in all.
  ASSERT_EQ(triples.size(), 12 * 32 + 2);
  auto value = [&triples](const char* placeholder) {
    for (const PrintTriple& t : triples)
      if (t.Placeholder == QLatin1String(placeholder)) return t.Value;
    return QStringLiteral("(none)");
  };
  EXPECT_EQ(value("CELL11"), QStringLiteral("      7"));
  // Month and day are one character each, going on from 9 with A for 10: C is 12, V is 31 and W is
  // the total in column 32.
  EXPECT_EQ(value("CELLCV"), QStringLiteral(" 24,993"));
  EXPECT_EQ(value("CELLCW"), QStringLiteral(" 24,993"));
  EXPECT_EQ(value("CELL9A"), QStringLiteral("      0"));
  EXPECT_EQ(value(".SUM"), QStringLiteral("25,000"));
  EXPECT_EQ(value(".HEAD"), QStringLiteral("2026년도 통화량 집계"));
  EXPECT_EQ(triples[0].Placeholder, QStringLiteral("CELL11"));
  EXPECT_EQ(triples[32].Placeholder, QStringLiteral("CELL21"));
}

TEST(CallVolume, ALargeCountKeepsAllItsDigits) {
  EXPECT_EQ(CallVolume::CountText(0), QStringLiteral("      0"));
  EXPECT_EQ(CallVolume::CountText(999999), QStringLiteral("999,999"));
  // Up to 999,999 the text fills seven characters; a longer number widens it, here to eleven,
  // instead of being cut.
  EXPECT_EQ(CallVolume::CountText(1000000), QStringLiteral("  1,000,000"));
}

}  // namespace
