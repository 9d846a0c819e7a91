// Sequential scans read the table in large windows: records on both sides
// of a window boundary are all visited once, in order, with their own
// bytes; a record another process changes ahead of the scan is seen as
// changed, and records appended meanwhile neither break nor join the scan.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "dbf/Table.h"
#include "dbf/index/NsxIndexSet.h"
#include "dbf/io/PosixFile.h"
#include "dbf/table/RecordScanner.h"

namespace {

using dbf::Status;
using dbf::Table;
using dbftest::TempDir;

// Records of 1,001 bytes: more than 4,190 of them fill one window.
std::vector<dbf::FieldDesc> WideFields() {
  auto C = [](const char* n, uint16_t len) { return dbf::FieldDesc{n, 'C', len, 0, 0}; };
  return {C("NO", 10), C("A", 250), C("B", 250), C("C", 250), C("D", 240)};
}

// The text field A of record r: its number, and a mark in the hits.
std::string TextOf(uint32_t r, const std::set<uint32_t>& hits) {
  std::string s = "rec" + std::to_string(r);
  if (hits.count(r)) s += " hit";
  return s;
}

std::string MakeWideTable(const TempDir& dir, uint32_t count, const std::set<uint32_t>& hits) {
  const std::string path = dir.File("WIDE.DBF");
  EXPECT_TRUE(Table::Create(path, WideFields(), {}).ok());
  dbf::OpenOptions o;
  o.exclusive = true;
  std::unique_ptr<Table> t;
  EXPECT_TRUE(Table::Open(path, o, &t).ok());
  for (uint32_t r = 1; r <= count; ++r) {
    EXPECT_TRUE(t->AppendBlank().ok());
    EXPECT_TRUE(t->SetText(0, std::to_string(r)).ok());
    EXPECT_TRUE(t->SetText(1, TextOf(r, hits)).ok());
    EXPECT_TRUE(t->SetText(2, hits.count(r) ? "tel 010-555-1234" : "tel 010-555-0000").ok());
    EXPECT_TRUE(t->Commit().ok());
  }
  EXPECT_TRUE(t->Close().ok());
  return path;
}

uint32_t PerWindow() { return static_cast<uint32_t>(dbf::RecordScanner::kWindowBytes / 1001); }

TEST(TableScan, QueryFindsHitsOnBothSidesOfEveryWindowBoundary) {
  TempDir dir;
  const uint32_t w = PerWindow();
  const uint32_t count = 2 * w + 50;
  const std::set<uint32_t> hits = {1, w - 1, w, w + 1, 2 * w, 2 * w + 1, count};
  const std::string path = MakeWideTable(dir, count, hits);
  std::unique_ptr<Table> t;
  ASSERT_TRUE(Table::Open(path, {}, &t).ok());
  ASSERT_TRUE(t->SetQuery(R"("1234" $ B)").ok());
  std::vector<uint32_t> got;
  for (t->GoTop(); !t->Eof(); t->Skip()) got.push_back(t->RecNo());
  EXPECT_EQ(got, std::vector<uint32_t>(hits.begin(), hits.end()));

  // A whole scan: every record once, in order, with its own bytes.
  uint32_t expected = 1;
  bool sound = true;
  ASSERT_TRUE(t->ScanRecords([&](uint32_t r, const uint8_t* rec) {
                 const std::string no(reinterpret_cast<const char*>(rec) + 1, 10);
                 sound = sound && r == expected && no.rfind(std::to_string(r), 0) == 0;
                 ++expected;
                 return true;
               }).ok());
  EXPECT_TRUE(sound);
  EXPECT_EQ(expected, count + 1);
}

TEST(TableScan, WindowsOfAnySizeHandOutTheSameRecords) {
  TempDir dir;
  const uint32_t count = 40;
  const std::string path = MakeWideTable(dir, count, {3, 4, 40});
  dbf::io::PosixFile f;
  ASSERT_TRUE(f.Open(path, false).ok());
  std::vector<uint8_t> head(32);
  ASSERT_TRUE(f.ReadAt(0, head.data(), head.size()).ok());
  const uint32_t headerLength = head[8] | (head[9] << 8);
  struct Case {
    uint64_t window;
    uint32_t first, last;
  };
  const Case cases[] = {{1, 1, 40}, {1001, 1, 40}, {3 * 1001 + 7, 1, 40}, {7 * 1001, 5, 33},
                        {1 << 20, 1, 40}, {2 * 1001, 40, 40}};
  for (const Case& c : cases) {
    dbf::RecordScanner scan(&f, headerLength, 1001, nullptr, c.window);
    for (int pass = 0; pass < 2; ++pass) {  // the kept window is read again
      std::vector<uint32_t> seen;
      bool sound = true;
      ASSERT_TRUE(scan.Visit(c.first, c.last, false, [&](uint32_t r, const uint8_t* rec) {
                        const std::string a(reinterpret_cast<const char*>(rec) + 11, 250);
                        sound = sound && a.rfind(TextOf(r, {3, 4, 40}), 0) == 0;
                        seen.push_back(r);
                        return true;
                      }).ok());
      EXPECT_TRUE(sound) << c.window;
      ASSERT_EQ(seen.size(), c.last - c.first + 1) << c.window;
      EXPECT_EQ(seen.front(), c.first);
      EXPECT_EQ(seen.back(), c.last);
    }
    // Stopping early stops at once.
    uint32_t visits = 0;
    ASSERT_TRUE(scan.Visit(c.first, c.last, false, [&](uint32_t, const uint8_t*) { return ++visits < 2; }).ok());
    EXPECT_EQ(visits, std::min<uint32_t>(2, c.last - c.first + 1));
  }
  // A file that ends before the last record asked for is corrupt.
  dbf::RecordScanner scan(&f, headerLength, 1001, nullptr, 4 * 1001);
  EXPECT_EQ(scan.Visit(1, 41, false, [](uint32_t, const uint8_t*) { return true; }).code(),
            dbf::Status::Code::kCorruption);
}

TEST(TableScan, SeesAnotherProcessChangeAheadAndIgnoresItsAppends) {
  TempDir dir;
  const uint32_t w = PerWindow();
  const uint32_t count = 2 * w + 10;
  const uint32_t ahead = 2 * w + 3;  // in the third window
  const std::string path = MakeWideTable(dir, count, {});
  std::unique_ptr<Table> t;
  ASSERT_TRUE(Table::Open(path, {}, &t).ok());
  std::string seenAhead;
  uint32_t visited = 0, last = 0;
  ASSERT_TRUE(t->ScanRecords([&](uint32_t r, const uint8_t* rec) {
                 if (r == 1) {
                   // Another user changes a record ahead of the scan and appends two.
                   const pid_t child = ::fork();
                   if (child == 0) {
                     std::unique_ptr<Table> other;
                     bool ok = Table::Open(path, {}, &other).ok() && other->GoTo(ahead).ok() &&
                               other->Lock(ahead).ok() && other->SetText(1, "changed by another").ok() &&
                               other->Unlock(ahead).ok();
                     for (int i = 0; ok && i < 2; ++i)
                       ok = other->AppendBlank().ok() && other->SetText(1, "appended").ok() && other->UnlockAll().ok();
                     ok = ok && other->Close().ok();
                     ::_exit(ok ? 0 : 1);
                   }
                   int status = 0;
                   ::waitpid(child, &status, 0);
                   EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                 }
                 if (r == ahead) seenAhead.assign(reinterpret_cast<const char*>(rec) + 11, 18);
                 ++visited;
                 last = r;
                 return true;
               }).ok());
  EXPECT_EQ(seenAhead, "changed by another");
  EXPECT_EQ(visited, count);
  EXPECT_EQ(last, count);
  EXPECT_EQ(t->RecCount(), count + 2);
}

// A find in place maps the file once with room for records appended
// later: another user's appends are found whether they fit in that room or
// outgrow it (and the file is mapped anew).
TEST(TableScan, InPlaceFindReachesRecordsAnotherUserAppends) {
  TempDir dir;
  const uint32_t count = 20;
  const std::string path = MakeWideTable(dir, count, {});
  std::unique_ptr<Table> t;
  ASSERT_TRUE(Table::Open(path, {}, &t).ok());
  uint32_t recno = 1;
  ASSERT_TRUE(dbf::RecordScanner::FindContaining(t.get(), 1, {"hit"}, &recno).ok());
  EXPECT_EQ(recno, 0u);  // the file is mapped now
  // 1,001-byte records: 5 fit in the room of a 20 kB file, 1,200 do not.
  uint32_t total = count;
  for (const uint32_t appended : {5u, 1200u}) {
    const std::string mark = "hit after " + std::to_string(appended);
    {
      std::unique_ptr<Table> other;
      ASSERT_TRUE(Table::Open(path, {}, &other).ok());
      for (uint32_t i = 1; i <= appended; ++i) {
        ASSERT_TRUE(other->AppendBlank().ok());
        ASSERT_TRUE(other->SetText(1, i == appended ? mark : "appended").ok());
        ASSERT_TRUE(other->UnlockAll().ok());
      }
      ASSERT_TRUE(other->Close().ok());
    }
    total += appended;
    ASSERT_TRUE(dbf::RecordScanner::FindContaining(t.get(), 1, {mark}, &recno).ok());
    EXPECT_EQ(recno, total) << appended;
  }
}

// A warm-up holds the mapping it fills: the table may close under it, and
// a find meanwhile gives what it gives without one.
TEST(TableScan, AWarmUpOutlivesItsTableAndLeavesFindsAsTheyAre) {
  TempDir dir;
  const uint32_t count = 3000;  // 3 MB
  const std::string path = MakeWideTable(dir, count, {1500, 2999});
  for (const bool closeAtOnce : {true, false}) {
    std::unique_ptr<Table> t;
    ASSERT_TRUE(Table::Open(path, {}, &t).ok());
    std::unique_ptr<dbf::TableWarmUp> warm;
    ASSERT_TRUE(dbf::RecordScanner::StartWarmUp(t.get(), &warm).ok());
    ASSERT_NE(warm, nullptr);
    if (closeAtOnce) {
      ASSERT_TRUE(t->Close().ok());
      t.reset();
    } else {
      uint32_t recno = 0;
      size_t which = 9;
      ASSERT_TRUE(dbf::RecordScanner::FindContaining(t.get(), 1, {"rec2999 hit", "hit"}, &recno, &which).ok());
      EXPECT_EQ(recno, 2999u);
      EXPECT_EQ(which, 0u);
    }
    warm->Wait();
    EXPECT_TRUE(warm->Finished());
  }
}

// A walk back through an order hands out the visible records the table's
// own steps back reach, each with its own bytes, whether the order runs
// through the file as the records lie (read a window at a time), against
// it or jumps about (read a record at a time).
TEST(TableScan, BackWalkGivesTheRecordsTheTableStepsBackThrough) {
  TempDir dir;
  const std::string path = dir.File("WIDE.DBF");
  ASSERT_TRUE(Table::Create(path, WideFields(), {}).ok());
  const uint32_t count = 3000;  // three windows of 1 MB
  {
    dbf::OpenOptions o;
    o.exclusive = true;
    std::unique_ptr<Table> t;
    ASSERT_TRUE(Table::Open(path, o, &t).ok());
    std::mt19937 rng(5);
    for (uint32_t r = 1; r <= count; ++r) {
      char no[11], mix[11];
      std::snprintf(no, sizeof no, "%010u", r);
      std::snprintf(mix, sizeof mix, "%010u", static_cast<unsigned>(rng() % 100000));
      ASSERT_TRUE(t->AppendBlank().ok());
      ASSERT_TRUE(t->SetText(0, no).ok());
      ASSERT_TRUE(t->SetText(1, TextOf(r, {})).ok());
      ASSERT_TRUE(t->SetText(2, mix).ok());
      // Deleted ones here and there, a whole run of them at a window's edge.
      if (r % 97 == 0 || (r > 1040 && r < 1060)) ASSERT_TRUE(t->Delete().ok());
    }
    ASSERT_TRUE(dbf::NsxIndexSet::Create(t.get(), {{"UP", "NO", "", false, false},
                                              {"DOWN", "NO", "", true, false},
                                              {"MIX", "B", "", false, false}})
                    .ok());
    ASSERT_TRUE(t->Close().ok());
  }
  std::unique_ptr<Table> t;
  ASSERT_TRUE(Table::Open(path, {}, &t).ok());
  ASSERT_TRUE(dbf::NsxIndexSet::Attach(t.get()).ok());
  for (int order = 1; order <= 3; ++order) {
    SCOPED_TRACE(order);
    ASSERT_TRUE(t->SetOrder(order).ok());
    std::vector<uint32_t> expected;
    ASSERT_TRUE(t->GoBottom().ok());
    while (!t->Bof() && !t->Eof()) {
      expected.push_back(t->RecNo());
      ASSERT_TRUE(t->Skip(-1).ok());
    }
    std::vector<uint32_t> walked;
    bool sound = true;
    {
      dbf::RecordScanner::BackWalk walk(t.get());
      uint32_t r = 0;
      const uint8_t* rec = nullptr;
      while (walk.Next(&r, &rec).ok() && r != 0) {
        walked.push_back(r);
        const std::string a(reinterpret_cast<const char*>(rec) + 11, 250);
        sound = sound && rec[0] == ' ' && a.rfind(TextOf(r, {}), 0) == 0;
      }
    }
    EXPECT_TRUE(sound);
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(walked.size(), count - count / 97 - 19);
  }
}

// A walk through a list of record numbers (an order's visible records,
// listed beforehand) hands out the records the table's own steps reach,
// each with its own bytes, whether the order runs through the file as the
// records lie (read a window at a time), against it or jumps about (a
// record at a time); moving the table meanwhile does not move the walk, a
// record deleted since the list was made is passed over, and one past the
// file's end is left out.
TEST(TableScan, ListWalkGivesTheRecordsTheTableStepsThrough) {
  TempDir dir;
  const std::string path = dir.File("WIDE.DBF");
  ASSERT_TRUE(Table::Create(path, WideFields(), {}).ok());
  const uint32_t count = 3000;  // three windows of 1 MB
  {
    dbf::OpenOptions o;
    o.exclusive = true;
    std::unique_ptr<Table> t;
    ASSERT_TRUE(Table::Open(path, o, &t).ok());
    std::mt19937 rng(5);
    for (uint32_t r = 1; r <= count; ++r) {
      char no[11], mix[11];
      std::snprintf(no, sizeof no, "%010u", r);
      std::snprintf(mix, sizeof mix, "%010u", static_cast<unsigned>(rng() % 100000));
      ASSERT_TRUE(t->AppendBlank().ok());
      ASSERT_TRUE(t->SetText(0, no).ok());
      ASSERT_TRUE(t->SetText(1, TextOf(r, {})).ok());
      ASSERT_TRUE(t->SetText(2, mix).ok());
      if (r % 97 == 0 || (r > 1040 && r < 1060)) ASSERT_TRUE(t->Delete().ok());
    }
    ASSERT_TRUE(dbf::NsxIndexSet::Create(t.get(), {{"UP", "NO", "", false, false},
                                              {"DOWN", "NO", "", true, false},
                                              {"MIX", "B", "", false, false}})
                    .ok());
    ASSERT_TRUE(t->Close().ok());
  }
  std::unique_ptr<Table> t;
  ASSERT_TRUE(Table::Open(path, {}, &t).ok());
  ASSERT_TRUE(dbf::NsxIndexSet::Attach(t.get()).ok());
  const uint32_t deletedLater = 2500;
  for (int order = 1; order <= 3; ++order) {
    SCOPED_TRACE(order);
    ASSERT_TRUE(t->SetOrder(order).ok());
    std::vector<uint32_t> expected;
    for (t->GoTop(); !t->Eof(); t->Skip(1))
      if (t->RecNo() != deletedLater) expected.push_back(t->RecNo());
    std::vector<uint32_t> listed;
    ASSERT_TRUE(t->VisibleRecNos(&listed).ok());
    listed.push_back(count + 5);  // past the file's end
    std::vector<uint32_t> walked;
    bool sound = true;
    {
      dbf::RecordScanner::ListWalk walk(t.get(), listed);
      // Another user deletes a listed record; the table moves meanwhile.
      std::unique_ptr<Table> other;
      ASSERT_TRUE(Table::Open(path, {}, &other).ok());
      ASSERT_TRUE(other->GoTo(deletedLater).ok() && other->Lock(deletedLater).ok() && other->Delete().ok() &&
                  other->Unlock(deletedLater).ok() && other->Close().ok());
      uint32_t r = 0;
      const uint8_t* rec = nullptr;
      while (walk.Next(&r, &rec).ok() && r != 0) {
        walked.push_back(r);
        const std::string a(reinterpret_cast<const char*>(rec) + 11, 250);
        sound = sound && rec[0] == ' ' && a.rfind(TextOf(r, {}), 0) == 0;
        if (walked.size() % 500 == 0) ASSERT_TRUE(t->GoTo(1 + walked.size()).ok() && t->Skip(3).ok());
      }
    }
    {  // recalled for the next order
      std::unique_ptr<Table> other;
      ASSERT_TRUE(Table::Open(path, {}, &other).ok());
      ASSERT_TRUE(other->GoTo(deletedLater).ok() && other->Lock(deletedLater).ok() && other->Recall().ok() &&
                  other->Unlock(deletedLater).ok() && other->Close().ok());
    }
    EXPECT_TRUE(sound);
    EXPECT_EQ(walked, expected);
    EXPECT_EQ(walked.size(), count - count / 97 - 19 - 1);
  }
}

// Walks through an order that jumps about the file (forward and back by
// steps, a walk back, the visible records' list) read each record, and
// leave no mapping of the table behind: a mapping would keep every page
// the walk met resident, the whole table by the end.
TEST(TableScan, WalksThroughAnOrderLeaveNoMappingOfTheTable) {
  TempDir dir;
  const uint32_t count = 2000;
  const std::string path = MakeWideTable(dir, count, {7, 1500});
  {
    dbf::OpenOptions o;
    o.exclusive = true;
    std::unique_ptr<Table> t;
    ASSERT_TRUE(Table::Open(path, o, &t).ok());
    ASSERT_TRUE(t->GoTo(9).ok() && t->Delete().ok() && t->Commit().ok());
    // "rec1", "rec10", "rec100", ...: key order jumps about the file.
    ASSERT_TRUE(dbf::NsxIndexSet::Create(t.get(), {{"TEXT", "A", "", false, false}}).ok());
    ASSERT_TRUE(t->Close().ok());
  }
  std::unique_ptr<Table> t;
  ASSERT_TRUE(Table::Open(path, {}, &t).ok());
  ASSERT_TRUE(dbf::NsxIndexSet::Attach(t.get()).ok());
  ASSERT_TRUE(t->SetOrder(1).ok());
  uint32_t forward = 0, back = 0, walked = 0;
  ASSERT_TRUE(t->GoTop().ok());
  for (; !t->Eof(); ++forward) {
    ASSERT_EQ(t->Text(1), TextOf(t->RecNo(), {7, 1500}));
    ASSERT_TRUE(t->Skip(1).ok());
  }
  ASSERT_TRUE(t->GoBottom().ok());
  for (; !t->Bof(); ++back) ASSERT_TRUE(t->Skip(-1).ok());
  {
    dbf::RecordScanner::BackWalk walk(t.get());
    uint32_t r = 0;
    const uint8_t* rec = nullptr;
    while (walk.Next(&r, &rec).ok() && r != 0) {
      ASSERT_EQ(std::string(reinterpret_cast<const char*>(rec) + 11, 250).rfind(TextOf(r, {7, 1500}), 0), 0u);
      ++walked;
    }
  }
  std::vector<uint32_t> visible;
  ASSERT_TRUE(t->VisibleRecNos(&visible).ok());
  EXPECT_EQ(forward, count - 1);
  EXPECT_EQ(back, count - 1);
  EXPECT_EQ(walked, count - 1);
  EXPECT_EQ(visible.size(), count - 1u);
  FILE* maps = std::fopen("/proc/self/maps", "r");
  ASSERT_NE(maps, nullptr);
  char line[4096];
  std::string mapped;
  while (std::fgets(line, sizeof line, maps))
    if (std::string(line).find(path) != std::string::npos) mapped += line;
  std::fclose(maps);
  EXPECT_EQ(mapped, "");
}

}  // namespace
