// WIDE: a table of 647-byte records, each across a 512-byte sector of the
// file (some across a 4 KiB page), made fresh by the tests:
//
//   NAME C(16) | CITY C(12) | BALANCE N(10) | TEXT C(598) | NOTE M
//
// at record offsets 1, 17, 29, 39 and 637 (the header is 194 bytes). Record
// 7 crosses a page boundary inside its CITY (record offset 20); record 41
// a sector boundary between CITY and the last digit of its BALANCE (offset
// 38). Indexed, it has two tags: NAME, and CITYNAME (CITY+NAME).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dbf/Table.h"
#include "dbf/index/NsxIndexSet.h"

namespace widetable {

constexpr uint32_t kRecords = 48;
constexpr uint32_t kRecordLength = 647;
constexpr uint32_t kAcrossPage = 7;       // CITY across a page boundary
constexpr uint32_t kSectorInBalance = 41;  // a sector boundary before BALANCE's last digit

inline std::string Name(uint32_t r) { return "WIDE " + std::to_string(r); }
inline std::string City(uint32_t r) { return "CITY " + std::to_string(r % 7); }
inline int64_t Balance(uint32_t r) { return 100 + 10 * static_cast<int64_t>(r); }
inline std::string Text(uint32_t r, char fill = 't') { return std::to_string(r) + std::string(560, fill); }

inline std::vector<dbf::TagDef> Tags() { return {{"NAME", "NAME", "", false, false}, {"CITYNAME", "CITY+NAME", "", false, false}}; }

// Makes WIDE.DBF (and .SMT, and .NSX when indexed) at path.
inline dbf::Status Make(const std::string& path, bool indexed) {
  dbf::Status s = dbf::Table::Create(path,
                                     {{"NAME", 'C', 16, 0, 0},
                                      {"CITY", 'C', 12, 0, 0},
                                      {"BALANCE", 'N', 10, 0, 0},
                                      {"TEXT", 'C', 598, 0, 0},
                                      {"NOTE", 'M', 10, 0, 0}},
                                     {});
  if (!s.ok()) return s;
  dbf::OpenOptions o;
  o.exclusive = true;
  std::unique_ptr<dbf::Table> t;
  s = dbf::Table::Open(path, o, &t);
  for (uint32_t r = 1; s.ok() && r <= kRecords; ++r) {
    s = t->AppendBlank();
    if (s.ok()) s = t->SetText(t->FieldIndex("NAME"), Name(r));
    if (s.ok()) s = t->SetText(t->FieldIndex("CITY"), City(r));
    if (s.ok()) s = t->SetInt(t->FieldIndex("BALANCE"), Balance(r));
    if (s.ok()) s = t->SetText(t->FieldIndex("TEXT"), Text(r));
    if (s.ok() && r % 3 == 0) s = t->SetMemo(t->FieldIndex("NOTE"), "note " + std::to_string(r));
    if (s.ok()) s = t->Commit();
  }
  if (s.ok() && indexed) s = dbf::NsxIndexSet::Create(t.get(), Tags());
  if (s.ok()) s = t->Close();
  return s;
}

}  // namespace widetable
