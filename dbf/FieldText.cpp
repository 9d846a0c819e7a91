#include "dbf/FieldText.h"

#include <charconv>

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

double ParseNumericField(const uint8_t* text, size_t length) {
  const char* p = reinterpret_cast<const char*>(text);
  const char* const e = p + length;
  while (p < e && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;
  // One sign; from_chars below reads a '-' but no '+'.
  const bool negative = p < e && *p == '-';
  if (p < e && *p == '+') ++p;
  const char* const start = p;
  if (negative) ++p;
  uint64_t digits = 0;
  int count = 0, fraction = -1;
  for (; p < e; ++p) {
    if (*p >= '0' && *p <= '9') {
      if (count < 19) digits = digits * 10 + static_cast<uint64_t>(*p - '0');
      ++count;
      if (fraction >= 0) ++fraction;
    } else if (*p == '.' && fraction < 0) {
      fraction = 0;
    } else {
      break;
    }
  }
  if (count == 0) return 0;
  // Field texts are short plain decimals: with at most 15 digits the digits
  // as a whole number and the power of ten are both exact, so one division
  // gives the correctly rounded value, the same as the full parse below.
  if (count <= 15) {
    double v = static_cast<double>(digits);
    if (fraction > 0) v /= kExactTens[fraction];
    if (v == 0) return 0.0;
    return negative ? -v : v;
  }
  double v = 0;
  auto r = std::from_chars(start, p, v, std::chars_format::fixed);
  if (r.ec != std::errc()) return 0;
  return v == 0 ? 0.0 : v;
}

}  // namespace dbf
