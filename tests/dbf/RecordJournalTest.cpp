// The record journal: a write across sectors that its writer left half
// done is put back as it was, and nothing else is touched; a batch found
// unfinished is taken back whole; a lock taken on a record settles a
// stopped writer's write of it before the record is read.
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
    const std::vector<uint8_t> b = Bytes(before), a = Bytes(after);
    ASSERT_TRUE(writer.Hold(kAt, b.data(), a.data(), b.size(), true, {}, std::chrono::milliseconds(100), file, nullptr).ok());
    if (!c.writerLive) writer.Close();  // stopped: the entry stays, the lock goes
    PutRegion(table, kAt, c.held);

    RecordJournal next;
    next.SetPath(RecordJournal::PathFor(table));
    dbf::io::PosixFile mine = OpenWritable(table);
    bool found = false;
    ASSERT_TRUE(next.SettleStopped(mine, &found, nullptr).ok());
    EXPECT_EQ(found, !c.writerLive);
    EXPECT_EQ(Region(table, kAt, 30), c.expected);
    EXPECT_EQ(RecordJournal::HoldsEntry(writer.path()), c.writerLive);
  }
}

TEST(RecordJournal, AnUnfinishedBatchIsTakenBackWholeAndAFinishedOneStays) {
  for (const bool finished : {false, true}) {
    SCOPED_TRACE(finished ? "finished" : "stopped");
    dbftest::TempDir dir;
    const std::string table = dir.File("T.DBF");
    dbftest::WriteBytes(table, std::vector<uint8_t>(2048, 'o'));
    dbf::io::PosixFile file = OpenWritable(table);
    RecordJournal writer;
    writer.SetPath(RecordJournal::PathFor(table));
    ASSERT_TRUE(writer.BeginBatch(std::chrono::milliseconds(100), file, nullptr).ok());
    // The first entry, then one chained to it (a record named later).
    ASSERT_TRUE(writer.AddToBatch({{100, Bytes(std::string(40, 'o'))}}, true).ok());
    ASSERT_TRUE(writer.AddToBatch({{1000, Bytes(std::string(40, 'o'))}}, true).ok());
    EXPECT_TRUE(writer.BatchHolds(1000));
    PutRegion(table, 100, std::string(40, 'a'));
    PutRegion(table, 1000, std::string(40, 'b'));
    if (finished) ASSERT_TRUE(writer.EndBatch(true, file, nullptr).ok());
    writer.Close();

    RecordJournal next;
    next.SetPath(RecordJournal::PathFor(table));
    dbf::io::PosixFile mine = OpenWritable(table);
    bool found = false;
    ASSERT_TRUE(next.SettleStopped(mine, &found, nullptr).ok());
    EXPECT_EQ(found, !finished);
    EXPECT_EQ(Region(table, 100, 40), std::string(40, finished ? 'a' : 'o'));
    EXPECT_EQ(Region(table, 1000, 40), std::string(40, finished ? 'b' : 'o'));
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
