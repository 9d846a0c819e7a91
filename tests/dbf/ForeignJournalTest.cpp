// Journals beside a table that do not belong to it: another table's, one
// a restore left beside the table it replaced, entries crafted with a valid
// checksum, entries of the version before. For the record journal (a table
// without an index) and the index journal alike, an open (read-only or
// writing) writes nothing of such an entry into the table or its index,
// opens the table, leaves every record in every tag, sets the journal's
// entry aside in a file of its own and says so. An index a stopped writer
// of the table left marked busy is built again from the records then, as
// any busy index its journal cannot settle.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "DbfutilRunner.h"
#include "TestSupport.h"
#include "index_test_util.h"
#include "dbf/FileName.h"
#include "dbf/Table.h"
#include "dbf/index/NsxFile.h"
#include "dbf/index/NsxIndexSet.h"
#include "dbf/io/LittleEndian.h"
#include "dbf/table/RecordJournal.h"
#include "dbf/table/TableIdentity.h"
#include "tests/support/CrashStates.h"

extern "C" {
#include "tests/support/FileCallLog.h"
}

namespace foreignjournal {

namespace fs = std::filesystem;
using dbf::NsxIndexSet;
using dbf::Status;
using dbf::Table;
using dbftest::ReadBytes;
using dbftest::TempDir;
using dbftest::WriteBytes;

constexpr uint32_t kFirst = 20, kSecond = 40;

// The table of a folder: the fixture (CUST, with its memo file; APPS, of
// another layout and without one) with its index when indexed, as `name`.
std::string MakeTable(const TempDir& dir, bool indexed, const std::string& name = "CUST",
                      const std::string& fixture = "CUST") {
  dir.Copy(fixture + ".DBF", name + ".DBF");
  if (fs::exists(dbftest::FixturePath(fixture + ".SMT"))) dir.Copy(fixture + ".SMT", name + ".SMT");
  if (indexed) dir.Copy(fixture + ".NSX", name + ".NSX");
  return dir.File(name + ".DBF");
}

bool Indexed(const std::string& path) { return fs::exists(dbf::SiblingPath(path, ".NSX")); }

// `told` (optional) gets every line the engine tells the environment's
// journalNotice.
Status Open(const std::string& path, bool readOnly, std::unique_ptr<Table>* t,
            std::vector<std::string>* told = nullptr) {
  dbf::OpenOptions o = dbftest::FullCommit(std::chrono::milliseconds(2000));
  o.readOnly = readOnly;
  if (told) o.engine.journalNotice = [told](const std::string& line) { told->push_back(line); };
  Status s = Table::Open(path, o, t);
  if (s.ok() && Indexed(path)) {
    dbf::IndexAttachOptions ia;
    ia.syncWrites = !readOnly;
    s = NsxIndexSet::Attach(t->get(), ia);
  }
  return s;
}

// Names records kFirst and kSecond, one write each.
void Rename(const std::string& path, const std::string& name) {
  std::unique_ptr<Table> t;
  ASSERT_TRUE(Open(path, false, &t).ok());
  for (uint32_t r : {kFirst, kSecond}) {
    ASSERT_TRUE(t->GoTo(r).ok());
    ASSERT_TRUE(t->Lock(r).ok());
    ASSERT_TRUE(t->SetText(t->FieldIndex("NAME"), name).ok());
    ASSERT_TRUE(t->Commit().ok());
  }
  ASSERT_TRUE(t->Close().ok());
}

// What a stopped batch writes in the name of the records it names.
const std::string kStopped = "STOPPED BATCH";

void StopBatch(const std::string& path) { nsxtest::StopBatch(path, {kFirst, kSecond}, kStopped); }

std::string JournalOf(const std::string& path) {
  return Indexed(path) ? dbf::nsx::NsxFile::JournalPathFor(dbf::SiblingPath(path, ".NSX"))
                       : dbf::table::RecordJournal::PathFor(path);
}

bool JournalHolds(const std::string& path) {
  return Indexed(path) ? dbf::nsx::NsxFile::JournalHoldsUpdate(dbf::SiblingPath(path, ".NSX"))
                       : dbf::table::RecordJournal::HoldsEntry(JournalOf(path));
}

// The journal an index write leaves while its table is open (kept as a
// power cut that lost its wipe leaves it): one update's entry, whole.
std::vector<uint8_t> WholeWriteJournal(const std::string& path) {
  std::unique_ptr<Table> t;
  EXPECT_TRUE(Open(path, false, &t).ok());
  EXPECT_TRUE(t->GoTo(kFirst).ok() && t->Lock(kFirst).ok());
  EXPECT_TRUE(t->SetText(t->FieldIndex("NAME"), "WHOLE WRITE").ok());
  EXPECT_TRUE(t->Commit().ok());
  std::vector<uint8_t> j = ReadBytes(JournalOf(path));
  EXPECT_GE(j.size(), 8u);
  if (j.size() >= 8) std::memcpy(j.data(), nsxtest::kUpdateEntryMagic, 8);
  return j;
}

// Where in a journal entry the 8-byte offset of a record's region (or the
// number of an update's record) lies: found by its bytes.
size_t Find(const std::vector<uint8_t>& j, const std::vector<uint8_t>& what) {
  auto it = std::search(j.begin(), j.end(), what.begin(), what.end());
  EXPECT_NE(it, j.end());
  return static_cast<size_t>(it - j.begin());
}

std::vector<uint8_t> Le(uint64_t v, int bytes) {
  std::vector<uint8_t> b;
  dbf::io::PutLe(b, v, bytes);
  return b;
}

struct Layout {
  uint64_t header = 0, record = 0;
  uint64_t At(uint64_t recno) const { return header + (recno - 1) * record; }
};

Layout LayoutOf(const std::string& path) {
  const std::vector<uint8_t> b = ReadBytes(path);
  return Layout{dbf::io::GetLe(b.data() + 8, 2), dbf::io::GetLe(b.data() + 10, 2)};
}

// The record journal's batch entry with its first region moved to `to`,
// sealed again: the regions (offset, length, bytes) of kFirst and kSecond
// follow each other, and the entry's checksum (FNV-1a of everything before
// it) follows them.
void MoveFirstRegion(const std::string& path, uint64_t to) {
  const Layout l = LayoutOf(path);
  std::vector<uint8_t> j = ReadBytes(JournalOf(path));
  std::vector<uint8_t> field = Le(l.At(kFirst), 8);
  const std::vector<uint8_t> length = Le(l.record, 4);
  field.insert(field.end(), length.begin(), length.end());
  const size_t at = Find(j, field);
  const size_t end = at + 2 * (12 + l.record);
  ASSERT_LE(end + 8, j.size());
  ASSERT_EQ(dbf::io::GetLe(j.data() + end - 12 - l.record, 8), l.At(kSecond));
  const std::vector<uint8_t> moved = Le(to, 8);
  std::copy(moved.begin(), moved.end(), j.begin() + static_cast<long>(at));
  const std::vector<uint8_t> sum = Le(dbf::io::Fnv1a(j.data(), end), 8);
  std::copy(sum.begin(), sum.end(), j.begin() + static_cast<long>(end));
  WriteBytes(JournalOf(path), j);
}

// An index journal's update entry whose record is `recno` instead of
// kFirst, sealed again (the entry is the whole file; its checksum, the
// last 8 bytes, is FastSum of the rest).
void RenumberUpdate(const std::string& path, std::vector<uint8_t> j, uint32_t recno) {
  std::vector<uint8_t> mark = Le(0xFFFFFFFEu, 4);
  const std::vector<uint8_t> first = Le(kFirst, 4);
  mark.insert(mark.end(), first.begin(), first.end());
  const size_t at = Find(j, mark) + 4;
  const std::vector<uint8_t> to = Le(recno, 4);
  std::copy(to.begin(), to.end(), j.begin() + static_cast<long>(at));
  const std::vector<uint8_t> sum = Le(dbf::io::FastSum(j.data(), j.size() - 8), 8);
  std::copy(sum.begin(), sum.end(), j.end() - 8);
  WriteBytes(JournalOf(path), j);
}

// Replaces a file by another of the given bytes, as a restore does (a new
// file under the old name).
void ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  WriteBytes(path + ".new", bytes);
  fs::rename(path + ".new", path);
}

struct Case {
  const char* name;
  bool indexed;
  // The index marked busy by a stopped writer of this table: built again
  // from the records, as any busy index its journal cannot settle.
  bool busy;
  // Puts a journal that does not belong beside the table at `path` (in
  // `dir`; `scratch` for other tables).
  std::function<void(const TempDir& dir, const std::string& path, const TempDir& scratch)> make;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = [] {
    std::vector<Case> c;
    for (const bool indexed : {false, true}) {
      const std::string kind = indexed ? "index journal: " : "record journal: ";
      // Another table's, of the same layout; this table's records hold
      // what the stopped batch wrote there, written whole by a write of
      // this table's own.
      c.push_back({"another table's", indexed, false, [indexed](const TempDir&, const std::string& path, const TempDir& x) {
                     const std::string other = MakeTable(x, indexed, "OTHER");
                     StopBatch(other);
                     Rename(path, kStopped);
                     fs::copy_file(JournalOf(other), JournalOf(path), fs::copy_options::overwrite_existing);
                   }});
      // Another table's, of another layout.
      c.push_back({"another table's, of another layout", indexed, false,
                   [indexed](const TempDir&, const std::string& path, const TempDir& x) {
                     const std::string other = MakeTable(x, indexed, "OTHER", "APPS");
                     StopBatch(other);
                     fs::copy_file(JournalOf(other), JournalOf(path), fs::copy_options::overwrite_existing);
                   }});
      // Another folder's table of the same name and layout.
      c.push_back({"another folder's table of the same name", indexed, false,
                   [indexed](const TempDir&, const std::string& path, const TempDir& x) {
                     Rename(path, "THIS FOLDER");
                     const std::string other = MakeTable(x, indexed);
                     StopBatch(other);
                     fs::copy_file(JournalOf(other), JournalOf(path), fs::copy_options::overwrite_existing);
                   }});
      // The table (and its index) put back from a copy taken before later
      // writes; the journal a stopped batch left stays beside it.
      c.push_back({"a restored table's", indexed, false, [](const TempDir&, const std::string& path, const TempDir&) {
                     std::vector<std::vector<uint8_t>> backup;
                     const std::vector<std::string> files{path, dbf::SiblingPath(path, ".SMT"),
                                                          dbf::SiblingPath(path, ".NSX")};
                     for (const std::string& f : files) backup.push_back(ReadBytes(f));
                     Rename(path, "AFTER THE BACKUP");
                     StopBatch(path);
                     for (size_t i = 0; i < files.size(); ++i)
                       if (fs::exists(files[i])) ReplaceFile(files[i], backup[i]);
                   }});
    }
    // Another table's update, on an index not marked busy: of the same
    // layout, and of another.
    for (const std::string fixture : {"CUST", "APPS"})
      c.push_back({fixture == "CUST" ? "another table's update" : "another table's update, of another layout", true,
                   false, [fixture](const TempDir&, const std::string& path, const TempDir& x) {
                     WriteBytes(JournalOf(path), WholeWriteJournal(MakeTable(x, true, "OTHER", fixture)));
                   }});
    // Another table's journal in place of the one a stopped batch of this
    // table left on its busy index.
    c.push_back({"another table's, on a busy index", true, true,
                 [](const TempDir&, const std::string& path, const TempDir& x) {
                   StopBatch(path);
                   const std::string other = MakeTable(x, true, "OTHER");
                   StopBatch(other);
                   fs::copy_file(JournalOf(other), JournalOf(path), fs::copy_options::overwrite_existing);
                 }});
    // Entries with a valid checksum that name this table, crafted.
    c.push_back({"crafted: a region at offset 0", false, false, [](const TempDir&, const std::string& path, const TempDir&) {
                   StopBatch(path);
                   MoveFirstRegion(path, 0);
                 }});
    c.push_back({"crafted: a region past the records", false, false,
                 [](const TempDir&, const std::string& path, const TempDir&) {
                   StopBatch(path);
                   MoveFirstRegion(path, LayoutOf(path).At(5000));
                 }});
    c.push_back({"crafted: the record at the header", true, false,
                 [](const TempDir&, const std::string& path, const TempDir&) {
                   RenumberUpdate(path, WholeWriteJournal(path), 0);
                 }});
    c.push_back({"crafted: a record past the records", true, false,
                 [](const TempDir&, const std::string& path, const TempDir&) {
                   RenumberUpdate(path, WholeWriteJournal(path), 5000);
                 }});
    // The version before named no table: its entries cannot be proven to
    // belong (their magic, on entries of today).
    c.push_back({"the version before's", false, false, [](const TempDir&, const std::string& path, const TempDir&) {
                   StopBatch(path);
                   std::vector<uint8_t> j = ReadBytes(JournalOf(path));
                   std::memcpy(j.data(), "DBFJRNL1", 8);
                   WriteBytes(JournalOf(path), j);
                 }});
    c.push_back({"the version before's", true, false, [](const TempDir&, const std::string& path, const TempDir&) {
                   std::vector<uint8_t> j = WholeWriteJournal(path);
                   std::memcpy(j.data(), "NSXJRNL2", 8);
                   WriteBytes(JournalOf(path), j);
                 }});
    return c;
  }();
  return cases;
}

std::vector<std::string> AsideFiles(const TempDir& dir, const std::string& journal) {
  std::vector<std::string> found;
  for (const std::string& name : dbftest::FilesIn(dir.path()))
    if (name.rfind(journal + ".aside-", 0) == 0) found.push_back(name);
  return found;
}

TEST(ForeignJournal, NothingOfItIsAppliedTheTableOpensAndTheEntryIsSetAsideWithAMessage) {
  for (const Case& c : Cases()) {
    for (const bool readOnly : {true, false}) {
      SCOPED_TRACE(std::string(c.indexed ? "index journal, " : "record journal, ") + c.name +
                   (readOnly ? ", read-only open" : ", writing open"));
      TempDir dir, scratch;
      const std::string path = MakeTable(dir, c.indexed);
      c.make(dir, path, scratch);
      if (HasFatalFailure()) return;
      ASSERT_TRUE(JournalHolds(path));
      const std::vector<uint8_t> dbfBefore = dbftest::WithoutDate(ReadBytes(path));
      const std::vector<uint8_t> smtBefore = ReadBytes(dbf::SiblingPath(path, ".SMT"));
      std::vector<uint8_t> nsxBefore;
      if (c.indexed) nsxBefore = ReadBytes(dbf::SiblingPath(path, ".NSX"));
      const std::string journal = JournalOf(path);
      const std::vector<uint8_t> entry = ReadBytes(journal);

      std::unique_ptr<Table> t;
      std::vector<std::string> told;
      Status s = Open(path, readOnly, &t, &told);
      ASSERT_TRUE(s.ok()) << s.ToString();
      EXPECT_EQ(dbftest::WithoutDate(ReadBytes(path)), dbfBefore);
      EXPECT_EQ(ReadBytes(dbf::SiblingPath(path, ".SMT")), smtBefore);
      if (c.indexed) {
        if (!c.busy) EXPECT_EQ(ReadBytes(dbf::SiblingPath(path, ".NSX")), nsxBefore);
        EXPECT_FALSE(dbf::nsx::NsxFile::MarkedBusy(dbf::SiblingPath(path, ".NSX")));
        nsxtest::ExpectEveryTagHoldsItsRecords(*t);
      }
      // Set aside whole, and said so.
      EXPECT_FALSE(JournalHolds(path));
      const std::vector<std::string> aside = AsideFiles(dir, dbf::BaseName(journal));
      ASSERT_EQ(aside.size(), 1u);
      EXPECT_EQ(ReadBytes(dir.File(aside[0])), entry);
      ASSERT_EQ(t->JournalNotices().size(), 1u);
      EXPECT_NE(t->JournalNotices()[0].find(aside[0]), std::string::npos) << t->JournalNotices()[0];
      EXPECT_NE(t->JournalNotices()[0].find("nothing of it was applied"), std::string::npos);
      // The program is told the same line, once, whichever open settled it.
      EXPECT_EQ(told, t->JournalNotices());
      dbf::table::AsideNoticeNames names;
      ASSERT_TRUE(dbf::table::ReadAsideNotice(t->JournalNotices()[0], &names)) << t->JournalNotices()[0];
      EXPECT_EQ(names.journal, dbf::BaseName(journal));
      EXPECT_EQ(names.copy, aside[0]);
      // And the table goes on: a write of ours, then every tag again.
      if (!readOnly) {
        ASSERT_TRUE(t->GoTo(kSecond).ok() && t->Lock(kSecond).ok());
        ASSERT_TRUE(t->SetText(t->FieldIndex("NAME"), "WRITTEN AFTER").ok());
        ASSERT_TRUE(t->Commit().ok());
        ASSERT_TRUE(t->UnlockAll().ok());
        if (c.indexed) nsxtest::ExpectEveryTagHoldsItsRecords(*t);
      }
    }
  }
}

// The open that sets another table's journal aside, stopped at any moment
// (every state a kill leaves, and a sample of those a power cut leaves,
// rebuilt from its file calls), then our next open: every copy beside the
// journal holds the entry whole, the journal holds it no more, and a
// notice of the open that set it aside names one of those copies: no copy
// cut short lies there, named or not. ORVANE_CRASH_STATES sets the
// power-cut states sampled (40 by default).
TEST(ForeignJournal, ASetAsideStoppedAnywhereLeavesOnlyWholeCopies) {
  for (const bool indexed : {false, true}) {
    SCOPED_TRACE(indexed ? "index journal" : "record journal");
    dbftest::ScratchDir dir, logs;
    TempDir scratch;
    const std::string path = MakeTable(dir, indexed);
    const std::string other = MakeTable(scratch, indexed, "OTHER");
    StopBatch(other);
    fs::copy_file(JournalOf(other), JournalOf(path));
    const std::string journal = dbf::BaseName(JournalOf(path));
    const std::vector<uint8_t> entry = ReadBytes(JournalOf(path));
    const crashstates::Folder before = crashstates::ReadFolder(dir.path());
    const std::map<std::string, uint64_t> inodes = crashstates::InodesOf(before, dir.path());
    ASSERT_EQ(inodes.size(), before.size());
    const std::string failed = crashstates::RunRecorded(
        {CRASH_STATE_DRIVER, "open", path, indexed ? "index" : "noindex", "full"}, FILE_CALL_RECORDER, dir.path(),
        logs.File("calls.log"), logs.File("stderr"));
    ASSERT_EQ(failed, "") << "the open failed";
    const crashstates::History h(before, inodes, crashstates::ReadLog(logs.File("calls.log")));
    ASSERT_GT(h.size(), 0u);
    auto check = [&](const crashstates::Folder& files) {
      std::vector<std::string> problems;
      dbftest::ScratchDir d;
      crashstates::WriteFolder(files, d.path());
      std::unique_ptr<Table> t;
      const Status s = Open(d.File("CUST.DBF"), false, &t);
      if (!s.ok()) return std::vector<std::string>{"open: " + s.ToString()};
      if (JournalHolds(d.File("CUST.DBF"))) problems.push_back("the journal still holds the entry");
      std::vector<std::string> copies;
      for (const std::string& name : dbftest::FilesIn(d.path())) {
        if (name == journal || name.rfind(journal, 0) != 0) continue;
        if (name.rfind(journal + ".aside-", 0) != 0) {
          problems.push_back("a file beside the journal: " + name);
        } else if (ReadBytes(d.File(name)) != entry) {
          problems.push_back("a copy cut short: " + name);
        } else {
          copies.push_back(name);
        }
      }
      if (copies.empty()) problems.push_back("no copy of the entry");
      for (const std::string& line : t->JournalNotices()) {
        dbf::table::AsideNoticeNames names;
        if (!dbf::table::ReadAsideNotice(line, &names) ||
            std::find(copies.begin(), copies.end(), names.copy) == copies.end())
          problems.push_back("a notice that names no whole copy: " + line);
      }
      return problems;
    };
    crashstates::Tally tally;
    h.ForEachKill([&](const crashstates::Folder& files, size_t, const std::string& where) {
      tally.Check(files, "killed " + where, check);
    });
    std::mt19937 rng(static_cast<unsigned>(dbftest::EnvNumber("ORVANE_CRASH_SEED", 29)));
    const int wanted = dbftest::EnvNumber("ORVANE_CRASH_STATES", 40);
    for (int cuts = 0; cuts < wanted; ++cuts) {
      std::string how;
      const crashstates::Folder files =
          h.AfterPowerCut(std::uniform_int_distribution<size_t>(1, h.size())(rng), rng, &how);
      tally.Check(files, how, check);
    }
    std::cout << journal << ": " << h.size() << " calls, " << tally.states() << " states, " << tally.broken()
              << " broke\n";
    EXPECT_EQ(tally.broken(), 0) << tally.Report();
  }
}

// The names a program takes from a notice line to tell its user, whatever
// the reason in it says.
TEST(ForeignJournal, ANoticeLineNamesTheJournalAndItsCopy) {
  const std::string aside = "/data/ANM.NSJ.aside-20261215-101500";
  struct Line {
    std::string why;
    Status setAside;
    std::string copy;
  };
  const std::vector<Line> lines{
      {"another table's", Status::Ok(), "ANM.NSJ.aside-20261215-101500"},
      {"it was set aside as ANM.NSJ.aside-1; odd", Status::Ok(), "ANM.NSJ.aside-20261215-101500"},
      {"another table's", Status::IOError("no space left"), ""},
      {"x was set aside as ANM.NSJ.aside-1", Status::IOError("read-only folder"), ""},
  };
  for (const Line& l : lines) {
    const std::string line = dbf::table::AsideNotice("/data/ANM.NSJ", "the table", l.why, l.setAside, aside);
    SCOPED_TRACE(line);
    dbf::table::AsideNoticeNames names;
    ASSERT_TRUE(dbf::table::ReadAsideNotice(line, &names));
    EXPECT_EQ(names.journal, "ANM.NSJ");
    EXPECT_EQ(names.copy, l.copy);
  }
  dbf::table::AsideNoticeNames names;
  EXPECT_FALSE(dbf::table::ReadAsideNotice("ANM.DBF: table does not exist", &names));
  EXPECT_FALSE(dbf::table::ReadAsideNotice("", &names));
}

// The tool says what its open set aside, on its standard error, and does
// its work on the table as it stands.
TEST(ForeignJournal, TheToolSaysWhatItsOpenSetAside) {
  for (const bool indexed : {false, true}) {
    SCOPED_TRACE(indexed ? "index journal" : "record journal");
    TempDir dir, scratch;
    const std::string path = MakeTable(dir, indexed);
    const std::string other = MakeTable(scratch, indexed, "OTHER");
    StopBatch(other);
    fs::copy_file(JournalOf(other), JournalOf(path));
    const dbfutiltest::ToolRun r = dbfutiltest::Dbfutil({"info", path});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    const std::string journal = dbf::BaseName(JournalOf(path));
    EXPECT_EQ(r.err.rfind("dbfutil: " + journal + ": an entry that does not belong to the table", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("(it was written for table OTHER) was set aside as " + journal + ".aside-"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(JournalHolds(path));
  }
}

}  // namespace foreignjournal
