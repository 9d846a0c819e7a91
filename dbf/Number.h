// Numeric field text as dBASE stores it: ASCII, right-aligned with leading
// blanks, '-' directly before the first digit, exactly `decimals` digits
// after a '.', a leading 0 before the point of values below 1, rounding to
// the nearest with halves away from zero on the decimal value.
//
// Plain functions; safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dbf/Status.h"

namespace dbf {

// Writes exactly width bytes to out. A value that does not fit gives
// ValueTooWide and leaves out untouched; NaN and infinity InvalidArgument.
Status FormatNumber(double value, unsigned width, unsigned decimals, char* out);
Status FormatInteger(int64_t value, unsigned width, unsigned decimals, char* out);
// Decimal text such as "-12.345" or " 7 " (blanks around it allowed),
// rounded on its decimal digits; blank text is 0.
Status FormatNumberText(std::string_view text, unsigned width, unsigned decimals, char* out);

// The text of the xBase STR(value, width, decimals) (see dbf/Expression.h),
// width >= 1 and decimals >= 0: width 1 drops the decimals; decimals >=
// width-1 at a width of 2 or more give width stars; else the value rounded
// to 15 significant digits, then to `decimals`, halves away from zero,
// right-aligned in `width`, or width stars when it does not fit or is not
// finite. Writes the first min(width, cap) bytes of that text to out and
// returns how many. Allocates nothing.
size_t StrText(double value, int64_t width, int64_t decimals, char* out, size_t cap);

// Reads a stored number. Blanks read as 0. False when the bytes are not a
// number (for example the stars of an overflowed field).
bool ParseNumber(std::string_view text, double* out);
// Whole numbers only; false on a fraction that is not zero, overflow or
// garbage.
bool ParseInteger(std::string_view text, int64_t* out);

}  // namespace dbf
