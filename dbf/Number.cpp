#include "dbf/Number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace dbf {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\0')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  return s;
}

// Splits "[-+]digits[.digits]" into sign and digit runs. False on anything else.
bool SplitDecimal(std::string_view s, bool* negative, std::string_view* whole,
                  std::string_view* frac) {
  *negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    *negative = s[0] == '-';
    s.remove_prefix(1);
  }
  size_t dot = s.find('.');
  *whole = s.substr(0, dot);
  *frac = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
  if (whole->empty() && frac->empty()) return false;
  for (char c : *whole)
    if (c < '0' || c > '9') return false;
  for (char c : *frac)
    if (c < '0' || c > '9') return false;
  return true;
}

// Rounds and lays out a decimal given as digit runs.
Status Layout(bool negative, std::string_view whole, std::string_view frac, unsigned width,
              unsigned decimals, char* out) {
  std::string digits(whole);
  std::string f(frac);
  bool roundUp = f.size() > decimals && f[decimals] >= '5';
  f.resize(decimals, '0');
  digits += f;  // all digits, the last `decimals` of them after the point
  if (roundUp) {
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
    if (i < 0)
      digits.insert(digits.begin(), '1');
    else
      ++digits[static_cast<size_t>(i)];
  }
  // Split again and drop leading zeros of the whole part.
  std::string w = digits.substr(0, digits.size() - decimals);
  std::string d = digits.substr(digits.size() - decimals);
  size_t nz = w.find_first_not_of('0');
  w = nz == std::string::npos ? "0" : w.substr(nz);
  bool zero = w == "0" && d.find_first_not_of('0') == std::string::npos;
  std::string text = (negative && !zero ? "-" : "") + w;
  if (decimals > 0) text += "." + d;
  if (text.size() > width)
    return Status::ValueTooWide("value " + text + " does not fit a numeric field of width " +
                                std::to_string(width));
  std::memset(out, ' ', width - text.size());
  std::memcpy(out + (width - text.size()), text.data(), text.size());
  return Status::Ok();
}

// Adds 1 at digits[last] of the decimal digits digits[0..last]; true when
// it carries out of the first (digits[0] is then '1', the rest '0').
bool AddOne(char* digits, int64_t last) {
  int64_t i = last;
  while (i >= 0 && digits[i] == '9') digits[i--] = '0';
  if (i >= 0) {
    ++digits[i];
    return false;
  }
  digits[0] = '1';
  return true;
}

// The first 15 significant digits of |value| (finite), rounded halves
// away from zero on its exact decimal value, as digits[0..14] with
// |value| ~ digits[0].digits[1..14] x 10^*exponent. False for 0.
bool Significant15(double value, char digits[15], int* exponent) {
  if (value == 0) return false;
  // 17 digits, correctly rounded: their last two tell which way the 15th
  // goes unless they are "50", which may be a half, a little less or a
  // little more. Then the exact expansion (a double has at most 767
  // significant digits) decides.
  char buf[800];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 16);
  auto digitAt = [&](int i) { return buf[i == 0 ? 0 : i + 1]; };  // skips the point
  bool up = false;
  const int tail = (digitAt(15) - '0') * 10 + (digitAt(16) - '0');
  if (tail != 50) {
    up = tail > 50;
  } else {
    r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 766);
    up = digitAt(15) >= '5';  // the exact digits from here on: 5 and zeros is a half
  }
  const char* e = std::find(buf, r.ptr, 'e');
  int exp = 0;
  std::from_chars(e + (e[1] == '+' ? 2 : 1), r.ptr, exp);
  for (int i = 0; i < 15; ++i) digits[i] = digitAt(i);
  if (up && AddOne(digits, 14)) ++exp;
  *exponent = exp;
  return true;
}

}  // namespace

size_t StrText(double value, int64_t width, int64_t decimals, char* out, size_t cap) {
  const size_t n = static_cast<size_t>(std::min<int64_t>(width, static_cast<int64_t>(cap)));
  if (width == 1) decimals = 0;
  if ((decimals > 0 && decimals >= width - 1) || !std::isfinite(value)) {
    std::memset(out, '*', n);
    return n;
  }
  // digits[j] stands for 10^(exp - j); `kept` of them, the rest zeros.
  char digits[15];
  int exp = 0;
  int64_t kept = 0;
  if (Significant15(value, digits, &exp)) {
    const int64_t last = exp + decimals;  // the index of the last digit shown
    if (last >= 14) {
      kept = 15;
    } else if (last >= 0) {
      kept = last + 1;
      if (digits[kept] >= '5' && AddOne(digits, last)) ++exp;
    } else if (last == -1 && digits[0] >= '5') {
      digits[0] = '1';
      exp = static_cast<int>(-decimals);
      kept = 1;
    }
    while (kept > 0 && digits[kept - 1] == '0') --kept;
  }
  const bool negative = value < 0 && kept > 0;
  const int64_t whole = kept > 0 && exp >= 0 ? exp + 1 : 1;  // digits before the point
  const int64_t length = (negative ? 1 : 0) + whole + (decimals > 0 ? decimals + 1 : 0);
  if (length > width) {
    std::memset(out, '*', n);
    return n;
  }
  // Blanks, sign, the whole digits, the point and the decimals, as far as
  // `n` reaches.
  auto digit = [&](int64_t place) -> char {  // the digit standing for 10^place
    const int64_t j = exp - place;
    return j >= 0 && j < kept ? digits[j] : '0';
  };
  size_t at = 0;
  const int64_t lead = width - length;
  while (at < n && static_cast<int64_t>(at) < lead) out[at++] = ' ';
  if (negative && at < n) out[at++] = '-';
  for (int64_t place = whole - 1; place >= 0 && at < n; --place) out[at++] = digit(place);
  if (decimals > 0 && at < n) out[at++] = '.';
  for (int64_t place = -1; place >= -decimals && at < n; --place) out[at++] = digit(place);
  return at;
}

Status FormatNumberText(std::string_view text, unsigned width, unsigned decimals, char* out) {
  std::string_view t = Trim(text);
  if (t.empty()) return Layout(false, "0", "", width, decimals, out);
  bool negative = false;
  std::string_view whole, frac;
  if (!SplitDecimal(t, &negative, &whole, &frac)) {
    double v = 0;
    // Exponent forms ("1e5") still count as numbers.
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size())
      return Status::InvalidArgument("'" + std::string(t) + "' is not a number");
    return FormatNumber(v, width, decimals, out);
  }
  return Layout(negative, whole.empty() ? "0" : whole, frac, width, decimals, out);
}

Status FormatNumber(double value, unsigned width, unsigned decimals, char* out) {
  if (!std::isfinite(value)) return Status::InvalidArgument("number is not finite");
  char buf[400];
  // Shortest text that reads back as the same double, in fixed notation:
  // rounding then works on the decimal value the user sees.
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  if (r.ec != std::errc()) return Status::ValueTooWide("number too large");
  std::string_view t(buf, static_cast<size_t>(r.ptr - buf));
  bool negative = false;
  std::string_view whole, frac;
  SplitDecimal(t, &negative, &whole, &frac);
  return Layout(negative, whole, frac, width, decimals, out);
}

Status FormatInteger(int64_t value, unsigned width, unsigned decimals, char* out) {
  char buf[32];
  uint64_t mag = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  auto r = std::to_chars(buf, buf + sizeof buf, mag);
  return Layout(value < 0, std::string_view(buf, static_cast<size_t>(r.ptr - buf)), "", width,
                decimals, out);
}

bool ParseNumber(std::string_view text, double* out) {
  std::string_view t = Trim(text);
  if (t.empty()) {
    *out = 0;
    return true;
  }
  if (t[0] == '+') t.remove_prefix(1);
  if (t.empty()) return false;
  auto r = std::from_chars(t.data(), t.data() + t.size(), *out, std::chars_format::fixed);
  return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

bool ParseInteger(std::string_view text, int64_t* out) {
  std::string_view t = Trim(text);
  if (t.empty()) {
    *out = 0;
    return true;
  }
  bool negative = false;
  std::string_view whole, frac;
  if (!SplitDecimal(t, &negative, &whole, &frac)) return false;
  if (frac.find_first_not_of('0') != std::string_view::npos) return false;
  uint64_t mag = 0;
  if (!whole.empty()) {
    auto r = std::from_chars(whole.data(), whole.data() + whole.size(), mag);
    if (r.ec != std::errc()) return false;
  }
  if (mag > static_cast<uint64_t>(INT64_MAX) + (negative ? 1 : 0)) return false;
  *out = negative ? static_cast<int64_t>(0 - mag) : static_cast<int64_t>(mag);
  return true;
}

}  // namespace dbf
