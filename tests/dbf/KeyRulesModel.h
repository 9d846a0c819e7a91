// A second, plain evaluator of index keys and FOR conditions, written from
// the rules dbf/Expression.h states (not from the engine's code): slow and
// simple on purpose. Expressions are built here together with their text,
// so no parser is needed; the random differential test feeds the same text
// to the engine and compares the bytes.
//
// Values: texts, numbers (value, integer places of their own or 0 for
// none, decimals), logical values and dates (Julian day, 0 empty, and the
// YYYYMMDD text). Index rules throughout (UPPER()/LOWER() byte by byte,
// "$" bytewise and "" found nowhere).
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace keymodel {

struct Number {
  double value = 0;
  int64_t places = 0;  // 0: none of its own
  int64_t decimals = 0;
};

struct Value {
  enum class Kind { kText, kNumber, kLogical, kDate };
  Kind kind = Kind::kText;
  std::string text;  // a text; a date's YYYYMMDD or eight blanks
  Number number;
  bool logical = false;
  int64_t day = 0;  // a date's Julian day, 0 for the empty date
};

using Record = std::string;  // byte 0 the deleted flag, then the fields
using Eval = std::function<Value(const Record&)>;

struct Expr {
  std::string text;
  Value::Kind kind;
  Eval eval;
};

struct FieldSpec {
  std::string name;
  char type;
  int length, decimals, offset;
};

// ---- Plain decimal arithmetic -------------------------------------------------------------

// digits x 10^exp, digits without leading zeros ("0" for zero).
struct Decimal {
  std::string digits = "0";
  int64_t exp = 0;
};

inline std::string TimesSmall(const std::string& digits, int k) {
  std::string out(digits.size(), '0');
  int carry = 0;
  for (size_t i = digits.size(); i-- > 0;) {
    const int v = (digits[i] - '0') * k + carry;
    out[i] = static_cast<char>('0' + v % 10);
    carry = v / 10;
  }
  while (carry > 0) {
    out.insert(out.begin(), static_cast<char>('0' + carry % 10));
    carry /= 10;
  }
  const size_t nz = out.find_first_not_of('0');
  return nz == std::string::npos ? "0" : out.substr(nz);
}

// The exact decimal value of |v| (finite): mantissa x 2^e, 2^-1 = 5 x 10^-1.
inline Decimal ExactDecimal(double v) {
  v = std::fabs(v);
  Decimal d;
  if (v == 0) return d;
  int e = 0;
  const double frac = std::frexp(v, &e);
  uint64_t mantissa = static_cast<uint64_t>(std::ldexp(frac, 64 - 11));
  e -= 64 - 11;
  while (mantissa % 2 == 0) mantissa /= 2, ++e;
  d.digits = std::to_string(mantissa);
  for (; e > 0; --e) d.digits = TimesSmall(d.digits, 2);
  for (; e < 0; ++e) {
    d.digits = TimesSmall(d.digits, 5);
    --d.exp;
  }
  return d;
}

// Rounded to the place 10^place, halves away from zero (the value is a
// magnitude, so "up" is away from zero).
inline Decimal RoundAt(Decimal d, int64_t place) {
  if (d.digits == "0" || place <= d.exp) return d;
  const int64_t drop = place - d.exp;
  const int64_t size = static_cast<int64_t>(d.digits.size());
  if (drop > size) return Decimal{};
  const bool up = d.digits[static_cast<size_t>(size - drop)] >= '5';
  std::string kept = d.digits.substr(0, static_cast<size_t>(size - drop));
  if (kept.empty()) kept = "0";
  if (up) {
    // Add one at the last kept digit.
    int i = static_cast<int>(kept.size()) - 1;
    while (i >= 0 && kept[static_cast<size_t>(i)] == '9') kept[static_cast<size_t>(i--)] = '0';
    if (i < 0) kept.insert(kept.begin(), '1');
    else ++kept[static_cast<size_t>(i)];
  }
  const size_t nz = kept.find_first_not_of('0');
  if (nz == std::string::npos) return Decimal{};
  return Decimal{kept.substr(nz), place};
}

// The digit of d standing for 10^place.
inline char DigitAt(const Decimal& d, int64_t place) {
  const int64_t i = static_cast<int64_t>(d.digits.size()) - 1 - (place - d.exp);
  if (d.digits == "0" || i < 0 || i >= static_cast<int64_t>(d.digits.size())) return '0';
  return d.digits[static_cast<size_t>(i)];
}

// ---- The rules ----------------------------------------------------------------------------

inline bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The number a text starts with: white space, one sign, digits with at most
// one point; the first other byte ends it; no digit is 0.
inline double ReadNumber(const std::string& t) {
  size_t i = 0;
  while (i < t.size() && IsWhite(t[i])) ++i;
  std::string clean;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) clean += t[i++];
  bool point = false, digit = false;
  for (; i < t.size(); ++i) {
    if (t[i] >= '0' && t[i] <= '9') {
      clean += t[i];
      digit = true;
    } else if (t[i] == '.' && !point) {
      clean += '.';
      point = true;
    } else {
      break;
    }
  }
  if (!digit) return 0;
  const double v = std::strtod(clean.c_str(), nullptr);
  return v == 0 ? 0.0 : v;
}

// Integer places for a number with none of its own.
inline int64_t ComputedPlaces(double v) { return v > 9999999999.0 || v < -999999999.0 ? 20 : 10; }

// STR(v,w,d), the whole text (cut to 255 bytes by the caller).
inline std::string Str(double v, int64_t w, int64_t d) {
  if (w == 1) d = 0;
  if (w >= 2 && d >= w - 1) return std::string(static_cast<size_t>(w), '*');
  if (!std::isfinite(v)) return std::string(static_cast<size_t>(w), '*');
  Decimal x = ExactDecimal(v);
  if (x.digits != "0") {
    const int64_t top = x.exp + static_cast<int64_t>(x.digits.size()) - 1;  // place of the first digit
    x = RoundAt(x, top - 14);
  }
  x = RoundAt(x, -d);
  const bool zero = x.digits == "0";
  std::string text = v < 0 && !zero ? "-" : "";
  const int64_t top = zero ? 0 : x.exp + static_cast<int64_t>(x.digits.size()) - 1;
  for (int64_t place = std::max<int64_t>(top, 0); place >= 0; --place) text += DigitAt(x, place);
  if (d > 0) {
    text += '.';
    for (int64_t place = -1; place >= -d; --place) text += DigitAt(x, place);
  }
  if (static_cast<int64_t>(text.size()) > w) return std::string(static_cast<size_t>(w), '*');
  return std::string(static_cast<size_t>(w) - text.size(), ' ') + text;
}

inline std::string CutStr(std::string s) {
  if (s.size() > 255) s.resize(255);
  return s;
}

inline int64_t Whole(double d) {
  if (std::isnan(d)) return 0;
  if (d > 1e15) return static_cast<int64_t>(1e15);
  if (d < -1e15) return static_cast<int64_t>(-1e15);
  return static_cast<int64_t>(std::trunc(d));
}

// A date field's bytes: each its code minus 48; a date of the years 0 to
// 9999 or the empty date.
inline Value DateValue(const std::string& bytes) {
  auto at = [&](int i) { return static_cast<int>(static_cast<uint8_t>(bytes[static_cast<size_t>(i)])) - 48; };
  const int year = ((at(0) * 10 + at(1)) * 10 + at(2)) * 10 + at(3);
  const int month = at(4) * 10 + at(5);
  const int day = at(6) * 10 + at(7);
  Value out;
  out.kind = Value::Kind::kDate;
  out.text = "        ";
  if (year < 0 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return out;
  const std::chrono::year_month_day ymd{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                        std::chrono::day{static_cast<unsigned>(day)}};
  if (!ymd.ok()) return out;
  out.day = std::chrono::sys_days{ymd}.time_since_epoch().count() + 2440588;  // 1970-01-01
  char buf[9];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", year, month, day);
  out.text = buf;
  return out;
}

inline const std::string& TextOf(const Value& v) { return v.text; }

inline Value Text(std::string s) {
  Value v;
  v.kind = Value::Kind::kText;
  v.text = std::move(s);
  return v;
}
inline Value Num(double value, int64_t places, int64_t decimals) {
  Value v;
  v.kind = Value::Kind::kNumber;
  v.number = {value, places, decimals};
  return v;
}
inline Value Logical(bool b) {
  Value v;
  v.kind = Value::Kind::kLogical;
  v.logical = b;
  return v;
}

// ---- Building expressions -----------------------------------------------------------------

inline Expr Field(const FieldSpec& f, bool withAlias = false) {
  const std::string text = withAlias ? "T->" + f.name : f.name;
  const int off = f.offset, len = f.length, dec = f.decimals;
  switch (f.type) {
    case 'N':
      return {text, Value::Kind::kNumber, [=](const Record& r) {
                return Num(ReadNumber(r.substr(static_cast<size_t>(off), static_cast<size_t>(len))),
                           dec > 0 ? len - dec - 1 : len, dec);
              }};
    case 'D':
      return {text, Value::Kind::kDate,
              [=](const Record& r) { return DateValue(r.substr(static_cast<size_t>(off), 8)); }};
    case 'L':
      return {text, Value::Kind::kLogical, [=](const Record& r) {
                const char c = r[static_cast<size_t>(off)];
                return Logical(c == 'T' || c == 't' || c == 'Y' || c == 'y');
              }};
    default:
      return {text, Value::Kind::kText, [=](const Record& r) {
                return Text(r.substr(static_cast<size_t>(off), static_cast<size_t>(len)));
              }};
  }
}

inline Expr TextLiteral(const std::string& bytes) {
  const char q = bytes.find('\'') == std::string::npos ? '\'' : '"';
  return {q + bytes + q, Value::Kind::kText, [=](const Record&) { return Text(bytes); }};
}

// A number literal as written: digits, optionally a point and decimals.
// Places: 10; with decimals the digits written before the point when they
// are 10 or more; without, one more than the whole part's digits (leading
// zeros left out) when they are 10 or more.
inline Expr NumberLiteral(const std::string& written) {
  const size_t point = written.find('.');
  const int64_t decimals = point == std::string::npos ? 0 : static_cast<int64_t>(written.size() - point - 1);
  std::string whole = written.substr(0, point);
  const int64_t writtenWhole = static_cast<int64_t>(whole.size());
  const size_t nz = whole.find_first_not_of('0');
  whole = nz == std::string::npos ? "" : whole.substr(nz);
  const int64_t places = decimals > 0 ? (writtenWhole >= 10 ? writtenWhole : 10)
                                      : (whole.size() >= 10 ? static_cast<int64_t>(whole.size()) + 1 : 10);
  const double value = std::strtod(written.c_str(), nullptr);
  return {written, Value::Kind::kNumber, [=](const Record&) { return Num(value, places, decimals); }};
}

inline Expr LogicalLiteral(bool b) {
  return {b ? ".T." : ".F.", Value::Kind::kLogical, [=](const Record&) { return Logical(b); }};
}

inline Expr Paren(const Expr& a) { return {"(" + a.text + ")", a.kind, a.eval}; }

// A date where a text is wanted is its YYYYMMDD.
inline Expr AsText(const Expr& a) {
  if (a.kind != Value::Kind::kDate) return a;
  Eval e = a.eval;
  return {a.text, Value::Kind::kText, [=](const Record& r) { return Text(e(r).text); }};
}

inline Expr Call(const std::string& name, const std::vector<Expr>& args, Value::Kind kind, Eval eval) {
  std::string text = name + "(";
  for (size_t i = 0; i < args.size(); ++i) text += (i ? ", " : "") + args[i].text;
  return {text + ")", kind, std::move(eval)};
}

inline Expr Substr(const Expr& s0, const Expr& start, const Expr* count) {
  const Expr s = AsText(s0);
  std::vector<Expr> args{s, start};
  if (count) args.push_back(*count);
  const Eval es = s.eval, ei = start.eval;
  const Eval en = count ? count->eval : Eval();
  return Call("SUBSTR", args, Value::Kind::kText, [=](const Record& r) {
    const std::string t = es(r).text;
    const int64_t len = static_cast<int64_t>(t.size());
    int64_t i = Whole(ei(r).number.value);
    if (i == 0) i = 1;
    if (i < 0) i = std::max<int64_t>(len + i + 1, 1);  // -1 the last byte
    if (i > len) return Text("");
    int64_t n = len - i + 1;
    if (en) n = std::min(n, Whole(en(r).number.value));
    if (n <= 0) return Text("");
    return Text(t.substr(static_cast<size_t>(i - 1), static_cast<size_t>(n)));
  });
}

inline Expr LeftRight(bool left, const Expr& s0, const Expr& count) {
  const Expr s = AsText(s0);
  const Eval es = s.eval, en = count.eval;
  return Call(left ? "LEFT" : "RIGHT", {s, count}, Value::Kind::kText, [=](const Record& r) {
    const std::string t = es(r).text;
    const int64_t n = Whole(en(r).number.value);
    if (n <= 0) return Text("");
    const size_t k = std::min<size_t>(static_cast<size_t>(n), t.size());
    return Text(left ? t.substr(0, k) : t.substr(t.size() - k));
  });
}

// UPPER/LOWER byte by byte; TRIM, RTRIM, LTRIM, ALLTRIM; DTOS.
inline Expr TextFunction(const std::string& name, const Expr& a0) {
  const Expr a = AsText(a0);
  const Eval ea = a.eval;
  return Call(name, {a}, Value::Kind::kText, [=](const Record& r) {
    std::string t = ea(r).text;
    if (name.rfind("UPPE", 0) == 0 || name.rfind("LOWE", 0) == 0) {
      const bool up = name[0] == 'U';
      for (char& c : t) {
        if (up && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        if (!up && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
      }
      return Text(t);
    }
    const bool left = name.rfind("LTRI", 0) == 0 || name.rfind("ALLT", 0) == 0;
    const bool right = !left || name.rfind("ALLT", 0) == 0;
    if (right)
      while (!t.empty() && t.back() == ' ') t.pop_back();
    if (left) {
      size_t i = 0;
      while (i < t.size() && IsWhite(t[i])) ++i;
      t.erase(0, i);
    }
    return Text(t);
  });
}

inline Expr Dtos(const Expr& d) {
  const Eval ed = d.eval;
  return Call("DTOS", {d}, Value::Kind::kText, [=](const Record& r) { return Text(ed(r).text); });
}

inline Expr Val(const Expr& s0) {
  const Expr s = AsText(s0);
  const Eval es = s.eval;
  return Call("VAL", {s}, Value::Kind::kNumber, [=](const Record& r) {
    // Decimals: bytes after the first point. Places: bytes before it; over
    // 10 (or an empty text) none of its own; without decimals the whole
    // text; nothing before the point 1; "-" alone before it 2 unless 0.
    const std::string t = es(r).text;
    const size_t point = t.find('.');
    const int64_t before = static_cast<int64_t>(point == std::string::npos ? t.size() : point);
    const int64_t decimals = point == std::string::npos ? 0 : static_cast<int64_t>(t.size() - point - 1);
    const double value = ReadNumber(t);
    int64_t places = before;
    if (before > 10) places = 0;
    else if (decimals == 0) places = static_cast<int64_t>(t.size());
    else if (before == 0) places = 1;
    else if (before == 1 && t[0] == '-' && value != 0) places = 2;
    return Num(value, places, decimals);
  });
}

inline Expr Len(const Expr& s0) {
  const Expr s = AsText(s0);
  const Eval es = s.eval;
  return Call("LEN", {s}, Value::Kind::kNumber,
              [=](const Record& r) { return Num(static_cast<double>(es(r).text.size()), 0, 0); });
}

inline Expr StrOf(const Expr& n, const Expr* w, const Expr* d) {
  std::vector<Expr> args{n};
  if (w) args.push_back(*w);
  if (d) args.push_back(*d);
  const Eval en = n.eval;
  const Eval ew = w ? w->eval : Eval(), ed = d ? d->eval : Eval();
  return Call("STR", args, Value::Kind::kText, [=](const Record& r) {
    const Number x = en(r).number;
    if (!ew) {
      const int64_t places = std::min<int64_t>(x.places > 0 ? x.places : ComputedPlaces(x.value), 90);
      return Text(CutStr(Str(x.value, places + (x.decimals > 0 ? x.decimals + 1 : 0), x.decimals)));
    }
    int64_t width = Whole(ew(r).number.value);
    if (width < 1) width = 10;
    int64_t decimals = ed ? Whole(ed(r).number.value) : 0;
    if (decimals < 0) decimals = 0;
    return Text(CutStr(Str(x.value, width, decimals)));
  });
}

// + - * / on numbers (with the places and decimals they carry), + and - on texts.
inline Expr Binary(char op, const Expr& a0, const Expr& b0) {
  const Expr a = AsText(a0), b = AsText(b0);
  const Eval ea = a.eval, eb = b.eval;
  const std::string text = a.text + " " + op + " " + b.text;
  if (a.kind == Value::Kind::kText) {
    return {text, Value::Kind::kText, [=](const Record& r) {
              const std::string x = ea(r).text, y = eb(r).text;
              if (op == '+') return Text(x + y);
              size_t keep = x.size();
              while (keep > 0 && x[keep - 1] == ' ') --keep;
              return Text(x.substr(0, keep) + y + std::string(x.size() - keep, ' '));
            }};
  }
  return {text, Value::Kind::kNumber, [=](const Record& r) {
            const Number x = ea(r).number, y = eb(r).number;
            double v;
            int64_t dec;
            switch (op) {
              case '+': v = x.value + y.value; dec = std::max(x.decimals, y.decimals); break;
              case '-': v = x.value - y.value; dec = std::max(x.decimals, y.decimals); break;
              case '*': v = x.value * y.value; dec = x.decimals + y.decimals; break;
              default: v = y.value == 0 ? 0 : x.value / y.value; dec = y.value == 0 ? 0 : 2; break;
            }
            return Num(v, 0, dec);
          }};
}

inline Expr Negate(const Expr& a) {
  const Eval ea = a.eval;
  return {"-" + a.text, Value::Kind::kNumber, [=](const Record& r) {
            const Number x = ea(r).number;
            return Num(-x.value, 0, x.decimals);
          }};
}

// = == <> # != < <= > >= on texts (EXACT OFF but ==), numbers, logical values.
inline Expr Compare(const std::string& op, const Expr& a0, const Expr& b0) {
  const Expr a = AsText(a0), b = AsText(b0);
  const Eval ea = a.eval, eb = b.eval;
  const Value::Kind kind = a.kind;
  return {a.text + " " + op + " " + b.text, Value::Kind::kLogical, [=](const Record& r) {
            const Value x = ea(r), y = eb(r);
            int c = 0;
            if (kind == Value::Kind::kText) {
              const std::string& l = x.text;
              const std::string& rt = y.text;
              if (op != "==" && rt.size() <= l.size() && l.compare(0, rt.size(), rt) == 0) {
                c = 0;  // the right side matches the start of the left
              } else {
                const int m = l.compare(rt);
                c = m < 0 ? -1 : (m > 0 ? 1 : 0);
              }
            } else if (kind == Value::Kind::kNumber) {
              c = x.number.value < y.number.value ? -1 : (x.number.value > y.number.value ? 1 : 0);
            } else {
              c = x.logical == y.logical ? 0 : (x.logical ? 1 : -1);
            }
            if (op == "=" || op == "==") return Logical(c == 0);
            if (op == "<>" || op == "#" || op == "!=") return Logical(c != 0);
            if (op == "<") return Logical(c < 0);
            if (op == "<=") return Logical(c <= 0);
            if (op == ">") return Logical(c > 0);
            return Logical(c >= 0);
          }};
}

inline Expr Contains(const Expr& needle0, const Expr& hay0) {
  const Expr needle = AsText(needle0), hay = AsText(hay0);
  const Eval en = needle.eval, eh = hay.eval;
  return {needle.text + " $ " + hay.text, Value::Kind::kLogical, [=](const Record& r) {
            const std::string n = en(r).text;
            return Logical(!n.empty() && eh(r).text.find(n) != std::string::npos);
          }};
}

inline Expr AndOr(bool isAnd, const Expr& a, const Expr& b) {
  const Eval ea = a.eval, eb = b.eval;
  return {"(" + a.text + (isAnd ? " .AND. " : " .OR. ") + b.text + ")", Value::Kind::kLogical,
          [=](const Record& r) { return Logical(isAnd ? ea(r).logical && eb(r).logical : ea(r).logical || eb(r).logical); }};
}

inline Expr Not(const Expr& a, bool bang = false) {
  const Eval ea = a.eval;
  return {(bang ? "!" : ".NOT. ") + a.text, Value::Kind::kLogical, [=](const Record& r) { return Logical(!ea(r).logical); }};
}

inline Expr Deleted(bool shortName = false) {
  return {shortName ? "DELE()" : "DELETED()", Value::Kind::kLogical,
          [](const Record& r) { return Logical(r[0] == '*'); }};
}

// ---- Keys ---------------------------------------------------------------------------------

inline std::string NumberKeyBytes(double v) {
  if (v == 0) v = 0;  // -0 is +0
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  bits = v < 0 ? ~bits : bits ^ (uint64_t{1} << 63);
  std::string k(8, '\0');
  for (int i = 0; i < 8; ++i) k[static_cast<size_t>(i)] = static_cast<char>(bits >> (56 - 8 * i));
  return k;
}

// Key length: a text's length for a blank record, cut to 250; 8 for
// numbers and dates, 1 for logical values; 0 when the text is empty (no key).
inline size_t KeyLength(const Expr& e, size_t recordLength) {
  switch (e.kind) {
    case Value::Kind::kNumber:
    case Value::Kind::kDate: return 8;
    case Value::Kind::kLogical: return 1;
    default: return std::min<size_t>(e.eval(Record(recordLength, ' ')).text.size(), 250);
  }
}

inline std::string Key(const Expr& e, const Record& r, size_t length) {
  const Value v = e.eval(r);
  switch (e.kind) {
    case Value::Kind::kNumber: return NumberKeyBytes(v.number.value);
    case Value::Kind::kDate: return NumberKeyBytes(static_cast<double>(v.day));
    case Value::Kind::kLogical: return v.logical ? "T" : "F";
    default: {
      std::string k = v.text;
      k.resize(length, ' ');
      return k;
    }
  }
}

}  // namespace keymodel
