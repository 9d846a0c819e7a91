// The foreign-tag cases of the engine's and the programs' tests: tables
// whose index holds a tag another dBASE program made and computes by rules
// of its own (keys of another length than this program gives, stars where
// decimals leave no room, the number after a TAB before the digits, a
// number of more than 15 digits read as the other engine reads it). The
// other program's keys are written as raw bytes, never computed by this
// program, so the cases hold whatever this program's rules become.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "dbf/Table.h"
#include "dbf/index/KeyEncoding.h"
#include "dbf/index/NsxIndexSet.h"

namespace foreign_tags {

// NAME C(8), CODE C(6), AMT N(8,2), BIG C(20).
inline std::vector<dbf::FieldDesc> Fields() {
  return {{"NAME", 'C', 8, 0, 0}, {"CODE", 'C', 6, 0, 0}, {"AMT", 'N', 8, 2, 0}, {"BIG", 'C', 20, 0, 0}};
}
constexpr size_t kCodeAt = 1 + 8, kAmtAt = 1 + 8 + 6, kBigAt = 1 + 8 + 6 + 8;

inline std::string NumberKey(double v) {
  uint8_t k[8];
  dbf::nsx::EncodeNumberKey(v, k);
  return std::string(reinterpret_cast<char*>(k), 8);
}

inline const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

struct Row {
  std::string name, code, amt;  // the fields' bytes as the other program left them
  std::string key;              // the key it gave the record in its tag
  std::string big;              // BIG's bytes (blank when empty)
};

// The bytes a row holds in a field of the correction (CODE, AMT or BIG).
inline std::string FieldBytes(const Row& r, const std::string& field) {
  if (field == "CODE") return (r.code + std::string(6, ' ')).substr(0, 6);
  if (field == "AMT") return r.amt;
  return (r.big + std::string(20, ' ')).substr(0, 20);
}

struct ForeignCase {
  const char* what;
  dbf::TagInfo tag;  // the other program's tag as its header holds it
  std::vector<Row> rows;
  // A correction of record 2 that moves its key in that tag.
  const char* field;
  const char* value;
};

inline void PrintTo(const ForeignCase& c, std::ostream* os) { *os << c.what; }

inline dbf::TagInfo TagOf(const char* name, const char* expr, dbf::nsx::KeyType type, uint16_t length) {
  dbf::TagInfo t;
  t.name = name;
  t.keyExpr = expr;
  t.type = type;
  t.keyLength = length;
  return t;
}

inline std::vector<ForeignCase> Cases() {
  using dbf::nsx::KeyType;
  return {
      // VAL() takes its width from the text: six places, and so STR().
      {"STR(VAL(CODE)) on a C(6) field, keys of 6 bytes",
       TagOf("VC", "STR(VAL(CODE))", KeyType::kCharacter, 6),
       {{"kim", "123   ", "    1.00", "   123"},
        {"lee", " 42   ", "    2.00", "    42"},
        {"park", "7     ", "    3.00", "     7"}},
       "CODE",
       "55"},
      // Three decimals leave no room in four places: stars.
      {"STR(AMT,4,3): stars where the decimals leave no room",
       TagOf("AM", "STR(AMT,4,3)", KeyType::kCharacter, 4),
       {{"kim", "1", "    0.50", "****"}, {"lee", "2", "    1.25", "****"}, {"park", "3", "    2.00", "****"}},
       "AMT",
       "3.5"},
      // A TAB before the digits: the number that follows it.
      {"a record with a TAB before its digits",
       TagOf("TB", "AMT", KeyType::kNumeric, 8),
       {{"kim", "1", "   12.50", NumberKey(12.5)},
        {"lee", "2", "\t   7.25", NumberKey(7.25)},
        {"park", "3", "    3.00", NumberKey(3)}},
       "AMT",
       "8.5"},
      // More than 15 digits: the other engine takes them as a whole number
      // and divides it by 10^14: one bit below the nearest double, read here.
      {"a number of 17 digits read as the other engine reads it",
       TagOf("VB", "VAL(BIG)", KeyType::kNumeric, 8),
       {{"kim", "1", "    1.00", NumberKey(12.5), "12.5"},
        {"lee", "2", "    2.00", NumberKey(0x1.7227ad7cabac8p+8), "370.15499095145475"},
        {"park", "3", "    3.00", NumberKey(7), "7"}},
       "BIG",
       "55"},
  };
}

// The other program's table V.DBF in `folder`: tag NM (NAME), which every
// program computes alike, and the case's tag with the keys that program
// gave.
inline std::string MakeFiles(const std::string& folder, const ForeignCase& c) {
  const std::string path = folder + "/V.DBF";
  EXPECT_TRUE(dbf::Table::Create(path, Fields(), {}).ok());
  std::unique_ptr<dbf::Table> t;
  dbf::OpenOptions o;
  o.exclusive = true;
  EXPECT_TRUE(dbf::Table::Open(path, o, &t).ok());
  for (size_t i = 0; i < c.rows.size(); ++i) {
    EXPECT_TRUE(t->AppendBlank().ok());
    EXPECT_TRUE(t->SetText(t->FieldIndex("NAME"), c.rows[i].name).ok());
    EXPECT_TRUE(t->Commit().ok());
  }
  dbf::TagDef nm;
  nm.name = "NM";
  nm.keyExpr = "NAME";
  EXPECT_TRUE(dbf::NsxIndexSet::Create(t.get(), {nm}).ok());
  dbf::KeyList keys(c.tag.keyLength);
  for (size_t i = 0; i < c.rows.size(); ++i) keys.Add(static_cast<uint32_t>(i + 1), Bytes(c.rows[i].key));
  EXPECT_TRUE(dbf::NsxIndexSet::Of(*t)->index().AddTag(c.tag, static_cast<uint32_t>(c.rows.size()), &keys).ok());
  EXPECT_TRUE(t->Close().ok());
  // The fields' bytes as that program left them.
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  const auto byte = [&](size_t i) { return static_cast<size_t>(static_cast<uint8_t>(bytes[i])); };
  const size_t header = byte(8) | byte(9) << 8, length = byte(10) | byte(11) << 8;
  for (size_t i = 0; i < c.rows.size(); ++i) {
    const size_t at = header + i * length;
    std::memcpy(&bytes[at + kCodeAt], (c.rows[i].code + std::string(6, ' ')).data(), 6);
    std::memcpy(&bytes[at + kAmtAt], c.rows[i].amt.data(), 8);
    std::memcpy(&bytes[at + kBigAt], FieldBytes(c.rows[i], "BIG").data(), 20);
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  return path;
}

}  // namespace foreign_tags
