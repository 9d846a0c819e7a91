// Index key values: numbers and dates as 8 ordered bytes, Julian day numbers,
// and the text forms of STR() and DTOS() used in key expressions.
//
// Numbers are IEEE-754 doubles written big-endian with the sign handled so
// that plain byte comparison orders them (non-negative: top bit flipped;
// negative: all bits inverted; -0 stored as +0). Dates are their Julian day
// number (2000-01-01 = 2451545) encoded the same way; the empty date is 0.
// All functions are pure and allocate nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dbf::nsx {

// Writes the 8 key bytes of a number.
void EncodeNumberKey(double value, uint8_t out[8]);
// The number 8 key bytes stand for.
double DecodeNumberKey(const uint8_t key[8]);

// Julian day number of a Gregorian date; 0 if the date does not exist.
int64_t JulianDay(int year, int month, int day);
// The Gregorian date of a Julian day number (jd > 0).
void CivilFromJulian(int64_t jd, int* year, int* month, int* day);

// Julian day of a DBF date field ("YYYYMMDD"); 0 for blank or invalid text.
int64_t JulianDayOfField(const uint8_t* field8);

// Value of a DBF numeric field's text (leading blanks, optional sign, digits,
// optional point and decimals). Blank or unreadable text is 0.
double ParseNumericField(const uint8_t* text, size_t length);

// STR(value, width, decimals) of a numeric field's text: right-aligned in
// `width` characters, rounded half away from zero to `decimals` digits,
// "*" repeated `width` times when it does not fit. Writes `width` bytes.
void FormatStr(const uint8_t* text, size_t length, int width, int decimals, uint8_t* out);

}  // namespace dbf::nsx
