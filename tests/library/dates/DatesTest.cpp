/*
 * Checks the date and time helpers that work on dotted text: month lengths, parsing, writing,
 * completing typed short forms, time differences, lunar conversion and the date picker. The
 * fixture pins the clock before each test, because parsing falls back to the current moment, short
 * forms borrow the current year and the picker is offered today. The clock and the installed
 * picker are shared by the whole process, so the fixture resets both afterwards. Tests that need
 * another moment or a picker set it themselves and rely on that reset.
 */
#include "library/dates/Dates.h"

#include "library/ui/Message.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Every test here runs at a fixed moment: Wednesday 15 April 2026, 10:20:30.
class DatesTest : public ::testing::Test {
 protected:
  void SetUp() override { Clock::SetFixedForTesting(kNow); }
  // Without this, a later test would see the pinned moment, or call a picker whose lambda refers
  // to local variables of a finished test.
  void TearDown() override {
    Clock::SetFixedForTesting(QDateTime());
    xSetDatePicker({});
  }
  const QDateTime kNow{QDate(2026, 4, 15), QTime(10, 20, 30)};
};

// Divisibility by four is the whole leap rule here, so 1900 gets 29 days although the Gregorian
// calendar gives it 28. The result is two-digit text, and "00" stands for a blank or impossible
// month.
TEST_F(DatesTest, DaysInMonthCountsEveryFourthYearAsLeap) {
  struct Case {
    const char* text;
    const char* days;
  } cases[] = {
      {"2024.02", "29"},    {"2023.02", "28"},    {"1900.02", "29"}, {"2000.02.15", "29"},
      {"2023.01.31", "31"}, {"2023.04.01", "30"}, {"2023.12", "31"}, {"2023.13", "00"},
      {"2023.00", "00"},    {"    .  .  ", "00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(xDaysInMonth(QString::fromUtf8(c.text)), QString::fromUtf8(c.days)) << c.text;
  }
}

// A day past the month's end is pulled back to its last day, so 2023.02.30 becomes 28 February. A
// zero day, a zero year or an impossible month is not repaired and gives the current moment.
// 1900.02.29 passes the clamp, since that February counts 29 days, but QDate rejects it, so it
// falls back too.
TEST_F(DatesTest, StrToDateClampsTheDayAndFallsBackToNow) {
  struct Case {
    const char* text;
    std::optional<QDate> date;  // nothing: the current date and time
  } cases[] = {
      {"2023.03.15", QDate(2023, 3, 15)},
      {"2023.02.29", QDate(2023, 2, 28)},
      {"2023.02.30", QDate(2023, 2, 28)},
      {"2024.04.31", QDate(2024, 4, 30)},
      {"2024.02.29", QDate(2024, 2, 29)},
      {"2023.02.9", QDate(2023, 2, 9)},  // a short day is read as a number
      {"    .  .  ", std::nullopt},
      {"", std::nullopt},
      {"2023.13.01", std::nullopt},
      {"2023.00.10", std::nullopt},
      {"0000.03.10", std::nullopt},
      {"2023.03.00", std::nullopt},
      {"2023.03.32", QDate(2023, 3, 31)},
      {"1900.02.29", std::nullopt},  // counted as a leap year, refused by the calendar
  };
  for (const auto& c : cases) {
    const QDateTime got = xStrToDate(QString::fromUtf8(c.text));
    if (c.date) {
      // A parsed date comes back at the start of its day, while the fallback keeps the clock's
      // time of day, here 10:20:30.
      EXPECT_EQ(got, c.date->startOfDay()) << c.text;
    } else {
      EXPECT_EQ(got, kNow) << c.text;
    }
  }
}

TEST_F(DatesTest, DateToStrWritesFourTwoTwoDigits) {
  EXPECT_EQ(xDateToStr(QDate(2024, 3, 5)), "2024.03.05");
  // The year is padded to four digits, which keeps the text ten characters long and its parts at
  // fixed positions.
  EXPECT_EQ(xDateToStr(QDate(987, 11, 30)), "0987.11.30");
  EXPECT_EQ(xDateToStr(QDateTime(QDate(2026, 12, 31), QTime(23, 59))), "2026.12.31");
  const QDateTime d = xStrToDate("2025.10.06");
  EXPECT_EQ(xYearOf(d), 2025);
  EXPECT_EQ(xMonthOf(d), 10);
  EXPECT_EQ(xDayOf(d), 6);
}

TEST_F(DatesTest, WeekdayNameStartsWithSunday) {
  const QString expected = QStringLiteral("일월화수목금토");
  // 10 March 2024 is a Sunday, so adding i days lands on the i-th letter of the expected string; i
  // = 3 gives Wednesday.
  const QDate sunday(2024, 3, 10);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(xWeekdayName(sunday.addDays(i)), expected.mid(i, 1)) << i;
  }
  EXPECT_EQ(xWeekdayName(kNow), QStringLiteral("수"));
}

// Two parts are read as month and day of the clock's year, unless the first has four digits:
// "2023.03" becomes the first of that month. A two-digit year gets 20 in front. Outer blanks are
// dropped only when the text can be completed, so " 3.5 " is trimmed but " 315 " comes back with
// its blanks, and blanks between the parts prevent completion.
TEST_F(DatesTest, NormalizeDateCompletesShortForms) {
  struct Case {
    const char* typed;
    const char* result;
  } cases[] = {
      {"3.5", "2026.03.05"},
      {"3.15", "2026.03.15"},
      {"12.5", "2026.12.05"},
      {"12.25", "2026.12.25"},
      {"2023.03", "2023.03.01"},
      {"2023.03.", "2023.03.01"},
      {"23.03.15", "2023.03.15"},
      {"2023.3.5", "2023.03.05"},
      {"2023.3.15", "2023.03.15"},
      {"2023.12.5", "2023.12.05"},
      {"2023.03.15", "2023.03.15"},
      {"2023-03-15", "2023.03.15"},
      {"2023/3/15", "2023.03.15"},
      {"3/5", "2026.03.05"},
      {"12-25", "2026.12.25"},
      {"2023년3월15일", "2023.03.15"},
      {"3월5일", "2026.03.05"},
      {"  2023.03.15  ", "2023.03.15"},
      {" 3.5 ", "2026.03.05"},
      // Not completed: returned exactly as typed.
      {"20230315", "20230315"},
      {" 315 ", " 315 "},
      {"2023.03.155", "2023.03.155"},
      {"2023년 3월 15일", "2023년 3월 15일"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(xNormalizeDate(QString::fromUtf8(c.typed)), QString::fromUtf8(c.result)) << c.typed;
  }
}

TEST_F(DatesTest, NormalizeDateUsesTheClockYear) {
  Clock::SetFixedForTesting(QDateTime(QDate(2031, 1, 2), QTime(8, 0)));
  EXPECT_EQ(xNormalizeDate("1.2"), "2031.01.02");
}

// An end earlier than the start is taken as the next day: 23:30 to 00:15 is 24:15 less 23:30, or
// 45 minutes. Equal times give zero, not a full day. A time that cannot be read, such as "9:5" or
// empty text, gives a fixed 12:00:00 whatever the other time is.
TEST_F(DatesTest, TimeSpanCrossesMidnight) {
  struct Case {
    const char* start;
    const char* end;
    const char* span;
  } cases[] = {
      {"23:30", "00:15", "00:45:00"},
      {"09:00", "09:00", "00:00:00"},
      {"09:00", "9:5", "12:00:00"},
      {"", "10:00", "12:00:00"},
      {"09:00:30", "10:15:45", "01:15:15"},
      {" 09:00 ", "17:30", "08:30:00"},
      {"08:00", "07:59", "23:59:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(xTimeSpan(c.start, c.end), c.span) << c.start << " - " << c.end;
  }
}

// The second time is subtracted from the first and the sign is kept: 10 seconds less 86390 is
// -86380 seconds, written "-23:59:40".
TEST_F(DatesTest, TimeDiffDoesNotWrap) {
  struct Case {
    const char* a;
    const char* b;
    const char* diff;
  } cases[] = {
      {"10:15:30", "09:00:00", "01:15:30"},
      {"10:00", "09:59:30", "00:00:30"},
      {"10:00", "10:00", "00:00:00"},
      {"00:00:10", "23:59:50", "-23:59:40"},
      {"09:00:00", "09:02:05", "-00:02:05"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(xTimeDiff(c.a, c.b), c.diff) << c.a << " - " << c.b;
  }
}

// "N" converts solar to lunar and "R" lunar to solar, and the answer is both returned and stored
// in result. 23 April and 23 May 2020 give the same lunar text, so only the flag tells the regular
// month from the leap one.
TEST_F(DatesTest, LunarConvertSetsTheLeapFlagOnlyFromSolar) {
  bool leap = false;
  QString result;
  EXPECT_EQ(xLunarConvert("2020.05.23", leap, "N", result), "2020.04.01");
  EXPECT_EQ(result, "2020.04.01");
  EXPECT_TRUE(leap);

  EXPECT_EQ(xLunarConvert("2020.04.23", leap, "N", result), "2020.04.01");
  EXPECT_FALSE(leap);

  leap = true;  // not read: month 4 means the regular fourth month
  EXPECT_EQ(xLunarConvert("2020.04.01", leap, "R", result), "2020.04.23");
  EXPECT_EQ(result, "2020.04.23");
  EXPECT_TRUE(leap);

  EXPECT_EQ(xLunarConvert("2051.01.01", leap, "N", result), "0000.00.00");
  EXPECT_EQ(result, "0000.00.00");
}

TEST_F(DatesTest, PickDateWithoutPickerSaysSoAndKeepsTheText) {
  // Has to exist before the call, so that the notice is recorded and can be counted.
  MessageCapture messages;
  QString result = "2020.01.01";
  EXPECT_FALSE(xPickDate(result));
  EXPECT_EQ(result, "2020.01.01");
  ASSERT_EQ(messages.count(), 1);
  EXPECT_FALSE(messages.shown().front().question);
  EXPECT_EQ(messages.texts().front(), xDatePickerUnavailableMessage());
  EXPECT_TRUE(messages.texts().front().contains(QStringLiteral("달력")));
}

TEST_F(DatesTest, PickDateWritesThePickedDayInEveryCase) {
  bool confirm = true;
  // Captures confirm by reference, so changing it later alters the answer of the picker already
  // installed.
  xSetDatePicker([&confirm](QDate* picked) {
    *picked = QDate(2024, 5, 6);
    return confirm;
  });
  QString result;
  EXPECT_TRUE(xPickDate(result));
  EXPECT_EQ(result, "2024.05.06");

  confirm = false;
  result = "ignored";
  // False does not mean the text was left alone: the picker's day has already replaced "ignored".
  // A caller that wants to keep the old text on a cancel must hold its own copy.
  EXPECT_FALSE(xPickDate(result));
  EXPECT_EQ(result, "2024.05.06");
}

// The picker leaves the date it was handed untouched and declines, and today's date is still
// written to the empty text.
TEST_F(DatesTest, PickDateOffersTodayToThePicker) {
  QDate offered;
  xSetDatePicker([&offered](QDate* picked) {
    offered = *picked;
    return false;
  });
  QString result;
  xPickDate(result);
  EXPECT_EQ(offered, QDate(2026, 4, 15));
  EXPECT_EQ(result, "2026.04.15");
}

}  // namespace
