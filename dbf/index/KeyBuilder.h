// Compiles an index key expression against a table's record layout and turns
// raw records into key bytes.
//
// The key is the value the expression engine gives for the record under the
// rules of the other dBASE programs (Expression::Rules::kIndex): every
// function and operator of dbf/Expression.h may be used, and a key holds what
// a query would compute on the same bytes. A number gives a numeric key (8
// bytes), a lone date field a date key (8 bytes), a logical value a logical
// key (1 byte); a text gives a character key as long as the expression's value
// for a blank record, cut to 250 bytes (shorter values padded with blanks).
//
// UPPER changes only the bytes a-z, one byte at a time, also when such a byte
// is the second byte of a double-byte character: that is what other engines
// write into their keys, and keys must compare equal across engines.
//
// A KeyBuilder is used by one thread at a time (copies share the compiled
// expression and its buffers). Build() works in the expression's own
// buffers (see dbf/Expression.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/Expression.h"
#include "dbf/Field.h"
#include "dbf/Status.h"
#include "dbf/index/NsxFormat.h"

namespace dbf {

class KeyBuilder {
 public:
  KeyBuilder() = default;

  // On error *out is unchanged; kSyntax, the detail saying why: an
  // expression that does not compile (an unknown field or function, a memo
  // field, bad syntax), one longer than 255 characters, a text key that is
  // empty for a blank record.
  static Status Compile(std::string_view expression, const RecordLayout& layout, KeyBuilder* out);

  nsx::KeyType type() const { return type_; }
  uint16_t length() const { return length_; }
  // As written.
  const std::string& expression() const { return expression_; }
  // With full function names, as a new tag stores it.
  const std::string& fullExpression() const { return expr_->FullText(); }
  // The key depends on the deleted flag (DELETED()).
  bool ReadsDeletedFlag() const { return expr_ && expr_->ReadsDeletedFlag(); }

  // Writes exactly length() key bytes for a record.
  // REQUIRES: `record` holds the layout's recordLength bytes.
  void Build(const uint8_t* record, uint8_t* key) const;
  // Whether the last Build() read a number of more than 15 digits, where
  // the other engine's key may differ (see dbf/Expression.h, "Knowingly
  // different").
  bool ReadLongNumber() const { return expr_ && expr_->ReadLongNumber(); }
  // The key the other engine gives the record: its length() bytes.
  void BuildAsOtherEngine(const uint8_t* record, uint8_t* key) const;

 private:
  std::string expression_;
  nsx::KeyType type_ = nsx::KeyType::kCharacter;
  uint16_t length_ = 0;
  std::shared_ptr<Expression> expr_;
};

// True when `expression` names (outside texts, and not as a function) a
// field that `layout` lacks: it was written for another table.
bool NamesMissingField(std::string_view expression, const RecordLayout& layout, std::string* field = nullptr);
// The layout's fields `expression` names (outside texts, not as functions),
// by their index in the layout; for expressions that cannot be compiled.
std::vector<int> FieldsNamed(std::string_view expression, const RecordLayout& layout);

}  // namespace dbf
