// xBase expressions compiled against a record layout and evaluated on raw
// record bytes, without allocating per record.
//
// Language (keywords, functions and field names in any letter case):
//   literals    "text"  'text'  123  12.5  .T.  .F.
//   fields      NAME or ALIAS->NAME (C fields are texts; D fields dates,
//               their YYYYMMDD where a text is wanted (see below); N and
//               F fields numbers; L fields logical values; M fields their
//               memo texts, when the expression was compiled with a memo
//               reader, cut at kMaxMemoText bytes)
//   operators   + (text concatenation or addition)  - * /  unary + -
//               = == <> # != < <= > >= $   .AND. .OR. .NOT. !   ( )
//   functions   SUBSTR(s,start[,count])  LEFT(s,n)  RIGHT(s,n)  UPPER(s)
//               LOWER(s)  TRIM(s) RTRIM(s) LTRIM(s) ALLTRIM(s)  DTOS(d)
//               STR(n[,len[,dec]])  VAL(s)  LEN(s)  DELETED()
//               (names may be shortened to four letters or more)
//
// Field bytes are read as the other dBASE programs of a shop read them,
// and nothing is written back:
//   - a numeric field is the number its text starts with: blanks, TABs,
//     CRs and LFs before it are passed over, then come an optional sign
//     (+ or -) and digits with at most one point; the first other byte,
//     a NUL too, ends the number ("     1 2    " is 1, "   12.5-    "
//     12.5, "<TAB>42" 42, "<NUL>42" and "***" 0). No digit at all is 0.
//     VAL() reads its text by the same rule.
//   - a date field's eight bytes b1..b8 count each as its code minus 48
//     ('0' to '9' are 0 to 9, a blank -16, a NUL -48): year
//     ((b1*10+b2)*10+b3)*10+b4, month b5*10+b6, day b7*10+b8. That is the
//     date when the year is 0 to 9999, the month 1 to 12 and the day 1 to
//     the length of that month (February has 29 days in a year divisible
//     by 4 and not by 100, or by 400, year 0 included); anything else is
//     the empty date. So "20240230", eight blanks and eight NULs are
//     empty, "00000101" is January 1st of year 0 and "2024013 " January
//     14th 2024 (3*10 - 16). A date as a text (DTOS(), or the field where
//     a text is wanted) is its digits YYYYMMDD ("20240114"), the empty
//     date eight blanks; a date key is its Julian day, 0 when empty.
//
// Numbers carry, besides their value, the integer places and decimals
// that STR() without a width lays them out in:
//   - a numeric field N(w,d): d decimals and w-d-1 integer places (w when
//     d is 0);
//   - a literal: its decimals as written; 10 integer places, or, from
//     10^9 up, without decimals one more than the digits of its whole part
//     (1000000000 has 11), with decimals as many as the digits written
//     before its point, zeros included (1000000000.5 has 10,
//     0001000000000.5 13);
//   - VAL(t): as many decimals as t has bytes after its first point (none
//     without a point), and as many integer places as it has bytes before
//     that point, leading white space and whatever follows the number
//     counted too: VAL("12.5") has 2 and 1, VAL("7") 1 and 0, VAL("12.5" +
//     16 blanks) 2 and 17, VAL() of six blanks 6 and 0; except that more
//     than 10 bytes before the point give the places of a computed number
//     (VAL() of twelve blanks 10, of "12345678901." 20), a text without
//     decimals has as many places as bytes (VAL("12.") 3), nothing before
//     the point gives 1 (VAL(".5"), VAL(".") 1 and 0), a lone "-" before it
//     2 unless the value is 0 (VAL("-.5")), and VAL("") 10;
//   - a sum or difference: the larger decimals of the two; a product:
//     the sum of both; a quotient: 2, but x/0, which is 0, none; -x: those
//     of x; LEN(): none;
//   - a number the rules above give no integer place (every computed one:
//     + - * /, unary -, LEN(); VAL() of more than 10 bytes before its
//     point): 10 integer places, 20 when its value is above 9999999999 or
//     below -999999999.
// STR(n) is as wide as n's integer places (90 at most), plus the point and
// the decimals when it has decimals: STR(AMT) on N(12,2) is "   -12345.68",
// STR(1.5) "         1.5", STR(VAL("12.5")) "12.5", STR(-1000000000)
// twenty places wide.
// STR(n,w,d): w below 1 counts as 10; d left out or below 0 as 0. Width 1
// drops the decimals; a width of 2 or more with d >= w-1 is w stars
// (STR(0,2,1) is "**", STR(6,3,6) "***"). The value is rounded first to
// 15 significant digits, then to the decimals, both on the decimal value
// and halves away from zero (STR(0.1+0.2,20,17) is
// " 0.30000000000000000"); it is laid out right-aligned, '-' directly
// before the first digit unless it rounded to 0, a 0 before the point of
// a value below 1, exactly that many decimals. A value that needs more
// places than the width (or is no finite number) gives as many "*" as the
// width.
//
// The case no comparison with the other programs has shown rests on the
// reading above: a date byte above 0x7F (its code 128 to 255 minus 48).
// Knowingly different from the other engine (Harbour's DBFNSX, which a
// shop's other dBASE program may be), for numbers of 16 or more
// significant digits:
//   - a number written with more than 15 digits, zeros included (in a
//     numeric field, a VAL() text or a literal), is read here as the
//     double nearest its decimal value; that engine takes its digits as a
//     whole number (in floating point once they pass 2^63) and divides it
//     by the power of ten of its decimals, which may end in another last
//     bit;
//   - STR() rounds a value of more than 15 significant digits at its 15th
//     digit, then to the decimals (0.1234567890123449 to 14 decimals is
//     0.12345678901235); that engine rounds at the 16th by rules of its
//     own.
// A key an index holds for a record is taken for that engine's only where
// the record (or the expression) gives a number written with more than 15
// digits and the key is the one that engine's reading of it gives
// (SetOtherEngineReading, NsxIndex::OtherEngineKey); any other key that is
// not this program's is damage. A key of that engine made from STR() of
// such a value is rounded otherwise, and is taken for damage here too.
// Knowingly different too: STR() gives at most the first 255 bytes of its
// text (keys hold 250 at most, so only a condition on a longer STR() text
// could tell).
// LTRIM(), ALLTRIM() and VAL() pass over leading blanks, TABs, CRs and
// LFs; TRIM(), RTRIM() and the right side of ALLTRIM() cut blanks only.
// Texts count bytes. SUBSTR(s,i,n) takes n bytes from byte i (the first
// is 1; 0 is 1 too; a negative i counts back from the end, -1 the last
// byte, and stops at the first), n left out: to the end; LEFT(s,n) and
// RIGHT(s,n) the first and last n bytes; a count of 0 or less gives "",
// one beyond the text gives what there is. Numbers standing for counts,
// positions and STR() widths are cut to whole numbers toward 0. a - b on
// texts is a without its trailing blanks, then b, then those blanks.
//
// Texts are CP949 bytes and compare bytewise (machine collation). "="
// between texts follows SET EXACT OFF: the right side need only match the
// beginning of the left side, so any text = "" holds; "==" compares the
// whole texts. <, <=, >, >= and <> use the same rule as "=".
//
// Two sets of rules (Rules). Index keys and FOR conditions live in index
// files the other dBASE programs of a shop read and keep too, so they are
// evaluated exactly as those programs do (Rules::kIndex). Queries, which
// nobody else sees, knowingly differ in three places, for the shop user
// who types Korean text into a search:
//   - "" $ x always holds (a search for nothing finds everything), where
//     the other programs find an empty text nowhere;
//   - "$" matches only at character boundaries, so a text never matches
//     half of a double-byte character (the other programs match any
//     bytes, and "A" $ a Hangul syllable whose second byte is 0x41 holds
//     there);
//   - UPPER()/LOWER() change ASCII letters only and never the bytes of a
//     double-byte character (the other programs change a-z byte by byte,
//     second bytes of double-byte characters too, which turns one
//     syllable into another).
//
// One Expression is used by one thread at a time (evaluation writes into
// buffers owned by the expression).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/Field.h"
#include "dbf/Status.h"

namespace dbf {

namespace expr {
class Program;
}

// Reads the memo text a memo field's 10 record bytes point to.
using MemoReader = std::function<Status(const uint8_t* field, std::string* out)>;

class Expression {
 public:
  enum class Type { kText, kNumber, kLogical };
  // kQuery: this system's own rules; kIndex: the other dBASE programs'
  // (index keys, FOR conditions). See above.
  enum class Rules { kQuery, kIndex };

  // The longest part of a memo text an expression sees.
  static constexpr size_t kMaxMemoText = 1u << 18;

  // Compiles text. kSyntax names the problem and its position (unknown
  // field or function, unterminated text, type mismatch, stray token, a
  // memo field without a memo reader); *out stays null then. A memo that
  // cannot be read evaluates as an empty text.
  static Status Compile(std::string_view text, const RecordLayout& layout,
                        std::unique_ptr<Expression>* out, MemoReader memo = {},
                        Rules rules = Rules::kQuery);
  ~Expression();

  Type type() const;
  // The text as compiled with every shortened function name written out
  // in full (ALLT(CITY) -> ALLTRIM(CITY)); everything else as written.
  const std::string& FullText() const { return fullText_; }
  // The whole expression is a date field (its value a date, not a text).
  bool IsDate() const;
  // The value depends on the record's deleted flag (DELETED()).
  bool ReadsDeletedFlag() const;
  // Largest byte length a text result can have.
  size_t MaxLength() const;
  // Record byte offsets of the fields the expression reads (for prefetching).
  std::vector<uint32_t> FieldOffsets() const;

  // Evaluations on a plain record: byte 0 the deleted flag (' ' or '*'),
  // fields at their layout offsets. The text view stays valid until the
  // next evaluation. Calling the evaluation of another type gives false,
  // "" or 0.
  bool Test(const uint8_t* record);
  std::string_view Text(const uint8_t* record);
  double Number(const uint8_t* record);

  // On: evaluations read a number of more than 15 digits as the other
  // engine does (see above, "Knowingly different"); off (the default):
  // as this program does.
  void SetOtherEngineReading(bool on);
  // Whether the last evaluation read a number of more than 15 digits:
  // only then may the other engine's value differ from this program's.
  bool ReadLongNumber() const;

 private:
  explicit Expression(std::unique_ptr<expr::Program> p);
  std::unique_ptr<expr::Program> program_;
  std::string fullText_;
};

// A text value as a literal for an expression, so that whatever the user
// typed (quotes included) is matched literally and can never change the
// expression around it: "text" when it holds no '"', else 'text' when it
// holds no '\'', else a parenthesised concatenation of such pieces.
std::string QuoteLiteral(std::string_view bytes);

}  // namespace dbf
