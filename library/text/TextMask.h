// Display masks and code numbers. Pure functions, thread-safe.
#pragma once

#include <QString>

// A mask containing ",999" is a number mask (xFormatNumberMask); any other
// mask is a character mask (xFormatCharMask).
QString xFormatMask(const QString& value, const QString& mask);

// The value's digits laid into the mask from the right: "9" takes a digit,
// ",", "." and "-" write themselves, other mask characters are skipped; the
// walk stops when the digits are used up (digits beyond the mask's "9"s are
// dropped from the front), a value beginning with "-" gets "-" in front, and
// the result is right-aligned with blanks to the mask's length.
// Examples: 4567 with "9,999,999" -> "    4,567"; 12.5 with "9,999.99" ->
// "    1.25" (the point comes from the mask).
// When the sign makes the result longer than the mask (every "9" filled), the
// whole result is returned, one byte longer than the mask, rather than a cut
// number.
QString xFormatNumberMask(const QString& value, const QString& mask);

// Mask and value walked from their first characters while both last: "9"
// copies the next value character; "." writes "." and steps over a "." of
// the value; "-" and ":" write themselves without taking a value character;
// other mask characters write nothing. An empty value or mask gives "".
// Examples: 20240315 with "9999.99.99" -> "2024.03.15"; 2024 -> "2024".
QString xFormatCharMask(const QString& value, const QString& mask);

// The code after `code`: the trailing run of digits of the trimmed code plus
// one, written with leading zeros to the run's width (growing when the sum
// has more digits). Without a trailing run, a code with no blanks around it
// drops its first character and gets "1" appended ("ABC" -> "BC1"), other
// codes get "1" appended (" ABC" -> "ABC1"); an empty code gives "1". Blanks
// around the code are not kept ("        12" -> "13"). Exact for runs of any
// length.
QString xNextNumber(const QString& code);
