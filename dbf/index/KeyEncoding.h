// Index key values: numbers and dates as 8 ordered bytes.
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

#include "dbf/FieldText.h"

namespace dbf::nsx {

// Writes the 8 key bytes of a number.
void EncodeNumberKey(double value, uint8_t out[8]);
// The number 8 key bytes stand for.
double DecodeNumberKey(const uint8_t key[8]);

// Field texts read as every dBASE program reads them (dbf/FieldText.h).
using dbf::CivilFromJulian;
using dbf::JulianDay;
using dbf::JulianDayOfField;
using dbf::ParseNumericField;

}  // namespace dbf::nsx
