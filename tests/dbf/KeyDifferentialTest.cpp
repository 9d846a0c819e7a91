// Random differential tests of index keys and FOR conditions against the
// plain evaluator of KeyRulesModel.h, which follows the rules written in
// dbf/Expression.h (the rules of the other dBASE programs of a shop):
//  - random tables, odd field bytes included, and random expressions: the
//    key builder, the query path and the table's query give every record
//    what the rules give;
//  - random FOR / UNIQUE / DESCENDING tags kept through random appends,
//    updates, deletes and recalls hold what a fresh build and the rules
//    give, and the system check finds them sound;
//  - tags another program made by the rules: the system check finds them
//    sound.
// Seeds are fixed, so a failure repeats; the trace names seed and
// expression. ORVANE_KEY_DIFF_SEED and ORVANE_KEY_DIFF_TABLES choose other
// seeds and more tables for a longer run by hand.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>

#include "DbfutilRunner.h"
#include "KeyRulesModel.h"
#include "dbf/Expression.h"
#include "dbf/index/KeyBuilder.h"
#include "index_test_util.h"

namespace {

using dbf::Expression;
using dbf::KeyBuilder;
using dbf::NsxIndexSet;
using dbf::Status;
using dbf::Table;
using dbftest::TempDir;
using keymodel::Expr;
using Kind = keymodel::Value::Kind;

// Borrows the string's buffer, so the pointer is good only while that string lives unchanged.
const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// An unset or empty variable gives the fallback. Text that does not start with a number gives 0,
// because strtoul() reports no digits that way.
uint32_t EnvNumber(const char* name, uint32_t fallback) {
  const char* v = std::getenv(name);
  return v && *v ? static_cast<uint32_t>(std::strtoul(v, nullptr, 10)) : fallback;
}

// Tables of each test: the first seed and how many (scaled for the slower tests).
uint32_t FirstSeed() { return EnvNumber("ORVANE_KEY_DIFF_SEED", 7400); }
uint32_t Tables(uint32_t inCi) {
  const uint32_t asked = EnvNumber("ORVANE_KEY_DIFF_TABLES", 0);
  // A longer run is asked for in tables of the main test, and the slower tests take their share of
  // it: 300 asked gives 300 where CI runs 30, 100 where it runs 10 and 30 where it runs 3. Small
  // requests would round down to nothing (5 * 3 / 30 is 0), so one table is the least.
  return asked ? std::max<uint32_t>(1, asked * inCi / 30) : inCi;
}

// One seed drives a whole table: its field widths, record bytes, expressions and writes are all
// drawn from a single sequence. Adding, removing or reordering a draw therefore changes everything
// that follows it for every seed, and a seed noted from an earlier failure no longer leads to the
// same case.
class Random {
 public:
  explicit Random(uint32_t seed) : g_(seed) {}
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g_); }
  bool Chance(int percent) { return Int(1, 100) <= percent; }
  template <typename T>
  const T& Pick(const std::vector<T>& v) {
    // The vector must not be empty, or the range would be 0 to -1. The result refers into the
    // vector; callers passing a temporary list must copy or use the element within the same
    // statement.
    return v[static_cast<size_t>(Int(0, static_cast<int>(v.size()) - 1))];
  }
  std::string Digits(int n) {
    std::string s;
    // The first of several digits is 1 to 9, so n is also the count of significant digits. A lone
    // digit may be 0, and n = 0 gives an empty text.
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + Int(i == 0 && n > 1 ? 1 : 0, 9));
    return s;
  }

 private:
  std::mt19937 g_;
};

// ---- Random field bytes -------------------------------------------------------------------

// Text of ASCII letters, digits, blanks and Hangul syllables of KS X 1001
// (both bytes 0xA1 or more), sometimes led by white space or ending in NULs.
std::string RandomText(Random& r, size_t width) {
  std::string s;
  // The two-byte leads are longer than a field of width 1, so the text has to be cut to the width
  // after the loop. The loop itself never passes n, because a syllable is added only where both
  // its bytes fit and a point takes its place otherwise.
  if (r.Chance(15)) s += r.Pick(std::vector<std::string>{"\t", "\r\n", " ", "\n "});
  const size_t n = static_cast<size_t>(r.Int(0, static_cast<int>(width)));
  while (s.size() < n) {
    const int k = r.Int(0, 9);
    if (k < 4) {
      s += static_cast<char>(r.Chance(50) ? 'a' + r.Int(0, 5) : 'A' + r.Int(0, 5));
    } else if (k < 6) {
      s += static_cast<char>('0' + r.Int(0, 9));
    } else if (k < 7) {
      s += ' ';
    } else if (s.size() + 2 <= n) {
      s += static_cast<char>(0xB0 + r.Int(0, 3));
      s += static_cast<char>(0xA1 + r.Int(0, 3));
    } else {
      s += '.';
    }
  }
  if (s.size() > width) s.resize(width);  // may cut a syllable: FitText mends it
  // The blanks added next follow the NUL, so it mostly ends up inside the field, as in "ab", NUL,
  // blanks. It is the last byte only when the text was one byte short of the width.
  if (r.Chance(10) && s.size() < width) s += std::string(1, '\0');
  s.resize(width, ' ');
  return s;
}

// A whole character string never ends in half a syllable: cut back to a
// character boundary after resizing.
std::string FitText(std::string s, size_t width) {
  // Walks whole characters, where a byte of 0x81 or more leads a pair, until the width is reached.
  // With width 4 and the bytes a, b, c, B0 the position goes 1, 2, 3, 5. That is past the width,
  // so the last pair is dropped and the result is "abc" and a blank. Callers pass texts already
  // padded to the width. In a shorter text ending in a lead byte, the position would run past the
  // end and the first resize would add a NUL.
  size_t i = 0;
  while (i < s.size() && i < width) i += static_cast<uint8_t>(s[i]) >= 0x81 ? 2 : 1;
  if (i > width) i -= 2;
  s.resize(i);
  s.resize(width, ' ');
  return s;
}

// A decimal number as text: up to 16 whole digits, `decimals` after a point.
std::string RandomDecimal(Random& r, int wholeRoom, int decimals, bool sign) {
  // A room of zero or less still gives the digit "0", so the text can be wider than the room asked
  // for. An N(4,2) field has room 0 and may get "-0.25", five bytes, which RightAligned() then
  // cuts to "0.25".
  const int whole = r.Int(0, std::min(16, std::max(0, wholeRoom)));
  std::string s = (sign && r.Chance(30) ? "-" : "") + (whole ? r.Digits(whole) : "0");
  if (decimals > 0) s += "." + r.Digits(decimals);
  return s;
}

// Numbers as texts for a character field (VAL()), odd ones too.
std::string RandomNumberText(Random& r, size_t width) {
  // Of ten draws, four give a decimal number after up to two blanks, four an odd text from the
  // list and two any text at all.
  std::string s;
  const int k = r.Int(0, 9);
  if (k < 4) {
    s = std::string(static_cast<size_t>(r.Int(0, 2)), ' ') + RandomDecimal(r, static_cast<int>(width) - 4, r.Int(0, 3), true);
  } else if (k < 8) {
    s = r.Pick(std::vector<std::string>{"12.5", "7", "\t7", "-3.", ".25", "1e5", " 1.5 kg", "1.2.3", "\r\n42",
                                        std::string(1, '\0') + "42", "+-5", "-.5", "0012", "  ", "x.5"});
  } else {
    s = RandomText(r, width);
  }
  // These texts start at the left and lose their right end when too long, the opposite of numeric
  // fields: "  -0.125" in four bytes becomes "  -0". Padding comes first so that FitText() gets a
  // text of exactly the field's width.
  s.resize(width, ' ');
  return FitText(s, width);
}

std::string RightAligned(const std::string& s, size_t width) {
  // A text that is too long keeps its right end, so CR LF "42" in three bytes becomes LF "42".
  if (s.size() >= width) return s.substr(s.size() - width);
  return std::string(width - s.size(), ' ') + s;
}

std::string RandomNumber(Random& r, const dbf::FieldDesc& f) {
  const int w = f.length, d = f.decimals;
  const int wholeRoom = (d > 0 ? w - d - 1 : w) - 1;  // one place for a sign
  const std::string plain = RandomDecimal(r, wholeRoom, d, true);
  const int k = r.Int(0, 19);
  // The plain number is also taken whenever fewer than two bytes are left beside it, since the
  // white space variants below add up to two. An N(3,0) field therefore gets the other forms only
  // when its plain number is a single byte.
  if (k < 11 || static_cast<int>(plain.size()) + 2 > w) return RightAligned(plain, static_cast<size_t>(w));
  if (k < 14) {
    // White space right before the digits: TAB, CR, LF, NUL.
    const std::string lead = r.Pick(std::vector<std::string>{"\t", "\r", "\n", "\r\n", std::string(1, '\0')});
    return RightAligned(lead + plain, static_cast<size_t>(w));
  }
  // The NUL lands in the last byte of the field, right after the digits: "42" in five bytes
  // becomes two blanks, "42" and the NUL.
  if (k < 15) {
    std::string s = plain + std::string(1, '\0');
    return RightAligned(s, static_cast<size_t>(w));
  }
  if (k < 16) return std::string(static_cast<size_t>(w), ' ');
  std::vector<std::string> odd = {"1 2", "12.5-", std::string(static_cast<size_t>(w), '*'),
                                  std::string(static_cast<size_t>(w), '\0'), "+3", "-", ".5", " -0", "7x", "--5",
                                  "+-5", "1.2.3", "-.5", std::string(2, '\0') + "8"};
  std::string o = r.Pick(odd);
  // Cut at the right end here, so the start of the odd form survives in a narrow field: "12.5-" in
  // three bytes is "12.", where RightAligned() alone would have kept ".5-".
  o.resize(std::min<size_t>(o.size(), static_cast<size_t>(w)));
  return RightAligned(o, static_cast<size_t>(w));
}

std::string RandomDate(Random& r) {
  char buf[9];
  // Days stop at 28, so every date printed here exists in every month and year. One in ten has a
  // year below 1000, padded with zeros to keep the eight digits; the buffer holds those and the
  // closing NUL.
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", r.Chance(10) ? r.Int(0, 999) : r.Int(1990, 2030), r.Int(1, 12),
                r.Int(1, 28));
  std::string d = buf;
  // Two in five stay plain, three in ten come from the list of odd dates, and the rest have one
  // byte replaced. The new byte may equal the old one or still leave a date, so nothing may assume
  // that such a value is invalid.
  const int k = r.Int(0, 19);
  if (k < 8) return d;
  if (k < 14)
    return r.Pick(std::vector<std::string>{"        ", "20240230", std::string(8, '\0'), "00000101", "2024013 ",
                                           "1999123 ", "2000022 ", "2024 1 5", "abcdefgh", "00000000", "20231301",
                                           "00000229", "0100022 "});
  // One byte of a date replaced.
  d[static_cast<size_t>(r.Int(0, 7))] =
      r.Pick(std::vector<char>{' ', '\0', ':', '/', '#', '9', '0', static_cast<char>(0xB0)});
  return d;
}

std::string RandomLogical(Random& r) { return std::string(1, "TFYNtf? "[r.Int(0, 7)]); }

// Must return exactly f.length bytes for every type, because RandomRecord() joins the fields
// without looking at their offsets. The C field named C3 is set apart to hold numbers as texts for
// VAL().
std::string RandomField(Random& r, const dbf::FieldDesc& f) {
  switch (f.type) {
    case 'N': return RandomNumber(r, f);
    case 'D': return RandomDate(r);
    case 'L': return RandomLogical(r);
    default:
      return f.name == "C3" ? RandomNumberText(r, f.length) : FitText(RandomText(r, f.length), f.length);
  }
}

// C1, C2 (texts), C3 (numbers as texts), N1, N2 (numbers), D1 (date), L1
// (logical), of random widths.
std::vector<dbf::FieldDesc> RandomFields(Random& r) {
  const uint16_t n1 = static_cast<uint16_t>(r.Int(3, 20)), n2 = static_cast<uint16_t>(r.Int(4, 20));
  // The order is relied on: the STR() test takes C3, N1 and N2 from positions 2, 3 and 4 of the
  // layout. N2 has at most its width less two decimals, which leaves room for one digit and the
  // point; at width 4 that is "0.25".
  return {{"C1", 'C', static_cast<uint16_t>(r.Int(1, 12)), 0, 0},
          {"C2", 'C', static_cast<uint16_t>(r.Int(2, 20)), 0, 0},
          {"C3", 'C', static_cast<uint16_t>(r.Int(4, 20)), 0, 0},
          {"N1", 'N', n1, 0, 0},
          {"N2", 'N', n2, static_cast<uint8_t>(r.Int(0, std::min(6, n2 - 2))), 0},
          {"D1", 'D', 8, 0, 0},
          {"L1", 'L', 1, 0, 0}};
}

dbf::RecordLayout LayoutOf(const std::vector<dbf::FieldDesc>& fields) {
  dbf::RecordLayout l;
  // Offset 0 is the deletion flag, so the first field starts at 1 and the record length counts the
  // flag too. With a C1 of 5 bytes, C2 starts at offset 6.
  uint32_t off = 1;
  for (dbf::FieldDesc f : fields) {
    f.offset = off;
    off += f.length;
    l.fields.push_back(f);
  }
  l.recordLength = off;
  return l;
}

std::string RandomRecord(Random& r, const dbf::RecordLayout& l) {
  // The flag byte comes first, '*' for a deleted record and a blank for a live one, so that
  // DELETED() gives both values within a table.
  std::string rec(1, r.Chance(15) ? '*' : ' ');
  for (const dbf::FieldDesc& f : l.fields) rec += RandomField(r, f);
  return rec;
}

// ---- Random expressions, with the rules' value of each -------------------------------------

// Expressions of every function and operator. `safe` texts never hold half
// a double-byte character: only they go into UPPER(), LOWER() and "$",
// where queries knowingly differ from keys on such bytes (see
// dbf/Expression.h), and "$" only looks for non-empty ASCII texts.
class ExpressionMaker {
 public:
  // Keeps a reference to the caller's generator, which must outlive the maker. Expressions and the
  // draws made around them share the same sequence.
  ExpressionMaker(Random& r, const dbf::RecordLayout& layout) : r_(r) {
    for (const dbf::FieldDesc& f : layout.fields)
      fields_.push_back({f.name, f.type, f.length, f.decimals, static_cast<int>(f.offset)});
  }

  Expr Text(int depth, bool safe = false) {
    // At depth 0 only the first three cases, which nest nothing, can be drawn, and that ends the
    // recursion. Safe texts stop at case 9 because SUBSTR, LEFT and RIGHT cut by bytes and may
    // leave half a syllable. New cases must keep this order: leaves first, cutting functions last.
    const int k = r_.Int(0, depth <= 0 ? 2 : (safe ? 9 : 12));
    switch (k) {
      case 0: {
        const keymodel::FieldSpec& f = Field(r_.Pick(std::vector<std::string>{"C1", "C2", "C3", "C3"}));
        if (r_.Chance(10)) return keymodel::Field(f, true);
        if (r_.Chance(10)) {
          keymodel::FieldSpec lower = f;
          // Adding 32 turns an ASCII capital into its small letter, so C1 is also written c1 and
          // names have to be found in either case.
          lower.name[0] = static_cast<char>(lower.name[0] + 32);
          return keymodel::Field(lower);
        }
        return keymodel::Field(f);
      }
      case 1: return keymodel::TextLiteral(r_.Pick(std::vector<std::string>{
                  "a", "AB", "", " x", "\xB0\xA1", "1.5", "\t7", "12.5", "7", "12.5                ", " 1.5   ",
                  ".5", "-3.", "1234567890123"}));
      // The bare date stands where a text is expected, so dates are also joined, trimmed and
      // compared as their eight bytes. When Key() takes its text from here at the top level, this
      // gives a date key too.
      case 2: return r_.Chance(70) ? keymodel::Dtos(keymodel::Field(Field("D1"))) : keymodel::Field(Field("D1"));
      case 3: return keymodel::TextFunction(r_.Pick(std::vector<std::string>{"TRIM", "RTRIM", "LTRIM", "ALLTRIM",
                                                                               "ALLT", "LTRI"}),
                                            Text(depth - 1, safe));
      // The parentheses tie the written text to the tree. The model computes the operands as they
      // were nested here, while the compiler under test only sees the text and applies its own
      // precedence.
      case 4: return keymodel::Paren(keymodel::Binary('+', Text(depth - 1, safe), Text(depth - 1, safe)));
      case 5: return keymodel::Paren(keymodel::Binary('-', Text(depth - 1, safe), Text(depth - 1, safe)));
      case 6: return keymodel::TextFunction(r_.Pick(std::vector<std::string>{"UPPER", "LOWER", "UPPE"}),
                                            Text(depth - 1, true));
      case 7: return keymodel::StrOf(StrNumber(depth - 1), nullptr, nullptr);
      case 8: {
        const Expr w = SmallNumber(1, 22);
        return keymodel::StrOf(StrNumber(depth - 1), &w, nullptr);
      }
      case 9: {
        // Width and decimals are drawn independently, so combinations without room for the point
        // and a digit occur as well, such as width 2 with 1 decimal, which the rules answer with
        // stars.
        const Expr w = SmallNumber(1, 22), d = SmallNumber(0, 6);
        return keymodel::StrOf(StrNumber(depth - 1), &w, &d);
      }
      case 10: {
        // From -3 to 14 the start and the count take in negative numbers, zero and positions past
        // the end of the shorter texts.
        const Expr start = SmallNumber(-3, 14);
        if (r_.Chance(40)) return keymodel::Substr(Text(depth - 1), start, nullptr);
        const Expr count = SmallNumber(-3, 14);
        return keymodel::Substr(Text(depth - 1), start, &count);
      }
      case 11: return keymodel::LeftRight(r_.Chance(50), Text(depth - 1), SmallNumber(-3, 14));
      default: return keymodel::Dtos(keymodel::Field(Field("D1")));
    }
  }

  Expr Number(int depth) {
    // Depth 0 allows only a field or a literal, which ends the recursion here as in Text().
    const int k = r_.Int(0, depth <= 0 ? 1 : 8);
    switch (k) {
      case 0: {
        const keymodel::FieldSpec& f = Field(r_.Chance(50) ? "N1" : "N2");
        if (r_.Chance(10)) {
          keymodel::FieldSpec lower = f;
          lower.name[0] = 'n';
          return keymodel::Field(lower);
        }
        return keymodel::Field(f);
      }
      case 1: return Literal();
      case 2: return keymodel::Val(Text(depth - 1));
      case 3: return keymodel::Len(Text(depth - 1));
      case 4: return keymodel::Paren(keymodel::Binary('+', Number(depth - 1), Number(depth - 1)));
      case 5: return keymodel::Paren(keymodel::Binary('-', Number(depth - 1), Number(depth - 1)));
      case 6: return keymodel::Paren(keymodel::Binary('*', Number(depth - 1), Number(depth - 1)));
      // The divisor may well be zero, from a blank field or a literal 0. No guard is needed, since
      // the rules define that quotient as 0.
      case 7: return keymodel::Paren(keymodel::Binary('/', Number(depth - 1), Number(depth - 1)));
      default: return keymodel::Negate(Number(depth - 1));
    }
  }

  Expr Logical(int depth) {
    // Depth 0 leaves the logical field and DELETED(), so a condition always ends in something
    // computable without further nesting.
    const int k = r_.Int(0, depth <= 0 ? 1 : 7);
    static const std::vector<std::string> ops = {"=", "==", "<>", "#", "!=", "<", "<=", ">", ">="};
    switch (k) {
      case 0: return keymodel::Field(Field("L1"));
      case 1: return r_.Chance(50) ? keymodel::Deleted() : keymodel::Not(keymodel::Deleted(true), true);
      case 2: return keymodel::Compare(r_.Pick(ops), Text(depth - 1), Text(depth - 1));
      case 3: return keymodel::Compare(r_.Pick(ops), Number(depth - 1), Number(depth - 1));
      case 4: return keymodel::AndOr(r_.Chance(50), Logical(depth - 1), Logical(depth - 1));
      case 5: return keymodel::Not(Logical(depth - 1));
      case 6: return keymodel::Contains(keymodel::TextLiteral(r_.Pick(std::vector<std::string>{"a", "1", "B", " ", "a1", "5"})),
                                        Text(depth - 1, true));
      default:
        // The inner condition is put in parentheses because a comparison binds tighter than .AND.
        // and .OR.; without them the literal would be compared with only the last part of it.
        return keymodel::Compare(r_.Chance(80) ? "=" : "<>", keymodel::Paren(Logical(depth - 1)),
                                 keymodel::LogicalLiteral(r_.Chance(50)));
    }
  }

  // A key: a text, a number, a lone date or a logical value.
  Expr Key(int depth) {
    // Half of the keys are texts, three in ten numbers, one in ten a lone date and one in ten a
    // logical value.
    const int k = r_.Int(0, 9);
    if (k < 5) return Text(depth);
    if (k < 8) return Number(depth);
    if (k < 9) return r_.Chance(50) ? keymodel::Field(Field("D1")) : keymodel::Paren(keymodel::Field(Field("D1")));
    return Logical(depth);
  }

 private:
  const keymodel::FieldSpec& Field(const std::string& name) {
    for (const keymodel::FieldSpec& f : fields_)
      if (f.name == name) return f;
    // Reached only if the maker names a field that RandomFields() does not make. Stopping here
    // keeps the function from returning a reference to nothing.
    std::abort();
  }
  Expr SmallNumber(int lo, int hi) { return keymodel::NumberLiteral(std::to_string(r_.Int(lo, hi))); }
  // Literals of every magnitude up to 10^16, with up to four decimals.
  Expr Literal() {
    // The list holds the two neighbours at which a literal's own width changes: STR(999999999) is
    // 10 wide and STR(1000000000) is 11. Random digits would hardly ever meet that edge.
    if (r_.Chance(40))
      return keymodel::NumberLiteral(r_.Pick(std::vector<std::string>{"0", "1", "2.5", "0.125", "1000", "3.75",
                                                                      "12", "0.1", "0.2", "1000000000", "999999999"}));
    // Up to 16 whole digits and 4 decimals go past the 15 significant digits that STR() keeps, so
    // its rounding is exercised too.
    std::string s = r_.Digits(r_.Int(1, 16));
    if (r_.Chance(40)) s += "." + r_.Digits(r_.Int(1, 4));
    return keymodel::NumberLiteral(s);
  }
  // What STR() lays out: often a field, a literal or VAL() alone, whose
  // places are their own.
  Expr StrNumber(int depth) {
    const int k = r_.Int(0, 3);
    if (k == 0) return keymodel::Field(Field(r_.Chance(50) ? "N1" : "N2"));
    if (k == 1) return Literal();
    // The depth is passed on unchanged; the callers in Text() have already lowered it, so the
    // recursion still ends.
    if (k == 2) return keymodel::Val(Text(depth));
    return Number(depth);
  }

  Random& r_;
  std::vector<keymodel::FieldSpec> fields_;
};

// The value an expression gives a record as a key holds it.
std::string ValueAsKey(Expression& e, const uint8_t* record, size_t length) {
  // Dates are handled before the type is looked at: their value comes from Text() as eight date
  // bytes, while the key holds the number of the day. In the default case below they would be kept
  // as text.
  if (e.IsDate()) {
    const std::string_view d = e.Text(record);
    return keymodel::NumberKeyBytes(
        static_cast<double>(dbf::nsx::JulianDayOfField(reinterpret_cast<const uint8_t*>(d.data()))));
  }
  switch (e.type()) {
    case Expression::Type::kNumber: return keymodel::NumberKeyBytes(e.Number(record));
    case Expression::Type::kLogical: return e.Test(record) ? "T" : "F";
    default: {
      std::string t(e.Text(record));
      // A key has one length for the whole tag, but a text such as TRIM(C1) varies from record to
      // record. It is padded with blanks or cut to the key's length before it is compared.
      t.resize(length, ' ');
      return t;
    }
  }
}

std::string KeyOf(const KeyBuilder& kb, const uint8_t* record) {
  std::string k(kb.length(), '\0');
  kb.Build(record, reinterpret_cast<uint8_t*>(k.data()));
  return k;
}

// A table file holding exactly these record bytes.
std::unique_ptr<Table> TableOf(const std::string& path, const std::vector<dbf::FieldDesc>& fields,
                               const std::vector<std::string>& records, bool exclusive) {
  // Works in two steps. The table first appends blank records, which gives a valid header and
  // record count; then the record bytes are overwritten in the file itself. That way odd bytes
  // arrive exactly as drawn, without passing through the table's setters.
  EXPECT_TRUE(Table::Create(path, fields, {}).ok());
  std::unique_ptr<Table> t;
  dbf::OpenOptions o;
  o.exclusive = true;
  EXPECT_TRUE(Table::Open(path, o, &t).ok());
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_TRUE(t->AppendBlank().ok());
    EXPECT_TRUE(t->Commit().ok());
  }
  // Closed before the file is patched, so that no open table still holds the blank records or
  // writes them over the new bytes.
  EXPECT_TRUE(t->Close().ok());
  t.reset();
  const std::vector<uint8_t> file = dbftest::ReadBytes(path);
  // Bytes 8 and 9 of a DBF header hold its length, low byte first; the first record starts there.
  const size_t header = file[8] | (file[9] << 8);
  const int fd = ::open(path.c_str(), O_WRONLY);
  EXPECT_GE(fd, 0);
  // The position is computed from the record's own size, so every string must be exactly one
  // record long, flag byte included.
  for (size_t i = 0; i < records.size(); ++i)
    EXPECT_EQ(::pwrite(fd, records[i].data(), records[i].size(), header + i * records[i].size()),
              static_cast<ssize_t>(records[i].size()));
  ::close(fd);
  // The table is opened anew after the patch, so that it reads the new bytes, now in the mode the
  // caller asked for.
  o.exclusive = exclusive;
  EXPECT_TRUE(Table::Open(path, o, &t).ok());
  return t;
}

// Each expression is drawn together with the model's way of computing it. Its text is compiled
// once as a key and once as a query, and both must give the model's bytes for every record.
// Logical expressions are also set as the table's query, whose hits must be the records where the
// model says true.
TEST(KeyDifferential, KeysAndConditionsFollowTheRulesOnRandomTablesAndExpressions) {
  constexpr int kRecords = 40, kExpressions = 150;
  const uint32_t tables = Tables(30);
  uint64_t compared = 0, keys = 0, strs = 0;
  for (uint32_t table = 0; table < tables; ++table) {
    const uint32_t seed = FirstSeed() + table;
    SCOPED_TRACE("seed " + std::to_string(seed));
    Random r(seed);
    const std::vector<dbf::FieldDesc> fields = RandomFields(r);
    const dbf::RecordLayout layout = LayoutOf(fields);
    std::vector<std::string> records;
    for (int i = 0; i < kRecords; ++i) records.push_back(RandomRecord(r, layout));
    TempDir dir;
    auto t = TableOf(dir.File("DIFF.DBF"), fields, records, true);
    ASSERT_TRUE(t);
    // Deleted records have to be visible, because the model judges every record and the query's
    // hits are compared with all of those that are true.
    t->SetShowDeleted(true);
    ExpressionMaker make(r, layout);
    for (int e = 0; e < kExpressions; ++e) {
      const Expr model = r.Chance(30) ? make.Logical(3) : make.Key(3);
      SCOPED_TRACE(model.text);
      KeyBuilder kb;
      const size_t length = keymodel::KeyLength(model, layout.recordLength);
      Status s = KeyBuilder::Compile(model.text, layout, &kb);
      // These refusals are expected results, not skipped cases: the key builder has to report a
      // syntax error for them. Nothing is left to compare afterwards.
      if (model.text.size() > 255 || length == 0) {
        EXPECT_EQ(s.code(), Status::Code::kSyntax);  // too long, or empty for a blank record
        continue;
      }
      ASSERT_TRUE(s.ok()) << s.ToString();
      // Checked before any key is built, since the model's keys and the query's values are brought
      // to this same length.
      ASSERT_EQ(kb.length(), length);
      std::unique_ptr<Expression> query;
      s = Expression::Compile(model.text, layout, &query);
      ASSERT_TRUE(s.ok()) << s.ToString();
      std::vector<uint32_t> trueRecords;
      for (uint32_t i = 0; i < records.size(); ++i) {
        const std::string want = keymodel::Key(model, records[i], length);
        ASSERT_EQ(dbftest::Hex(KeyOf(kb, Bytes(records[i]))), dbftest::Hex(want))
            << "record " << i + 1 << ": " << dbftest::Hex(records[i]);
        ASSERT_EQ(dbftest::Hex(ValueAsKey(*query, Bytes(records[i]), length)), dbftest::Hex(want))
            << "record " << i + 1 << ": " << dbftest::Hex(records[i]);
        // Record numbers count from 1 and positions from 0. The list is used only for logical
        // expressions, so a text key that happens to read "T" does no harm.
        if (want == "T") trueRecords.push_back(i + 1);
        compared += 2;
      }
      ++keys;
      if (model.text.find("STR(") != std::string::npos) ++strs;
      // Conditions also through the table's own query.
      if (model.kind == Kind::kLogical) {
        ASSERT_TRUE(t->SetQuery(model.text).ok());
        std::vector<uint32_t> hits;
        // The walk ends at the end of the table or at the first error; the check after it tells
        // the two apart, so a broken walk is not taken for a short list of hits.
        for (s = t->GoTop(); s.ok() && !t->Eof(); s = t->Skip(1)) hits.push_back(t->RecNo());
        ASSERT_TRUE(s.ok());
        EXPECT_EQ(hits, trueRecords);
        t->ClearQuery();
        compared += records.size();
      }
    }
  }
  std::printf("key rules: %llu evaluations compared over %llu expressions (%llu with STR()) on %u tables\n",
              static_cast<unsigned long long>(compared), static_cast<unsigned long long>(keys),
              static_cast<unsigned long long>(strs), tables);
  // Guards against a generator whose expressions are mostly refused, which would let the test pass
  // with little compared. With 30 tables, more than 2250 of the 4500 expressions must have been
  // computed.
  EXPECT_GT(keys, tables * kExpressions / 2);
}

// STR() of every width and 0 to 6 decimals, and without a width, on
// numbers up to 10^16 from fields, literals, VAL() and arithmetic.
TEST(KeyDifferential, StrOfEveryWidthAndDecimalsFollowsTheRules) {
  const uint32_t tables = Tables(3);
  uint64_t compared = 0;
  for (uint32_t table = 0; table < tables; ++table) {
    const uint32_t seed = FirstSeed() + 1000 + table;
    SCOPED_TRACE("seed " + std::to_string(seed));
    Random r(seed);
    const dbf::RecordLayout layout = LayoutOf(RandomFields(r));
    std::vector<std::string> records;
    for (int i = 0; i < 60; ++i) records.push_back(RandomRecord(r, layout));
    // The random records are joined by one of blanks only, since blank fields have rules of their
    // own and a random record is hardly ever blank throughout.
    records.push_back(std::string(layout.recordLength, ' '));
    const keymodel::FieldSpec n1{"N1", 'N', layout.fields[3].length, 0, static_cast<int>(layout.fields[3].offset)};
    const keymodel::FieldSpec n2{"N2", 'N', layout.fields[4].length, layout.fields[4].decimals,
                                 static_cast<int>(layout.fields[4].offset)};
    const keymodel::FieldSpec c3{"C3", 'C', layout.fields[2].length, 0, static_cast<int>(layout.fields[2].offset)};
    ExpressionMaker make(r, layout);
    std::vector<Expr> numbers = {keymodel::Field(n1), keymodel::Field(n2), keymodel::Val(keymodel::Field(c3)),
                                 keymodel::Negate(keymodel::Field(n2)),
                                 keymodel::Binary('*', keymodel::Field(n1), keymodel::Field(n2)),
                                 keymodel::Binary('/', keymodel::Field(n2), keymodel::NumberLiteral("3"))};
    for (int i = 0; i < 6; ++i) numbers.push_back(make.Number(2));
    for (const Expr& n : numbers) {
      // Each number gives 177 forms: one without a width, then for each of 22 widths one without
      // decimals and seven with 0 to 6. With 12 numbers and 61 records that is 129564 comparisons
      // a table, so another number or width costs more than it seems.
      std::vector<Expr> strs = {keymodel::StrOf(n, nullptr, nullptr)};
      for (int w = 1; w <= 22; ++w) {
        const Expr width = keymodel::NumberLiteral(std::to_string(w));
        strs.push_back(keymodel::StrOf(n, &width, nullptr));
        for (int d = 0; d <= 6; ++d) {
          const Expr decimals = keymodel::NumberLiteral(std::to_string(d));
          strs.push_back(keymodel::StrOf(n, &width, &decimals));
        }
      }
      for (const Expr& e : strs) {
        SCOPED_TRACE(e.text);
        std::unique_ptr<Expression> ix;
        ASSERT_TRUE(Expression::Compile(e.text, layout, &ix, {}, Expression::Rules::kIndex).ok());
        for (const std::string& rec : records) {
          // Compared without padding, so the width of the result is checked along with its digits.
          ASSERT_EQ(std::string(ix->Text(Bytes(rec))), e.eval(rec).text) << dbftest::Hex(rec);
          ++compared;
        }
      }
    }
  }
  std::printf("key rules: %llu STR() evaluations compared on %u tables\n",
              static_cast<unsigned long long>(compared), tables);
}

// ---- Tags kept through writes -------------------------------------------------------------

using Entries = std::vector<std::pair<std::string, uint32_t>>;  // (key, record), sorted

// What a tag holds, walked in its order (backwards for a descending tag).
Entries TreeEntries(dbf::NsxIndex& index, int tag) {
  Entries out;
  std::unique_ptr<dbf::NsxCursor> c = index.NewCursor(tag);
  for (Status s = c->First(); s.ok() && c->Valid(); s = c->Next()) out.emplace_back(std::string(c->key()), c->recno());
  // The cursor follows the tag's own direction. Reversing a descending tag gives the same
  // ascending (key, record) order as the other lists, which the check below then requires of every
  // tag. Strings compare as unsigned bytes, so keys with bytes above 0x7F sort properly too.
  if (index.Tag(tag).descending) std::reverse(out.begin(), out.end());
  EXPECT_TRUE(std::is_sorted(out.begin(), out.end()));
  return out;
}

Entries BuiltEntries(dbf::NsxIndex& index, int tag, Table& t) {
  // Gathers the keys anew from the table's records instead of reading the tree. For a UNIQUE tag
  // the list is expected to keep the key of every record, repeated values included.
  dbf::KeyList keys(index.Tag(tag).keyLength);
  EXPECT_TRUE(index.CollectKeys(tag, [&t](const dbf::RecordVisitor& v) { return t.ScanRecords(v); }, &keys).ok());
  Entries out;
  for (size_t i = 0; i < keys.size(); ++i)
    out.emplace_back(std::string(reinterpret_cast<const char*>(keys.Key(i)), keys.keyLength()), keys.Recno(i));
  std::sort(out.begin(), out.end());
  return out;
}

// The stored records of a table, flag byte first.
std::vector<std::string> StoredRecords(Table& t) {
  std::vector<std::string> out;
  // The bytes are copied during the visit, and returning true asks for the next record.
  // RuleEntries() takes the position in this list as the record number, so the scan has to deliver
  // every record, deleted ones too, in order.
  EXPECT_TRUE(t.ScanRecords([&](uint32_t, const uint8_t* rec) {
                 out.emplace_back(reinterpret_cast<const char*>(rec), t.layout().recordLength);
                 return true;
               }).ok());
  return out;
}

// What a tag of key `key` and condition `cond` (may be empty) holds by the
// rules: every record's key where the condition holds, sorted.
Entries RuleEntries(const Expr& key, const Expr* cond, const std::vector<std::string>& records, size_t length) {
  Entries out;
  // A null condition means a tag without FOR, which takes every record.
  for (uint32_t i = 0; i < records.size(); ++i)
    if (!cond || cond->eval(records[i]).logical) out.emplace_back(keymodel::Key(key, records[i], length), i + 1);
  std::sort(out.begin(), out.end());
  return out;
}

void SetRandomField(Random& r, Table& t, int field) {
  const dbf::FieldDesc& f = t.field(field);
  Status s;
  switch (f.type) {
    case 'N': {
      // Quarters from -249.75 to 249.75. A narrow field cannot hold them all: -200 needs four
      // places and N1 may have three. The field is then made blank instead, which is a case of its
      // own.
      s = t.SetDouble(field, r.Int(-999, 999) / 4.0);
      if (s.code() == Status::Code::kValueTooWide) s = t.SetText(field, "");
      break;
    }
    case 'D': {
      std::string d = RandomDate(r);
      // Both tests are needed. "2024013 " counts as a day for the date arithmetic, since its blank
      // is worth -16, yet it is no text of eight digits; "20240230" has the digits but is no day.
      // Either one becomes an empty date.
      if (d.find_first_not_of("0123456789") != std::string::npos || dbf::nsx::JulianDayOfField(Bytes(d)) == 0)
        d = "";
      s = t.SetText(field, d);
      break;
    }
    case 'L': s = t.SetLogical(field, r.Chance(50)); break;
    default:
      s = t.SetText(field, f.name == "C3" ? RandomNumberText(r, f.length) : FitText(RandomText(r, f.length), f.length));
      break;
  }
  ASSERT_TRUE(s.ok()) << f.name << ": " << s.ToString();
}

TEST(KeyDifferential, RandomTagsKeptThroughWritesHoldWhatTheRulesGiveAndPassTheCheck) {
  constexpr int kStartRecords = 30, kWrites = 250, kTags = 6;
  const uint32_t tables = Tables(10);
  for (uint32_t table = 0; table < tables; ++table) {
    const uint32_t seed = FirstSeed() * 10 + table;
    SCOPED_TRACE("seed " + std::to_string(seed));
    Random r(seed);
    const std::vector<dbf::FieldDesc> fields = RandomFields(r);
    const dbf::RecordLayout layout = LayoutOf(fields);
    std::vector<std::string> records;
    for (int i = 0; i < kStartRecords; ++i) records.push_back(RandomRecord(r, layout));
    TempDir dir;
    const std::string path = dir.File("KEPT.DBF");
    auto t = TableOf(path, fields, records, true);
    ASSERT_TRUE(t);
    ExpressionMaker make(r, layout);
    std::vector<dbf::TagDef> defs;
    std::vector<Expr> keyModels, forModels;
    std::string described;
    while (static_cast<int>(defs.size()) < kTags) {
      dbf::TagDef d;
      d.name = "T" + std::to_string(defs.size());
      const Expr key = make.Key(2);
      // The literal .T. marks a tag without FOR. Logical() never returns a lone literal, so a
      // drawn condition cannot be mistaken for it.
      Expr cond = keymodel::LogicalLiteral(true);
      if (r.Chance(60)) cond = r.Chance(40) ? keymodel::AndOr(true, keymodel::Not(keymodel::Deleted(), true), make.Logical(1))
                                           : make.Logical(2);
      const bool hasFor = cond.text != ".T.";
      d.keyExpr = key.text;
      d.forExpr = hasFor ? cond.text : "";
      d.unique = r.Chance(35);
      d.descending = r.Chance(35);
      // Definitions that would be refused are drawn again. Conditions stop at 200 characters
      // because new tags store function names in full: each ALLT grows by three characters when it
      // becomes ALLTRIM, and the limit is 255.
      if (key.text.size() > 255 || keymodel::KeyLength(key, layout.recordLength) == 0 || d.forExpr.size() > 200)
        continue;
      described += d.name + (d.unique ? " UNIQUE" : "") + (d.descending ? " DESCENDING" : "") + ": " + d.keyExpr +
                   (d.forExpr.empty() ? "" : " FOR " + d.forExpr) + "\n";
      // The three lists grow together, and only for accepted definitions, so position i in each
      // belongs to tag number i. The comparison after the writes depends on that.
      defs.push_back(d);
      keyModels.push_back(key);
      forModels.push_back(cond);
    }
    SCOPED_TRACE(described);
    Status s = NsxIndexSet::Create(t.get(), defs);
    ASSERT_TRUE(s.ok()) << s.ToString();
    t->SetShowDeleted(true);
    for (int w = 0; w < kWrites; ++w) {
      // Of ten writes about three append, four change one or two fields, two delete and one
      // recalls. Records are picked blindly, so deleting a deleted record and recalling a live one
      // occur and must succeed as well.
      const int kind = r.Int(0, 9);
      if (kind < 3) {
        ASSERT_TRUE(t->AppendBlank().ok());
        for (int f = 0; f < t->FieldCount(); ++f)
          if (r.Chance(70)) SetRandomField(r, *t, f);
        s = t->Commit();
      } else {
        ASSERT_TRUE(t->GoTo(static_cast<uint32_t>(r.Int(1, static_cast<int>(t->RecCount())))).ok());
        if (kind < 7) {
          for (int n = r.Int(1, 2); n > 0; --n) SetRandomField(r, *t, r.Int(0, t->FieldCount() - 1));
          s = t->Commit();
        } else if (kind < 9) {
          s = t->Delete();
        } else {
          s = t->Recall();
        }
      }
      ASSERT_TRUE(s.ok()) << "write " << w << ": " << s.ToString();
    }
    dbf::NsxIndex& index = NsxIndexSet::Of(*t)->index();
    // Read after the last write, so that the rules are applied to the bytes the table really
    // stored and not to the values the test asked for.
    const std::vector<std::string> stored = StoredRecords(*t);
    for (int tag = 0; tag < index.TagCount(); ++tag) {
      SCOPED_TRACE(defs[tag].name);
      const Entries kept = TreeEntries(index, tag), built = BuiltEntries(index, tag, *t);
      const Entries rules = RuleEntries(keyModels[tag], defs[tag].forExpr.empty() ? nullptr : &forModels[tag], stored,
                                        index.Tag(tag).keyLength);
      // Holds for UNIQUE tags as well, since both lists carry every record's key before repeated
      // values are dropped. Only the tree itself may hold fewer.
      EXPECT_EQ(built, rules);
      if (!defs[tag].unique) {
        EXPECT_EQ(kept, built);
      } else {
        // One key per value, carried by a record that gives it; a value
        // whose holder moved away may have none.
        std::set<std::string> values;
        for (const auto& [key, recno] : kept) {
          EXPECT_TRUE(values.insert(key).second) << "two keys of one value";
          EXPECT_TRUE(std::binary_search(built.begin(), built.end(), std::make_pair(key, recno)))
              << "record " << recno << " does not give " << dbftest::Hex(key);
        }
      }
    }
    nsxtest::ExpectEveryTagHoldsItsRecords(*t);
    // The table is open for exclusive use, so it is closed before the tool opens the same files.
    ASSERT_TRUE(t->Close().ok());
    t.reset();
    const dbfutiltest::ToolRun check = dbfutiltest::Dbfutil({"check", path});
    EXPECT_EQ(check.code, 0) << check.out << check.err;
  }
}

// ---- Tags another program made ------------------------------------------------------------

// Tags written as another program following the rules writes them, on
// tables full of odd field bytes: the system check finds them sound.
TEST(KeyDifferential, TagsAnotherProgramMadeByTheRulesPassTheCheck) {
  constexpr int kRecords = 80, kTags = 8;
  const uint32_t tables = Tables(8);
  for (uint32_t table = 0; table < tables; ++table) {
    const uint32_t seed = FirstSeed() * 100 + table;
    SCOPED_TRACE("seed " + std::to_string(seed));
    Random r(seed);
    const std::vector<dbf::FieldDesc> fields = RandomFields(r);
    const dbf::RecordLayout layout = LayoutOf(fields);
    std::vector<std::string> records;
    for (int i = 0; i < kRecords; ++i) records.push_back(RandomRecord(r, layout));
    TempDir dir;
    const std::string path = dir.File("FOREIGN.DBF");
    auto t = TableOf(path, fields, records, true);
    ASSERT_TRUE(t);
    // An ordinary tag creates the index file and its set; the foreign tags are then added to that
    // index directly.
    ASSERT_TRUE(NsxIndexSet::Create(t.get(), {nsxtest::Def("PLAIN", "C1")}).ok());
    dbf::NsxIndex& index = NsxIndexSet::Of(*t)->index();
    ExpressionMaker make(r, layout);
    std::string described;
    int added = 0;
    while (added < kTags) {
      const Expr key = make.Key(2);
      const bool hasFor = r.Chance(40);
      const Expr cond = hasFor ? make.Logical(2) : keymodel::LogicalLiteral(true);
      const size_t length = keymodel::KeyLength(key, layout.recordLength);
      // The count of added tags rises only for accepted expressions, so a rejected draw is
      // replaced and leaves no gap in the names.
      if (key.text.size() > 255 || length == 0 || cond.text.size() > 200) continue;
      dbf::TagInfo info;
      info.name = "F" + std::to_string(added);
      info.keyExpr = key.text;
      info.forExpr = hasFor ? cond.text : "";
      // Type and length are taken from the model and not from the key builder, so the tag states
      // what the rules say. The check then has to reach the same result from the expression's
      // text.
      info.type = key.kind == Kind::kNumber ? dbf::nsx::KeyType::kNumeric
                  : key.kind == Kind::kDate ? dbf::nsx::KeyType::kDate
                  : key.kind == Kind::kLogical ? dbf::nsx::KeyType::kLogical
                                               : dbf::nsx::KeyType::kCharacter;
      info.keyLength = static_cast<uint16_t>(length);
      info.descending = r.Chance(30);
      dbf::KeyList keys(info.keyLength);
      // The keys come from the model alone and are added in ascending order of key and record, for
      // descending tags too.
      for (const auto& [k, recno] : RuleEntries(key, hasFor ? &cond : nullptr, records, length)) keys.Add(recno, Bytes(k));
      ASSERT_TRUE(index.AddTag(info, static_cast<uint32_t>(records.size()), &keys).ok());
      described += info.name + " (" + std::to_string(length) + "): " + info.keyExpr + (info.forExpr.empty() ? "" : " FOR " + info.forExpr) + "\n";
      ++added;
    }
    SCOPED_TRACE(described);
    ASSERT_TRUE(t->Close().ok());
    t.reset();
    const dbfutiltest::ToolRun check = dbfutiltest::Dbfutil({"check", path});
    EXPECT_EQ(check.code, 0) << check.out << check.err;
  }
}

}  // namespace
