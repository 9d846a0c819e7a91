// How the bytes of numeric and date fields read: the rules every dBASE
// program of a shop reads them by, shared by expressions, index keys and the
// tools. Nothing here writes a field back.
//
// Plain functions; safe from any thread; they allocate nothing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dbf {

// The number a numeric field's text starts with: blanks and NULs around it
// passed over, an optional sign, digits, an optional point and decimals;
// what follows is not read ("     1 2    " is 1, "   12.5-    " 12.5).
// Blank text or text without a number ("***") is 0.
double ParseNumericField(const uint8_t* text, size_t length);

// Julian day number of a Gregorian date (2000-01-01 = 2451545); 0 if the
// date does not exist.
int64_t JulianDay(int year, int month, int day);
// The Gregorian date of a Julian day number (jd > 0).
void CivilFromJulian(int64_t jd, int* year, int* month, int* day);
// Julian day of a date field ("YYYYMMDD"); 0, the empty date, for blanks
// and for anything that is no date of the calendar (20240230, NULs).
int64_t JulianDayOfField(const uint8_t* field8);

}  // namespace dbf
