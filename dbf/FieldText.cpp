#include "dbf/FieldText.h"

#include <charconv>
#include <cmath>

namespace dbf {

namespace {

// Powers of ten a double holds exactly.
constexpr double kExactTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

int64_t JulianDay(int year, int month, int day) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 0 || year > 9999 || month < 1 || month > 12 || day < 1) return 0;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int last = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
  if (day > last) return 0;
  const int64_t a = (14 - month) / 12;
  const int64_t y = year + 4800 - a;
  const int64_t m = month + 12 * a - 3;
  return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

void CivilFromJulian(int64_t jd, int* year, int* month, int* day) {
  const int64_t a = jd + 32044;
  const int64_t b = (4 * a + 3) / 146097;
  const int64_t c = a - 146097 * b / 4;
  const int64_t d = (4 * c + 3) / 1461;
  const int64_t e = c - 1461 * d / 4;
  const int64_t m = (5 * e + 2) / 153;
  *day = static_cast<int>(e - (153 * m + 2) / 5 + 1);
  *month = static_cast<int>(m + 3 - 12 * (m / 10));
  *year = static_cast<int>(100 * b + d - 4800 + m / 10);
}

namespace {

// Year, month and day of a date field, each byte counting its code minus 48.
void FieldDigits(const uint8_t* f, int* year, int* month, int* day) {
  auto at = [f](int i) { return static_cast<int>(f[i]) - '0'; };
  *year = ((at(0) * 10 + at(1)) * 10 + at(2)) * 10 + at(3);
  *month = at(4) * 10 + at(5);
  *day = at(6) * 10 + at(7);
}

}  // namespace

bool DateOfField(const uint8_t* f, int* year, int* month, int* day) {
  FieldDigits(f, year, month, day);
  return JulianDay(*year, *month, *day) != 0;
}

int64_t JulianDayOfField(const uint8_t* f) {
  int year, month, day;
  FieldDigits(f, &year, &month, &day);
  return JulianDay(year, month, day);
}

namespace {

// A number's text as ParseNumericField reads it.
struct NumberText {
  bool negative = false;
  const char* start = nullptr;  // the sign or first digit
  const char* end = nullptr;    // the first byte after the number
  int count = 0;                // digits, zeros included
  int fraction = -1;            // digits after the point; -1: no point
  uint64_t digits = 0;          // the first 19 digits as a whole number
};

NumberText ScanNumber(const uint8_t* text, size_t length) {
  NumberText n;
  const char* p = reinterpret_cast<const char*>(text);
  const char* const e = p + length;
  while (p < e && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;
  // One sign; from_chars reads a '-' but no '+'.
  n.negative = p < e && *p == '-';
  if (p < e && *p == '+') ++p;
  n.start = p;
  if (n.negative) ++p;
  for (; p < e; ++p) {
    if (*p >= '0' && *p <= '9') {
      if (n.count < 19) n.digits = n.digits * 10 + static_cast<uint64_t>(*p - '0');
      ++n.count;
      if (n.fraction >= 0) ++n.fraction;
    } else if (*p == '.' && n.fraction < 0) {
      n.fraction = 0;
    } else {
      break;
    }
  }
  n.end = p;
  return n;
}

double TenTo(int k) { return k < 23 ? kExactTens[k] : std::pow(10.0, k); }

}  // namespace

double ParseNumericField(const uint8_t* text, size_t length, int* digits) {
  const NumberText n = ScanNumber(text, length);
  *digits = n.count;
  if (n.count == 0) return 0;
  // Field texts are short plain decimals: with at most 15 digits the digits
  // as a whole number and the power of ten are both exact, so one division
  // gives the correctly rounded value, the same as the full parse below.
  if (n.count <= 15) {
    double v = static_cast<double>(n.digits);
    if (n.fraction > 0) v /= kExactTens[n.fraction];
    if (v == 0) return 0.0;
    return n.negative ? -v : v;
  }
  double v = 0;
  auto r = std::from_chars(n.start, n.end, v, std::chars_format::fixed);
  if (r.ec != std::errc()) return 0;
  return v == 0 ? 0.0 : v;
}

double ParseNumericField(const uint8_t* text, size_t length) {
  int digits = 0;
  return ParseNumericField(text, length, &digits);
}

double ParseNumericFieldAsOtherEngine(const uint8_t* text, size_t length) {
  const NumberText n = ScanNumber(text, length);
  if (n.count <= 15) return ParseNumericField(text, length);
  // The digits as a whole number: exact up to 2^63 - 1, then each further
  // digit in floating point.
  constexpr uint64_t kMax = 9223372036854775807ull;
  uint64_t whole = 0;
  double v = 0;
  bool floating = false;
  for (const char* p = n.start + (n.negative ? 1 : 0); p < n.end; ++p) {
    if (*p == '.') continue;
    const uint64_t d = static_cast<uint64_t>(*p - '0');
    if (floating) {
      v = v * 10.0 + static_cast<double>(d);
    } else if (whole < kMax / 10 || (whole == kMax / 10 && d <= kMax % 10)) {
      whole = whole * 10 + d;
    } else {
      v = static_cast<double>(whole) * 10.0 + static_cast<double>(d);
      floating = true;
    }
  }
  if (!floating) v = static_cast<double>(whole);
  if (n.fraction > 0) v /= TenTo(n.fraction);
  if (v == 0) return 0.0;
  return n.negative ? -v : v;
}

}  // namespace dbf
