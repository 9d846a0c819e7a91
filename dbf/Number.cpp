#include "dbf/Number.h"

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

}  // namespace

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
