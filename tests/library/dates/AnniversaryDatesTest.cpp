// Memorial-day dates: this year's occurrence of solar and lunar dates, the
// typed-date checks, ages and schedule lines.
#include <gtest/gtest.h>

#include "library/dates/AnniversaryDates.h"

namespace {

using namespace AnniversaryDates;

TEST(AnniversaryDates, OccurrenceOfSolarAndLunarDatesInAYear) {
  struct Case {
    const char* date;
    const char* flag;
    int year;
    const char* solar;
    const char* lunar;
  } cases[] = {
      // Solar: the same month and day, its lunar date beside it.
      {"2001.05.20", "양", 2024, "2024.05.20", "2024.04.13"},
      // Lunar 8.15 (Chuseok) in two years.
      {"1980.08.15", "음", 2024, "2024.09.17", "2024.08.15"},
      {"1980.08.15", "음", 2025, "2025.10.06", "2025.08.15"},
      // Lunar 1.1 (Seollal).
      {"1975.01.01", "음", 2024, "2024.02.10", "2024.01.01"},
      // Late in the lunar year: this year's lunar 12.20 falls in the next
      // solar year, so last year's lunar 12.20 (in January) is taken.
      {"1970.12.20", "음", 2025, "2025.01.19", "2024.12.20"},
      // The calendar unknown (blanks): taken as lunar here.
      {"1980.08.15", "", 2024, "2024.09.17", "2024.08.15"},
  };
  for (const Case& c : cases) {
    const Occurrence o = OfYear(QString::fromUtf8(c.date), QString::fromUtf8(c.flag), c.year);
    EXPECT_EQ(o.solar, QString::fromUtf8(c.solar)) << c.date << " " << c.flag << " " << c.year;
    EXPECT_EQ(o.lunar, QString::fromUtf8(c.lunar)) << c.date << " " << c.flag << " " << c.year;
  }
}

TEST(AnniversaryDates, ScheduleDayIsTheSolarDayOfLunarDatesOnly) {
  struct Case {
    const char* date;
    const char* flag;
    const char* day;
    bool outsideTable;
  } cases[] = {
      {"2024.08.15", "음", "2024.09.17", false},
      {"2024.08.15", "양", "2024.08.15", false},
      // The unknown calendar counts as solar in the schedule.
      {"2024.08.15", "", "2024.08.15", false},
      // 29 February carried into a year without it, and other days past
      // their month's end, fall on the month's last day.
      {"2025.02.29", "양", "2025.02.28", false},
      {"2024.02.30", "양", "2024.02.29", false},
      {"2024.04.31", "", "2024.04.30", false},
      {"2024.02.29", "양", "2024.02.29", false},
      // No day to note it on.
      {"    .  .  ", "양", "", false},
      {"2024.13.01", "양", "", false},
      {"2024.02.32", "양", "", false},
      {"2099.01.01", "음", "", true},
      {"1890.03.15", "음", "", true},
      {"2099.01.01", "양", "2099.01.01", false},
      {"2024.13.01", "음", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScheduleDay(QString::fromUtf8(c.date), QString::fromUtf8(c.flag)), QString::fromUtf8(c.day))
        << c.date << " " << c.flag;
    EXPECT_EQ(OutsideLunarTable(QString::fromUtf8(c.date), QString::fromUtf8(c.flag)), c.outsideTable)
        << c.date << " " << c.flag;
  }
}

TEST(AnniversaryDates, TypedDatesAreCheckedForTheirCalendar) {
  struct Case {
    const char* date;
    const char* flag;
    bool ok;
  } cases[] = {
      {"2024.02.29", "양", true}, {"2023.02.29", "양", false}, {"2023.02.30", "음", true},
      {"2023.02.31", "음", false}, {"2023.13.01", "음", false}, {"    .  .  ", "양", false},
      {"", "양", false},           {"2023.1.5", "양", false},    {"2023.04.31", "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheckDate(QString::fromUtf8(c.date), QString::fromUtf8(c.flag)).isEmpty(), c.ok)
        << c.date << " " << c.flag;
  EXPECT_TRUE(IsFlag("양"));
  EXPECT_TRUE(IsFlag("  "));
  EXPECT_FALSE(IsFlag("윤"));
}

TEST(AnniversaryDates, AgeLinesAndYears) {
  EXPECT_EQ(AgeText("2001.05.20", 2024), " 24");
  EXPECT_EQ(Age("1924.01.01", 2024), 101);
  EXPECT_EQ(InYear("2001.05.20", 2024), "2024.05.20");
  EXPECT_EQ(MonthDay("2001.05.20"), "05.20");
  EXPECT_EQ(ScheduleLine(" 결혼기념 ", " 10주년 ", "홍길동 "), "(결혼기념/10주년)홍길동");
  EXPECT_EQ(ScheduleLine("생일기념", "    .  .  ", "홍길동"), "(생일기념)홍길동");
}

}  // namespace
