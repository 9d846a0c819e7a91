// A key the index holds that its record no longer gives, as a writer
// stopped between the table and the index leaves it: dbfutil check reports
// it whatever the tag's expression, and dbfutil reindex builds the key from
// the record. Only a key the other engine gives the record, where the two
// knowingly read it otherwise, is taken for that engine's (ForeignTagTest).
#include <gtest/gtest.h>

#include <cstring>

#include "DbfutilRunner.h"
#include "TestSupport.h"

namespace {

using dbftest::TempDir;
using dbfutiltest::Dbfutil;
using dbfutiltest::ToolRun;

struct StaleCase {
  const char* what;
  const char* key;    // tag T's expression
  const char* field;  // the field of record 2 changed in the table alone
  std::string bytes;  // its bytes now
  const char* seek;   // the key record 2 gives now
};

void PrintTo(const StaleCase& c, std::ostream* os) { *os << c.key; }

class StaleKey : public ::testing::TestWithParam<StaleCase> {};

TEST_P(StaleKey, IsReportedByTheCheckAndBuiltFromTheRecordByReindex) {
  const StaleCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.File("V.DBF");
  ASSERT_EQ(Dbfutil({"create", path, "NAME:C:10", "AMT:N:10:2", "BDAY:D"}).code, 0);
  for (const char* row : {"NAME=apple AMT=3 BDAY=20240101", "NAME=berry AMT=12.5 BDAY=20240115",
                          "NAME=cherry AMT=7.25 BDAY=20240201", "NAME=damson AMT=1 BDAY=20240301"}) {
    std::vector<std::string> args{"append", path};
    for (const char* p = row; *p;) {
      const char* e = std::strchr(p, ' ');
      args.emplace_back(p, e ? e : p + std::strlen(p));
      p = e ? e + 1 : p + std::strlen(p);
    }
    ASSERT_EQ(Dbfutil(args).code, 0) << row;
  }
  ASSERT_EQ(Dbfutil({"index", path, "T", c.key}).code, 0);
  ASSERT_EQ(Dbfutil({"check", path}).code, 0);

  // Record 2 changed in the table alone.
  std::vector<uint8_t> bytes = dbftest::ReadBytes(path);
  const size_t header = bytes[8] | bytes[9] << 8, length = bytes[10] | bytes[11] << 8;
  const size_t at = header + length + (std::string(c.field) == "NAME" ? 1 : 11);
  std::memcpy(&bytes[at], c.bytes.data(), c.bytes.size());
  dbftest::WriteBytes(path, bytes);

  ToolRun r = Dbfutil({"check", path});
  EXPECT_EQ(r.code, 1) << r.out << r.err;
  EXPECT_NE(r.out.find("V.NSX: tag T: the key of record 2 is missing\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("V.NSX: tag T: holds a key for record 2 that the table does not give\n"), std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("taken for"), std::string::npos) << r.out;

  r = Dbfutil({"reindex", path});
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("kept"), std::string::npos) << r.out;
  r = Dbfutil({"seek", path, "T", c.seek, "--exact"});
  EXPECT_EQ(r.out, "T 2\n") << r.err;
  r = Dbfutil({"check", path});
  EXPECT_EQ(r.code, 0) << r.out << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StaleKey,
    ::testing::Values(StaleCase{"upper", "UPPER(NAME)", "NAME", "bxrry", "BXRRY"},
                      StaleCase{"left", "LEFT(NAME,3)", "NAME", "bxrry", "bxr"},
                      StaleCase{"str", "STR(AMT,10,2)+NAME", "NAME", "bxrry", "     12.50bxrry"},
                      // Eight bytes long: the value a blank record gives.
                      StaleCase{"trim", "TRIM(NAME)+DTOS(BDAY)", "NAME", "bxrry", "bxrry202"},
                      StaleCase{"substr", "SUBSTR(NAME,2)+STR(AMT)", "NAME", "bxrry", "xrry          12.50"},
                      // A TAB before the digits, read as every engine reads it.
                      StaleCase{"number", "AMT", "AMT", "\t    99.50", "99.5"}),
    [](const ::testing::TestParamInfo<StaleCase>& info) { return std::string(info.param.what); });

}  // namespace
