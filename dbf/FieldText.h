// How the bytes of numeric and date fields read: the rules every dBASE
// program of a shop reads them by, shared by expressions, index keys and the
// tools. Nothing here writes a field back.
//
// Plain functions; safe from any thread; they allocate nothing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dbf {

// The number a numeric field's text (or VAL()'s) starts with: blanks,
// TABs, CRs and LFs before it passed over, an optional sign, digits with
// at most one point; the first other byte ends it, a NUL too ("     1 2"
// is 1, "   12.5-" 12.5, "\t42" 42, "\0 42" 0). No digit at all is 0.
double ParseNumericField(const uint8_t* text, size_t length);
// The same, and in *digits how many digits the number is written with,
// zeros included ("007.50" 5).
double ParseNumericField(const uint8_t* text, size_t length, int* digits);
// The number the same bytes give as the other engine reads a number of
// more than 15 digits (see dbf/Expression.h, "Knowingly different"): its
// digits as a whole number, exact while it stays below 2^63 and in
// floating point from there on, divided by the power of ten of its
// decimals. With 15 digits or fewer it is ParseNumericField's.
double ParseNumericFieldAsOtherEngine(const uint8_t* text, size_t length);

// Julian day number of a Gregorian date of the years 0 to 9999
// (2000-01-01 = 2451545, 0000-01-01 = 1721060); 0 if the date does not
// exist.
int64_t JulianDay(int year, int month, int day);
// The Gregorian date of a Julian day number (jd > 0).
void CivilFromJulian(int64_t jd, int* year, int* month, int* day);
// The date of a date field's eight bytes, each counting its code minus 48
// (a blank -16, so "2024013 " is 2024-01-14): false, the empty date, when
// year, month and day make no date of the years 0 to 9999 (blanks, NULs,
// 20240230).
bool DateOfField(const uint8_t* field8, int* year, int* month, int* day);
// Julian day of a date field by that rule; 0 for the empty date.
int64_t JulianDayOfField(const uint8_t* field8);

}  // namespace dbf
