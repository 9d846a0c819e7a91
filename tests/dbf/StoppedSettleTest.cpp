// The settle of a stopped write is itself stopped (killed) after any of
// its file calls: the next user of the table, another program's writer
// (no journal) or ours, finds the table as sound as the settle would have
// left it. What it left half done is settled again, never taken for bytes
// somebody else wrote; the other program writes only over an index no
// settle still has to change; every record in every tag, and the next
// writes of ours go through.
//
// The settle runs in a writer process under the file-call recorder (as the
// crash-state test runs each write path); every prefix of its calls is
// rebuilt and tried.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "index_test_util.h"
#include "dbf/Table.h"
#include "dbf/index/KeyList.h"
#include "dbf/index/NsxCheck.h"
#include "dbf/index/NsxFormat.h"
#include "dbf/index/NsxIndexSet.h"
#include "tests/support/CrashStates.h"
extern "C" {
#include "tests/support/FileCallLog.h"
}

extern char** environ;

namespace stoppedsettle {

using crashstates::Folder;
using crashstates::History;
using dbf::NsxIndexSet;
using dbf::Status;
using dbf::Table;
using dbftest::TempDir;

constexpr uint32_t kRecord = 2;   // the stopped write's
constexpr uint32_t kForeign = 5;  // the other program's
const std::string kStopped = "STOPPED WRITE", kLater = "LATER WRITE", kForeignName = "FOREIGN WRITE";

dbf::OpenOptions Shared(bool journal) { return dbftest::FullCommit(std::chrono::milliseconds(2000), journal); }

bool Locked(const Status& s) { return s.code() == Status::Code::kLocked; }

using nsxtest::TagProblems;

// Locks a record, names it, writes it; kLocked when another user's
// update of the index waits (the other program backs off then).
Status Rename(Table& t, uint32_t recno, const std::string& name) {
  Status s = t.GoTo(recno);
  if (s.ok()) s = t.Lock(recno);
  if (s.ok()) s = t.SetText(t.FieldIndex("NAME"), name);
  if (s.ok()) s = t.Commit();
  if (!s.ok()) t.DiscardChanges();
  Status u = t.UnlockAll();
  return s.ok() ? u : s;
}

struct SettleCase {
  const char* name;
  // Another user wrote the record after the stopped write: the settle
  // leaves it and gives it its keys (a write to the index of its own).
  bool laterWrite;
  // The record the other program writes: another one, or the stopped
  // write's own (which it may write only once the index holds the keys of
  // what the record holds).
  uint32_t foreignRecord;
};

class SettleStopped : public testing::TestWithParam<SettleCase> {
 protected:
  // The folder as the stopped writer left it: its record (and memo) in
  // the table, the index as before its update, marked busy, the journal
  // holding the update.
  void MakeStoppedState() {
    TempDir work;
    const std::string path = work.CopyTable("CUST");
    auto read = [&](const char* n) { return dbftest::ReadBytes(work.File(n)); };
    const std::vector<uint8_t> index = read("CUST.NSX");
    std::vector<uint8_t> journal;
    {
      std::unique_ptr<Table> t;
      ASSERT_TRUE(Table::Open(path, Shared(true), &t).ok());
      dbf::IndexAttachOptions ia;
      ia.syncWrites = true;
      ASSERT_TRUE(NsxIndexSet::Attach(t.get(), ia).ok());
      ASSERT_TRUE(t->GoTo(kRecord).ok());
      ASSERT_TRUE(t->Lock(kRecord).ok());
      original_ = t->Text(t->FieldIndex("NAME"));
      ASSERT_TRUE(t->SetText(t->FieldIndex("NAME"), kStopped).ok());
      ASSERT_TRUE(t->SetMemo(t->FieldIndex("NOTE"), std::string(300, 's')).ok());
      ASSERT_TRUE(t->Commit().ok());
      journal = read("CUST.NSJ");
      if (GetParam().laterWrite) {
        ASSERT_TRUE(t->SetText(t->FieldIndex("NAME"), kLater).ok());
        ASSERT_TRUE(t->Commit().ok());
      }
      ASSERT_TRUE(t->UnlockAll().ok());
      ASSERT_TRUE(t->Close().ok());
    }
    ASSERT_GE(journal.size(), 8u);
    std::memcpy(journal.data(), nsxtest::kUpdateEntryMagic, 8);  // the entry as its wipe found it
    dbftest::WriteBytes(state_.File("CUST.DBF"), read("CUST.DBF"));
    dbftest::WriteBytes(state_.File("CUST.SMT"), read("CUST.SMT"));
    std::vector<uint8_t> busy = index;
    busy[1] = dbf::nsx::kFlagsWriteInProgress;
    dbftest::WriteBytes(state_.File("CUST.NSX"), busy);
    dbftest::WriteBytes(state_.File("CUST.NSJ"), journal);
  }

  // The settle, by a writer of ours that opens the table and locks a
  // record, under the recorder.
  void RecordSettle() {
    before_ = crashstates::ReadFolder(state_.path());
    const std::map<std::string, uint64_t> inodes = crashstates::InodesOf(before_, state_.path());
    ASSERT_EQ(inodes.size(), before_.size());
    const std::string failed =
        crashstates::RunRecorded({CRASH_STATE_DRIVER, "settle", state_.File("CUST.DBF"), "index", "full"},
                                 FILE_CALL_RECORDER, state_.path(), logs_.File("calls.log"), logs_.File("stderr"));
    ASSERT_EQ(failed, "") << "the settle failed";
    history_ = std::make_unique<History>(before_, inodes, crashstates::ReadLog(logs_.File("calls.log")));
    ASSERT_GT(history_->size(), 0u);
  }

  // The other program writes (when the index lets it), then ours opens,
  // checks and writes: the problems found.
  std::vector<std::string> TryState(const Folder& files) {
    TempDir d;
    crashstates::WriteFolder(files, d.path());
    const std::string path = d.File("CUST.DBF");
    std::vector<std::string> problems;
    bool foreignWrote = false;
    {
      std::unique_ptr<Table> f;
      Status s = Table::Open(path, Shared(false), &f);
      if (s.ok()) s = NsxIndexSet::Attach(f.get());
      if (s.ok()) s = Rename(*f, GetParam().foreignRecord, kForeignName);
      foreignWrote = s.ok();
      if (!s.ok() && !Locked(s)) problems.push_back("the other program's write failed: " + s.ToString());
      if (f && !f->Close().ok()) problems.push_back("the other program's close failed");
    }
    std::unique_ptr<Table> t;
    Status s = Table::Open(path, Shared(true), &t);
    if (s.ok()) s = NsxIndexSet::Attach(t.get());
    if (!s.ok()) return {"our open was refused: " + s.ToString()};
    for (const std::string& p : TagProblems(*t)) problems.push_back(p);
    t->SetShowDeleted(true);
    if (!t->GoTo(kRecord).ok()) return {"record " + std::to_string(kRecord) + " unreadable"};
    const std::string held = t->Text(t->FieldIndex("NAME"));
    // A record written after the stopped write is never put back; else it
    // holds the stopped write whole or the record as before.
    const uint32_t foreign = GetParam().foreignRecord;
    bool fits = GetParam().laterWrite ? held == kLater : held == kStopped || held == original_;
    if (foreignWrote && foreign == kRecord) fits = held == kForeignName;
    if (!fits) problems.push_back("record " + std::to_string(kRecord) + " holds \"" + held + "\"");
    if (!t->GoTo(foreign).ok()) return {"record " + std::to_string(foreign) + " unreadable"};
    if (foreignWrote && t->Text(t->FieldIndex("NAME")) != kForeignName)
      problems.push_back("the other program's write is lost");
    for (uint32_t r : {kRecord, kForeign}) {
      s = Rename(*t, r, "NEXT WRITE " + std::to_string(r));
      if (!s.ok()) problems.push_back("our next write on record " + std::to_string(r) + " failed: " + s.ToString());
    }
    for (const std::string& p : TagProblems(*t)) problems.push_back("after our next writes: " + p);
    if (!t->Close().ok()) problems.push_back("our close failed");
    for (std::string& p : problems)
      for (size_t at; (at = p.find(d.path() + "/")) != std::string::npos;) p.erase(at, d.path().size() + 1);
    return problems;
  }

  TempDir state_, logs_;
  std::string original_;
  Folder before_;
  std::unique_ptr<History> history_;
};

TEST_P(SettleStopped, AtAnyCallLeavesWhatTheNextUserSettlesWithNothingLost) {
  MakeStoppedState();
  if (HasFatalFailure()) return;
  RecordSettle();
  if (HasFatalFailure()) return;
  const History& h = *history_;
  if (const char* v = std::getenv("ORVANE_CRASH_VERBOSE"); v && *v)
    for (size_t i = 0; i < h.size(); ++i) std::cout << h.Describe(i) << "\n";
  int broken = 0, states = 0;
  auto tryState = [&](const Folder& files, const std::string& how) {
    ++states;
    const std::vector<std::string> problems = TryState(files);
    if (problems.empty() || ++broken > 3) return;
    std::string what;
    for (size_t i = 0; i < problems.size() && i < 4; ++i) what += "\n  " + problems[i];
    ADD_FAILURE() << how << ":" << what;
  };
  h.ForEachKill([&](const Folder& files, size_t, const std::string& where) { tryState(files, where); });
  EXPECT_EQ(broken, 0) << "of " << states << " states";
}

INSTANTIATE_TEST_SUITE_P(Writes, SettleStopped,
                         testing::Values(SettleCase{"TakenBack", false, kForeign},
                                         SettleCase{"KeysRepaired", true, kForeign},
                                         SettleCase{"TakenBackOtherProgramWritesTheRecord", false, kRecord},
                                         SettleCase{"KeysRepairedOtherProgramWritesTheRecord", true, kRecord}),
                         [](const testing::TestParamInfo<SettleCase>& i) { return std::string(i.param.name); });

}  // namespace stoppedsettle
