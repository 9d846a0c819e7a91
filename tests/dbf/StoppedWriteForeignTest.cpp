// A write of ours stopped at any moment (every state a kill leaves, and a
// sample of those a power cut leaves, rebuilt from the file calls of the
// crash-state writer), then another dBASE program (ForeignWriter.h: it
// keeps no journal, knows nothing of ours, writes whole records and fails
// on an index marked busy having written its record) writes BALANCE of
// some records under their locks, then our next open, read-only and then
// writing: every write the other program reported done is there, every
// other field holds what it held before our write, what our write put
// there, or what the other program tried to write, whole (our write may
// stay partly applied, field by field), and on an indexed table every
// record is in every tag.
// On a table of 647-byte records (WideTable.h):
//   - without an index, one write changes record 41's CITY and adds 1 to
//     its BALANCE, with a sector boundary between the two; the other
//     program adds 1 too; record 9's 598-byte TEXT is rewritten and the
//     other program adds to its BALANCE over what it finds, torn or not;
//   - without an index, a batch names records 3, 5 and 11, writes those
//     and two it did not name, and 11 last; the other program adds to
//     BALANCE of 3 (written by the batch), of 11 (named, perhaps not
//     written yet) and of 20 (never named);
//   - with its index, the same write (CITY is a key: the index's journal
//     holds it) and the other program's; its 1 added to a BALANCE of 510
//     that ours left as it was is, byte for byte, the record as it was in
//     the first sector and as ours leaves it in the second;
//   - with its index, one write changes record 41's BALANCE alone (no key:
//     the table's journal holds it) from 510 to 1001, a sector boundary
//     before its last digit; the other program writes 1000, byte for byte
//     our write's first sector and the record's second as they were before.
// ORVANE_CRASH_STATES sets the power-cut states sampled (40 by default).
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "TableContent.h"
#include "TestSupport.h"
#include "WideTable.h"
#include "dbf/Table.h"
#include "dbf/index/NsxIndexSet.h"
#include "index_test_util.h"
#include "tests/support/CrashStates.h"
#include "tests/support/ForeignWriter.h"

extern "C" {
#include "tests/support/FileCallLog.h"
}

namespace {

using crashstates::Folder;
using crashstates::History;
using dbf::Status;
using dbf::Table;
using dbftest::Content;
using dbftest::ScratchDir;

// A write of the other program: it adds `add` to the BALANCE it finds in
// record `recno`, or (set >= 0) writes `set` whatever it finds.
struct ForeignWrite {
  uint32_t recno;
  int64_t add;
  int64_t set = -1;
};

struct ForeignCase {
  const char* name;
  const char* op;  // the crash-state writer's path
  bool indexed;
  std::vector<ForeignWrite> writes;
};

// The other program's writes: the BALANCE each one it reported done left,
// by record, and the BALANCE each one that met our busy mark tried.
Status WriteForeign(const std::string& path, const ForeignCase& c, std::map<uint32_t, std::string>* reported,
                    std::map<uint32_t, std::string>* tried) {
  std::unique_ptr<foreign::ForeignTable> t;
  Status s = foreign::ForeignTable::Open(path, &t);
  if (foreign::MetTheMark(s)) return Status::Ok();
  if (!s.ok()) return s;
  const dbf::FieldDesc& balance = t->layout().fields[static_cast<size_t>(t->layout().Find("BALANCE"))];
  for (const ForeignWrite& w : c.writes) {
    std::vector<uint8_t> record;
    s = t->Lock(w.recno);
    if (s.ok()) s = t->Read(w.recno, &record);
    if (!s.ok()) return s;
    const std::string now(record.begin() + balance.offset, record.begin() + balance.offset + balance.length);
    std::string value = std::to_string(w.set >= 0 ? w.set : std::atoll(now.c_str()) + w.add);
    value.insert(0, balance.length - value.size(), ' ');
    s = t->Write(w.recno, {{"BALANCE", value}});
    (foreign::MetTheMark(s) ? *tried : *reported)[w.recno] = value;
    if (foreign::MetTheMark(s)) s = Status::Ok();
    if (s.ok()) s = t->Unlock(w.recno);
    if (!s.ok()) return s;
  }
  return Status::Ok();
}

class StoppedWriteForeign : public testing::TestWithParam<ForeignCase> {
 protected:
  void SetUp() override {
    table_ = folder_.File("WIDE.DBF");
    ASSERT_TRUE(widetable::Make(table_, GetParam().indexed).ok());
    const Folder before = crashstates::ReadFolder(folder_.path());
    const std::map<std::string, uint64_t> inodes = crashstates::InodesOf(before, folder_.path());
    ASSERT_EQ(inodes.size(), before.size());
    const std::string failed =
        crashstates::RunRecorded({CRASH_STATE_DRIVER, GetParam().op, table_, GetParam().indexed ? "index" : "noindex", "full"}, FILE_CALL_RECORDER,
                                 folder_.path(), logs_.File("calls.log"), logs_.File("stderr"));
    ASSERT_EQ(failed, "") << "writer failed";
    history_ = std::make_unique<History>(before, inodes, crashstates::ReadLog(logs_.File("calls.log")));
    ASSERT_GT(history_->size(), 0u);
    ASSERT_EQ(ContentOf(before, &before_), "");
    ASSERT_EQ(ContentOf(history_->AfterKill(history_->size()), &after_), "");
  }

  // The content of a state, read-only; "" or why it could not be read.
  std::string ContentOf(const Folder& files, Content* out) {
    ScratchDir d;
    crashstates::WriteFolder(files, d.path());
    std::unique_ptr<Table> t;
    Status s = Table::Open(d.File("WIDE.DBF"), dbftest::FullCommit(std::chrono::milliseconds(2000)), &t);
    if (s.ok()) s = dbftest::ReadContent(*t, out);
    return s.ok() ? "" : s.ToString();
  }

  // What is wrong with the records ours finds after the other program.
  std::vector<std::string> Problems(const Table& t, const Content& found,
                                    const std::map<uint32_t, std::string>& reported,
                                    const std::map<uint32_t, std::string>& tried) const {
    std::vector<std::string> problems;
    const int balance = t.FieldIndex("BALANCE");
    if (found.size() < before_.size()) problems.push_back(std::to_string(found.size()) + " records");
    for (size_t i = 0; i < found.size(); ++i) {
      const uint32_t recno = static_cast<uint32_t>(i + 1);
      const bool b = i < before_.size(), a = i < after_.size();
      if (!b && found[i][0] == "*") continue;  // an append taken back
      for (size_t f = 0; f < found[i].size(); ++f) {
        const std::string& v = found[i][f];
        const std::string field = f == 0 ? "deleted flag" : t.field(static_cast<int>(f) - 1).name;
        const auto foreign = reported.find(recno);
        const auto failed = tried.find(recno);
        const bool isBalance = static_cast<int>(f) == balance + 1;
        if (foreign != reported.end() && isBalance) {
          if (v != foreign->second)
            problems.push_back("record " + std::to_string(recno) + ": the other program's BALANCE '" +
                               foreign->second + "' is gone: '" + v + "'");
        } else if (!(b && v == before_[i][f]) && !(a && v == after_[i][f]) &&
                   !(isBalance && failed != tried.end() && v == failed->second)) {
          problems.push_back("record " + std::to_string(recno) + ": " + field + " is neither before nor after" +
                             " our write (torn, or another's bytes lost)");
        }
      }
    }
    return problems;
  }

  // One state: the other program's writes, then ours opens it.
  std::vector<std::string> Check(const Folder& files) {
    ScratchDir d;
    crashstates::WriteFolder(files, d.path());
    const std::string path = d.File("WIDE.DBF");
    std::map<uint32_t, std::string> reported, tried;
    Status s = WriteForeign(path, GetParam(), &reported, &tried);
    if (!s.ok()) return {"the other program's write failed: " + s.ToString()};
    if (!reported.empty()) ++reportedStates_;
    std::vector<std::string> problems;
    for (const bool readOnly : {true, false}) {
      dbf::OpenOptions o = dbftest::FullCommit(std::chrono::milliseconds(2000));
      o.readOnly = readOnly;
      std::unique_ptr<Table> t;
      Content found;
      s = Table::Open(path, o, &t);
      if (s.ok() && GetParam().indexed && !readOnly) s = dbf::NsxIndexSet::Attach(t.get(), {});
      if (s.ok()) s = dbftest::ReadContent(*t, &found);
      const std::string open = readOnly ? "[read-only] " : "[writing] ";
      if (!s.ok()) return {open + s.ToString()};
      for (const std::string& p : Problems(*t, found, reported, tried)) problems.push_back(open + p);
      if (GetParam().indexed && !readOnly)
        for (const std::string& p : nsxtest::TagProblems(*t)) problems.push_back(open + p);
    }
    return problems;
  }

  ScratchDir folder_, logs_;
  std::string table_;
  std::unique_ptr<History> history_;
  Content before_, after_;
  int reportedStates_ = 0;  // states in which the other program reported a write done
};

TEST_P(StoppedWriteForeign, EveryWriteTheOtherProgramReportedDoneSurvivesOurNextOpen) {
  const History& h = *history_;
  crashstates::Tally tally;
  auto check = [&](const Folder& files, const std::string& how) {
    tally.Check(files, how, [&](const Folder& f) { return Check(f); });
  };
  h.ForEachKill([&](const Folder& files, size_t, const std::string& where) { check(files, "killed " + where); });
  std::mt19937 rng(static_cast<unsigned>(dbftest::EnvNumber("ORVANE_CRASH_SEED", 73)));
  const int wanted = dbftest::EnvNumber("ORVANE_CRASH_STATES", 40);
  for (int cuts = 0; cuts < wanted; ++cuts) {
    std::string how;
    const Folder files = h.AfterPowerCut(std::uniform_int_distribution<size_t>(1, h.size())(rng), rng, &how);
    check(files, how);
  }
  std::cout << GetParam().name << ": " << h.size() << " calls, " << tally.states() << " states, " << tally.broken()
            << " broke, the other program's write done in " << reportedStates_ << "\n"
            << tally.Report();
  EXPECT_EQ(tally.broken(), 0) << tally.Report();
  EXPECT_GT(reportedStates_, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Writes, StoppedWriteForeign,
    testing::Values(ForeignCase{"SectorSpanningUpdate", "wide-update", false, {{41, 1}, {9, 1}}},
                    ForeignCase{"Batch", "wide-batch", false, {{3, 7}, {11, 7}, {20, 7}}},
                    ForeignCase{"SectorSpanningUpdateOnIndexedTable", "wide-update", true, {{41, 1}, {9, 1}}},
                    ForeignCase{"SpliceOnIndexedTable", "wide-balance", true, {{41, 0, 1000}}}),
    [](const testing::TestParamInfo<ForeignCase>& info) { return std::string(info.param.name); });

}  // namespace
