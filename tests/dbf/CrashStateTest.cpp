// Every state a crash can leave behind during a write path of the engine.
// Each path runs in a writer process (crash/CrashStateDriver.cpp) under the
// file-call recorder on a fresh copy of CUST (or LONGKEY: records across
// pages, 200-byte keys, 32-byte memo blocks; or WIDE, made afresh:
// 647-byte records, each across a sector), and the system check's own
// repairs in a writer of their own (crash/SystemCheckCrashDriver.cpp) on a
// table of the shop it lays out; from the recorder's log the
// test rebuilds every state a kill leaves (each prefix of the calls, and
// each page boundary inside a write that spans pages, as the kernel copies
// a write page by page) and, with full commit, a sample of the states a
// power cut leaves (unsynced writes lost or torn at 512-byte sectors, names
// lost until their folder's sync), and opens each read-only and for
// writing, as the programs do:
//   - no open is refused;
//   - every write reported done is there, nothing else is half: the table
//     reads as it stood after the last write reported done or after the
//     one under way (a record appended and never finished may stay,
//     marked deleted; where the record journal settles a write under way,
//     it may stay partly applied, field by field, never torn in a field);
//   - every tag holds exactly the keys of the records (but for a read-only
//     open's append stopped before its first write: deleted, blank, in no
//     tag yet, until the next writing open), the index file is
//     sound, no memo block is both free and used or used twice, every memo
//     lies inside the used area;
//   - a writing open can write again (a record appended with a memo, a
//     memo replaced) and the table stays sound;
//   - after a kill or a power cut, another dBASE program (which keeps no
//     journal) finds the index file as long as its header says, or marked
//     busy (which it takes for damage): never longer than it should be;
//   - after a kill, a writer of ours that had the table open already (its
//     open settled nothing) appends a record with a key over the state,
//     and the table then opens with every write reported done (or the one
//     under way), that record, and every record in every tag;
//   - another dBASE program first (tests/support/ForeignWriter.h: no
//     journal, our busy mark taken for damage after its record is
//     written), having had the table open before a kill or opening it
//     after a power cut, writes a key and a memo of a record the paths
//     write and appends a record; then our writing open: every write it
//     reported done is there (one that failed on our mark may be), every
//     other record as before or after the write under way, every record
//     in every tag;
//   - a crash during the next open's own mending: for a sample of the
//     states (those whose open writes something), the file calls of an
//     open of the programs on the state are recorded, and every state a
//     kill of that open leaves (and, on a state a power cut made, a sample
//     of those a second power cut leaves) is opened as above; once that
//     open has reported the table open, what it mended is on the disk
//     (no stopped append is left for a read-only open to pass over).
//
// ORVANE_CRASH_STATES sets the power-cut states sampled per write path (40
// by default; a few thousand for a run by hand; a quarter of it, at least
// 4, per recovering open), ORVANE_CRASH_RECOVERIES the recovering opens
// tried per write path (2 by default), ORVANE_CRASH_SEED the
// sample's seed, ORVANE_CRASH_VERBOSE=1 prints each path's calls,
// ORVANE_CRASH_DRIVER names another build of the writer (a long run from a
// copy while the tree is rebuilt), ORVANE_CRASH_KEEP=FOLDER writes the
// first state of each break found there, to open it by hand.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TableContent.h"
#include "TestSupport.h"
#include "WideTable.h"
#include "dbf/Table.h"
#include "dbf/index/NsxCheck.h"
#include "dbf/index/NsxFormat.h"
#include "dbf/index/NsxIndexSet.h"
#include "dbf/memo/MemoFile.h"
#include "dbf/memo/SmtHeader.h"
#include "tests/support/CrashStates.h"
#include "tests/support/ForeignWriter.h"

extern "C" {
#include "tests/support/FileCallLog.h"
}

extern char** environ;

namespace {

using crashstates::Folder;
using crashstates::History;
using dbf::NsxIndexSet;
using dbf::Status;
using dbf::Table;

using dbftest::ScratchDir;

using dbftest::EnvNumber;

using dbftest::Content;
using dbftest::ReadContent;

// The index files of a state as a program without the journal reads them:
// each as long as its root header says, unless the header marks an update
// under way (such a program waits then).
std::vector<std::string> IndexLengthsAsOthersSeeThem(const Folder& files) {
  std::vector<std::string> problems;
  for (const auto& [name, bytes] : files) {
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".NSX") != 0 || bytes.size() < dbf::nsx::kPageSize)
      continue;
    uint8_t root[dbf::nsx::kPageSize];
    std::memcpy(root, bytes.data(), sizeof root);
    if (root[1] == dbf::nsx::kFlagsWriteInProgress) continue;
    dbf::nsx::RootHeader h;
    if (!dbf::nsx::DecodeRootHeader(root, name, &h).ok() || h.fileSize == bytes.size()) continue;
    problems.push_back(name + " is " + std::to_string(bytes.size()) + " bytes long, its header says " +
                       std::to_string(h.fileSize) + ", and it is not marked busy");
  }
  return problems;
}

// Whether `found` is `expected`, but for records appended past it that are
// marked deleted.
bool Holds(const Content& found, const Content& expected) {
  if (found.size() < expected.size()) return false;
  for (size_t i = 0; i < expected.size(); ++i)
    if (found[i] != expected[i]) return false;
  for (size_t i = expected.size(); i < found.size(); ++i)
    if (found[i][0] != "*") return false;
  return true;
}

// Whether every field of `found` is as `before` or as `after` has it (a
// write stopped part-way may stay partly applied, field by field), but for
// records appended past them that are marked deleted.
bool HoldsFieldByField(const Content& found, const Content& before, const Content& after) {
  if (found.size() < before.size()) return false;
  for (size_t i = 0; i < found.size(); ++i) {
    const bool b = i < before.size(), a = i < after.size();
    if (!b && found[i][0] == "*") continue;
    if (!b && !a) return false;
    for (size_t f = 0; f < found[i].size(); ++f)
      if (!(b && found[i][f] == before[i][f]) && !(a && found[i][f] == after[i][f])) return false;
  }
  return true;
}

std::string Shown(const std::string& v) {
  std::string s = v.size() > 24 ? v.substr(0, 20) + "...(" + std::to_string(v.size()) + " bytes)" : v;
  return "'" + s + "'";
}

// What differs between found and the two contents the state may hold.
std::string Difference(const Table& t, const Content& found, const Content& before, const Content* after) {
  std::ostringstream o;
  o << found.size() << " records (before " << before.size();
  if (after) o << ", after " << after->size();
  o << ")";
  int shown = 0;
  const size_t n = std::max({found.size(), before.size(), after ? after->size() : 0});
  for (size_t r = 0; r < n && shown < 4; ++r) {
    auto at = [r](const Content& c) { return r < c.size() ? &c[r] : nullptr; };
    const auto* f = at(found);
    const auto* b = at(before);
    const auto* a = after ? at(*after) : nullptr;
    if ((f && b && *f == *b) || (f && a && *f == *a)) continue;
    if (!f) {
      o << "; record " << r + 1 << " missing";
      ++shown;
      continue;
    }
    if (!b && !a && (*f)[0] == "*") continue;
    o << "; record " << r + 1 << " neither before nor after:";
    const auto* ref = b ? b : a;
    for (size_t i = 0; ref && i < f->size(); ++i) {
      if ((*f)[i] == (*ref)[i] && (!a || (*f)[i] == (*a)[i])) continue;
      o << " " << (i == 0 ? std::string("deleted flag") : t.field(static_cast<int>(i) - 1).name) << " "
        << Shown((*f)[i]) << " (before " << (b ? Shown((*b)[i]) : "none") << ", after "
        << (a ? Shown((*a)[i]) : "none") << ")";
    }
    ++shown;
  }
  if (shown == 0 && after) {
    // Each record as before or after, but not all alike: a write half there.
    std::string asBefore, asAfter;
    for (size_t r = 0; r < found.size(); ++r) {
      const bool b = r < before.size() && found[r] == before[r];
      const bool a = r < after->size() && found[r] == (*after)[r];
      if (b && !a) asBefore += " " + std::to_string(r + 1);
      if (a && !b) asAfter += " " + std::to_string(r + 1);
    }
    o << "; records as before:" << (asBefore.empty() ? " none" : asBefore)
      << "; as after:" << (asAfter.empty() ? " none" : asAfter);
  }
  return o.str();
}

// What the other program wrote over a state: a key and memo of record
// kForeignRecord, and an appended record; how each ended.
constexpr uint32_t kForeignRecord = 12;
const std::string kForeignName = "FOREIGN FIRST", kForeignAppend = "FOREIGN APPEND";
const std::string kForeignMemo(210, 'z'), kForeignAppendMemo = "foreign append memo";

struct ForeignWrites {
  enum class End { kNotTried, kDone, kMetTheMark, kRefused };
  End written = End::kNotTried, appended = End::kNotTried;
  uint32_t appendedRecno = 0;
  std::string why;  // what refused them
};

// The other program's writes (see ForeignWrites) through a handle of its
// own. An open or a write refused for damage it finds (not our mark)
// leaves nothing of it behind but what it wrote.
ForeignWrites WriteAsTheOtherProgram(foreign::ForeignTable& t) {
  ForeignWrites w;
  using End = ForeignWrites::End;
  const std::string key = t.layout().Find("NAME") >= 0 ? "NAME" : "TXT";
  auto end = [&](const Status& s) {
    if (s.ok()) return End::kDone;
    if (foreign::MetTheMark(s)) return End::kMetTheMark;
    w.why += (w.why.empty() ? "" : "; ") + s.ToString();
    return End::kRefused;
  };
  if (t.RecCount() >= kForeignRecord && t.Lock(kForeignRecord).ok()) {
    w.written = end(t.Write(kForeignRecord, {{key, kForeignName}, {"NOTE", kForeignMemo}}));
    (void)t.Unlock(kForeignRecord);
  }
  const Status s = t.Append({{key, kForeignAppend}, {"NOTE", kForeignAppendMemo}}, &w.appendedRecno);
  w.appended = w.appendedRecno != 0 ? end(s) : End::kNotTried;
  if (w.appendedRecno != 0) (void)t.Unlock(w.appendedRecno);
  return w;
}

// Whether `found` is `base` with the other program's writes: those it
// reported done are there, those that failed on our mark may be; every
// other record as in `base` (records appended past it, deleted, aside).
bool HoldsWithForeign(const Table& t, const Content& found, const Content& base, const ForeignWrites& w) {
  using End = ForeignWrites::End;
  const int key = 1 + (t.FieldIndex("NAME") >= 0 ? t.FieldIndex("NAME") : t.FieldIndex("TXT"));
  const int note = 1 + t.FieldIndex("NOTE");
  auto named = [&](const std::vector<std::string>& rec, const std::string& name) {
    const std::string& v = rec[static_cast<size_t>(key)];
    return v.compare(0, name.size(), name) == 0 && v.find_first_not_of(' ', name.size()) == std::string::npos;
  };
  if (found.size() < base.size()) return false;
  if (w.appended == End::kDone && found.size() < w.appendedRecno) return false;
  for (size_t i = 0; i < found.size(); ++i) {
    const uint32_t r = static_cast<uint32_t>(i + 1);
    const std::vector<std::string>& rec = found[i];
    if (r == kForeignRecord && w.written != End::kNotTried && w.written != End::kRefused) {
      const bool there = named(rec, kForeignName) && rec[static_cast<size_t>(note)] == kForeignMemo;
      if (there) {
        // Its other fields as it read them: the base's.
        if (i >= base.size()) return false;
        for (size_t f = 0; f < rec.size(); ++f)
          if (f != static_cast<size_t>(key) && f != static_cast<size_t>(note) && rec[f] != base[i][f]) return false;
        continue;
      }
      if (w.written == End::kDone) return false;
    }
    if (r == w.appendedRecno && w.appended != End::kNotTried && w.appended != End::kRefused) {
      const bool there = rec[0] == " " && named(rec, kForeignAppend) && rec[static_cast<size_t>(note)] == kForeignAppendMemo;
      if (there) continue;
      if (w.appended == End::kDone) return false;
    }
    if (i < base.size() ? rec != base[i] : rec[0] != "*") return false;
  }
  return true;
}

// The character field a path writes keys with (NAME in CUST, TXT in
// LONGKEY, the first character field elsewhere) and the memo field.
int KeyField(const Table& t) {
  for (const char* name : {"NAME", "TXT"})
    if (t.FieldIndex(name) >= 0) return t.FieldIndex(name);
  for (int f = 0; f < t.FieldCount(); ++f)
    if (t.field(f).type == 'C') return f;
  return -1;
}
int MemoField(const Table& t) {
  for (int f = 0; f < t.FieldCount(); ++f)
    if (t.field(f).type == 'M') return f;
  return -1;
}

// Memo blocks: every memo inside the used area, none used twice, none both
// used and on the free list.
void CheckMemoBlocks(Table& t, std::vector<std::string>* problems) {
  const int note = MemoField(t);
  if (note < 0 || t.memoPath().empty()) return;
  const std::vector<uint8_t> smt = dbftest::ReadBytes(t.memoPath());
  dbf::memo::SmtHeader h;
  Status s = dbf::memo::SmtHeader::Parse(smt.data(), smt.size(), "SMT", &h);
  if (!s.ok()) {
    problems->push_back("memo header: " + s.ToString());
    return;
  }
  struct Run {
    uint32_t start, end;
    std::string owner;
  };
  std::vector<Run> runs;
  for (const auto& f : h.freeList) runs.push_back(Run{f.start, f.start + f.blocks, "the free list"});
  t.SetShowDeleted(true);
  const uint32_t n = t.RecCount();
  for (uint32_t r = 1; r <= n; ++r) {
    if (!t.GoTo(r).ok()) continue;
    const std::string_view raw = t.Raw(note);
    const auto p = dbf::memo::MemoPointer::Decode(reinterpret_cast<const uint8_t*>(raw.data()));
    if (p.empty || p.length == 0) continue;
    const Run run{p.block, p.block + h.BlocksFor(p.length), "record " + std::to_string(r)};
    if (run.start < h.FirstDataBlock() || run.end > h.nextFree)
      problems->push_back(run.owner + "'s memo (blocks " + std::to_string(run.start) + "-" +
                          std::to_string(run.end - 1) + ") lies outside the used area (next free block " +
                          std::to_string(h.nextFree) + ")");
    runs.push_back(run);
  }
  std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.start < b.start; });
  for (size_t i = 1; i < runs.size(); ++i)
    for (size_t j = i; j-- > 0;) {
      if (runs[j].end <= runs[i].start) continue;
      if (runs[i].owner == "the free list" && runs[j].owner == "the free list") {
        problems->push_back("free list runs overlap at block " + std::to_string(runs[i].start));
      } else {
        problems->push_back(runs[j].owner + " and " + runs[i].owner + " share memo blocks from " +
                            std::to_string(runs[i].start));
      }
      break;
    }
}

// A read-only open may find an append stopped before its first write:
// its record deleted and blank at the end, in no tag yet (the next writing
// open gives it its keys). Every other record, deleted ones too, is in
// every tag.
void CheckIndex(Table& t, bool readOnly, std::vector<std::string>* problems) {
  NsxIndexSet* set = NsxIndexSet::Of(t);
  if (!set) return;
  dbf::NsxIndex& index = set->index();
  dbf::CheckReport file;
  Status s = dbf::CheckFile(index, &file);
  if (!s.ok()) problems->push_back("index check could not run: " + s.ToString());
  for (const std::string& p : file.problems) problems->push_back("index: " + p);
  std::vector<uint32_t> stopped;
  if (readOnly) s = set->StoppedAppends(&stopped);
  if (!s.ok()) problems->push_back("stopped appends could not be looked for: " + s.ToString());
  const dbf::RecordWalk walk = [&t, &stopped](const dbf::RecordVisitor& v) {
    return t.ScanRecords([&](uint32_t recno, const uint8_t* record) {
      return std::find(stopped.begin(), stopped.end(), recno) != stopped.end() || v(recno, record);
    });
  };
  for (int tag = 0; tag < index.TagCount(); ++tag) {
    dbf::KeyList keys(index.Tag(tag).keyLength);
    s = index.CollectKeys(tag, walk, &keys);
    dbf::CheckReport rep;
    if (s.ok()) s = dbf::CheckTag(index, tag, &keys, &rep);
    if (!s.ok()) problems->push_back("tag " + index.Tag(tag).name + ": check could not run: " + s.ToString());
    for (const std::string& p : rep.problems) problems->push_back("tag " + index.Tag(tag).name + ": " + p);
  }
}

dbf::OpenOptions Options(bool readOnly, bool exclusive = false) {
  dbf::OpenOptions o = dbftest::FullCommit(std::chrono::milliseconds(2000));
  o.readOnly = readOnly;
  o.exclusive = exclusive;
  return o;
}

struct Opened {
  std::unique_ptr<Table> table;
  std::string refused;  // why not, when the open failed
};

// Opens the table of a state as a program does: with its index when the
// path has one; a writing open builds a missing index file again with its
// tags, as the openers do.
Opened Open(const std::string& path, bool readOnly, bool indexed, const std::vector<dbf::TagDef>& defs) {
  Opened o;
  Status s = Table::Open(path, Options(readOnly), &o.table);
  if (!s.ok()) {
    o.refused = std::string(readOnly ? "read-only" : "writing") + " open refused: " + s.ToString();
    o.table.reset();
    return o;
  }
  if (!indexed) return o;
  dbf::IndexAttachOptions ia;
  ia.syncWrites = true;
  s = NsxIndexSet::Attach(o.table.get(), ia);
  if (s.code() == Status::Code::kNotFound && !readOnly) {
    o.table.reset();
    std::unique_ptr<Table> t;
    s = Table::Open(path, Options(false, true), &t);
    if (s.ok()) s = NsxIndexSet::Create(t.get(), defs, ia);
    if (s.ok()) s = t->Close();
    t.reset();
    if (s.ok()) s = Table::Open(path, Options(false), &o.table);
    if (s.ok()) s = NsxIndexSet::Attach(o.table.get(), ia);
  } else if (s.code() == Status::Code::kNotFound) {
    return o;  // the next writing open builds it
  }
  if (!s.ok()) {
    o.refused = std::string(readOnly ? "read-only" : "writing") + " open refused the index: " + s.ToString();
    o.table.reset();
  }
  return o;
}

// A further write after a writing open: a record appended with a memo and
// a memo replaced.
Status WriteAgain(Table& t) {
  Status s = t.AppendBlank();
  const uint32_t recno = t.RecNo();
  if (s.ok()) s = t.SetText(KeyField(t), "FOLLOW UP");
  if (s.ok()) s = t.SetMemo(MemoField(t), std::string(333, 'f'));
  if (s.ok()) s = t.Commit();
  if (s.ok()) s = t.Unlock(recno);
  if (s.ok()) s = t.GoTo(1);
  if (s.ok()) s = t.Lock(1);
  if (s.ok()) s = t.SetMemo(MemoField(t), std::string(150, 'g'));
  if (s.ok()) s = t.Commit();
  if (s.ok()) s = t.Unlock(1);
  return s;
}

struct Case {
  const char* name;
  const char* op;
  bool indexed;
  // Full commit: a write reported done is on the disk. Normal commit syncs
  // nothing (the shop's choice, for speed) and promises its writes against
  // a killed program only: after a power cut any part of the writes since
  // the files were last synced may be lost, records half written, memo
  // pointers past the memo file, the index out of step with the table or
  // refused until it is built again. So its paths are tried for kills.
  bool full;
  // Non-empty: the engine is known to break in some state of this path;
  // the test reports what it finds and skips.
  const char* knownFailure;
  // The fixture the path writes (WIDE: made by the test, WideTable.h).
  std::string table = "CUST";
  // A write under way may stay partly applied, field by field (where the
  // record journal cannot tell our bytes from another program's).
  bool fieldByField = false;
  // The system check's own work (SystemCheckCrashDriver.cpp) on a table of
  // the shop it lays out (`table`), instead of a path of the engine.
  bool systemCheck = false;
};

#ifdef SYSTEM_CHECK_CRASH_DRIVER
constexpr const char* kSystemCheckDriver = SYSTEM_CHECK_CRASH_DRIVER;
#else
constexpr const char* kSystemCheckDriver = "";
#endif

class CrashState : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    const Case& c = GetParam();
    if (c.systemCheck) {
      if (kSystemCheckDriver[0] == '\0') GTEST_SKIP() << "the system check's writer is not built here";
      // Laid out by the system check's writer itself, unrecorded.
      ASSERT_EQ(crashstates::RunRecorded({kSystemCheckDriver, "prepare", fixture_.path()}, FILE_CALL_RECORDER,
                                         fixture_.path(), logs_.File("prepare.log"), logs_.File("prepare.err")),
                "");
    } else if (c.table == "WIDE") {
      ASSERT_TRUE(widetable::Make(fixture_.File("WIDE.DBF"), true).ok());
    } else {
      for (const char* ext : {".DBF", ".SMT", ".NSX"}) {
        const std::string to = fixture_.File(c.table + ext);
        std::filesystem::copy_file(dbftest::FixturePath(c.table + ext), to);
        std::filesystem::permissions(to, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add);
      }
    }
    table_ = fixture_.File(c.table + ".DBF");
    if (!c.indexed) {
      std::filesystem::remove(fixture_.File(c.table + ".NSX"));
    } else {
      ASSERT_TRUE(NsxIndexSet::ReadTagDefs(table_, &defs_).ok());
    }
    before_ = crashstates::ReadFolder(fixture_.path());
    const std::map<std::string, uint64_t> inodes = crashstates::InodesOf(before_, fixture_.path());
    ASSERT_EQ(inodes.size(), before_.size());
    RunWriter(c);
    if (HasFatalFailure()) return;
    history_ = std::make_unique<History>(before_, inodes, crashstates::ReadLog(logs_.File("calls.log")));
    ASSERT_GT(history_->size(), 0u) << "the recorder logged nothing";
    ASSERT_FALSE(history_->marks().empty());
    // Every call that changed the folder was seen: the whole log rebuilds
    // the folder as the writer left it.
    const Folder after = crashstates::ReadFolder(fixture_.path());
    const Folder rebuilt = history_->AfterKill(history_->size());
    ASSERT_EQ(rebuilt.size(), after.size()) << "files the log does not account for";
    for (const auto& [name, bytes] : after) {
      ASSERT_TRUE(rebuilt.count(name)) << name << " is missing from the log";
      ASSERT_TRUE(rebuilt.at(name) == bytes) << name << " differs from what the log rebuilds";
    }
    if (EnvNumber("ORVANE_CRASH_VERBOSE", 0))
      for (size_t i = 0; i < history_->size(); ++i) std::cout << history_->Describe(i) << "\n";
    // The content after each write reported done, as the files stood then.
    Content c0;
    ASSERT_EQ(ContentOf(history_->AfterKill(0), &c0), "");
    expected_.push_back(c0);
    for (size_t mark : history_->marks()) {
      Content ci;
      ASSERT_EQ(ContentOf(history_->AfterKill(mark + 1), &ci), "");
      expected_.push_back(ci);
    }
  }

  void RunWriter(const Case& c) {
    const char* driver = std::getenv("ORVANE_CRASH_DRIVER");
    const std::vector<std::string> args =
        c.systemCheck ? std::vector<std::string>{kSystemCheckDriver, c.op, fixture_.path()}
                      : std::vector<std::string>{driver && *driver ? driver : CRASH_STATE_DRIVER, c.op, table_,
                                                 c.indexed ? "index" : "noindex", c.full ? "full" : "normal"};
    const std::string failed =
        crashstates::RunRecorded(args, FILE_CALL_RECORDER, fixture_.path(), logs_.File("calls.log"), logs_.File("stderr"));
    ASSERT_EQ(failed, "") << "writer failed";
  }

  std::string TableFile() const { return std::string(GetParam().table) + ".DBF"; }

  // Whether a state's records hold what they held after the last write
  // reported done, or after the one under way.
  bool Matches(const Content& found, const Content& before, const Content* after) const {
    if (Holds(found, before) || (after && Holds(found, *after))) return true;
    return GetParam().fieldByField && after && HoldsFieldByField(found, before, *after);
  }

  // The content of a state, read-only; "" or why it could not be read.
  std::string ContentOf(const Folder& files, Content* out) {
    ScratchDir d;
    crashstates::WriteFolder(files, d.path());
    Opened o = Open(d.File(TableFile()), true, GetParam().indexed, defs_);
    if (!o.table) return o.refused;
    Status s = ReadContent(*o.table, out);
    return s.ok() ? "" : s.ToString();
  }

  // The problems of one state, for a read-only or a writing open.
  // settled: the state comes after an open of the programs reported the
  // table open, which gave every stopped append its keys: none is left for
  // a read-only open to pass over.
  std::vector<std::string> Check(const Folder& files, int done, bool readOnly, bool settled = false) {
    std::vector<std::string> problems;
    ScratchDir d;
    crashstates::WriteFolder(files, d.path());
    const bool indexed = GetParam().indexed;
    Opened o = Open(d.File(TableFile()), readOnly, indexed, defs_);
    if (!o.table) return {o.refused};
    Table& t = *o.table;
    Content found;
    Status s = ReadContent(t, &found);
    if (!s.ok()) {
      problems.push_back("unreadable: " + s.ToString());
    } else {
      const Content& before = expected_[static_cast<size_t>(done)];
      const Content* after =
          static_cast<size_t>(done) + 1 < expected_.size() ? &expected_[static_cast<size_t>(done) + 1] : nullptr;
      if (!Matches(found, before, after)) {
        problems.push_back("content: " + Difference(t, found, before, after));
      }
    }
    CheckIndex(t, readOnly && !settled, &problems);
    CheckMemoBlocks(t, &problems);
    // Messages name files by the state's folder: one name for all states.
    for (std::string& p : problems)
      for (size_t at; (at = p.find(d.path() + "/")) != std::string::npos;) p.erase(at, d.path().size() + 1);
    if (readOnly || !problems.empty()) return problems;
    s = WriteAgain(t);
    if (s.ok()) s = t.Close();
    o.table.reset();
    if (!s.ok()) return {"a further write failed: " + s.ToString()};
    Opened again = Open(d.File(TableFile()), true, indexed, defs_);
    if (!again.table) return {"after a further write: " + again.refused};
    std::vector<std::string> later;
    CheckIndex(*again.table, true, &later);
    CheckMemoBlocks(*again.table, &later);
    for (const std::string& p : later) problems.push_back("after a further write: " + p);
    return problems;
  }

  // The file calls of an open of the programs (the case's commit level,
  // its index when there is one) on a state the path left, as a history of
  // that state; null when the open failed (why in recoveryFailure_).
  std::unique_ptr<History> RecordRecovery(const Folder& files) {
    const Case& c = GetParam();
    ScratchDir d, logs;
    crashstates::WriteFolder(files, d.path());
    const std::map<std::string, uint64_t> inodes = crashstates::InodesOf(files, d.path());
    const char* driver = std::getenv("ORVANE_CRASH_DRIVER");
    recoveryFailure_ = crashstates::RunRecorded(
        {driver && *driver ? driver : CRASH_STATE_DRIVER, "open", d.File(TableFile()),
         c.indexed ? "index" : "noindex", c.full ? "full" : "normal"},
        FILE_CALL_RECORDER, d.path(), logs.File("calls.log"), logs.File("stderr"));
    if (!recoveryFailure_.empty() || inodes.size() != files.size()) return nullptr;
    return std::make_unique<History>(files, inodes, crashstates::ReadLog(logs.File("calls.log")));
  }

  // Whether the path writes alone (a pack, zap or rebuild puts new files
  // in the place of the old ones, in an exclusive open).
  bool Exclusive() const {
    const std::string op = GetParam().op;
    return GetParam().systemCheck || op == "pack" || op == "zap" || op == "reindex" || op == "rebuild";
  }
  // Whether the path writes beside other writers of ours with the index.
  bool Shared() const { return GetParam().indexed && !Exclusive(); }

  // The problems of a kill state under a writer of ours that had the table
  // open before the path began: it appends a record with a key (its
  // first look into the journal is under the index's lock).
  std::vector<std::string> CheckLiveWriter(const Folder& files, int done) {
    static const std::string kLiveKey = "LIVE WRITER";
    ScratchDir d;
    crashstates::WriteFolder(before_, d.path());
    Opened live = Open(d.File(TableFile()), false, true, defs_);
    if (!live.table) return {"the live writer: " + live.refused};
    // The state appears under it, file by file in place (a journal the
    // state lacks is empty).
    for (const auto& e : std::filesystem::directory_iterator(d.path()))
      if (!files.count(e.path().filename().string())) std::filesystem::resize_file(e.path(), 0);
    crashstates::WriteFolder(files, d.path());
    Table& t = *live.table;
    const int field = KeyField(t);
    Status s = t.AppendBlank();
    if (s.ok()) s = t.SetText(field, kLiveKey);
    if (s.ok()) s = t.Commit();
    if (s.ok()) s = t.UnlockAll();
    if (s.ok()) s = t.Close();
    live.table.reset();
    if (!s.ok()) return {"the live writer's append failed: " + s.ToString()};
    // A writing open, which gives a record an append stopped before its
    // first write left its keys (the live writer's open came before it).
    Opened o = Open(d.File(TableFile()), false, true, defs_);
    if (!o.table) return {"after the live writer: " + o.refused};
    std::vector<std::string> problems;
    Content found;
    s = ReadContent(*o.table, &found);
    if (!s.ok()) return {"after the live writer, unreadable: " + s.ToString()};
    // Its record last, and before it what the writes left.
    const std::string key = found.empty() ? "" : found.back()[1 + static_cast<size_t>(field)];
    if (found.empty() || found.back()[0] != " " || key.compare(0, kLiveKey.size(), kLiveKey) != 0) {
      problems.push_back("after the live writer, its record is not the last");
    } else {
      found.pop_back();
      const size_t i = static_cast<size_t>(done);
      const Content* after = i + 1 < expected_.size() ? &expected_[i + 1] : nullptr;
      if (!Matches(found, expected_[i], after))
        problems.push_back("after the live writer, content: " + Difference(*o.table, found, expected_[i], after));
    }
    CheckIndex(*o.table, false, &problems);
    CheckMemoBlocks(*o.table, &problems);
    for (std::string& p : problems)
      for (size_t at; (at = p.find(d.path() + "/")) != std::string::npos;) p.erase(at, d.path().size() + 1);
    return problems;
  }

  // The problems of a state after the other program wrote first (see
  // WriteAsTheOtherProgram): it had the table open before the state came
  // (a kill: it goes on over what the killed writer left) or opens it
  // after (a power cut: every program starts again); then our writing
  // open.
  std::vector<std::string> CheckForeignFirst(const Folder& files, int done, bool openedBefore) {
    ScratchDir d;
    std::unique_ptr<foreign::ForeignTable> other;
    if (openedBefore) {
      crashstates::WriteFolder(before_, d.path());
      Status s = foreign::ForeignTable::Open(d.File(TableFile()), &other);
      if (!s.ok()) return {"the other program's open before the state: " + s.ToString()};
      for (const auto& e : std::filesystem::directory_iterator(d.path()))
        if (!files.count(e.path().filename().string())) std::filesystem::resize_file(e.path(), 0);
    }
    crashstates::WriteFolder(files, d.path());
    if (!other && !foreign::ForeignTable::Open(d.File(TableFile()), &other).ok()) other.reset();
    ForeignWrites w;
    if (other) w = WriteAsTheOtherProgram(*other);
    other.reset();
    const bool indexed = GetParam().indexed;
    Opened o = Open(d.File(TableFile()), false, indexed, defs_);
    if (!o.table) return {"after the other program: " + o.refused};
    std::vector<std::string> problems;
    Content found;
    Status s = ReadContent(*o.table, &found);
    if (!s.ok()) return {"after the other program, unreadable: " + s.ToString()};
    const size_t i = static_cast<size_t>(done);
    const Content* after = i + 1 < expected_.size() ? &expected_[i + 1] : nullptr;
    if (!HoldsWithForeign(*o.table, found, expected_[i], w) &&
        !(after && HoldsWithForeign(*o.table, found, *after, w))) {
      using End = ForeignWrites::End;
      auto said = [](End e) {
        return e == End::kDone ? "done" : e == End::kMetTheMark ? "failed on the mark" : e == End::kRefused ? "refused" : "not tried";
      };
      problems.push_back("after the other program (its write " + std::string(said(w.written)) + ", its append of record " +
                         std::to_string(w.appendedRecno) + " " + said(w.appended) +
                         (w.why.empty() ? "" : ": " + w.why) + "), content: " +
                         Difference(*o.table, found, expected_[i], after));
    }
    CheckIndex(*o.table, false, &problems);
    CheckMemoBlocks(*o.table, &problems);
    for (std::string& p : problems)
      for (size_t at; (at = p.find(d.path() + "/")) != std::string::npos;) p.erase(at, d.path().size() + 1);
    return problems;
  }

  ScratchDir fixture_, logs_;
  std::string table_;
  std::vector<dbf::TagDef> defs_;
  Folder before_;
  std::unique_ptr<History> history_;
  std::vector<Content> expected_;
  std::string recoveryFailure_;
};

TEST_P(CrashState, EveryKillAndPowerCutStateOpensWithEveryReportedWrite) {
  const Case& c = GetParam();
  const History& h = *history_;
  struct Finding {
    std::string what;
    std::string how;
    int count = 0;
  };
  std::map<std::string, Finding> findings;  // by open and first problem
  std::set<std::pair<uint64_t, int>> seen;
  int kills = 0, cuts = 0, brokenStates = 0;
  // The states a recovering open is tried on (see below): a sample of
  // those the path left, with what was done and whether a power cut made
  // them (then everything in them is on the disk).
  struct Crashed {
    Folder files;
    int done;
    bool cut;
    std::string how;
  };
  std::vector<Crashed> sample;
  const int recoveries = EnvNumber("ORVANE_CRASH_RECOVERIES", 2);
  const size_t sampleSize = static_cast<size_t>(std::max(0, recoveries) * 6);
  std::mt19937 pick(static_cast<unsigned>(EnvNumber("ORVANE_CRASH_SEED", 73)) + 1);
  size_t offered = 0;
  auto offer = [&](const Folder& files, int done, bool cut, const std::string& how) {
    // Reservoir sampling: every state alike.
    ++offered;
    if (sample.size() < sampleSize) {
      sample.push_back({files, done, cut, how});
    } else if (sampleSize > 0) {
      const size_t at = std::uniform_int_distribution<size_t>(0, offered - 1)(pick);
      if (at < sampleSize) sample[at] = {files, done, cut, how};
    }
  };
  // One state: its problems under each kind of open, as findings. killed:
  // a kill made it (the views of another program and of a live writer
  // apply); settled: see Check.
  auto judge = [&](const Folder& files, int done, bool killed, bool settled, bool liveWriter, const std::string& how,
                   const std::string& prefix) {
    bool broke = false;
    for (const int view : {0, 1, 2, 3, 4}) {
      if (view == 3 && (!killed || !Shared() || !liveWriter)) continue;
      const bool readOnly = view == 0;
      const std::vector<std::string> problems = view == 4   ? CheckForeignFirst(files, done, killed && !Exclusive())
                                                : view == 3 ? CheckLiveWriter(files, done)
                                                : view == 2 ? IndexLengthsAsOthersSeeThem(files)
                                                            : Check(files, done, readOnly, settled);
      if (problems.empty()) continue;
      broke = true;
      const char* open = view == 0   ? "read-only"
                         : view == 1 ? "writing"
                         : view == 2 ? "without the journal"
                         : view == 3 ? "live writer"
                                     : "the other program first";
      const std::string key = prefix + open + " " + problems.front().substr(0, 60);
      Finding& f = findings[key];
      if (f.count++ == 0) {
        f.what = "[" + prefix + open + "] " + problems.front();
        for (size_t i = 1; i < problems.size() && i < 4; ++i) f.what += " | " + problems[i];
        f.how = how;
        if (const char* keep = std::getenv("ORVANE_CRASH_KEEP"); keep && *keep) {
          const std::string folder =
              std::string(keep) + "/" + c.name + "/" + std::to_string(findings.size());
          std::filesystem::create_directories(folder);
          crashstates::WriteFolder(files, folder);
          f.how += " (kept in " + folder + ")";
        }
      }
    }
    return broke;
  };
  auto check = [&](const Folder& files, size_t k, const std::string& how, int* counter) {
    const int done = h.MarksIn(k);
    if (!seen.insert({crashstates::Fingerprint(files), done}).second) return;
    ++*counter;
    const bool killed = counter == &kills;
    brokenStates += judge(files, done, killed, false, true, how, "");
    offer(files, done, !killed, how);
  };
  h.ForEachKill([&](const Folder& files, size_t k, const std::string& where) {
    check(files, k, where + " (" + std::to_string(h.MarksIn(k)) + " done)", &kills);
  });
  std::mt19937 rng(static_cast<unsigned>(EnvNumber("ORVANE_CRASH_SEED", 73)));
  const int wanted = EnvNumber("ORVANE_CRASH_STATES", 40);
  // Half the cuts fall just before a sync returns, when the most writes
  // wait for the disk.
  // `want` distinct states (as *made counts them) of `wanted * 5` tries.
  auto cutsOf = [&rng](const History& of, int want, const int* made,
                       const std::function<void(const Folder&, size_t, const std::string&)>& visit) {
    std::vector<size_t> syncs;
    for (size_t i = 0; i < of.size(); ++i)
      if (of.call(i).kind == kFclSync) syncs.push_back(i);
    for (int tries = 0; *made < want && tries < want * 5; ++tries) {
      size_t k = std::uniform_int_distribution<size_t>(1, of.size())(rng);
      if (!syncs.empty() && rng() % 2) k = syncs[rng() % syncs.size()];
      std::string how;
      const Folder files = of.AfterPowerCut(k, rng, &how);
      visit(files, k, how);
    }
  };
  if (c.full)
    cutsOf(h, wanted, &cuts, [&](const Folder& files, size_t k, const std::string& how) { check(files, k, how, &cuts); });

  // A crash during the next open's own recovery: the files calls of an open
  // of the programs on a state the path left, recorded, and every state a
  // kill (and, on a state a power cut left, a power cut) leaves of them
  // opened as the path's own: the open's mending is never half done in a
  // way the next open cannot take up, and once it reported the table open,
  // what it mended (the keys of a stopped append) is on the disk.
  int recovered = 0, recoveryStates = 0, recoveryBroken = 0;
  for (size_t i = 0; i < sample.size() && recovered < recoveries; ++i) {
    const Crashed& state = sample[i];
    std::unique_ptr<History> r = RecordRecovery(state.files);
    if (!r) {
      findings["recovering open failed"].count++;
      findings["recovering open failed"].what = "[recovering open] the open failed: " + recoveryFailure_;
      findings["recovering open failed"].how = state.how;
      continue;
    }
    bool writes = false;
    for (size_t k = 0; k < r->size() && !r->MarksIn(k + 1); ++k) {
      const uint32_t kind = r->call(k).kind;
      writes = writes || kind == kFclWrite || kind == kFclTruncate || kind == kFclRename || kind == kFclUnlink;
    }
    if (!writes) continue;  // nothing to mend there
    ++recovered;
    std::set<uint64_t> seenHere;
    int cutsHere = 0;
    auto again = [&](const Folder& files, size_t k, bool killed, const std::string& how) {
      if (!seenHere.insert(crashstates::Fingerprint(files)).second) return;
      ++recoveryStates;
      cutsHere += !killed;
      // Another program's view applies to kills only: the state a power
      // cut left stays one until ours has mended it.
      recoveryBroken += judge(files, state.done, killed && !state.cut, r->MarksIn(k) > 0, false,
                              "after " + state.how + ", the recovering open " + how, "recovery, ");
    };
    r->ForEachKill([&](const Folder& files, size_t k, const std::string& where) { again(files, k, true, "killed " + where); });
    if (state.cut)
      cutsOf(*r, std::max(4, wanted / 4), &cutsHere,
             [&](const Folder& files, size_t k, const std::string& how) { again(files, k, false, "cut: " + how); });
  }

  std::ostringstream report;
  int broken = 0;
  for (const auto& [key, f] : findings) {
    broken += f.count;
    report << "  " << f.count << "x " << f.what << "\n    e.g. " << f.how << "\n";
  }
  std::cout << c.name << ": " << h.size() << " calls, " << kills << " kill states, " << cuts
            << " power-cut states, " << brokenStates << " states broke; " << recovered
            << " recovering opens, " << recoveryStates << " states of them, " << recoveryBroken << " broke ("
            << broken << " opens)\n"
            << report.str();
  if (broken == 0 && c.knownFailure[0] != '\0')
    std::cout << c.name << " is listed as known to break but held in every state: empty its knownFailure\n";
  if (broken > 0 && c.knownFailure[0] != '\0')
    GTEST_SKIP() << "known to break (" << c.knownFailure << "); found:\n" << report.str();
  EXPECT_EQ(broken, 0) << report.str();
}

// The replayer itself, on a log written by hand: a kill keeps every call;
// a power cut keeps what a sync covered, loses or tears at sectors what
// it did not, and keeps a new name only after its folder's sync.
TEST(CrashStates, PowerCutsKeepSyncedWritesAndNamesAfterTheirFolderSync) {
  using crashstates::Call;
  auto call = [](uint32_t kind, int fd, int64_t a = 0, int64_t b = 0, int64_t c = 0, std::string path = "",
                 std::string data = "") { return Call{kind, fd, a, b, c, std::move(path), std::move(data)}; };
  const std::string old(1536, 'o'), synced(100, 's'), unsynced(1024, 'u');
  std::vector<Call> calls{
      call(kFclOpen, 3, O_RDWR, 11, 0, "A"),                      // 0
      call(kFclWrite, 3, 0, 0, 0, "", synced),                    // 1
      call(kFclSync, 3),                                          // 2
      call(kFclWrite, 3, 256, 0, 0, "", unsynced),                // 3: sectors 0-2
      call(kFclOpen, 4, O_RDWR | O_CREAT, 12, 1, "B.tmp"),        // 4
      call(kFclWrite, 4, 0, 0, 0, "", "new"),                     // 5
      call(kFclSync, 4),                                          // 6
      call(kFclRename, -1, 0, 0, 0, "B.tmp", "B"),                // 7
      call(kFclMark, -1, 0, 0, 0, "", "done"),                    // 8
      call(kFclOpenFolder, 5, O_RDONLY, 13, 0, ""),               // 9
      call(kFclSync, 5),                                          // 10
  };
  History h({{"A", old}}, {{"A", 11}}, calls);
  EXPECT_EQ(h.MarksIn(8), 0);
  EXPECT_EQ(h.MarksIn(9), 1);
  std::string whole = old;
  whole.replace(0, 100, synced);
  whole.replace(256, 1024, unsynced);
  EXPECT_EQ(h.AfterKill(3).at("A").substr(0, 100), synced);
  EXPECT_EQ(h.AfterKill(4).at("A"), whole);
  // Killed inside the write, its first page copied.
  std::string firstPage = old;
  firstPage.replace(0, 100, synced);
  firstPage.replace(256, 256, unsynced.substr(0, 256));
  EXPECT_EQ(h.AfterKill(3, 512).at("A"), firstPage);
  EXPECT_EQ(h.AfterKill(7).count("B.tmp"), 1u);
  EXPECT_EQ(h.AfterKill(8).at("B"), "new");

  std::mt19937 rng(7);
  std::set<std::string> seenA;
  bool bLost = false, bKept = false;
  for (int i = 0; i < 400; ++i) {
    const Folder f = h.AfterPowerCut(10, rng, nullptr);
    const std::string& a = f.at("A");
    ASSERT_EQ(a.size(), old.size());
    ASSERT_EQ(a.substr(0, 100), synced);
    for (size_t sector = 0; sector < 3; ++sector) {
      const size_t from = std::max<size_t>(256, sector * 512), to = std::min<size_t>(1280, sector * 512 + 512);
      const std::string part = a.substr(from, to - from);
      ASSERT_TRUE(part == old.substr(from, to - from) || part == unsynced.substr(0, to - from)) << sector;
    }
    seenA.insert(a);
    (f.count("B") ? bKept : bLost) = true;
    EXPECT_FALSE(f.count("B") && f.count("B.tmp"));
    if (f.count("B")) EXPECT_EQ(f.at("B"), "new");
    // The folder's sync makes the name last.
    EXPECT_EQ(h.AfterPowerCut(11, rng, nullptr).count("B"), 1u);
  }
  EXPECT_GE(seenA.size(), 4u) << "lost, whole and torn writes all appear";
  EXPECT_TRUE(bLost && bKept);
}

// Every path holds in every state; a case whose `knownFailure` names a
// break reports what it finds and skips.
INSTANTIATE_TEST_SUITE_P(
    WritePaths, CrashState,
    testing::Values(
        Case{"Append", "append", true, true, ""},
        Case{"AppendNoIndex", "append", false, true, ""},
        Case{"AppendNormalCommit", "append", true, false, ""},
        Case{"UpdateKey", "update-key", true, true, ""}, Case{"UpdateKeyNoIndex", "update-key", false, true, ""},
        Case{"UpdateKeyNormalCommit", "update-key", true, false, ""},
        Case{"UpdateNoKey", "update-nokey", true, true, ""}, Case{"UpdateNoKeyNoIndex", "update-nokey", false, true, ""},
        Case{"UpdateKeyAndMemo", "update-key-memo", true, true, ""},
        Case{"UpdateKeyAndMemoNoIndex", "update-key-memo", false, true, ""},
        Case{"UpdateMemo", "update-memo", true, true, ""},
        Case{"UpdateMemoNoIndex", "update-memo", false, true, ""},
        Case{"UpdateMemoNormalCommit", "update-memo", true, false, ""},
        Case{"Delete", "delete", true, true, ""}, Case{"DeleteNoIndex", "delete", false, true, ""},
        Case{"Recall", "recall", true, true, ""}, Case{"RecallNoIndex", "recall", false, true, ""},
        Case{"UpdateThenDeleteThenOtherMemo", "mixed", true, true, ""},
        Case{"UpdateThenDeleteThenOtherMemoNoIndex", "mixed", false, true, ""},
        Case{"UpdateThenDeleteThenOtherMemoNormalCommit", "mixed", true, false, ""},
        Case{"Batch", "batch", true, true, ""}, Case{"BatchNoIndex", "batch", false, true, ""},
        Case{"BatchInPlace", "batch-in-place", true, true, ""},
        Case{"Pack", "pack", true, true, ""}, Case{"PackNoIndex", "pack", false, true, ""},
        Case{"Zap", "zap", true, true, ""}, Case{"ZapNoIndex", "zap", false, true, ""},
        Case{"Reindex", "reindex", true, true, ""},
        Case{"SystemCheckRebuild", "rebuild", true, true, ""},
        Case{"SystemCheckRebuildNoIndex", "rebuild", false, true, ""},
        Case{"LongKeyAppend", "append", true, true, "", "LONGKEY"},
        Case{"LongKeyAppendNoIndex", "append", false, true, "", "LONGKEY"},
        Case{"LongKeyUpdate", "update-long-key", true, true, "", "LONGKEY"},
        Case{"LongKeyUpdateNoIndex", "update-long-key", false, true, "", "LONGKEY"},
        // 647-byte records: a batch writing records it named and records
        // it did not, with changes of their keys and without.
        Case{"WideBatch", "wide-batch", true, true, "", "WIDE"},
        Case{"WideBatchNormalCommit", "wide-batch", true, false, "", "WIDE"},
        Case{"WideBatchNoIndex", "wide-batch", false, true, "", "WIDE", true},
        Case{"WideUpdate", "wide-update", true, true, "", "WIDE", true},
        Case{"WideUpdateNoIndex", "wide-update", false, true, "", "WIDE", true},
        // Appends of records across sectors: a power cut may keep later
        // sectors of an append and lose more than one before them.
        Case{"WideAppend", "append", true, true, "", "WIDE"},
        Case{"WideAppendNoIndex", "append", false, true, "", "WIDE"},
        // The system check as the window runs it, whatever the shop's
        // commit level: its general check and its delete-all.
        Case{"SystemCheckGeneral", "general", true, true, "", "SLSMS", false, true},
        Case{"SystemCheckDeleteAll", "delete-all", true, true, "", "SLSMS", false, true}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
