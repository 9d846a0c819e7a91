// The date check every window makes before storing a date.
#include "library/dates/DateCheck.h"

#include <gtest/gtest.h>

namespace {

// A field left wholly blank passes, with or without its dots, but a partly filled one does not: "
// .  .  " is storable and "2024.03.  " is not. The text must also fit the shape exactly, so
// "2024.03.05" passes as a Day and fails as a Month, and a one-digit month padded with a blank is
// refused.
TEST(DateCheckTest, OnlyRealDaysOfRealMonthsOrEmptyFieldsPass) {
  const struct {
    const char* text;
    DateShape shape;
    bool storable;
  } cases[] = {
      {"2024.03.05", DateShape::Day, true},    {"2024.02.29", DateShape::Day, true},
      {"    .  .  ", DateShape::Day, true},    {"", DateShape::Day, true},
      {"2023.02.30", DateShape::Day, false},   {"2023.02.29", DateShape::Day, false},
      {"2024.01.32", DateShape::Day, false},   {"2024.13.01", DateShape::Day, false},
      {"2024.00.10", DateShape::Day, false},   {"2024.03.00", DateShape::Day, false},
      {"2024.3 .05", DateShape::Day, false},   {"2024.03.  ", DateShape::Day, false},
      {"    .03.05", DateShape::Day, false},   {"24.03.05", DateShape::Day, false},
      {"2024.03", DateShape::Month, true},     {"    .  ", DateShape::Month, true},
      {"9999.9 ", DateShape::Month, false},    {"2024.13", DateShape::Month, false},
      {"2024.00", DateShape::Month, false},    {"2024.03.05", DateShape::Month, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(xIsStorableDate(QLatin1String(c.text), c.shape), c.storable) << c.text;
    // The problem text is empty exactly when the date is storable, so the two functions must
    // change together.
    EXPECT_EQ(xDateProblem(QStringLiteral("상담일자"), QLatin1String(c.text), c.shape).isEmpty(), c.storable) << c.text;
  }
}

TEST(DateCheckTest, TheMessageNamesTheFieldAndTheDate) {
  // The shape is left out here, so this call also relies on the parameter's default.
  const QString m = xDateProblem(QStringLiteral("상담일자"), QStringLiteral("2023.02.30"));
  EXPECT_TRUE(m.startsWith(QStringLiteral("상담일자 '2023.02.30'"))) << m.toStdString();
}

// The last storable minute is 23:59; "24:00" is not taken as midnight. As with dates, a blank
// field passes and a half-filled one such as "  :10" fails.
TEST(DateCheckTest, TimesAreRealHoursAndMinutesOrEmpty) {
  const struct {
    const char* text;
    bool storable;
  } cases[] = {{"10:30", true}, {"00:00", true}, {"23:59", true}, {"  :  ", true},
               {"24:00", false}, {"10:60", false}, {"  :10", false}, {"1 :30", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(xIsStorableTime(QLatin1String(c.text)), c.storable) << c.text;
    EXPECT_EQ(xTimeProblem(QStringLiteral("상담시간"), QLatin1String(c.text)).isEmpty(), c.storable) << c.text;
  }
}

}  // namespace
