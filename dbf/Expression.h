// xBase expressions compiled against a record layout and evaluated on raw
// record bytes, without allocating per record.
//
// Language (keywords, functions and field names in any letter case):
//   literals    "text"  'text'  123  12.5  .T.  .F.
//   fields      NAME (C and D fields are texts; a date is its YYYYMMDD
//               bytes; N fields are numbers; L fields logical values;
//               M fields are their memo texts, when the expression was
//               compiled with a memo reader, cut at kMaxMemoText bytes)
//   operators   + (text concatenation or addition)  - * /  unary + -
//               = == <> # != < <= > >= $   .AND. .OR. .NOT. !   ( )
//   functions   SUBSTR(s,start[,count])  LEFT(s,n)  RIGHT(s,n)  UPPER(s)
//               LOWER(s)  TRIM(s) RTRIM(s) LTRIM(s) ALLTRIM(s)  DTOS(d)
//               STR(n[,len[,dec]])  VAL(s)  LEN(s)  DELETED()
//               (names may be shortened to four letters or more)
// Texts are CP949 bytes and compare bytewise (machine collation). "="
// between texts follows SET EXACT OFF: the right side need only match the
// beginning of the left side, so any text = "" holds; "==" compares the
// whole texts. <, <=, >, >= and <> use the same rule as "=". "$" tests
// whether the left text occurs in the right one ("" $ x always holds) and
// only matches at character boundaries, so it never matches half of a
// double-byte character. UPPER()/LOWER() change ASCII letters only and
// never the bytes of double-byte characters. (Index keys built by other
// dBASE programs apply UPPER() byte by byte; the index module follows that
// rule for keys, not this one.)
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

  // The longest part of a memo text an expression sees.
  static constexpr size_t kMaxMemoText = 1u << 18;

  // Compiles text. kSyntax names the problem and its position (unknown
  // field or function, unterminated text, type mismatch, stray token, a
  // memo field without a memo reader); *out stays null then. A memo that
  // cannot be read evaluates as an empty text.
  static Status Compile(std::string_view text, const RecordLayout& layout,
                        std::unique_ptr<Expression>* out, MemoReader memo = {});
  ~Expression();

  Type type() const;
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
};

// A text value as a literal for an expression, so that whatever the user
// typed (quotes included) is matched literally and can never change the
// expression around it: "text" when it holds no '"', else 'text' when it
// holds no '\'', else a parenthesised concatenation of such pieces.
std::string QuoteLiteral(std::string_view bytes);

}  // namespace dbf
