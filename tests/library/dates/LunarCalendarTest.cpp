/*
 * Checks conversion between solar and lunar dates against known days, against the year table
 * behind it and by a round trip over the supported range. Conversion comes in two forms:
 * ConvertDate works on dotted text with a direction letter, while SolarToLunar and LunarToSolar
 * work on values and can name a leap month. Both give no date outside the table, the text form as
 * "0000.00.00". The table holds one lunar year more than can be converted back, because the first
 * days of solar 1901 belong to lunar 1900.
 */
#include "library/dates/LunarCalendar.h"

#include <gtest/gtest.h>

namespace {

using namespace LunarCalendar;

// Passing no flag is for callers that need only the text; ConvertDate still gets a valid pointer
// to write to.
QString Lunar(const char* solar, bool* leap = nullptr) {
  bool dummy = false;
  return ConvertDate(QString::fromLatin1(solar), leap ? leap : &dummy, "N");
}

QString Solar(const char* lunar) {
  bool leap = false;
  return ConvertDate(QString::fromLatin1(lunar), &leap, "R");
}

// Dates as the official calendar gives them.
struct KnownDay {
  const char* solar;
  const char* lunar;
  // Needed because a leap month carries the number of the month before it: 2020.04.23 and
  // 2020.05.23 are both lunar 2020.04.01, and only this tells them apart.
  bool leap;
};

constexpr KnownDay kKnownDays[] = {
    // Seollal (lunar new year) and Chuseok (15th of the 8th month).
    {"2016.02.08", "2016.01.01", false}, {"2016.09.15", "2016.08.15", false},
    {"2017.01.28", "2017.01.01", false}, {"2017.10.04", "2017.08.15", false},
    {"2018.02.16", "2018.01.01", false}, {"2018.09.24", "2018.08.15", false},
    {"2019.02.05", "2019.01.01", false}, {"2019.09.13", "2019.08.15", false},
    {"2020.01.25", "2020.01.01", false}, {"2020.10.01", "2020.08.15", false},
    {"2021.02.12", "2021.01.01", false}, {"2021.09.21", "2021.08.15", false},
    {"2022.02.01", "2022.01.01", false}, {"2022.09.10", "2022.08.15", false},
    {"2023.01.22", "2023.01.01", false}, {"2023.09.29", "2023.08.15", false},
    {"2024.02.10", "2024.01.01", false}, {"2024.09.17", "2024.08.15", false},
    {"2025.01.29", "2025.01.01", false}, {"2025.10.06", "2025.08.15", false},
    {"2026.02.17", "2026.01.01", false}, {"2026.09.25", "2026.08.15", false},
    {"1984.02.02", "1984.01.01", false}, {"2000.02.05", "2000.01.01", false},
    // Leap months: 2020 after the 4th, 2023 after the 2nd, 2025 after the 6th,
    // 2014 after the 9th, 2033 after the 11th (reaching into January 2034).
    {"2020.05.22", "2020.04.30", false}, {"2020.05.23", "2020.04.01", true},
    {"2020.06.20", "2020.04.29", true},  {"2020.06.21", "2020.05.01", false},
    {"2023.03.21", "2023.02.30", false}, {"2023.03.22", "2023.02.01", true},
    {"2023.04.19", "2023.02.29", true},  {"2023.04.20", "2023.03.01", false},
    {"2025.07.24", "2025.06.30", false}, {"2025.07.25", "2025.06.01", true},
    {"2025.08.22", "2025.06.29", true},  {"2025.08.23", "2025.07.01", false},
    {"2014.10.24", "2014.09.01", true},  {"2034.01.01", "2033.11.11", true},
    {"2034.01.20", "2033.12.01", false},
    // Other worked dates.
    {"2015.09.27", "2015.08.15", false}, {"2000.01.01", "1999.11.25", false},
    {"2016.02.09", "2016.01.02", false}, {"1901.01.01", "1900.11.11", false},
    {"2050.12.31", "2050.11.18", false}, {"2017.02.26", "2017.02.01", false},
    {"2028.06.24", "2028.05.02", true},  {"1909.04.08", "1909.02.18", true},
};

TEST(LunarCalendar, SolarToLunarOnKnownDays) {
  for (const auto& d : kKnownDays) {
    // Starts as the opposite of the expected value, so the check after the call fails if the
    // conversion does not write the flag.
    bool leap = !d.leap;
    EXPECT_EQ(Lunar(d.solar, &leap), d.lunar) << d.solar;
    EXPECT_EQ(leap, d.leap) << d.solar;
  }
}

TEST(LunarCalendar, LunarToSolarOnKnownDays) {
  for (const auto& d : kKnownDays) {
    const QString lunar = QString::fromLatin1(d.lunar);
    const int year = lunar.left(4).toInt();
    // Takes the leap mark as an argument, which the text form cannot do, so the leap rows of the
    // table can be converted back too.
    const auto solar = LunarToSolar(year, lunar.mid(5, 2).toInt(), lunar.mid(8, 2).toInt(), d.leap);
    if (year < kFirstYear) {  // lunar 1900 only serves the first days of solar 1901
      EXPECT_FALSE(solar) << d.lunar;
      continue;
    }
    ASSERT_TRUE(solar) << d.lunar;
    EXPECT_EQ(solar->toString("yyyy.MM.dd"), d.solar) << d.lunar;
  }
  // Counts from the new year, 23 January 2012: months of 30, 29 and 30 days and a leap month of 30
  // make 119 days, which leads to 21 May. Without the leap month the answer would be 30 days
  // early.
  EXPECT_EQ(Solar("2012.04.01"), "2012.05.21");  // after the leap 3rd month
  EXPECT_EQ(Solar("2016.12.30"), "2017.01.27");
  EXPECT_EQ(Solar("2050.12.29"), "2051.02.10");
}

TEST(LunarCalendar, DateTextsAddressTheRegularMonth) {
  // The text form carries no leap mark: month 4 of 2020 is the regular one,
  // whatever the flag says, and the flag is left alone.
  bool leap = true;
  EXPECT_EQ(ConvertDate("2020.04.01", &leap, "R"), "2020.04.23");
  EXPECT_TRUE(leap);
  // The leap month itself is reached through LunarToSolar.
  EXPECT_EQ(LunarToSolar(2020, 4, 1, true), QDate(2020, 5, 23));
  // A leap request in a year without that leap month falls back to the regular month.
  EXPECT_EQ(LunarToSolar(2026, 4, 1, true), LunarToSolar(2026, 4, 1, false));
}

// Only day 30 is carried over like this. Day 31 is refused, as the case 2023.05.31 in the next
// test shows, because no lunar month is that long.
TEST(LunarCalendar, DayBeyondTheMonthRunsIntoTheNext) {
  // The first month of 2023 has 29 days.
  EXPECT_EQ(Solar("2023.01.30"), Solar("2023.02.01"));
}

TEST(LunarCalendar, OutsideTheTableGivesNoDate) {
  // The first two lie one day outside the range on either side; the rest are impossible or blank
  // dates.
  const char* solarCases[] = {"1900.12.31", "2051.01.01", "2023.02.30", "    .  .  ", "", "2023.13.01"};
  for (const char* s : solarCases) {
    // Set to true so that a failed conversion that cleared the flag would be noticed.
    bool leap = true;
    EXPECT_EQ(Lunar(s, &leap), "0000.00.00") << s;
    EXPECT_TRUE(leap) << s;  // left alone
  }
  // Lunar 1900 is refused in this direction although the table has a row for it.
  const char* lunarCases[] = {"1900.12.01", "2051.01.01", "2023.13.01", "2023.00.10",
                              "2023.05.00", "2023.05.31", "0000.00.00"};
  for (const char* s : lunarCases) EXPECT_EQ(Solar(s), "0000.00.00") << s;
  // The first and last supported days must still convert, which guards against a limit that is off
  // by one.
  EXPECT_NE(Lunar("1901.01.01"), "0000.00.00");
  EXPECT_NE(Lunar("2050.12.31"), "0000.00.00");
  EXPECT_NE(Solar("1901.01.01"), "0000.00.00");
}

TEST(LunarCalendar, TableIsConsistent) {
  for (int y = kFirstLunarYear; y <= kLastYear; ++y) {
    const auto rec = YearRecord(y);
    ASSERT_TRUE(rec) << y;
    for (const int d : rec->MonthDays) EXPECT_TRUE(d == 29 || d == 30) << y;
    EXPECT_GE(rec->LeapMonth, 0);
    EXPECT_LE(rec->LeapMonth, 12);
    // Leap month and leap days must be both zero or both set; one without the other would make the
    // year's length wrong.
    EXPECT_EQ(rec->LeapDays == 0, rec->LeapMonth == 0) << y;
    EXPECT_GE(rec->NewYear, QDate(y, 1, 21)) << y;
    EXPECT_LE(rec->NewYear, QDate(y, 2, 20)) << y;
    // The last year has no following row, so its length is not checked here. For 2014, the twelve
    // months give 355 days and the leap month 29; 384 days after 31 January 2014 is 19 February
    // 2015, the next row's new year.
    if (const auto next = YearRecord(y + 1)) {
      EXPECT_EQ(rec->NewYear.addDays(rec->TotalDays()), next->NewYear) << y;
    }
  }
  EXPECT_FALSE(YearRecord(kFirstLunarYear - 1));
  EXPECT_FALSE(YearRecord(kLastYear + 1));
}

TEST(LunarCalendar, TableRowsOfSampleYears) {
  struct Row {
    int year;
    // Holds the regular months only; the leap month's length is kept apart in leapDays, and
    // leapMonth is the number of the month it follows.
    std::array<int, 12> months;
    int leapMonth, leapDays;
    QDate newYear;
  } rows[] = {
      {1984, {30, 29, 30, 30, 29, 29, 30, 29, 29, 30, 30, 30}, 10, 29, QDate(1984, 2, 2)},
      {2012, {30, 29, 30, 30, 29, 30, 29, 29, 30, 29, 30, 29}, 3, 30, QDate(2012, 1, 23)},
      {2014, {29, 30, 29, 30, 29, 30, 29, 30, 30, 30, 29, 30}, 9, 29, QDate(2014, 1, 31)},
      {2015, {29, 30, 29, 29, 30, 29, 30, 30, 30, 29, 30, 29}, 0, 0, QDate(2015, 2, 19)},
      {2016, {30, 29, 30, 29, 29, 30, 29, 30, 30, 29, 30, 30}, 0, 0, QDate(2016, 2, 8)},
      {2020, {30, 29, 30, 30, 30, 29, 29, 30, 29, 30, 29, 30}, 4, 29, QDate(2020, 1, 25)},
  };
  for (const auto& r : rows) {
    const auto rec = YearRecord(r.year);
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->MonthDays, r.months) << r.year;
    EXPECT_EQ(rec->LeapMonth, r.leapMonth) << r.year;
    EXPECT_EQ(rec->LeapDays, r.leapDays) << r.year;
    EXPECT_EQ(rec->NewYear, r.newYear) << r.year;
  }
}

TEST(LunarCalendar, EveryDayRoundTrips) {
  int days = 0;
  // The day counter advances together with the date, so the final check proves that the loop
  // covered the whole range and did not end early.
  for (QDate d(kFirstYear, 1, 1); d.year() <= kLastYear; d = d.addDays(1), ++days) {
    const auto lunar = SolarToLunar(d);
    ASSERT_TRUE(lunar) << d.toString(Qt::ISODate).toStdString();
    const auto back = LunarToSolar(lunar->year, lunar->month, lunar->day, lunar->leap);
    // The solar to lunar step has already been checked for these days; only the way back is
    // skipped.
    if (lunar->year < kFirstYear) continue;  // lunar 1900 converts only one way
    ASSERT_EQ(back, d) << d.toString(Qt::ISODate).toStdString();
  }
  EXPECT_EQ(days, QDate(kFirstYear, 1, 1).daysTo(QDate(kLastYear + 1, 1, 1)));
}

// The names follow the year in the text, not the lunar new year: 2025.01.01 already gets the name
// of 2025, although that lunar year begins on 29 January. They repeat every 60 years counted from
// year 4, so 1984 (1980 = 33 x 60 years later) has the same name. Empty text counts as year 0. The
// trailing blanks in some animal names are part of the returned value.
TEST(LunarCalendar, YearAndAnimalNames) {
  struct Case {
    const char* date;
    const char* name;
    const char* animal;
  } cases[] = {
      {"1984.01.01", "갑자(甲子)년", "쥐  "},   {"1985.06.01", "을축(乙丑)년", "소"},
      {"2025.01.01", "을사(乙巳)년", "뱀  "},   {"2026.01.01", "병오(丙午)년", "말  "},
      {"2043.01.01", "계해(癸亥)년", "돼지"},   {"1901.01.01", "신축(辛丑)년", "소"},
      {"2017.01.01", "정유(丁酉)년", "닭  "},   {"2022.01.01", "임인(壬寅)년", "호랑이"},
      // Any year is named, also those outside the table.
      {"0000.00.00", "경신(庚申)년", "원숭이"}, {"0003.01.01", "계해(癸亥)년", "돼지"},
      {"0004.01.01", "갑자(甲子)년", "쥐  "},   {"9999.01.01", "기해(己亥)년", "돼지"},
      {"", "경신(庚申)년", "원숭이"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(YearName(c.date), QString::fromUtf8(c.name)) << c.date;
    EXPECT_EQ(AnimalName(c.date), QString::fromUtf8(c.animal)) << c.date;
  }
}

}  // namespace
