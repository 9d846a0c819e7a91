#include "dbf/expr/Program.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dbf/Cp949.h"
#include "dbf/FieldText.h"
#include "dbf/Number.h"

namespace dbf::expr {

namespace {

// TRIM()/RTRIM() cut trailing blanks only (a NUL is data, as in the
// other dBASE programs).
TextView TrimRight(TextView v) {
  while (v.n > 0 && v.p[v.n - 1] == ' ') --v.n;
  return v;
}

// LTRIM(), ALLTRIM() and VAL() pass over leading white space: blanks,
// TABs, carriage returns and line feeds.
bool IsWhite(uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

TextView TrimLeft(TextView v) {
  while (v.n > 0 && IsWhite(v.p[0])) {
    ++v.p;
    --v.n;
  }
  return v;
}

// VAL(): the number at the start of a text (after white space); 0 when
// there is none. *decimals: the digits it has after its point.
double LeadingNumber(TextView v, int* decimals = nullptr) {
  size_t i = 0;
  while (i < v.n && IsWhite(v.p[i])) ++i;
  size_t start = i;
  if (i < v.n && (v.p[i] == '-' || v.p[i] == '+')) ++i;
  bool digits = false;
  int fraction = 0;
  while (i < v.n && v.p[i] >= '0' && v.p[i] <= '9') ++i, digits = true;
  if (i < v.n && v.p[i] == '.') {
    ++i;
    while (i < v.n && v.p[i] >= '0' && v.p[i] <= '9') ++i, digits = true, ++fraction;
  }
  if (decimals) *decimals = digits ? fraction : 0;
  if (!digits) return 0;
  double out = 0;
  ParseNumber(std::string_view(reinterpret_cast<const char*>(v.p) + start, i - start), &out);
  return out;
}

// memcpy/memset that accept empty ranges with null pointers.
void Copy(uint8_t* dst, const uint8_t* src, size_t n) {
  if (n) std::memcpy(dst, src, n);
}
void Fill(uint8_t* dst, uint8_t c, size_t n) {
  if (n) std::memset(dst, c, n);
}

int64_t Whole(double d) {
  if (std::isnan(d)) return 0;
  if (d > 1e15) return static_cast<int64_t>(1e15);
  if (d < -1e15) return static_cast<int64_t>(-1e15);
  return static_cast<int64_t>(d);
}

}  // namespace

int Program::CompareText(TextView l, TextView r, bool exact) {
  size_t m = l.n < r.n ? l.n : r.n;
  if (m > 0) {
    int c = std::memcmp(l.p, r.p, m);
    if (c != 0) return c < 0 ? -1 : 1;
  }
  if (l.n == r.n) return 0;
  if (exact) return l.n < r.n ? -1 : 1;
  // Right side used up first: equal. Left side used up first: smaller.
  return r.n < l.n ? 0 : -1;
}

TextView Program::EvalText(int32_t i, const uint8_t* rec) {
  Node& n = nodes[static_cast<size_t>(i)];
  switch (n.op) {
    case Op::kConstText:
      return {reinterpret_cast<const uint8_t*>(n.text.data()), n.text.size()};
    case Op::kFieldMemo: {
      n.memo.clear();
      if (!readMemo || !readMemo(rec + n.offset, &n.memo)) n.memo.clear();
      const size_t len = n.memo.size() < n.maxLength ? n.memo.size() : n.maxLength;
      return {reinterpret_cast<const uint8_t*>(n.memo.data()), len};
    }
    case Op::kFieldText:
      return {rec + n.offset, n.length};
    case Op::kFieldDate: {
      // A date that does not exist (20240230, NULs, blanks) is the empty
      // date, as the key of a date reads it.
      static const uint8_t kEmptyDate[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
      if (JulianDayOfField(rec + n.offset) == 0) return {kEmptyDate, 8};
      return {rec + n.offset, 8};
    }
    case Op::kDtos:
      return EvalText(n.a, rec);
    case Op::kConcat: {
      TextView a = EvalText(n.a, rec);
      TextView b = EvalText(n.b, rec);
      Copy(n.buffer.data(), a.p, a.n);
      Copy(n.buffer.data() + a.n, b.p, b.n);
      return {n.buffer.data(), a.n + b.n};
    }
    case Op::kConcatTrim: {
      // a - b: a without its trailing blanks, then b, then those blanks.
      TextView a = EvalText(n.a, rec);
      TextView b = EvalText(n.b, rec);
      TextView t = TrimRight(a);
      Copy(n.buffer.data(), t.p, t.n);
      Copy(n.buffer.data() + t.n, b.p, b.n);
      Fill(n.buffer.data() + t.n + b.n, ' ', a.n - t.n);
      return {n.buffer.data(), a.n + b.n};
    }
    case Op::kSubstr: {
      TextView s = EvalText(n.a, rec);
      int64_t start = Whole(EvalNumber(n.b, rec));
      const int64_t len = static_cast<int64_t>(s.n);
      if (start > 0) {
        --start;
      } else if (start < 0) {
        start += len;
        if (start < 0) start = 0;
      }
      if (start >= len) return {s.p, 0};
      int64_t count = len - start;
      if (n.c >= 0) {
        int64_t want = Whole(EvalNumber(n.c, rec));
        if (want <= 0) return {s.p, 0};
        if (want < count) count = want;
      }
      return {s.p + start, static_cast<size_t>(count)};
    }
    case Op::kLeft: {
      TextView s = EvalText(n.a, rec);
      int64_t k = Whole(EvalNumber(n.b, rec));
      if (k <= 0) return {s.p, 0};
      return {s.p, static_cast<size_t>(k) < s.n ? static_cast<size_t>(k) : s.n};
    }
    case Op::kRight: {
      TextView s = EvalText(n.a, rec);
      int64_t k = Whole(EvalNumber(n.b, rec));
      if (k <= 0) return {s.p + s.n, 0};
      size_t take = static_cast<size_t>(k) < s.n ? static_cast<size_t>(k) : s.n;
      return {s.p + (s.n - take), take};
    }
    case Op::kUpper:
    case Op::kLower: {
      TextView s = EvalText(n.a, rec);
      Copy(n.buffer.data(), s.p, s.n);
      if (indexRules) {
        // Byte by byte, the second bytes of double-byte characters too.
        const uint8_t from = n.op == Op::kUpper ? 'a' : 'A';
        for (size_t k = 0; k < s.n; ++k) {
          uint8_t& c = n.buffer[k];
          if (c >= from && c <= from + 25) c = static_cast<uint8_t>(n.op == Op::kUpper ? c - 32 : c + 32);
        }
      } else if (n.op == Op::kUpper) {
        cp949::UpperInPlace(n.buffer.data(), s.n);
      } else {
        size_t k = 0;
        while (k < s.n) {
          uint8_t& c = n.buffer[k];
          if (cp949::IsLeadByte(c)) {
            k += 2;
            continue;
          }
          if (c >= 'A' && c <= 'Z') c = static_cast<uint8_t>(c + 32);
          ++k;
        }
      }
      return {n.buffer.data(), s.n};
    }
    case Op::kTrim:
      return TrimRight(EvalText(n.a, rec));
    case Op::kLTrim:
      return TrimLeft(EvalText(n.a, rec));
    case Op::kAllTrim:
      return TrimLeft(TrimRight(EvalText(n.a, rec)));
    case Op::kStr: {
      const double v = EvalNumber(n.a, rec);
      int64_t width, dec;
      if (n.b < 0) {
        // A numeric field's own width and decimals; any other number ten
        // integer places (more when it has more) and its decimals.
        const Node& a = nodes[static_cast<size_t>(n.a)];
        if (a.op == Op::kFieldNumber) {
          width = a.length;
          dec = a.decimals;
        } else {
          dec = Decimals(n.a, rec);
          int64_t places = 10;
          for (double m = std::fabs(v); m >= 1e10 && places < 40; m /= 10) ++places;
          width = places + (dec > 0 ? dec + 1 : 0);
        }
      } else {
        width = Whole(EvalNumber(n.b, rec));
        dec = n.c >= 0 ? Whole(EvalNumber(n.c, rec)) : 0;
        if (width < 1) width = 10;
      }
      if (width > static_cast<int64_t>(n.buffer.size())) width = static_cast<int64_t>(n.buffer.size());
      // Decimals leave room for the point and a digit before it: fewer
      // are shown when the width is too small for them.
      if (dec < 0) dec = 0;
      if (dec > width - 2) dec = width > 2 ? width - 2 : 0;
      char* out = reinterpret_cast<char*>(n.buffer.data());
      if (!FormatNumber(v, static_cast<unsigned>(width), static_cast<unsigned>(dec), out).ok())
        std::memset(out, '*', static_cast<size_t>(width));
      return {n.buffer.data(), static_cast<size_t>(width)};
    }
    default:
      return {nullptr, 0};
  }
}

double Program::EvalNumber(int32_t i, const uint8_t* rec) {
  Node& n = nodes[static_cast<size_t>(i)];
  switch (n.op) {
    case Op::kConstNumber:
      return n.number;
    case Op::kFieldNumber:
      // The number the field's text starts with, blanks and NULs around
      // it passed over ("  1 2" is 1, "12.5-" 12.5), 0 when none.
      return ParseNumericField(rec + n.offset, n.length);
    case Op::kNeg: return -EvalNumber(n.a, rec);
    case Op::kAdd: return EvalNumber(n.a, rec) + EvalNumber(n.b, rec);
    case Op::kSub: return EvalNumber(n.a, rec) - EvalNumber(n.b, rec);
    case Op::kMul: return EvalNumber(n.a, rec) * EvalNumber(n.b, rec);
    case Op::kDiv: {
      double d = EvalNumber(n.b, rec);
      double a = EvalNumber(n.a, rec);
      return d == 0 ? 0 : a / d;
    }
    case Op::kVal: return LeadingNumber(EvalText(n.a, rec));
    case Op::kLen: return static_cast<double>(EvalText(n.a, rec).n);
    default: return 0;
  }
}

int Program::Decimals(int32_t i, const uint8_t* rec) {
  const Node& n = nodes[static_cast<size_t>(i)];
  switch (n.op) {
    case Op::kConstNumber:
    case Op::kFieldNumber:
      return n.decimals;
    case Op::kNeg:
      return Decimals(n.a, rec);
    case Op::kAdd:
    case Op::kSub:
      return std::max(Decimals(n.a, rec), Decimals(n.b, rec));
    case Op::kMul:
      return std::min(Decimals(n.a, rec) + Decimals(n.b, rec), 30);
    case Op::kDiv:
      return 2;
    case Op::kVal: {
      int d = 0;
      LeadingNumber(EvalText(n.a, rec), &d);
      return std::min(d, 30);
    }
    default:
      return 0;
  }
}

bool Program::EvalLogical(int32_t i, const uint8_t* rec) {
  Node& n = nodes[static_cast<size_t>(i)];
  switch (n.op) {
    case Op::kConstLogical:
      return n.logical;
    case Op::kFieldLogical: {
      uint8_t c = rec[n.offset];
      return c == 'T' || c == 't' || c == 'Y' || c == 'y';
    }
    case Op::kDeleted:
      return rec[0] == '*';
    case Op::kNot:
      return !EvalLogical(n.a, rec);
    case Op::kAnd:
      return EvalLogical(n.a, rec) && EvalLogical(n.b, rec);
    case Op::kOr:
      return EvalLogical(n.a, rec) || EvalLogical(n.b, rec);
    case Op::kContains: {
      TextView needle = EvalText(n.a, rec);
      TextView hay = EvalText(n.b, rec);
      if (indexRules) {
        if (needle.n == 0 || needle.n > hay.n) return false;
        for (size_t k = 0; k + needle.n <= hay.n; ++k)
          if (std::memcmp(hay.p + k, needle.p, needle.n) == 0) return true;
        return false;
      }
      return cp949::Find(hay.p, hay.n, needle.p, needle.n) != cp949::npos;
    }
    case Op::kCompareText:
    case Op::kCompareNumber:
    case Op::kCompareLogical: {
      int c;
      if (n.op == Op::kCompareText) {
        TextView l = EvalText(n.a, rec);
        TextView r = EvalText(n.b, rec);
        c = CompareText(l, r, n.cmp == Cmp::kExactEq);
      } else if (n.op == Op::kCompareNumber) {
        double l = EvalNumber(n.a, rec), r = EvalNumber(n.b, rec);
        c = l < r ? -1 : (l > r ? 1 : 0);
      } else {
        bool l = EvalLogical(n.a, rec), r = EvalLogical(n.b, rec);
        c = l == r ? 0 : (l ? 1 : -1);
      }
      switch (n.cmp) {
        case Cmp::kEq:
        case Cmp::kExactEq: return c == 0;
        case Cmp::kNe: return c != 0;
        case Cmp::kLt: return c < 0;
        case Cmp::kLe: return c <= 0;
        case Cmp::kGt: return c > 0;
        case Cmp::kGe: return c >= 0;
      }
      return false;
    }
    default:
      return false;
  }
}

}  // namespace dbf::expr
