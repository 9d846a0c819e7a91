// The Korean lunisolar calendar: conversion between solar (Gregorian) dates
// and lunar dates, and the sexagenary and animal names of a year.
//
// The conversion works from a built-in table of the official Korean calendar
// for the lunar years kFirstLunarYear to kLastYear. Solar dates of the years
// kFirstYear to kLastYear and lunar dates of the same years convert; anything
// else gives kNoLunarDate ("0000.00.00"). Every lunar date of the system
// (lunar birthdays, anniversaries, the calendar window) goes through here.
//
// All functions are pure and thread-safe.
#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <optional>

namespace LunarCalendar {

// The years whose solar dates (and whose lunar dates) convert.
inline constexpr int kFirstYear = 1901;
inline constexpr int kLastYear = 2050;
// The first lunar year of the table: 1 January 1901 lies in lunar year 1900.
inline constexpr int kFirstLunarYear = 1900;

// The answer of a conversion outside the table.
inline constexpr const char* kNoLunarDate = "0000.00.00";

// One lunar year of the table.
struct TLunarYear {
  std::array<int, 12> MonthDays{};  // lengths (29 or 30) of the regular months 1-12
  int LeapMonth = 0;                // 0: none; N: the leap month follows regular month N
  int LeapDays = 0;                 // length of the leap month (0 when there is none)
  QDate NewYear;                    // solar date of lunar day 1 of month 1

  // Days of the whole lunar year (353 to 385).
  int TotalDays() const;
};

// The table record of lunar year `year`; nothing outside kFirstLunarYear to
// kLastYear.
std::optional<TLunarYear> YearRecord(int year);

// A lunar date: year, month (1-12), day (1-30) and whether the month is the
// leap month that follows regular month `month`.
struct LunarDate {
  int year = 0;
  int month = 0;
  int day = 0;
  bool leap = false;
};

// The lunar date of solar date `solar`; nothing when its year lies outside
// kFirstYear to kLastYear or the date is invalid.
std::optional<LunarDate> SolarToLunar(const QDate& solar);

// The solar date of lunar `year`.`month`.`day` in the regular month `month`,
// or in the leap month after it when `leap` is true and the year has that
// leap month (otherwise the regular month). A day beyond the month's length
// runs into the following month. Nothing when the year lies outside
// kFirstYear to kLastYear, the month outside 1-12 or the day outside 1-30.
std::optional<QDate> LunarToSolar(int year, int month, int day, bool leap = false);

// The conversion of the date texts "YYYY.MM.DD" used by the windows and
// tables. `mode` "N": `date` is solar and the result its lunar date; *leap
// (when given) becomes true exactly when that lunar date lies in a leap
// month. Any other mode: `date` is a lunar date of a regular month and the
// result its solar date; *leap is neither read nor changed. Year, month and
// day are read leniently from bytes 1-4, 6-7 and 9-10. Outside the table, or
// for a text that names no date, the result is kNoLunarDate.
QString ConvertDate(const QString& date, bool* leap, const QString& mode);

// The sexagenary name of the year of a date text (its first four bytes, read
// leniently): the Hangul name, "(", the Chinese-character name and ")년",
// for example "갑자(甲子)년" for 1984. Defined for every year.
QString YearName(const QString& date);

// The animal of the year of a date text ("쥐  " for 1984). Defined for every
// year; four of the twelve names are padded with two blanks.
QString AnimalName(const QString& date);

}  // namespace LunarCalendar
