// A small customer-like table for expression and query tests: the fields
// the windows' conditions name, and rows chosen so that every operator has
// hits and misses. Record 4 is deleted.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "dbf/Table.h"

namespace dbftest {

// Builds QUERY.DBF in the caller's temporary directory and hands back an open table, plus a walker
// that collects record numbers. MakeQueryTable creates the file from QueryFields, then writes each
// map of QueryRows as one record. Values are matched to fields by name, so a key used in a row has
// to exist in the field list with room for its text.
inline std::vector<dbf::FieldDesc> QueryFields() {
  auto C = [](const char* n, uint16_t len) { return dbf::FieldDesc{n, 'C', len, 0, 0}; };
  return {C("SLM01", 30), C("SLM03", 2),  C("SLM04", 10), C("SLM05", 10), C("SLM07", 10),
          C("SLM32", 40), C("SLM65", 80), C("SLM99", 4),  dbf::FieldDesc{"ANM05", 'N', 4, 0, 0},
          C("ANM08", 10), dbf::FieldDesc{"BIRTH", 'D', 8, 0, 0}, dbf::FieldDesc{"VIP", 'L', 1, 0, 0},
          C("LST10", 4),  C("LST11", 2),  C("LST12", 2),  C("SLTAX29", 8), C("SLLST02", 10)};
}

// Rows as field name -> UTF-8 text.
inline std::vector<std::map<std::string, std::string>> QueryRows() {
  // Position in this list becomes the record number. A field a row leaves out stays as AppendBlank
  // made it: record 3 has no BIRTH or VIP. SLM05 is padded on the left to its full width of 10, so
  // comparing text also orders the numbers: 2 comes before 10.
  return {
      {{"SLM01", "김철수"}, {"SLM03", "남"}, {"SLM04", "VIP"}, {"SLM05", "         1"},
       {"SLM07", "2020.01.15"}, {"SLM32", "서울시 강남구"}, {"SLM65", "김철수,0212345678,,01011112222,"},
       {"SLM99", "1234"}, {"ANM05", "5"}, {"ANM08", "2021.03.01"}, {"BIRTH", "19800101"}, {"VIP", "T"},
       {"LST10", "2006"}, {"LST11", "10"}, {"LST12", "05"}, {"SLTAX29", "연동예정"}, {"SLLST02", "2006.10.05"}},
      {{"SLM01", "이영희"}, {"SLM03", "여"}, {"SLM04", "일반"}, {"SLM05", "         2"},
       {"SLM07", "2020.06.30"}, {"SLM32", "부산시 해운대구"}, {"SLM65", "이영희,,,01033334444,"},
       {"ANM05", "1"}, {"ANM08", "2020.12.31"}, {"BIRTH", "19751231"}, {"VIP", "F"},
       {"LST10", "2006"}, {"LST11", "11"}, {"LST12", "01"}, {"SLTAX29", "수정예정"}, {"SLLST02", "2006.11.01"}},
      {{"SLM01", "박민수"}, {"SLM03", "남"}, {"SLM04", "VIP"}, {"SLM05", "        10"},
       {"SLM07", "2021.01.01"}, {"SLM32", "서울시 종로구"}, {"SLM65", "박민수,0311234567,,,"},
       {"SLM99", "1234"}, {"ANM05", "3"}, {"LST10", "2007"}, {"LST11", "01"}, {"LST12", "01"},
       {"SLTAX29", "완료"}, {"SLLST02", "2007.01.01"}},
      {{"SLM01", "Kim O'Neil"}, {"SLM05", "       100"}, {"SLM07", "2019.12.31"},
       {"SLM65", "KimO'Neil,\"quoted\",,,"}, {"ANM05", "0"}, {"SLTAX29", "연동예정"}},
      {{"SLM01", "똠방"}, {"SLM05", "       101"}, {"SLM65", "똠방,x\"y'z,,,"}, {"ANM05", "0"}},
      {{"SLM01", "abc"}, {"SLM05", "       102"}, {"SLM65", "abc,,,,"}, {"ANM05", "0"}},
  };
}

// Creates QUERY.DBF in dir with the rows (record 4 deleted) and opens it.
inline std::unique_ptr<dbf::Table> MakeQueryTable(const TempDir& dir, dbf::OpenOptions o = {}) {
  const std::string path = dir.File("QUERY.DBF");
  EXPECT_TRUE(dbf::Table::Create(path, QueryFields(), {}).ok());
  std::unique_ptr<dbf::Table> t;
  // The rows are written under exclusive use; the caller gets a second, shared handle with its
  // other options kept.
  o.exclusive = true;
  EXPECT_TRUE(dbf::Table::Open(path, o, &t).ok());
  int recno = 0;
  for (const auto& row : QueryRows()) {
    ++recno;
    EXPECT_TRUE(t->AppendBlank().ok());
    for (const auto& [name, value] : row) {
      // Field lengths count CP949 bytes, not UTF-8 ones: a Hangul syllable takes two, so the SLM32
      // text of record 1 needs 13 of its 40.
      dbf::Status s = t->SetText(t->FieldIndex(name), Cp949(value));
      EXPECT_TRUE(s.ok()) << name << ": " << s.ToString();
    }
    EXPECT_TRUE(t->Commit().ok());
    if (recno == 4) {
      EXPECT_TRUE(t->Delete().ok());
    }
  }
  EXPECT_TRUE(t->Close().ok());
  t.reset();
  o.exclusive = false;
  EXPECT_TRUE(dbf::Table::Open(path, o, &t).ok());
  return t;
}

// Record numbers a query walks in the current order.
inline std::vector<uint32_t> Walk(dbf::Table* t) {
  std::vector<uint32_t> out;
  // This moves the table's own record pointer and leaves it at end of file, so a caller must
  // reposition before reading fields.
  for (t->GoTop(); !t->Eof(); t->Skip()) out.push_back(t->RecNo());
  return out;
}

}  // namespace dbftest
