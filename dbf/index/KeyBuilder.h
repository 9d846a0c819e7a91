// Compiles an index key expression against a table's record layout and turns
// raw records into key bytes.
//
// Understood expressions: field names joined with "+" (text fields
// concatenate), UPPER(...), DTOS(datefield) and STR(numfield[, width[,
// decimals]]), names in any case. A lone numeric, date or logical field gives
// a numeric (8 bytes), date (8 bytes) or logical (1 byte) key; everything
// else is a character key as long as the expression's value for a blank
// record, cut to 250 bytes.
//
// UPPER changes only the bytes a-z, one byte at a time, also when such a byte
// is the second byte of a double-byte character: that is what other engines
// write into their keys, and keys must compare equal across engines.
//
// A compiled KeyBuilder is immutable and may be shared between threads.
// Build() allocates nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/Field.h"
#include "dbf/Status.h"
#include "dbf/index/NsxFormat.h"

namespace dbf {

class KeyBuilder {
 public:
  KeyBuilder() = default;

  // On error *out is unchanged. kSyntax for an unreadable expression or an
  // unknown field or function, kNotSupported for arithmetic on numbers,
  // dates or logicals and for memo fields.
  static Status Compile(std::string_view expression, const RecordLayout& layout, KeyBuilder* out);

  nsx::KeyType type() const { return type_; }
  uint16_t length() const { return length_; }
  const std::string& expression() const { return expression_; }

  // Writes exactly length() key bytes for a record.
  // REQUIRES: `record` holds the layout's recordLength bytes.
  void Build(const uint8_t* record, uint8_t* key) const;

 private:
  enum class OpKind : uint8_t { kCopy, kDtos, kStr, kNumber, kDate, kLogical };
  struct Op {
    OpKind kind = OpKind::kCopy;
    bool upper = false;
    uint32_t offset = 0;    // of the field in the record
    uint16_t fieldLength = 0;
    uint16_t width = 0;     // bytes this op produces
    uint8_t decimals = 0;   // STR() decimals
  };
  friend class KeyExpressionParser;

  std::string expression_;
  nsx::KeyType type_ = nsx::KeyType::kCharacter;
  uint16_t length_ = 0;
  std::vector<Op> ops_;
};

}  // namespace dbf
