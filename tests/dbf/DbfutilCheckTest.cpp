// dbfutil check: sound fixtures pass; damaged indexes, keys out of step with
// the records, bad memo pointers and unreadable records are each reported on
// a line of their own, with exit status 1.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

#include "DbfutilRunner.h"
#include "TestSupport.h"
#include "index_test_util.h"
#include "dbf/Table.h"
#include "dbf/index/NsxIndexSet.h"

namespace {

using dbftest::TempDir;
using dbfutiltest::Dbfutil;
using dbfutiltest::ToolRun;

class DbfutilCheckFixture : public ::testing::TestWithParam<const char*> {};

TEST_P(DbfutilCheckFixture, SoundTablesPass) {
  TempDir dir;
  const ToolRun r = Dbfutil({"check", dir.CopyTable(GetParam())});
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(r.out.rfind(std::string(GetParam()) + ".DBF: ok: ", 0), 0u) << r.out;
  EXPECT_TRUE(r.err.empty()) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DbfutilCheckFixture,
                         ::testing::Values("CUST", "EMPTY", "LONGKEY", "EDGE", "APPS", "DELS", "LARGE", "NOEOF"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// CUST: 290-byte header, 76-byte records; NAME at 1, NOTE at 66.
constexpr size_t kHeader = 290, kRecord = 76, kName = 1, kNote = 66;

size_t At(uint32_t recno, size_t field) { return kHeader + (recno - 1) * kRecord + field; }

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

struct Damage {
  const char* what;
  const char* file;  // the file to damage
  std::function<void(std::vector<uint8_t>&)> apply;
  std::vector<std::string> lines;  // texts that must each begin some line
};

class DbfutilCheckDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(DbfutilCheckDamage, IsReportedLineByLine) {
  const Damage& d = GetParam();
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  auto bytes = dbftest::ReadBytes(dir.File(d.file));
  d.apply(bytes);
  dbftest::WriteBytes(dir.File(d.file), bytes);

  const ToolRun r = Dbfutil({"check", path});
  EXPECT_EQ(r.code, 1);
  const auto lines = r.Lines();
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines)
    EXPECT_TRUE(line.rfind("CUST.DBF: ", 0) == 0 || line.rfind("CUST.NSX: ", 0) == 0) << line;
  for (const std::string& want : d.lines) {
    bool seen = false;
    for (const std::string& line : lines) seen |= line.rfind(want, 0) == 0;
    EXPECT_TRUE(seen) << "no line beginning \"" << want << "\" in:\n" << r.out;
  }
  EXPECT_NE(r.err.find("problem"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cust, DbfutilCheckDamage,
    ::testing::Values(
        Damage{"keys out of order", "CUST.NSX",
               [](auto& b) {
                 b[0x1400 + 16] = 0xFE;
                 b[0x1400 + 17] = 0xFE;
               },
               {"CUST.NSX: tag NAME: keys out of order"}},
        Damage{"free list holds a used page", "CUST.NSX", [](auto& b) { Put32(b, 6, 0x800); },
               {"CUST.NSX: page 0x800: on the free list but not free"}},
        Damage{"index file cut short", "CUST.NSX", [](auto& b) { b.resize(3000); },
               {"CUST.NSX: the index file cannot be used"}},
        Damage{"a name changed behind the index", "CUST.DBF",
               [](auto& b) { std::memcpy(&b[At(13, kName)], "Zz", 2); },
               {"CUST.NSX: tag NAME: the key of record 13 is missing",
                "CUST.NSX: tag NAME: holds a key for record 13 that the table does not give",
                "CUST.NSX: tag NAMEDESC: the key of record 13 is missing",
                "CUST.NSX: tag CITYNAME: the key of record 13 is missing"}},
        Damage{"memo pointer beyond the memo file", "CUST.DBF",
               [](auto& b) { Put32(b, At(1, kNote) + 6, 100000); },
               {"CUST.DBF: record 1 field NOTE: memo cannot be read"}},
        Damage{"memo file cut short", "CUST.SMT", [](auto& b) { b.resize(b.size() - 200); },
               {"CUST.DBF: Corruption: CUST.SMT: next free block 357 lies beyond the end"}},
        Damage{"memo file cut short inside its last block", "CUST.SMT", [](auto& b) { b.resize(b.size() - 3); },
               {"CUST.DBF: record"}},
        Damage{"invalid deleted flag", "CUST.DBF", [](auto& b) { b[At(5, 0)] = 'X'; },
               {"CUST.DBF: record 5: Corruption"}},
        Damage{"records past the header count", "CUST.DBF", [](auto& b) { Put32(b, 4, 297); },
               {"CUST.DBF: the header counts 297 records but the file holds 300: records 298-300"}},
        Damage{"appends a power cut tore", "CUST.DBF",
               [](auto& b) {
                 // Record 301 on: the lost sector up to byte 23552, the rest blank.
                 b.resize(23552, 0);
                 b.resize(At(308, 0), ' ');
               },
               {"CUST.DBF: records from 301 on are what a power cut left of an append never finished (a "
                "writing open cuts them off)"}},
        Damage{"garbage after the last record", "CUST.DBF", [](auto& b) { b.insert(b.end(), 100, 'Z'); },
               {"CUST.DBF: bytes after record 300 are no records (a deleted flag neither blank nor '*'); writing "
                "opens refuse the table until Orvane's system check copies it to BackUp and cuts them off",
                "CUST.DBF: the file ends with 25 bytes of a record cut off"}},
        Damage{"a record cut off at the end", "CUST.DBF",
               [](auto& b) {
                 b.back() = ' ';
                 b.insert(b.end(), 29, 'A');
               },
               {"CUST.DBF: the file ends with 30 bytes of a record cut off after record 300"}},
        Damage{"memo next free block past the end of the memo file", "CUST.SMT",
               [](auto& b) { Put32(b, 0, 0xFFFFFFF0u); },
               {"CUST.DBF: Corruption: CUST.SMT: next free block 4294967280 lies beyond the end"}},
        Damage{"memo next free block far past the end of the memo file", "CUST.SMT",
               [](auto& b) { Put32(b, 0, 400); },
               {"CUST.DBF: Corruption: CUST.SMT: next free block 400 lies beyond the end"}}),
    [](const auto& info) {
      std::string n = info.param.what;
      for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

TEST(DbfutilCheck, ABareFileNameInTheCurrentFolderIsCheckedAndNamed) {
  TempDir dir;
  dir.CopyTable("CUST");
  auto bytes = dbftest::ReadBytes(dir.File("CUST.DBF"));
  bytes[At(5, 0)] = 'X';
  dbftest::WriteBytes(dir.File("CUST.DBF"), bytes);
  const ToolRun r = Dbfutil({"check", "CUST.DBF"}, dir.path());
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_NE(r.out.find("CUST.DBF: record 5: Corruption: CUST.DBF: record 5 has an invalid deleted flag"),
            std::string::npos)
      << r.out;
}

TEST(DbfutilCheck, ATableWithoutIndexIsCheckedAlone) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  std::filesystem::remove(dir.File("CUST.NSX"));
  const ToolRun r = Dbfutil({"check", path});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "CUST.DBF: ok: 300 records, 107 memos, no index file\n");
}

// An append stopped before its first write leaves its record deleted and
// blank at the end, in no tag: said, not counted as keys missing; the next
// writing open gives it its keys, and the check finds every record in
// every tag.
TEST(DbfutilCheck, AnAppendStoppedBeforeItsFirstWriteIsSaidAndSettledByTheNextWritingOpen) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  auto bytes = dbftest::ReadBytes(path);
  bytes.resize(At(301, 0));
  bytes.push_back('*');
  bytes.resize(At(302, 0), ' ');
  bytes.push_back(0x1A);
  Put32(bytes, 4, 301);
  dbftest::WriteBytes(path, bytes);
  ToolRun r = Dbfutil({"check", path});
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(r.out,
            "CUST.DBF: record 301 is an append stopped before its first write (deleted and blank, in no tag yet); "
            "the next writing open gives it its keys\n"
            "CUST.DBF: ok: 301 records, 107 memos, 8 tags in CUST.NSX\n");
  {
    std::unique_ptr<dbf::Table> t;
    dbf::OpenOptions o;
    ASSERT_TRUE(dbf::Table::Open(path, o, &t).ok());
    ASSERT_TRUE(dbf::NsxIndexSet::Attach(t.get()).ok());
    ASSERT_TRUE(t->Close().ok());
  }
  r = Dbfutil({"check", path});
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "CUST.DBF: ok: 301 records, 107 memos, 8 tags in CUST.NSX\n");
  // A live record in no tag is no stopped append: its keys are missing.
  bytes[At(301, 0)] = ' ';
  TempDir fresh;
  const std::string again = fresh.CopyTable("CUST");
  dbftest::WriteBytes(again, bytes);
  r = Dbfutil({"check", again});
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find("CUST.NSX: tag NAME: the key of record 301 is missing"), std::string::npos) << r.out;
}

// What a stopped writer left in the journals beside the table: said, which
// journal, which entry and what the next writing open does with it, and
// left as it is: the check writes nothing into any file and removes none,
// a stopped index build's temporary file neither. Tags not checked (an
// index marked busy by what its journal holds) give exit status 2.
TEST(DbfutilCheck, TellsWhatAStoppedWriteLeftAndChangesNothing) {
  struct Case {
    const char* name;
    bool indexed;
    bool another;  // the journal of another table of that name, brought from another folder
    std::vector<std::string> lines;
    int code;
  };
  const std::vector<Case> cases{
      {"record journal, a batch", false, false,
       {"CUST.DBJ: holds a batch a stopped writer left unfinished, of records 20, 40; the next writing open takes "
        "back what the batch left in records 20, 40",
        "CUST.DBF: ok: 300 records, 107 memos, no index file"},
       0},
      {"record journal, another table's", false, true,
       {"CUST.DBJ: holds an entry that does not belong to the table as it stands (it was written for another table "
        "file: this one was there before it); the next writing open sets it aside, nothing of it applied",
        "CUST.DBF: ok: 300 records, 107 memos, no index file"},
       0},
      {"index journal, a batch", true, false,
       {"CUST.NSJ: holds a batch a stopped writer left unfinished, of records 20, 40 (the index is marked busy); the "
        "next writing open takes it back as the batch found it",
        "CUST.DBF: ok: 300 records, 107 memos, the tags of CUST.NSX not checked until the next writing open has "
        "settled CUST.NSJ"},
       2},
      {"index journal, another table's", true, true,
       {"CUST.NSJ: holds an entry that does not belong to the table and its index as they stand (it was written for "
        "another table file: this one was there before it); the next writing open sets it aside, nothing of it "
        "applied",
        "CUST.DBF: ok: 300 records, 107 memos, 8 tags in CUST.NSX"},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir, other;
    const std::string path = dir.CopyTable("CUST");
    if (!c.indexed) std::filesystem::remove(dir.File("CUST.NSX"));
    const std::string journal = dir.File(c.indexed ? "CUST.NSJ" : "CUST.DBJ");
    if (c.another) {
      const std::string elsewhere = other.CopyTable("CUST");
      if (!c.indexed) std::filesystem::remove(other.File("CUST.NSX"));
      nsxtest::StopBatch(elsewhere, {20, 40});
      std::filesystem::copy_file(other.File(c.indexed ? "CUST.NSJ" : "CUST.DBJ"), journal);
    } else {
      nsxtest::StopBatch(path, {20, 40});
    }
    // What an index build stopped part-way left beside the table.
    dbftest::WriteBytes(dir.File("~nsx999999_0.tmp"), std::vector<uint8_t>(4096, 0x5A));
    std::map<std::string, std::vector<uint8_t>> before;
    for (const std::string& name : dbftest::FilesIn(dir.path())) before[name] = dbftest::ReadBytes(dir.File(name));
    const ToolRun r = Dbfutil({"check", path});
    EXPECT_EQ(r.code, c.code) << r.out << r.err;
    std::string expected;
    for (const std::string& line : c.lines) expected += line + "\n";
    EXPECT_EQ(r.out, expected);
    std::map<std::string, std::vector<uint8_t>> after;
    for (const std::string& name : dbftest::FilesIn(dir.path())) after[name] = dbftest::ReadBytes(dir.File(name));
    EXPECT_TRUE(after == before) << "the check changed the folder";
  }
}

// A writer killed between its append and the record's first write, and
// then an append of a writer that had the table open already (its open
// came before the kill, so it mended nothing): the stopped append is no
// longer the last record, and is said as such all the same.
TEST(DbfutilCheck, AnAppendStoppedBeforeAnotherWritersAppendIsSaidNotCountedAsKeysMissing) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  dbf::OpenOptions o;
  o.commit = dbf::CommitLevel::kFull;
  std::unique_ptr<dbf::Table> live;
  ASSERT_TRUE(dbf::Table::Open(path, o, &live).ok());
  ASSERT_TRUE(dbf::NsxIndexSet::Attach(live.get()).ok());
  const pid_t killed = ::fork();
  if (killed == 0) {
    std::unique_ptr<dbf::Table> t;
    if (!dbf::Table::Open(path, o, &t).ok() || !dbf::NsxIndexSet::Attach(t.get()).ok()) ::_exit(1);
    if (!t->AppendBlank().ok() || !t->SetText(t->FieldIndex("NAME"), "NEVER WRITTEN").ok()) ::_exit(2);
    ::_exit(0);  // as a kill: nothing more of the append
  }
  int status = 0;
  ASSERT_EQ(::waitpid(killed, &status, 0), killed);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(live->AppendBlank().ok());
  ASSERT_TRUE(live->SetText(live->FieldIndex("NAME"), "LIVE APPEND").ok());
  ASSERT_TRUE(live->Commit().ok());
  EXPECT_EQ(live->RecNo(), 302u);
  ASSERT_TRUE(live->Close().ok());
  live.reset();
  const ToolRun r = Dbfutil({"check", path});
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_EQ(r.out,
            "CUST.DBF: record 301 is an append stopped before its first write (deleted and blank, in no tag yet); "
            "the next writing open gives it its keys\n"
            "CUST.DBF: ok: 302 records, 107 memos, 8 tags in CUST.NSX\n");
}

TEST(DbfutilCheck, ATableInUseElsewhereIsNotChecked) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  // The checker needs the table to itself; a shared open of another
  // process stands in the way.
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    ::flock(fd, LOCK_SH);
    char c = 1;
    (void)!::write(ready[1], &c, 1);
    (void)!::read(done[0], &c, 1);
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  const ToolRun r = Dbfutil({"check", path});
  (void)!::write(done[1], &c, 1);
  ::waitpid(holder, nullptr, 0);
  // Not checked: neither sound nor damaged.
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("open in another program"), std::string::npos) << r.err;
}

}  // namespace
