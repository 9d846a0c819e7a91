// The layout of one field of a DBF record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dbf {

struct FieldDesc {
  std::string name;   // upper case ASCII, at most 10 characters
  char type = 'C';    // 'C', 'N', 'D', 'L', 'M' (others are refused when opening)
  uint16_t length = 0;
  uint8_t decimals = 0;
  uint32_t offset = 0;  // byte offset inside the record; 0 is the deleted flag
};

// The fields of a table in descriptor order, with their offsets filled in.
struct RecordLayout {
  std::vector<FieldDesc> fields;
  uint32_t recordLength = 1;  // 1 (deleted flag) + sum of field lengths

  // Index of the field with that name (compared without case), or -1.
  int Find(std::string_view name) const;
};

}  // namespace dbf
