// The record journal: a write across sectors that its writer left half
// done is put back as it was, and nothing else is touched; a batch found
// unfinished takes back what holds its writes; a lock taken on a record
// settles a stopped writer's write of it before the record is read.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "dbf/Table.h"
#include "dbf/io/LittleEndian.h"
#include "dbf/table/RecordJournal.h"

namespace {

using dbf::Status;
using dbf::table::RecordJournal;

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

std::string Region(const std::string& path, uint64_t at, size_t n) {
  const std::vector<uint8_t> b = dbftest::ReadBytes(path);
  return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
}

void PutRegion(const std::string& path, uint64_t at, const std::string& bytes) {
  std::vector<uint8_t> b = dbftest::ReadBytes(path);
  std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<long>(at));
  dbftest::WriteBytes(path, b);
}

// The tables of these tests: a 64-byte header and records of 128 bytes
// (the writes at 100, 500 and 1000 lie inside records 1, 4 and 8).
dbf::table::TableIdentity Owner() {
  dbf::table::TableIdentity t;
  t.name = "T";
  t.headerLength = 64;
  t.recordLength = 128;
  t.fieldCount = 1;
  return t;
}

dbf::io::PosixFile OpenWritable(const std::string& path) {
  dbf::io::PosixFile f;
  EXPECT_TRUE(f.Open(path, true).ok());
  return f;
}

TEST(RecordJournal, AStoppedWriteIsPutBackWhereItIsHalfDoneAndKeptElsewhere) {
  // 30 bytes at 500: sectors 0 (12 bytes) and 1 (18 bytes).
  constexpr uint64_t kAt = 500;
  const std::string before(30, 'o'), after(30, 'n');
  struct Case {
    const char* name;
    std::string held;  // what the file holds when the entry is found
    bool writerLive;   // the writer still holds the journal
    std::string expected;
  };
  const std::vector<Case> cases{
      {"as before", before, false, before},
      {"as after", after, false, after},
      {"first sector written", std::string(12, 'n') + std::string(18, 'o'), false, before},
      {"second sector written", std::string(12, 'o') + std::string(18, 'n'), false, before},
      {"written over since", std::string(12, 'n') + std::string(18, 'x'), false,
       std::string(12, 'n') + std::string(18, 'x')},
      {"writer still at work", std::string(12, 'n') + std::string(18, 'o'), true,
       std::string(12, 'n') + std::string(18, 'o')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dbftest::TempDir dir;
    const std::string table = dir.File("T.DBF");
    dbftest::WriteBytes(table, std::vector<uint8_t>(2048, 'o'));
    dbf::io::PosixFile file = OpenWritable(table);
    RecordJournal writer;
    writer.SetPath(RecordJournal::PathFor(table));
    writer.SetOwner(Owner());
    const std::vector<uint8_t> b = Bytes(before), a = Bytes(after);
    ASSERT_TRUE(writer.Hold(kAt, b.data(), a.data(), b.size(), true, {}, std::chrono::milliseconds(100), file, nullptr).ok());
    if (!c.writerLive) writer.Close();  // stopped: the entry stays, the lock goes
    PutRegion(table, kAt, c.held);

    RecordJournal next;
    next.SetPath(RecordJournal::PathFor(table));
    next.SetOwner(Owner());
    dbf::io::PosixFile mine = OpenWritable(table);
    bool found = false;
    ASSERT_TRUE(next.SettleStopped(mine, &found, nullptr).ok());
    EXPECT_EQ(found, !c.writerLive);
    EXPECT_EQ(Region(table, kAt, 30), c.expected);
    EXPECT_EQ(RecordJournal::HoldsEntry(writer.path()), c.writerLive);
  }
}

// A batch holds its regions as they were (named at its start, or with
// their first write) and each write as it leaves its region. Found
// unfinished, it takes back what holds its writes and leaves what it never
// wrote; what another program wrote since stays; a finished one stays.
TEST(RecordJournal, AnUnfinishedBatchTakesBackOnlyWhatStillHoldsItsWrites) {
  const std::string old(40, 'o');
  struct Area {
    uint64_t at;
    bool named;         // held at the batch's start, else with its write
    const char* wrote;  // what the batch wrote there ("" none)
    const char* later;  // what another program wrote there since ("" none)
  };
  struct Case {
    const char* name;
    bool finished;
    std::vector<Area> regions;
    std::vector<std::string> expected;
  };
  const std::string a(40, 'a'), b(40, 'b'), f(40, 'f');
  const std::string half = std::string(12, 'a') + std::string(28, 'o');  // the first sector of 500..540
  const std::vector<Case> cases{
      {"finished", true, {{100, true, "a", ""}, {1000, false, "b", ""}}, {a, b}},
      {"stopped after its writes", false, {{100, true, "a", ""}, {1000, false, "b", ""}}, {old, old}},
      {"stopped inside a write", false, {{500, true, "a", ""}}, {old}},
      {"a named region never written, another program's since", false, {{100, true, "", "f"}, {1000, false, "b", ""}},
       {f, old}},
      {"another program wrote over the batch's write", false, {{100, true, "a", "f"}}, {f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dbftest::TempDir dir;
    const std::string table = dir.File("T.DBF");
    dbftest::WriteBytes(table, std::vector<uint8_t>(2048, 'o'));
    dbf::io::PosixFile file = OpenWritable(table);
    RecordJournal writer;
    writer.SetPath(RecordJournal::PathFor(table));
    writer.SetOwner(Owner());
    ASSERT_TRUE(writer.BeginBatch(std::chrono::milliseconds(100), file, nullptr).ok());
    std::vector<std::pair<uint64_t, std::vector<uint8_t>>> named;
    for (const Area& r : c.regions)
      if (r.named) named.emplace_back(r.at, Bytes(old));
    ASSERT_TRUE(writer.AddToBatch(named, true).ok());
    for (const Area& r : c.regions) {
      if (*r.wrote == '\0') continue;
      const std::string bytes(40, *r.wrote);
      ASSERT_TRUE(writer.AddWriteToBatch(r.at, Bytes(old), Bytes(bytes), true, {}).ok());
      // "inside a write": only its first sector reached the file.
      PutRegion(table, r.at, r.at == 500 ? half : bytes);
    }
    if (c.finished) ASSERT_TRUE(writer.EndBatch(true, file, nullptr).ok());
    writer.Close();
    for (const Area& r : c.regions)
      if (*r.later != '\0') PutRegion(table, r.at, std::string(40, *r.later));

    RecordJournal next;
    next.SetPath(RecordJournal::PathFor(table));
    next.SetOwner(Owner());
    dbf::io::PosixFile mine = OpenWritable(table);
    bool found = false;
    ASSERT_TRUE(next.SettleStopped(mine, &found, nullptr).ok());
    EXPECT_EQ(found, !c.finished);
    for (size_t i = 0; i < c.regions.size(); ++i) EXPECT_EQ(Region(table, c.regions[i].at, 40), c.expected[i]) << i;
  }
}

// A table open before its writer was stopped: the lock it takes on the
// record puts the half-written record back before reading it, and the
// journal goes with the last user.
TEST(RecordJournal, ALockTakenSettlesAStoppedWriteOfTheRecordFirst) {
  dbftest::TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  std::filesystem::remove(dir.File("CUST.NSX"));
  dbf::OpenOptions o;
  o.engine.lockTimeout = std::chrono::milliseconds(500);
  std::unique_ptr<dbf::Table> t;
  ASSERT_TRUE(dbf::Table::Open(path, o, &t).ok());
  const int name = t->FieldIndex("NAME");
  // Record 51's NAME lies across the page boundary at 4096.
  ASSERT_TRUE(t->GoTo(51).ok());
  const std::string oldName = t->Text(name);
  const std::vector<uint8_t> file = dbftest::ReadBytes(path);
  const uint64_t at = dbf::io::GetLe(file.data() + 8, 2) + 50ull * dbf::io::GetLe(file.data() + 10, 2) +
                      t->field(name).offset;
  const size_t n = t->field(name).length;
  ASSERT_LT(at, 4096u);
  ASSERT_GT(at + n, 4096u);
  const std::string oldBytes = Region(path, at, n);
  const std::string newBytes = std::string("STOPPED WRITER") + std::string(n - 14, ' ');
  {
    dbf::io::PosixFile f = OpenWritable(path);
    RecordJournal writer;
    writer.SetPath(RecordJournal::PathFor(path));
    writer.SetOwner(t->identity());
    const std::vector<uint8_t> b = Bytes(oldBytes), a = Bytes(newBytes);
    ASSERT_TRUE(writer.Hold(at, b.data(), a.data(), n, true, {}, std::chrono::milliseconds(100), f, nullptr).ok());
    // Killed after the first page.
    PutRegion(path, at, newBytes.substr(0, 4096 - at));
    writer.Close();
  }
  ASSERT_TRUE(t->GoTo(51).ok());
  ASSERT_TRUE(t->Lock(51).ok());
  EXPECT_EQ(t->Text(name), oldName);
  EXPECT_EQ(Region(path, at, n), oldBytes);
  ASSERT_TRUE(t->SetText(name, "WHOLE AGAIN").ok());
  ASSERT_TRUE(t->Commit().ok());
  ASSERT_TRUE(t->Close().ok());
  EXPECT_FALSE(std::filesystem::exists(RecordJournal::PathFor(path)));
  ASSERT_TRUE(dbf::Table::Open(path, o, &t).ok());
  ASSERT_TRUE(t->GoTo(51).ok());
  EXPECT_EQ(t->Text(name), "WHOLE AGAIN");
}

}  // namespace
