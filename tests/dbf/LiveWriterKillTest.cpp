// A writer of ours that has had the table open all along (index attached,
// its page cache, memo header and record count known from a few reads and
// writes of its own) while another writer of ours is killed at any call of
// a write path. The killed path runs in a writer process under the
// file-call recorder (as the crash-state test runs it); for every state a
// kill leaves, a child process opens the table, does the same reads and
// writes as before the recording, and then finds the state under it, put
// into the very files it has open (same inodes, written in place while it
// holds no lock). It then writes on as the programs do: the records the
// killed path wrote (one by one, or all under the file lock), another
// record, an append, or the last records of the table. Each of its writes
// goes through and holds its record's lock while it writes; afterwards
// every tag holds exactly the keys of the records, its writes are there,
// and every write the killed path reported done is there (or the table as
// after the write under way).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "index_test_util.h"
#include "dbf/Table.h"
#include "dbf/index/NsxIndexSet.h"
#include "dbf/lock/LockRanges.h"
#include "tests/support/CrashStates.h"

extern "C" {
#include "tests/support/FileCallLog.h"
}

namespace livewriter {

using crashstates::Folder;
using crashstates::History;
using dbf::NsxIndexSet;
using dbf::Status;
using dbf::Table;
using dbftest::TempDir;

const std::string kTableFile = "CUST.DBF";

using dbftest::ScratchDir;

dbf::OpenOptions Shared() { return dbftest::FullCommit(std::chrono::milliseconds(2000)); }

Status OpenWriter(const std::string& path, std::unique_ptr<Table>* t) {
  Status s = Table::Open(path, Shared(), t);
  dbf::IndexAttachOptions ia;
  ia.syncWrites = true;
  if (s.ok()) s = NsxIndexSet::Attach(t->get(), ia);
  return s;
}

// A record as a reader sees it: deleted flag and field bytes, a memo field
// by its text.
using Records = std::vector<std::string>;

Status ReadRecords(Table& t, Records* out) {
  out->clear();
  t.SetShowDeleted(true);
  for (uint32_t r = 1, n = t.RecCount(); r <= n; ++r) {
    Status s = t.GoTo(r);
    std::string rec(t.Deleted() ? "*" : " ");
    for (int f = 0; s.ok() && f < t.FieldCount(); ++f) {
      std::string text;
      if (t.field(f).type == 'M') s = t.Memo(f, &text);
      rec += "|" + (t.field(f).type == 'M' ? text : std::string(t.Raw(f)));
    }
    if (!s.ok()) return Status::Corruption("record " + std::to_string(r) + ": " + s.ToString());
    out->push_back(std::move(rec));
  }
  return Status::Ok();
}

std::string MemoOf(const std::string& name) { return name + "|" + std::string(120 + name.size() * 7, 'L'); }

// Whether another user could take record recno's lock now: tried from a
// descriptor of its own (its own lock, as another program's would be).
bool LockFree(const std::string& path, uint32_t recno) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(dbf::lock::RecordLockOffset(recno));
  fl.l_len = 1;
  const bool free = ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
  ::close(fd);  // lets go of it again
  return free;
}

// The live writer: its writes (record -> name) and what went wrong.
struct Live {
  Table& t;
  std::string path;
  std::map<uint32_t, std::string> wrote;
  std::vector<std::string> problems;

  // Locks a record (an appended one is locked already), names it and
  // writes it with its memo, as the programs do; a deleted record (also
  // one found so once locked) is nobody's and is left.
  void Write(uint32_t recno, const std::string& name, bool appended = false) {
    Status s;
    if (!appended) {
      t.SetShowDeleted(true);
      s = t.GoTo(recno);
      if (s.ok() && (t.Eof() || t.Deleted())) return;
      if (s.ok()) s = t.Lock(recno);
      // Locking settled a stopped append that had written it: taken back.
      if (s.ok() && t.Deleted()) {
        (void)t.Unlock(recno);
        return;
      }
    }
    if (s.ok() && LockFree(path, recno))
      problems.push_back("record " + std::to_string(recno) + " is not locked while the live writer writes it");
    if (s.ok()) s = t.SetText(t.FieldIndex("NAME"), name);
    if (s.ok()) s = t.SetText(t.FieldIndex("CITY"), "LIVETOWN");
    if (s.ok()) s = t.SetMemo(t.FieldIndex("NOTE"), MemoOf(name));
    if (s.ok()) s = t.Commit();
    if (s.ok()) s = t.Unlock(recno);
    if (!s.ok()) {
      problems.push_back("the live writer's write of " + name + " on record " + std::to_string(recno) +
                         " failed: " + s.ToString());
      t.DiscardChanges();
      (void)t.Unlock(recno);
      return;
    }
    wrote[recno] = name;
  }
  void Append(const std::string& name) {
    Status s = t.AppendBlank();
    if (!s.ok()) {
      problems.push_back("the live writer's append failed: " + s.ToString());
      return;
    }
    Write(t.RecNo(), name, true);
  }
};

// What the live writer does before the killed write begins: an order
// walked (index pages cached), a record written with its memo and one
// appended (memo header and record count known).
void Warm(Live& live) {
  Table& t = live.t;
  Status s = t.SetOrder(1);
  if (s.ok()) s = t.GoTop();
  for (int i = 0; s.ok() && i < 5; ++i) s = t.Skip(1);
  if (s.ok()) s = t.SetOrder(0);
  if (!s.ok()) live.problems.push_back("the live writer's walk failed: " + s.ToString());
  live.Write(5, "LIVE BEFORE");
  live.Append("LIVE BEFORE APPEND");
  live.wrote.clear();
}

enum class Next {
  kPathRecords,  // the records the killed path writes (appends: those it adds)
  kOtherRecord,
  kAppend,
  kLastRecords,  // the last three records of the table
  kFileLock,     // the whole table locked, the path's records written under it
};

struct Case {
  const char* name;
  const char* op;                 // the killed path (crash_state_driver)
  std::vector<uint32_t> records;  // the records it writes; empty: it appends two
  Next next;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Puts a state's files into the folder in place: the same files (inodes)
// rewritten and cut to length; a file the state lacks is emptied (as a
// journal nobody wrote yet).
void PutInPlace(const Folder& files, const std::string& folder) {
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (!files.count(e.path().filename().string())) std::filesystem::resize_file(e.path(), 0);
  for (const auto& [name, bytes] : files) {
    const int fd = ::open((folder + "/" + name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) continue;
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    (void)::ftruncate(fd, static_cast<off_t>(bytes.size()));
    ::close(fd);
  }
}

class LiveWriterBesideAKill : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    // The folder as the live writer leaves it before the recorded path.
    fixture_.CopyTable("CUST");
    {
      std::unique_ptr<Table> t;
      ASSERT_TRUE(OpenWriter(fixture_.File(kTableFile), &t).ok());
      Live live{*t, fixture_.File(kTableFile), {}, {}};
      Warm(live);
      ASSERT_TRUE(live.problems.empty()) << live.problems.front();
      baseCount_ = t->RecCount();
      ASSERT_TRUE(t->Close().ok());
    }
    before_ = crashstates::ReadFolder(fixture_.path());
    const std::map<std::string, uint64_t> inodes = crashstates::InodesOf(before_, fixture_.path());
    ASSERT_EQ(inodes.size(), before_.size());
    const std::string failed = crashstates::RunRecorded(
        {CRASH_STATE_DRIVER, GetParam().op, fixture_.File(kTableFile), "index", "full"}, FILE_CALL_RECORDER,
        fixture_.path(), logs_.File("calls.log"), logs_.File("stderr"));
    ASSERT_EQ(failed, "") << "the writer failed";
    history_ = std::make_unique<History>(before_, inodes, crashstates::ReadLog(logs_.File("calls.log")));
    ASSERT_FALSE(history_->marks().empty());
    if (const char* v = std::getenv("ORVANE_CRASH_VERBOSE"); v && *v)
      for (size_t i = 0; i < history_->size(); ++i) std::cout << history_->Describe(i) << "\n";
    // The table after each write reported done.
    expected_.emplace_back();
    ASSERT_EQ(RecordsOf(history_->AfterKill(0), &expected_.back()), "");
    for (size_t mark : history_->marks()) {
      expected_.emplace_back();
      ASSERT_EQ(RecordsOf(history_->AfterKill(mark + 1), &expected_.back()), "");
    }
  }

  std::string RecordsOf(const Folder& files, Records* out) {
    ScratchDir d;
    crashstates::WriteFolder(files, d.path());
    std::unique_ptr<Table> t;
    dbf::OpenOptions o = Shared();
    o.readOnly = true;
    Status s = Table::Open(d.File(kTableFile), o, &t);
    if (s.ok()) s = ReadRecords(*t, out);
    return s.ok() ? "" : s.ToString();
  }

  // The live writer over one state, in a process of its own (its locks are
  // its own, as another program's are): what went wrong.
  std::vector<std::string> TryState(const Folder& state, int done) {
    ScratchDir d;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {"pipe failed"};
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(pipeFds[0]);
      std::string out;
      for (const std::string& p : LiveOver(state, done, d)) out += p + "\n";
      for (size_t at = 0; at < out.size();) {
        const ssize_t n = ::write(pipeFds[1], out.data() + at, out.size() - at);
        if (n <= 0) break;
        at += static_cast<size_t>(n);
      }
      ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string got;
    char buf[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::vector<std::string> problems;
    for (size_t at = 0, nl; (nl = got.find('\n', at)) != std::string::npos; at = nl + 1)
      problems.push_back(got.substr(at, nl - at));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      problems.push_back("the live writer's process ended with status " + std::to_string(status));
    for (std::string& p : problems)
      for (size_t at; (at = p.find(d.path() + "/")) != std::string::npos;) p.erase(at, d.path().size() + 1);
    return problems;
  }

  std::vector<std::string> LiveOver(const Folder& state, int done, const ScratchDir& d) {
    d.CopyTable("CUST");
    const std::string path = d.File(kTableFile);
    std::unique_ptr<Table> t;
    Status s = OpenWriter(path, &t);
    if (!s.ok()) return {"the live writer's open failed: " + s.ToString()};
    Live live{*t, path, {}, {}};
    Warm(live);
    if (!live.problems.empty()) return live.problems;
    // Its own writes made the folder the recording began from.
    for (const auto& [name, bytes] : crashstates::ReadFolder(d.path())) {
      auto b = before_.find(name);
      using Bytes = std::vector<uint8_t>;
      if (b != before_.end() && dbftest::WithoutDate(Bytes(b->second.begin(), b->second.end())) !=
                                    dbftest::WithoutDate(Bytes(bytes.begin(), bytes.end())))
        return {name + " differs from the folder the recording began from"};
    }
    PutInPlace(state, d.path());
    const Case& c = GetParam();
    std::vector<uint32_t> pathRecords = c.records;
    if (pathRecords.empty()) pathRecords = {baseCount_ + 1, baseCount_ + 2};
    switch (c.next) {
      case Next::kPathRecords:
        for (uint32_t r : pathRecords) live.Write(r, "LIVE ON " + std::to_string(r));
        break;
      case Next::kFileLock:
        s = t->LockFile();
        if (!s.ok()) {
          live.problems.push_back("the live writer's file lock failed: " + s.ToString());
          break;
        }
        for (uint32_t r : pathRecords) live.Write(r, "LIVE LOCKED " + std::to_string(r));
        s = t->UnlockFile();
        if (!s.ok()) live.problems.push_back("the live writer's file unlock failed: " + s.ToString());
        break;
      case Next::kOtherRecord:
        live.Write(7, "LIVE ON 7");
        break;
      case Next::kAppend:
        live.Append("LIVE APPEND");
        break;
      case Next::kLastRecords:
        for (uint32_t back = 0; back < 3; ++back) {
          const uint32_t n = t->RecCount();
          live.Write(n - back, "LIVE LAST " + std::to_string(back));
        }
        break;
    }
    s = t->Close();
    t.reset();
    std::vector<std::string> problems = live.problems;
    if (!s.ok()) problems.push_back("the live writer's close failed: " + s.ToString());

    // What the next user finds.
    s = OpenWriter(path, &t);
    if (!s.ok()) return {"the next open failed: " + s.ToString()};
    for (const std::string& p : nsxtest::TagProblems(*t)) problems.push_back(p);
    Records found;
    s = ReadRecords(*t, &found);
    if (!s.ok()) return {"unreadable after the live writer: " + s.ToString()};
    for (const auto& [recno, name] : live.wrote) {
      std::string memo;
      if (!t->GoTo(recno).ok() || t->Text(t->FieldIndex("NAME")) != name || t->Deleted() ||
          !t->Memo(t->FieldIndex("NOTE"), &memo).ok() || memo != MemoOf(name))
        problems.push_back("the live writer's " + name + " on record " + std::to_string(recno) + " is lost");
    }
    // Every other record as after the last write the killed path reported
    // done, or all as after the one under way; records past them deleted.
    auto fits = [&](const Records& want) {
      for (size_t i = 0; i < std::max(found.size(), want.size()); ++i) {
        if (live.wrote.count(static_cast<uint32_t>(i + 1))) continue;
        if (i >= found.size()) return false;
        if (i < want.size() ? found[i] != want[i] : found[i][0] != '*') return false;
      }
      return true;
    };
    const size_t i = static_cast<size_t>(done);
    if (!fits(expected_[i]) && !(i + 1 < expected_.size() && fits(expected_[i + 1]))) {
      std::string what = "records neither as after write " + std::to_string(done) + " nor the next:";
      for (size_t r = 0; r < found.size(); ++r) {
        const bool b = r < expected_[i].size() && found[r] == expected_[i][r];
        const bool a = i + 1 < expected_.size() && r < expected_[i + 1].size() && found[r] == expected_[i + 1][r];
        if (!b && !a && !live.wrote.count(static_cast<uint32_t>(r + 1))) what += " " + std::to_string(r + 1);
      }
      problems.push_back(what);
    }
    (void)t->Close();
    return problems;
  }

  TempDir fixture_, logs_;
  uint32_t baseCount_ = 0;
  Folder before_;
  std::unique_ptr<History> history_;
  std::vector<Records> expected_;
};

TEST_P(LiveWriterBesideAKill, WritesOnOverEveryKillStateLosingNothing) {
  const History& h = *history_;
  int broken = 0, states = 0;
  std::set<std::pair<uint64_t, int>> seen;
  auto tryState = [&](const Folder& files, size_t k, const std::string& how) {
    const int done = h.MarksIn(k);
    if (!seen.insert({crashstates::Fingerprint(files), done}).second) return;
    ++states;
    const std::vector<std::string> problems = TryState(files, done);
    if (problems.empty() || ++broken > 3) return;
    std::string what;
    for (size_t i = 0; i < problems.size() && i < 4; ++i) what += "\n  " + problems[i];
    ADD_FAILURE() << how << ":" << what;
  };
  h.ForEachKill(tryState);
  EXPECT_EQ(broken, 0) << "of " << states << " states";
}

// The killed path (an append, an update changing a key, the same record
// updated twice, a memo change) by what the live writer does next.
INSTANTIATE_TEST_SUITE_P(
    Writes, LiveWriterBesideAKill,
    testing::Values(Case{"AppendThenPathRecords", "append", {}, Next::kPathRecords},
                    Case{"AppendThenOtherRecord", "append", {}, Next::kOtherRecord},
                    Case{"AppendThenAppend", "append", {}, Next::kAppend},
                    Case{"AppendThenLastRecords", "append", {}, Next::kLastRecords},
                    Case{"AppendThenFileLock", "append", {}, Next::kFileLock},
                    Case{"UpdateKeyThenPathRecords", "update-key", {12, 30, 51}, Next::kPathRecords},
                    Case{"UpdateKeyThenOtherRecord", "update-key", {12, 30, 51}, Next::kOtherRecord},
                    Case{"UpdateKeyThenAppend", "update-key", {12, 30, 51}, Next::kAppend},
                    Case{"UpdateKeyThenLastRecords", "update-key", {12, 30, 51}, Next::kLastRecords},
                    Case{"UpdateKeyThenFileLock", "update-key", {12, 30, 51}, Next::kFileLock},
                    Case{"UpdateTwiceThenPathRecords", "update-twice", {12}, Next::kPathRecords},
                    Case{"UpdateTwiceThenOtherRecord", "update-twice", {12}, Next::kOtherRecord},
                    Case{"UpdateTwiceThenAppend", "update-twice", {12}, Next::kAppend},
                    Case{"UpdateTwiceThenLastRecords", "update-twice", {12}, Next::kLastRecords},
                    Case{"MemoThenPathRecords", "update-memo", {2, 11, 20, 3}, Next::kPathRecords},
                    Case{"MemoThenOtherRecord", "update-memo", {2, 11, 20, 3}, Next::kOtherRecord},
                    Case{"MemoThenAppend", "update-memo", {2, 11, 20, 3}, Next::kAppend},
                    Case{"MemoThenLastRecords", "update-memo", {2, 11, 20, 3}, Next::kLastRecords}),
    [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace livewriter
