// The date rules of memorial days (SLMS.DBF): where this year's occurrence
// of a solar or lunar date falls, the age in a year, the line a memorial
// day leaves in the day memo of the schedule, and the checks of a typed
// date.
//
// Dates are the texts "YYYY.MM.DD"; a lunar date names a day of a regular
// lunar month. Every conversion goes through xLunarConvert (years 1901 to
// 2050; "0000.00.00" outside). Pure functions, thread-safe.
#pragma once

#include <QString>

namespace AnniversaryDates {

// The calendar flags of SLMS03 (two blanks: "모름", the calendar unknown).
inline const QString kSolar = QStringLiteral("양");
inline const QString kLunar = QStringLiteral("음");
// The content of birthday rows (SLMS04).
inline const QString kBirthday = QStringLiteral("생일기념");
// The date text of a failed conversion.
inline const QString kNoDate = QStringLiteral("0000.00.00");

// "MM.DD" of a date (its characters 6 to 10).
QString MonthDay(const QString& date);
// The same month and day in `year`: "YYYY" + characters 5 to 10.
QString InYear(const QString& date, int year);

// True when the text is a real solar day "YYYY.MM.DD" (digits in place,
// month 1-12, a day the month has).
bool IsSolarDate(const QString& date);
// True when the text can name a lunar day: "YYYY.MM.DD" with month 1-12 and
// day 1-30.
bool IsLunarDate(const QString& date);
// The check of a typed memorial date for the calendar `flag`: "" when it can
// be stored, otherwise one sentence saying what is wrong.
QString CheckDate(const QString& date, const QString& flag);
// True for the flags a memorial day may carry: "양", "음" or blank.
bool IsFlag(const QString& flag);

// This year's occurrence of a memorial date (SLDM05 solar, SLDM06 lunar).
// A solar flag ("양") keeps month and day in `year` and converts that to
// lunar. Any other flag takes month and day as a lunar date of `year`; when
// its solar day falls after the end of `year` (late in the lunar year), the
// lunar date of `year` - 1 is taken instead, so the solar day lies in
// `year`.
struct Occurrence {
  QString solar;
  QString lunar;
};
Occurrence OfYear(const QString& date, const QString& flag, int year);

// The dates of a one-time event: the date keeps its year; the solar flag
// ("양") converts it to lunar, any other flag takes it as lunar and
// converts it to solar.
Occurrence OneTime(const QString& date, const QString& flag);

// The question asked before this year's dates and ages are computed anew.
QString RecomputeQuestion(int year);

// The age in `year` (Korean count): year - year of the date + 1.
int Age(const QString& date, int year);
// The age as SLDM04 holds it: right-aligned in three characters.
QString AgeText(const QString& date, int year);

// The solar day on which a memorial date is noted in the schedule: the date
// itself, or its solar day when the flag is exactly "음". A day past the end
// of its month (29 February carried into a year without it) is noted on
// the month's last day, as such a date reads everywhere (xStrToDate). ""
// when there is no day to note it on (an unreadable date, or a lunar date
// outside the conversion table: OutsideLunarTable).
QString ScheduleDay(const QString& date, const QString& flag);
// True for a lunar date ("음", a day a lunar month can have) whose year lies
// outside the conversion table, so that no solar day is known for it.
bool OutsideLunarTable(const QString& date, const QString& flag);

// The line of a memorial day in the day memo: "(" content ["/" reference]
// ")" owner, each part trimmed; the reference only when not blank.
QString ScheduleLine(const QString& content, const QString& reference, const QString& owner);

}  // namespace AnniversaryDates
