// Damaged tables: every disagreement between header, descriptors, counts
// and the file gives a clear Status naming the file, and nothing is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <functional>

#include "TestSupport.h"
#include "dbf/Table.h"
#include "dbf/table/DbfHeader.h"

using dbf::OpenOptions;
using dbf::Status;
using dbf::Table;
using dbftest::TempDir;

namespace {

using Bytes = std::vector<uint8_t>;

// Stores v low byte first and never grows b, so at + 1 must already lie inside it: 40000 (0x9C40)
// at 8 puts 0x40 in byte 8 and 0x9C in byte 9.
void Put16(Bytes& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// Descriptors follow one another every 32 bytes. The cases below reach a field's type at +11 and
// its width at +16, so BIRTH, the fifth field, has its width at 32 + 4 * 32 + 16 = 176.
constexpr size_t kField1 = 32;  // first descriptor of CUST.DBF

}  // namespace

TEST(DamagedTable, EveryDisagreementIsReportedAndNothingIsWritten) {
  struct Case {
    const char* what;
    // Takes the vector itself, not a pointer to its bytes, so that a case can also shorten the
    // file.
    std::function<void(Bytes&)> damage;
    Status::Code code;
    const char* words;  // expected in the detail
  };
  // Offsets are fixed to the CUST fixture: eight descriptors end at 32 + 8 * 32 = 288, where the
  // terminator stands, and the records are 76 bytes long, so 75 is one short of what the fields
  // add up to. A fixture with other fields would need new offsets here.
  const std::vector<Case> cases = {
      {"ten bytes", [](Bytes& b) { b.resize(10); }, Status::Code::kCorruption, "shorter than a table header"},
      {"empty file", [](Bytes& b) { b.clear(); }, Status::Code::kCorruption, "shorter"},
      {"DBT memo type", [](Bytes& b) { b[0] = 0x83; }, Status::Code::kNotSupported, "DBT"},
      {"Visual FoxPro", [](Bytes& b) { b[0] = 0x30; }, Status::Code::kNotSupported, "Visual FoxPro"},
      {"not a table", [](Bytes& b) { b[0] = 0x41; }, Status::Code::kCorruption, "not a dBASE table"},
      {"header longer than file", [](Bytes& b) { Put16(b, 8, 40000); }, Status::Code::kCorruption, "exceeds file size"},
      {"header too short", [](Bytes& b) { Put16(b, 8, 50); }, Status::Code::kCorruption, "too small"},
      {"record length", [](Bytes& b) { Put16(b, 10, 75); }, Status::Code::kCorruption, "disagrees with the fields"},
      {"no terminator", [](Bytes& b) { b[288] = 'X'; }, Status::Code::kCorruption, "no terminator"},
      {"float field", [](Bytes& b) { b[kField1 + 11] = 'F'; }, Status::Code::kNotSupported, "NAME has type 'F'"},
      {"binary type", [](Bytes& b) { b[kField1 + 11] = 0x02; }, Status::Code::kNotSupported, "0x02"},
      {"no name", [](Bytes& b) { b[kField1] = 0; }, Status::Code::kCorruption, "no valid name"},
      {"name with a blank", [](Bytes& b) { b[kField1 + 1] = ' '; }, Status::Code::kCorruption, "invalid name"},
      {"date width", [](Bytes& b) { b[kField1 + 4 * 32 + 16] = 9; }, Status::Code::kCorruption, "date field BIRTH"},
      {"numeric width 0", [](Bytes& b) { b[kField1 + 2 * 32 + 16] = 0; }, Status::Code::kCorruption, "AGE"},
      {"same name twice", [](Bytes& b) { std::memcpy(&b[kField1 + 32], "NAME\0\0", 6); }, Status::Code::kCorruption, "twice"},
      {"memo width", [](Bytes& b) { b[kField1 + 7 * 32 + 16] = 4; }, Status::Code::kNotSupported, "memo field NOTE"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Copied anew for each case, so that the damage of one does not carry over into the next.
    const std::string path = dir.CopyTable("CUST");
    Bytes bytes = dbftest::ReadBytes(path);
    c.damage(bytes);
    dbftest::WriteBytes(path, bytes);
    // Both ways of opening must refuse the table with the same code and words.
    for (bool exclusive : {false, true}) {
      OpenOptions o;
      o.exclusive = exclusive;
      std::unique_ptr<Table> t;
      Status s = Table::Open(path, o, &t);
      EXPECT_EQ(s.code(), c.code) << s.ToString();
      EXPECT_NE(s.detail().find("CUST.DBF"), std::string::npos) << s.detail();
      EXPECT_NE(s.detail().find(c.words), std::string::npos) << s.detail();
      EXPECT_EQ(t, nullptr);
    }
    // Compared with the damaged bytes, not the fixture: a repair would fail here just as any other
    // write would. One comparison after the loop covers both opens.
    EXPECT_EQ(dbftest::ReadBytes(path), bytes);
  }
}

TEST(DamagedTable, MissingOrDamagedMemoFile) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  std::filesystem::remove(dir.File("CUST.SMT"));
  std::unique_ptr<Table> t;
  Status s = Table::Open(path, OpenOptions{}, &t);
  EXPECT_EQ(s.code(), Status::Code::kNotFound);
  EXPECT_NE(s.detail().find("CUST.SMT"), std::string::npos) << s.detail();

  // Read from the fixture because the copy in the folder was removed above.
  auto smt = dbftest::ReadBytes(dbftest::FixturePath("CUST.SMT"));
  smt[8] = 'X';
  dbftest::WriteBytes(dir.File("CUST.SMT"), smt);
  s = Table::Open(path, OpenOptions{}, &t);
  EXPECT_EQ(s.code(), Status::Code::kCorruption);
  EXPECT_NE(s.detail().find("CUST.SMT"), std::string::npos) << s.detail();
  EXPECT_EQ(dbftest::ReadBytes(dir.File("CUST.SMT")), smt);

  s = Table::Open(dir.File("NOPE.DBF"), OpenOptions{}, &t);
  EXPECT_EQ(s.code(), Status::Code::kNotFound);
  EXPECT_NE(s.detail().find("NOPE.DBF"), std::string::npos);
}

TEST(DamagedTable, AnInvalidDeletedFlagIsReportedWhenTheRecordIsReached) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  auto bytes = dbftest::ReadBytes(path);
  // Records count from 1 and begin with their deleted flag, so record 10 starts at 290 + 76 * 9 =
  // 974. Zero is neither blank nor '*'.
  bytes[290 + 76 * 9] = 0x00;  // record 10
  dbftest::WriteBytes(path, bytes);
  std::unique_ptr<Table> t;
  // Opening succeeds because the flag is not examined until its record is read.
  ASSERT_TRUE(Table::Open(path, OpenOptions{}, &t).ok());
  Status s = t->GoTo(10);
  EXPECT_EQ(s.code(), Status::Code::kCorruption);
  EXPECT_NE(s.detail().find("record 10"), std::string::npos) << s.detail();
  // The query names no record, yet it meets the same damage on its way through the table.
  s = t->SetQuery(".T.");
  EXPECT_EQ(s.code(), Status::Code::kCorruption);
  // Neither failure spoils the open table: record 9, which ends just before the bad byte, can
  // still be reached.
  EXPECT_TRUE(t->GoTo(9).ok());
}

TEST(DbfHeader, ParsesWhatItBuilds) {
  dbf::table::DbfHeader h;
  // A width of 300 does not fit in one byte, so this field shows that wide character fields
  // survive the round trip.
  ASSERT_TRUE(dbf::table::ComputeLayout(
                  {{"A", 'C', 300, 0, 0}, {"B", 'N', 12, 3, 0}, {"M", 'M', 10, 0, 0}}, &h.layout)
                  .ok());
  h.version = 0xE5;
  h.recordCount = 0;
  auto bytes = dbf::table::BuildHeader(h);
  dbf::table::DbfHeader back;
  // With no records the header alone makes up the file, so its size serves for both lengths.
  ASSERT_TRUE(dbf::table::ParseHeader(bytes.data(), bytes.size(), bytes.size(), "X.DBF", &back).ok());
  ASSERT_EQ(back.layout.fields.size(), 3u);
  EXPECT_EQ(back.layout.fields[0].length, 300);
  EXPECT_EQ(back.layout.fields[1].decimals, 3);
  // The deleted flag takes byte 0, so A starts at 1, B at 301 and M at 313; ten more bytes give
  // the record length of 323.
  EXPECT_EQ(back.layout.fields[2].offset, 313u);
  EXPECT_EQ(back.layout.recordLength, 323u);
  EXPECT_EQ(back.headerLength, 32 + 3 * 32 + 2);
}
