/*
 * Evaluates a parsed expression against the bytes of one record. Each node asks its children
 * through EvalText, EvalNumber or EvalLogical, and the parser has already made sure that their
 * types fit. Texts travel as pointer and length into the record, a constant, a memo or a buffer of
 * the node that made them. STR() without a width goes through EvalShaped, which carries places and
 * decimals beside the value. Evaluating writes to those buffers and to readLongNumber, so one
 * Program must not run in two threads at once.
 */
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

// Moves the view and leaves the bytes alone. TrimRight() knows blanks only, so ALLTRIM() drops a
// leading TAB but keeps a trailing one.
TextView TrimLeft(TextView v) {
  while (v.n > 0 && IsWhite(v.p[0])) {
    ++v.p;
    --v.n;
  }
  return v;
}

// memcpy/memset that accept empty ranges with null pointers.
void Copy(uint8_t* dst, const uint8_t* src, size_t n) {
  if (n) std::memcpy(dst, src, n);
}
void Fill(uint8_t* dst, uint8_t c, size_t n) {
  if (n) std::memset(dst, c, n);
}

// x + - * / y; x / 0 is 0.
double Arithmetic(Op op, double x, double y) {
  switch (op) {
    case Op::kAdd: return x + y;
    case Op::kSub: return x - y;
    case Op::kMul: return x * y;
    default: return y == 0 ? 0 : x / y;
  }
}

// Decimals beyond the widest STR() text change nothing it shows.
constexpr int64_t kMaxDecimals = 4096;
// The most integer places STR() without a width lays a number out in.
constexpr int64_t kMaxPlaces = 90;

// Cuts the fraction toward zero, 2.9 to 2 and -2.9 to -2. The limits come before the cast because
// casting a double outside int64_t is undefined, and they leave room to add a text length.
int64_t Whole(double d) {
  if (std::isnan(d)) return 0;
  if (d > 1e15) return static_cast<int64_t>(1e15);
  if (d < -1e15) return static_cast<int64_t>(-1e15);
  return static_cast<int64_t>(d);
}

}  // namespace

// Sets the flag but does not clear it; Expression does that before an evaluation. It is set with
// either reading, so a caller can learn that the choice of engine may matter.
double Program::ReadNumber(const uint8_t* p, size_t n) {
  int digits = 0;
  const double v = ParseNumericField(p, n, &digits);
  if (digits <= 15) return v;
  readLongNumber = true;
  return otherEngine ? ParseNumericFieldAsOtherEngine(p, n) : v;
}

// Compares unsigned byte values. The order of the operands counts: "ABC" = "AB" is true, "AB" =
// "ABC" is not, and any text equals an empty right side. With exact the shorter text is the
// smaller one.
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
      // A reader that fails may have left part of a text behind, hence the second clear.
      if (!readMemo || !readMemo(rec + n.offset, &n.memo)) n.memo.clear();
      const size_t len = n.memo.size() < n.maxLength ? n.memo.size() : n.maxLength;
      return {reinterpret_cast<const uint8_t*>(n.memo.data()), len};
    }
    case Op::kFieldText:
      return {rec + n.offset, n.length};
    case Op::kFieldDate: {
      // The digits of the date its bytes make, eight blanks for the empty
      // date (20240230, NULs, blanks).
      int year, month, day;
      if (!DateOfField(rec + n.offset, &year, &month, &day)) {
        Fill(n.buffer.data(), ' ', 8);
      } else {
        uint8_t* d = n.buffer.data();
        d[0] = static_cast<uint8_t>('0' + year / 1000);
        d[1] = static_cast<uint8_t>('0' + year / 100 % 10);
        d[2] = static_cast<uint8_t>('0' + year / 10 % 10);
        d[3] = static_cast<uint8_t>('0' + year % 10);
        d[4] = static_cast<uint8_t>('0' + month / 10);
        d[5] = static_cast<uint8_t>('0' + month % 10);
        d[6] = static_cast<uint8_t>('0' + day / 10);
        d[7] = static_cast<uint8_t>('0' + day % 10);
      }
      return {n.buffer.data(), 8};
    }
    case Op::kDtos:
      // A date field already arrives as year, month and day digits, so there is nothing to
      // convert.
      return EvalText(n.a, rec);
    case Op::kConcat: {
      // Both views stay valid together, since the operands are different nodes with buffers of
      // their own, apart from the one written here.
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
      // "AB  " - "C" becomes "ABC  ": two bytes, then one, then the two blanks cut from the left.
      Fill(n.buffer.data() + t.n + b.n, ' ', a.n - t.n);
      return {n.buffer.data(), a.n + b.n};
    }
    case Op::kSubstr: {
      TextView s = EvalText(n.a, rec);
      // Positions count from 1, and 0 acts like 1. A negative start counts from the end: -2 in
      // "ABCDE" becomes index 3 and gives "DE", while -9 is held at the first byte.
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
      // Zero or less gives an empty text, and more than there is gives all of it. The test comes
      // before the cast, as a negative number would turn into a huge size_t.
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
      // Letters are changed in a copy, because the argument may be a view of the record or of a
      // constant.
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
          // The second byte of a double-byte character can have the value of a capital letter, so
          // both are passed over. A lead byte at the very end just ends the loop.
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
      double v;
      int64_t width, dec;
      if (n.b < 0) {
        // At most 90 places.
        const Shaped a = EvalShaped(n.a, rec);
        v = a.value;
        dec = a.decimals;
        width = std::min<int64_t>(a.places, kMaxPlaces) + (dec > 0 ? dec + 1 : 0);
      } else {
        // With a width given, the number's own decimals do not count: STR(1.25,5) has none unless
        // a third argument asks for them.
        v = EvalNumber(n.a, rec);
        width = Whole(EvalNumber(n.b, rec));
        dec = n.c >= 0 ? Whole(EvalNumber(n.c, rec)) : 0;
        if (width < 1) width = 10;
        if (dec < 0) dec = 0;
      }
      const size_t len = StrText(v, width, dec, reinterpret_cast<char*>(n.buffer.data()), n.buffer.size());
      return {n.buffer.data(), len};
    }
    default:
      return {nullptr, 0};
  }
}

double Program::EvalNumber(int32_t i, const uint8_t* rec) {
  Node& n = nodes[static_cast<size_t>(i)];
  switch (n.op) {
    case Op::kConstNumber:
      if (!n.longNumber) return n.number;
      readLongNumber = true;
      return otherEngine ? n.otherNumber : n.number;
    case Op::kFieldNumber:
      // The number the field's text starts with once white space is
      // passed over ("  1 2" is 1, "12.5-" 12.5), 0 when none.
      return ReadNumber(rec + n.offset, n.length);
    case Op::kNeg: return -EvalNumber(n.a, rec);
    case Op::kAdd:
    case Op::kSub:
    case Op::kMul:
    case Op::kDiv: {
      const double x = EvalNumber(n.a, rec);
      return Arithmetic(n.op, x, EvalNumber(n.b, rec));
    }
    case Op::kVal: {
      const TextView t = EvalText(n.a, rec);
      return ReadNumber(t.p, t.n);
    }
    // Counts bytes, so a double-byte character is 2 and a text field gives its full width,
    // trailing blanks included.
    case Op::kLen: return static_cast<double>(EvalText(n.a, rec).n);
    default: return 0;
  }
}

// Used for STR() without a width. The parser gives places to constants and number fields; a
// computed number is meant to arrive at the last step without them.
Program::Shaped Program::EvalShaped(int32_t i, const uint8_t* rec) {
  const Node& n = nodes[static_cast<size_t>(i)];
  Shaped s{0, n.places, 0};
  switch (n.op) {
    case Op::kConstNumber:
    case Op::kFieldNumber:
      s.value = EvalNumber(i, rec);
      s.decimals = n.decimals;
      break;
    case Op::kVal: {
      // Decimals: the bytes after the text's first point. Places: the
      // bytes before it; more than 10 of them, or an empty text, as a
      // computed number; with no decimals the whole text (a point at its
      // end too); none before the point 1, a lone '-' there 2 (unless the
      // value is 0).
      const TextView t = EvalText(n.a, rec);
      s.value = ReadNumber(t.p, t.n);
      // Examples: "12.50" has 2 places and 2 decimals, ".5" has 1 and 1, "-.5" has 2 and 1, and
      // "12." has 3 and none. An empty text skips memchr, as its pointer may be null.
      const void* dot = t.n ? std::memchr(t.p, '.', t.n) : nullptr;
      const int64_t before = static_cast<int64_t>(dot ? static_cast<const uint8_t*>(dot) - t.p : t.n);
      s.decimals = dot ? static_cast<int64_t>(t.n) - before - 1 : 0;
      if (before > 10)
        s.places = 0;
      else if (s.decimals == 0)
        s.places = static_cast<int64_t>(t.n);
      else if (before == 0)
        s.places = 1;
      else if (before == 1 && t.p[0] == '-' && s.value != 0)
        s.places = 2;
      else
        s.places = before;
      break;
    }
    case Op::kNeg: {
      const Shaped a = EvalShaped(n.a, rec);
      s.value = -a.value;
      s.decimals = a.decimals;
      break;
    }
    case Op::kAdd:
    case Op::kSub:
    case Op::kMul:
    case Op::kDiv: {
      const Shaped a = EvalShaped(n.a, rec);
      const Shaped b = EvalShaped(n.b, rec);
      // 1.25 * 2.5 gets 2 + 1 = 3 decimals, 1.25 + 2.5 the larger count of 2, and a quotient 2.
      s.value = Arithmetic(n.op, a.value, b.value);
      // x / 0 is 0 without decimals.
      s.decimals = n.op == Op::kMul ? a.decimals + b.decimals
                   : n.op == Op::kDiv ? (b.value == 0 ? 0 : 2)
                                      : std::max(a.decimals, b.decimals);
      break;
    }
    default:  // LEN()
      s.value = EvalNumber(i, rec);
      break;
  }
  if (s.decimals > kMaxDecimals) s.decimals = kMaxDecimals;
  // A number with no places of its own: 10, 20 above 9999999999 or below
  // -999999999.
  if (s.places <= 0) s.places = s.value > 9999999999.0 || s.value < -999999999.0 ? 20 : 10;
  return s;
}

bool Program::EvalLogical(int32_t i, const uint8_t* rec) {
  Node& n = nodes[static_cast<size_t>(i)];
  switch (n.op) {
    case Op::kConstLogical:
      return n.logical;
    case Op::kFieldLogical: {
      // Every other byte, a blank or '?' included, counts as false.
      uint8_t c = rec[n.offset];
      return c == 'T' || c == 't' || c == 'Y' || c == 'y';
    }
    case Op::kDeleted:
      return rec[0] == '*';
    case Op::kNot:
      return !EvalLogical(n.a, rec);
    case Op::kAnd:
      // The right side is skipped when the left one decides, so a long number there does not set
      // readLongNumber.
      return EvalLogical(n.a, rec) && EvalLogical(n.b, rec);
    case Op::kOr:
      return EvalLogical(n.a, rec) || EvalLogical(n.b, rec);
    case Op::kContains: {
      TextView needle = EvalText(n.a, rec);
      TextView hay = EvalText(n.b, rec);
      if (indexRules) {
        // Under index rules an empty text is contained in nothing. The search goes byte by byte,
        // so a match may begin in the middle of a double-byte character.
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
        // Only == compares exactly. '<>' is the opposite of '=', so "ABC" <> "AB" is false.
        c = CompareText(l, r, n.cmp == Cmp::kExactEq);
      } else if (n.op == Op::kCompareNumber) {
        double l = EvalNumber(n.a, rec), r = EvalNumber(n.b, rec);
        // Plain comparison of doubles without tolerance: 0.1 + 0.2 = 0.3 is false.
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
