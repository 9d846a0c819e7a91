// The check every window makes of a typed date before it stores it: a date
// field holds "YYYY.MM.DD", a month field "YYYY.MM". A field with no digit
// in it (the empty mask "    .  .  ", blanks) is empty and passes; anything
// else must be a real day of a real month, every digit in its place, so
// "2023.02.30", a day "32" or a month "9999.9" are refused. The message
// names the field so that the user knows which one to correct.
//
// Thread-safe.
#pragma once

#include <QString>

enum class DateShape { Day, Month };

// Whether `text` may be stored in a field of this shape.
bool xIsStorableDate(const QString& text, DateShape shape = DateShape::Day);

// "" when `text` may be stored; otherwise the message naming the field by
// its caption ("상담일자 '2023.02.30'은(는) 없는 날짜입니다. ...").
QString xDateProblem(const QString& caption, const QString& text, DateShape shape = DateShape::Day);

// The same for a time "HH:MM" (00:00 to 23:59; no digit: empty).
bool xIsStorableTime(const QString& text);
QString xTimeProblem(const QString& caption, const QString& text);
