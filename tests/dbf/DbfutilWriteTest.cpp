// dbfutil create, append, index and reindex: round trips with Korean text,
// refusals that write nothing, and repairs of damaged indexes.
#include <gtest/gtest.h>

#include <functional>

#include <algorithm>
#include <filesystem>
#include <map>

#include "DbfutilRunner.h"
#include "TestSupport.h"

namespace {

using dbftest::TempDir;
using dbfutiltest::Dbfutil;
using dbfutiltest::Recnos;
using dbfutiltest::SplitTabs;
using dbfutiltest::ToolRun;
namespace fs = std::filesystem;

#define EXPECT_TOOL_OK(run) EXPECT_EQ((run).code, 0) << (run).err
#define ASSERT_TOOL_OK(run) ASSERT_EQ((run).code, 0) << (run).err

std::vector<std::string> KoreanTable(const TempDir& dir) {
  return {"create", dir.File("K.DBF"), "NAME:C:12", "CITY:C:10", "AGE:N:3", "BAL:N:9:2", "BIRTH:D", "VIP:L", "NOTE:M"};
}

std::map<std::string, std::string> InfoValues(const ToolRun& r) {
  std::map<std::string, std::string> m;
  for (const std::string& line : r.Lines()) {
    auto cols = SplitTabs(line);
    if (cols[0] == "tag")
      m["tag " + cols[2]] = line;
    else if (cols.size() > 1 && cols[0] != "field")
      m[cols[0]] = cols[1];
  }
  return m;
}

TEST(DbfutilWrite, CreateAppendIndexAndCheckRoundTripKoreanText) {
  TempDir dir;
  const std::string path = dir.File("K.DBF");
  ASSERT_TOOL_OK(Dbfutil(KoreanTable(dir)));
  const std::vector<std::vector<std::string>> rows = {
      {"NAME=김민수", "CITY=서울", "AGE=42", "BAL=-12.5", "BIRTH=19800101", "VIP=T", "NOTE=첫 줄\r\n둘째\t줄 \\ 끝"},
      {"name=똠방각하", "city=부산", "age=7"},
      {"NAME=김민수아", "CITY=서울", "AGE=42", "BAL=123456.78", "VIP=F"},
      {"NAME=Lee Jiyoung", "CITY=대구", "AGE=99", "BIRTH=20000229"},
  };
  for (const auto& row : rows) {
    std::vector<std::string> args = {"append", path};
    args.insert(args.end(), row.begin(), row.end());
    ASSERT_TOOL_OK(Dbfutil(args));
  }
  ASSERT_TOOL_OK(Dbfutil({"index", path, "NAME", "NAME"}));
  ASSERT_TOOL_OK(Dbfutil({"index", path, "CITYNAME", "CITY+NAME"}));
  ASSERT_TOOL_OK(Dbfutil({"index", path, "AGED", "AGE", "--descending"}));
  // An append after the tags exist keeps them in step.
  ASSERT_TOOL_OK(Dbfutil({"append", path, "NAME=박", "CITY=서울", "AGE=5"}));

  const ToolRun check = Dbfutil({"check", path});
  EXPECT_TOOL_OK(check);
  EXPECT_EQ(check.out, "K.DBF: ok: 5 records, 1 memo, 3 tags in K.NSX\n");

  // Stored as CP949 bytes.
  const auto bytes = dbftest::ReadBytes(path);
  const std::string raw(bytes.begin(), bytes.end());
  EXPECT_NE(raw.find(dbftest::Cp949("김민수")), std::string::npos);
  EXPECT_NE(raw.find(dbftest::Cp949("똠방각하")), std::string::npos);

  const ToolRun dump = Dbfutil({"dump", path, "--tag", "NAME"});
  ASSERT_TOOL_OK(dump);
  // Byte order of CP949: Latin, then 똠 (0x8C..), 김 (0xB1..), 박 (0xB9..).
  EXPECT_EQ(Recnos(dump), (std::vector<uint32_t>{4, 2, 1, 3, 5}));
  const auto lines = dump.Lines();
  EXPECT_EQ(lines[2], "1\t김민수\t서울\t42\t-12.50\t19800101\tT\t첫 줄\\r\\n둘째\\t줄 \\\\ 끝");
  EXPECT_EQ(lines[1], "2\t똠방각하\t부산\t7\t\t\tF\t");
  EXPECT_EQ(lines[3], "3\t김민수아\t서울\t42\t123456.78\t\tF\t");

  const ToolRun byCity = Dbfutil({"dump", path, "--tag", "CITYNAME"});
  EXPECT_EQ(Recnos(byCity), (std::vector<uint32_t>{4, 2, 1, 3, 5}));  // 대구 부산 서울(김민수 김민수아 박)
  const ToolRun byAge = Dbfutil({"dump", path, "--tag", "AGED"});
  EXPECT_EQ(Recnos(byAge), (std::vector<uint32_t>{4, 3, 1, 2, 5}));

  const struct {
    std::vector<std::string> args;
    const char* printed;
  } seeks[] = {
      {{"NAME", "김민수"}, "T 1"},
      {{"NAME", "김민수", "--exact"}, "T 1"},
      {{"NAME", "김민수아", "--exact"}, "T 3"},
      {{"NAME", "김민", "--exact"}, "F 1"},
      {{"NAME", "박"}, "T 5"},
      {{"CITYNAME", "서울"}, "T 1"},
      {{"AGED", "42"}, "T 3"},
      {{"AGED", "41"}, "F 2"},  // descending: stays on the next key below 41
  };
  for (const auto& s : seeks) {
    std::vector<std::string> args = {"seek", path};
    args.insert(args.end(), s.args.begin(), s.args.end());
    const ToolRun r = Dbfutil(args);
    EXPECT_EQ(r.out, std::string(s.printed) + "\n") << s.args[0] << " " << s.args[1] << ": " << r.err;
  }
  const auto info = InfoValues(Dbfutil({"info", path}));
  EXPECT_EQ(info.at("records"), "5");
  EXPECT_EQ(info.at("tag AGED"), "tag\t3\tAGED\tAGE\tdescending\t5");
}

TEST(DbfutilWrite, AppendRefusesBadValuesAndWritesNothing) {
  TempDir dir;
  const std::string path = dir.File("K.DBF");
  ASSERT_TOOL_OK(Dbfutil(KoreanTable(dir)));
  ASSERT_TOOL_OK(Dbfutil({"append", path, "NAME=first"}));
  ASSERT_TOOL_OK(Dbfutil({"index", path, "NAME", "NAME"}));
  const auto before = dbftest::ReadBytes(path);
  const auto indexBefore = dbftest::ReadBytes(dir.File("K.NSX"));
  const std::vector<std::vector<std::string>> bad = {
      {"NAME=김민수아주긴이름"},  // 20 CP949 bytes in a 12-byte field
      {"AGE=1234"},
      {"AGE=forty"},
      {"BAL=1.2.3"},
      {"BIRTH=20230230"},
      {"BIRTH=2023-02-03"},
      {"VIP=maybe"},
      {"NAME=😀"},
      {"NOTE=\xff\xfe not UTF-8"},
      {"NOSUCH=1"},
      {"NAME=a", "name=b"},
      {"NAME"},
      {"NAME=ok", "AGE=1000"},  // the good value is not written either
  };
  for (const auto& values : bad) {
    SCOPED_TRACE(values.front());
    std::vector<std::string> args = {"append", path};
    args.insert(args.end(), values.begin(), values.end());
    const ToolRun r = Dbfutil(args);
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find("K.DBF"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  EXPECT_EQ(dbftest::ReadBytes(path), before);
  EXPECT_EQ(dbftest::ReadBytes(dir.File("K.NSX")), indexBefore);
}

TEST(DbfutilWrite, IndexCreatesTheFileMarksTheTableAndReplacesATag) {
  TempDir dir;
  const std::string path = dir.File("K.DBF");
  ASSERT_TOOL_OK(Dbfutil(KoreanTable(dir)));
  ASSERT_TOOL_OK(Dbfutil({"append", path, "NAME=김", "AGE=3"}));
  // A key naming no field: refused, nothing left behind.
  const ToolRun bad = Dbfutil({"index", path, "NAME", "NOSUCH+NAME"});
  EXPECT_EQ(bad.code, 2);
  EXPECT_NE(bad.err.find("NOSUCH"), std::string::npos) << bad.err;
  EXPECT_FALSE(fs::exists(dir.File("K.NSX")));
  EXPECT_EQ(dbftest::ReadBytes(path)[28] & 1, 0);

  const ToolRun made = Dbfutil({"index", path, "NAME", "NAME"});
  ASSERT_TOOL_OK(made);
  EXPECT_EQ(made.out, "tag NAME: 1 keys\n");
  EXPECT_TRUE(fs::exists(dir.File("K.NSX")));
  EXPECT_EQ(dbftest::ReadBytes(path)[28] & 1, 1);
  ASSERT_TOOL_OK(Dbfutil({"index", path, "age", "AGE"}));
  // Same name again: the tag is rebuilt on the new key, in its place.
  ASSERT_TOOL_OK(Dbfutil({"index", path, "name", "CITY+NAME", "--descending"}));
  const auto info = InfoValues(Dbfutil({"info", path}));
  EXPECT_EQ(info.at("tag NAME"), "tag\t1\tNAME\tCITY+NAME\tdescending\t1");
  EXPECT_EQ(info.at("tag AGE"), "tag\t2\tAGE\tAGE\tascending\t1");
  EXPECT_TOOL_OK(Dbfutil({"check", path}));
}

TEST(DbfutilWrite, CreateRefusesBadDefinitionsAndExistingTables) {
  TempDir dir;
  const std::vector<std::vector<std::string>> bad = {
      {"NAME"},       {"NAME:X:5"},  {"NAME:C"},        {"NAME:C:0"},        {"BIRTH:D:10"},
      {"AGE:N:3:5"},  {"AGE:N:21"},  {"NAME:C:10:2"},   {"TOOLONGNAME:C:5"}, {"A:C:1", "a:N:2"},
      {"1A:C:2"},     {"NAME:C:abc"},
  };
  for (const auto& fields : bad) {
    SCOPED_TRACE(fields.front());
    std::vector<std::string> args = {"create", dir.File("T.DBF")};
    args.insert(args.end(), fields.begin(), fields.end());
    const ToolRun r = Dbfutil(args);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("T.DBF"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_empty(dir.path()));
  }
  const std::string cust = dir.CopyTable("CUST");
  const auto before = dbftest::ReadBytes(cust);
  const ToolRun exists = Dbfutil({"create", dir.File("cust.dbf"), "A:C:1"});
  EXPECT_EQ(exists.code, 1);
  EXPECT_NE(exists.err.find("already exists"), std::string::npos) << exists.err;
  EXPECT_EQ(dbftest::ReadBytes(cust), before);
}

TEST(DbfutilWrite, EncryptedTablesAreWrittenAndReadWithTheirPassword) {
  TempDir dir;
  const std::string path = dir.File("P.DBF");
  ASSERT_TOOL_OK(Dbfutil({"create", path, "USERNAME:C:10", "USERID:C:14", "--password", "secret12"}));
  ASSERT_TOOL_OK(Dbfutil({"append", path, "USERNAME=관리자", "USERID=admin", "--password", "secret12"}));
  const auto raw = dbftest::ReadBytes(path);
  EXPECT_EQ(std::string(raw.begin(), raw.end()).find("admin"), std::string::npos);
  EXPECT_EQ(Dbfutil({"dump", path}).code, 1);
  const ToolRun r = Dbfutil({"dump", path, "--password", "secret12"});
  EXPECT_EQ(r.out, "1\t관리자\tadmin\n") << r.err;
  // Memo fields cannot be encrypted.
  EXPECT_EQ(Dbfutil({"create", dir.File("Q.DBF"), "N:M", "--password", "x"}).code, 2);
  EXPECT_FALSE(fs::exists(dir.File("Q.DBF")));
}

// Flips the first key bytes of tag NAME's root branch page: keys out of order.
void DamageNameTag(const std::string& nsx) {
  auto b = dbftest::ReadBytes(nsx);
  b[0x1400 + 16] = 0xFE;
  b[0x1400 + 17] = 0xFE;
  dbftest::WriteBytes(nsx, b);
}

TEST(DbfutilReindex, RebuildsADamagedIndexWithTheSameTags) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  const ToolRun infoBefore = Dbfutil({"info", path});
  DamageNameTag(dir.File("CUST.NSX"));
  ASSERT_EQ(Dbfutil({"check", path}).code, 1);

  const ToolRun r = Dbfutil({"reindex", path});
  ASSERT_TOOL_OK(r);
  EXPECT_EQ(r.Lines().front(), "CUST.NSX: rebuilt 8 tags");
  EXPECT_TOOL_OK(Dbfutil({"check", path}));
  EXPECT_EQ(Dbfutil({"info", path}).out, infoBefore.out);
  const ToolRun walk = Dbfutil({"dump", path, "--tag", "NAME", "--deleted"});
  const auto recnos = Recnos(walk);
  ASSERT_EQ(recnos.size(), 300u);
  EXPECT_EQ(std::vector<uint32_t>(recnos.begin(), recnos.begin() + 5), (std::vector<uint32_t>{12, 19, 23, 40, 42}));
  for (const auto& e : fs::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().find('~'), std::string::npos) << "left behind: " << e.path();
}

// A disk that fills up while the index must grow, as a shell's `ulimit -f`
// gives it (the signal of a write past the limit left at its default): the
// append that cannot grow the index is reported as failed, not cut short,
// and leaves the table, memo and index as they were.
TEST(DbfutilWrite, AnAppendTheIndexCannotTakeIsReportedAndLeavesEveryFileAsItWas) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  const rlim_t limit = dbftest::ReadBytes(dir.File("CUST.NSX")).size();
  for (int i = 0; i < 150; ++i) {
    std::map<std::string, std::vector<uint8_t>> before;
    for (const char* f : {"CUST.DBF", "CUST.SMT", "CUST.NSX"}) before[f] = dbftest::ReadBytes(dir.File(f));
    // Long, spread names split the name tags' pages soon.
    const std::string name = std::string(1, static_cast<char>('A' + i % 26)) + std::to_string(1000 + i) +
                             std::string(14, static_cast<char>('a' + i % 26));
    const ToolRun r = Dbfutil({"append", path, "NAME=" + name, "CITY=" + name.substr(0, 10), "NOTE=memo"}, "", limit);
    if (r.code == 0) continue;
    ASSERT_EQ(r.code, 1) << "the append was stopped instead of failing: " << r.err;
    EXPECT_NE(r.err.find("CUST.NSX"), std::string::npos) << r.err;
    for (const auto& [f, bytes] : before) EXPECT_EQ(dbftest::ReadBytes(dir.File(f)), bytes) << f << " changed";
    const ToolRun check = Dbfutil({"check", path});
    EXPECT_TOOL_OK(check) << check.out;
    return;
  }
  FAIL() << "the index never had to grow";
}

// An index whose file is longer than its header says: every open refuses
// it and sends the user to reindex, which builds the same tags again from
// their expressions. One marked half written with no journal to roll it
// back is built again by the first open (the seek's), and reindex builds
// the same.
TEST(DbfutilReindex, RebuildsAnIndexLeftHalfWritten) {
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    bool mendedByOpen;
  };
  const Case cases[] = {
      {"marked half written", [](std::vector<uint8_t>& b) { b[1] = 0x01; }, true},
      {"grown past its header", [](std::vector<uint8_t>& b) { b.resize(b.size() + 3 * 1024, 0); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.CopyTable("CUST");
    auto bytes = dbftest::ReadBytes(dir.File("CUST.NSX"));
    c.damage(bytes);
    dbftest::WriteBytes(dir.File("CUST.NSX"), bytes);
    const ToolRun seek = Dbfutil({"seek", path, "NAME", "x"});
    if (c.mendedByOpen) {
      EXPECT_EQ(seek.code, 0) << seek.err;
      EXPECT_TOOL_OK(Dbfutil({"check", path}));
    } else {
      EXPECT_NE(seek.code, 0);
      EXPECT_NE(seek.err.find("reindex"), std::string::npos) << seek.err;
    }
    const ToolRun r = Dbfutil({"reindex", path});
    ASSERT_TOOL_OK(r);
    EXPECT_EQ(r.Lines().front(), "CUST.NSX: rebuilt 8 tags");
    EXPECT_TOOL_OK(Dbfutil({"check", path}));
    EXPECT_EQ(dbftest::ReadBytes(dir.File("CUST.NSX")), dbftest::ReadBytes(dbftest::FixturePath("CUST.NSX")));
  }
}

TEST(DbfutilReindex, NeedsAnIndexItCanRead) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  fs::remove(dir.File("CUST.NSX"));
  const ToolRun none = Dbfutil({"reindex", path});
  EXPECT_EQ(none.code, 1);
  EXPECT_NE(none.err.find("no index file"), std::string::npos) << none.err;

  // A file that is not an index at all: its tags cannot be learnt, and it
  // is left as it was.
  dbftest::WriteBytes(dir.File("CUST.NSX"), std::vector<uint8_t>(2048, 0x41));
  const ToolRun foreign = Dbfutil({"reindex", path});
  EXPECT_EQ(foreign.code, 1);
  EXPECT_NE(foreign.err.find("CUST.NSX"), std::string::npos) << foreign.err;
  EXPECT_EQ(dbftest::ReadBytes(dir.File("CUST.NSX")), std::vector<uint8_t>(2048, 0x41));
}

}  // namespace
