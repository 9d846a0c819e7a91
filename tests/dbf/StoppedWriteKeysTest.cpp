// A write of ours that changes two fields one tag reads (its key or its
// FOR condition) and leaves that tag's key as it was, stopped at any
// moment (every state a kill leaves, and a sample of those a power cut
// leaves, rebuilt from the file calls of the crash-state writer): after our
// next open every record is in every tag, whatever of the write the open
// kept, and our next writes of those records go through.
//
// WIDE (WideTable.h), its index made by the test with tags of its own:
//   MIX  STR(BALANCE+VAL(CITY),10): record 41's CITY "4591" becomes "X"
//        and its BALANCE 510 becomes 5101 (5101 both), a sector boundary
//        between the two fields;
//   PICK NAME FOR BALANCE < 1000 .AND. CITY = "X": the same write leaves
//        record 41 outside it before and after, but inside with its CITY
//        written and its BALANCE not;
//   NUMS STR(VAL(SUBSTR(NAME,6))+VAL(TEXT),10): record 7's NAME "WIDE 7"
//        becomes "WIDE 14" and its TEXT "7ttt..." becomes "ttt" (14 both),
//        a page boundary between the two.
// ORVANE_CRASH_STATES sets the power-cut states sampled after each call
// (16 by default).
#include <gtest/gtest.h>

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

extern "C" {
#include "tests/support/FileCallLog.h"
}

namespace {

using crashstates::Folder;
using crashstates::History;
using dbf::NsxIndexSet;
using dbf::Status;
using dbf::Table;
using dbftest::Content;
using dbftest::ScratchDir;

const std::vector<dbf::TagDef> kTags{{"MIX", "STR(BALANCE+VAL(CITY),10)", "", false, false},
                                     {"PICK", "NAME", "BALANCE < 1000 .AND. CITY = \"X\"", false, false},
                                     {"NUMS", "STR(VAL(SUBSTR(NAME,6))+VAL(TEXT),10)", "", false, false}};

Status OpenIndexed(const std::string& path, bool readOnly, std::unique_ptr<Table>* t) {
  dbf::OpenOptions o = dbftest::FullCommit(std::chrono::milliseconds(2000));
  o.readOnly = readOnly;
  Status s = Table::Open(path, o, t);
  dbf::IndexAttachOptions ia;
  ia.syncWrites = true;
  if (s.ok()) s = NsxIndexSet::Attach(t->get(), ia);
  return s;
}

// WIDE with record 41's CITY "4591", indexed by kTags.
Status MakeFixture(const std::string& path) {
  Status s = widetable::Make(path, false);
  dbf::OpenOptions o;
  o.exclusive = true;
  std::unique_ptr<Table> t;
  if (s.ok()) s = Table::Open(path, o, &t);
  if (s.ok()) s = t->GoTo(41);
  if (s.ok()) s = t->SetText(t->FieldIndex("CITY"), "4591");
  if (s.ok()) s = t->Commit();
  if (s.ok()) s = NsxIndexSet::Create(t.get(), kTags);
  if (s.ok()) s = t->Close();
  return s;
}

class StoppedWriteKeys : public testing::Test {
 protected:
  void SetUp() override {
    table_ = folder_.File("WIDE.DBF");
    const Status made = MakeFixture(table_);
    ASSERT_TRUE(made.ok()) << made.ToString();
    const Folder before = crashstates::ReadFolder(folder_.path());
    const std::map<std::string, uint64_t> inodes = crashstates::InodesOf(before, folder_.path());
    ASSERT_EQ(inodes.size(), before.size());
    const std::string failed =
        crashstates::RunRecorded({CRASH_STATE_DRIVER, "wide-two-fields", table_, "index", "full"}, FILE_CALL_RECORDER,
                                 folder_.path(), logs_.File("calls.log"), logs_.File("stderr"));
    ASSERT_EQ(failed, "") << "writer failed";
    history_ = std::make_unique<History>(before, inodes, crashstates::ReadLog(logs_.File("calls.log")));
    ASSERT_GT(history_->size(), 0u);
    ASSERT_EQ(ContentOf(before, &before_), "");
    ASSERT_EQ(ContentOf(history_->AfterKill(history_->size()), &after_), "");
    ASSERT_NE(before_[40], after_[40]);
    ASSERT_NE(before_[6], after_[6]);
  }

  std::string ContentOf(const Folder& files, Content* out) {
    ScratchDir d;
    crashstates::WriteFolder(files, d.path());
    std::unique_ptr<Table> t;
    Status s = OpenIndexed(d.File("WIDE.DBF"), true, &t);
    if (s.ok()) s = dbftest::ReadContent(*t, out);
    return s.ok() ? "" : s.ToString();
  }

  // One state: our writing open, the records and the tags, then a write
  // of each of the two records that changes its keys.
  std::vector<std::string> Check(const Folder& files) {
    ScratchDir d;
    crashstates::WriteFolder(files, d.path());
    std::unique_ptr<Table> t;
    Status s = OpenIndexed(d.File("WIDE.DBF"), false, &t);
    Content found;
    if (s.ok()) s = dbftest::ReadContent(*t, &found);
    if (!s.ok()) return {"writing open: " + s.ToString()};
    std::vector<std::string> problems;
    for (size_t i = 0; i < found.size() && i < before_.size(); ++i)
      for (size_t f = 0; f < found[i].size(); ++f)
        if (found[i][f] != before_[i][f] && found[i][f] != after_[i][f])
          problems.push_back("record " + std::to_string(i + 1) + " field " + std::to_string(f) +
                             " is neither before nor after the write");
    for (const std::string& p : nsxtest::TagProblems(*t)) problems.push_back("after the open: " + p);
    for (const uint32_t recno : {41u, 7u}) {
      s = t->GoTo(recno);
      if (s.ok()) s = t->Lock(recno);
      if (s.ok()) s = t->SetText(t->FieldIndex("NAME"), "AGAIN " + std::to_string(recno));
      if (s.ok()) s = t->SetText(t->FieldIndex("CITY"), "X");
      if (s.ok()) s = t->Commit();
      Status u = t->UnlockAll();
      if (!s.ok() || !u.ok()) problems.push_back("our next write of record " + std::to_string(recno) + " failed: " +
                                                 (s.ok() ? u : s).ToString());
    }
    for (const std::string& p : nsxtest::TagProblems(*t)) problems.push_back("after our next writes: " + p);
    return problems;
  }

  ScratchDir folder_, logs_;
  std::string table_;
  std::unique_ptr<History> history_;
  Content before_, after_;
};

TEST_F(StoppedWriteKeys, EveryRecordIsInEveryTagAfterOurNextOpen) {
  const History& h = *history_;
  crashstates::Tally tally;
  auto check = [&](const Folder& files, const std::string& how) {
    tally.Check(files, how, [&](const Folder& f) { return Check(f); });
  };
  h.ForEachKill([&](const Folder& files, size_t, const std::string& where) { check(files, "killed " + where); });
  std::mt19937 rng(static_cast<unsigned>(dbftest::EnvNumber("ORVANE_CRASH_SEED", 41)));
  // Few calls: a power cut after each of them, many times over.
  const int perCall = dbftest::EnvNumber("ORVANE_CRASH_STATES", 16);
  for (size_t k = 1; k <= h.size(); ++k)
    for (int cut = 0; cut < perCall; ++cut) {
      std::string how;
      const Folder files = h.AfterPowerCut(k, rng, &how);
      check(files, how);
    }
  std::cout << h.size() << " calls, " << tally.states() << " states, " << tally.broken() << " broke\n"
            << tally.Report();
  EXPECT_EQ(tally.broken(), 0) << tally.Report();
}

}  // namespace
