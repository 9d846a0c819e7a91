// Dates and times as the system stores and shows them.
//
// A date is the ten-byte text "YYYY.MM.DD" (an empty date reads "    .  .  ",
// the empty mask of the date fields) and a time "HH:MM". The routines convert
// between those texts and date values, complete dates typed in short forms,
// give month lengths and weekday letters, measure elapsed times, convert
// between solar and lunar dates and open the date picker.
//
// Positions count CP949 bytes, as in the stored texts. "Today" and "now"
// come from Clock (platform/Clock.h), so tests can fix them. No routine here
// reports an error: each has a defined answer for unreadable input. All are
// thread-safe except xPickDate and xSetDatePicker (user-interface thread).
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>

// The date value of "YYYY.MM.DD" (at midnight):
//  - year, month and day are read leniently from bytes 1-4, 6-7 and 9-10;
//  - a day beyond the month's length (xDaysInMonth) becomes that length, so
//    "2023.02.30" reads as 28 February 2023 and "2024.04.31" as 30 April;
//  - a year below 1, a month of 0 or above 12, a day of 0 or above 31, or a
//    date the calendar refuses (such as "1900.02.29") gives the current date
//    and time.
QDateTime xStrToDate(const QString& text);

// "YYYY.MM.DD" of a date value.
QString xDateToStr(const QDate& date);
QString xDateToStr(const QDateTime& date);

// Year, month and day of a date value.
int xYearOf(const QDateTime& date);
int xMonthOf(const QDateTime& date);
int xDayOf(const QDateTime& date);

// The number of days of the month of a text beginning "YYYY.MM", as two
// bytes ("28" to "31"). Every year divisible by 4 counts as a leap year (so
// "1900.02" gives "29"); a month outside 1-12 gives "00".
QString xDaysInMonth(const QString& yearMonth);

// The weekday as one syllable of "일월화수목금토" ("일" for a Sunday).
QString xWeekdayName(const QDate& date);
QString xWeekdayName(const QDateTime& date);

// Completes a date typed in a short form ("3.5", "12.25", "2023.3.15",
// "23.03.15", "2023년3월15일", "3/5", "2023-03-15", ...) to "YYYY.MM.DD",
// filling in the current year where it is missing. Text it cannot complete
// is returned unchanged (untrimmed).
QString xNormalizeDate(const QString& typed);

// Elapsed time from `start` to `end` ("HH:MM" or "HH:MM:SS") as "HH:MM:SS";
// an end before the start means the span crossed midnight. Either text
// shorter than 4 bytes after trimming gives "12:00:00".
QString xTimeSpan(const QString& start, const QString& end);

// `a` minus `b` ("HH:MM" or "HH:MM:SS") as "HH:MM:SS", without wrapping at
// midnight. A negative difference is written "-HH:MM:SS" (its magnitude
// after the sign).
QString xTimeDiff(const QString& a, const QString& b);

// Solar-lunar conversion of a date text. `direction` "N": `date` is solar,
// the result its lunar date, and `leap` becomes true exactly when that lunar
// date lies in a leap month. "R" (any other direction): `date` is a lunar
// date of a regular month and the result its solar date; `leap` is left as
// it is. Years 1901 to 2050; outside them the result is "0000.00.00". The
// result is also stored in `result`.
QString xLunarConvert(const QString& date, bool& leap, const QString& direction,
                      QString& result);

// The date picker behind xPickDate: shows the calendar modally, leaves the
// calendar's current day in *picked in every case and returns true only when
// the user confirmed it. The shell registers it at program start.
using DatePicker = std::function<bool(QDate* picked)>;

// Registers the picker (an empty function removes it).
void xSetDatePicker(DatePicker picker);

// The sentence shown when no picker is registered.
QString xDatePickerUnavailableMessage();

// Shows the calendar modally and writes its current day as "YYYY.MM.DD" into
// `result`; true only when the user confirmed it. The text passed in is not
// shown. Without a registered picker `result` is left unchanged, the user is
// told through xMessage that the calendar is not available, and the answer
// is false.
bool xPickDate(QString& result);
