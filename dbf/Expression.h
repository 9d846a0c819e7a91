// xBase expressions compiled against a record layout and evaluated on raw
// record bytes, without allocating per record.
//
// Language (keywords, functions and field names in any letter case):
//   literals    "text"  'text'  123  12.5  .T.  .F.
//   fields      NAME or ALIAS->NAME (C fields are texts; D fields texts of
//               their YYYYMMDD bytes; N and F fields numbers; L fields
//               logical values; M fields their memo texts, when the
//               expression was compiled with a memo reader, cut at
//               kMaxMemoText bytes)
//   operators   + (text concatenation or addition)  - * /  unary + -
//               = == <> # != < <= > >= $   .AND. .OR. .NOT. !   ( )
//   functions   SUBSTR(s,start[,count])  LEFT(s,n)  RIGHT(s,n)  UPPER(s)
//               LOWER(s)  TRIM(s) RTRIM(s) LTRIM(s) ALLTRIM(s)  DTOS(d)
//               STR(n[,len[,dec]])  VAL(s)  LEN(s)  DELETED()
//               (names may be shortened to four letters or more)
//
// Field bytes are read as the other dBASE programs of a shop read them,
// and nothing is written back:
//   - a numeric field is the number its text starts with once blanks and
//     NULs around it are passed over ("     1 2    " is 1, "   12.5-    "
//     12.5); no number at all ("***", blanks) is 0;
//   - a date field that is no date of the calendar (20240230, eight NULs,
//     stray bytes) is the empty date, eight blanks.
// STR(n) without a width takes a numeric field's own width and decimals
// (STR(AMT) on N(12,2) is "   -12345.68"), and for any other number ten
// integer places plus the decimals it carries (STR(1.5) is "         1.5";
// see expr::Program::Decimals). Rounding is to the nearest on the decimal
// value, halves away from zero; decimals that leave no room for the point
// and a digit are dropped (STR(1.5,1,1) is "2"); a number that does not
// fit gives as many "*" as the width.
// LTRIM(), ALLTRIM() and VAL() pass over leading blanks, TABs, CRs and
// LFs; TRIM(), RTRIM() and the right side of ALLTRIM() cut blanks only.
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
