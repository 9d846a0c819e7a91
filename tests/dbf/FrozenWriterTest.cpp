// A writer of ours that stops (SIGSTOP: a suspended or frozen PC) in the
// middle of an update, its journal entry written and the index marked busy,
// keeps the index's update lock for as long as it stays frozen. Every other
// user gets its answer within its lock time-out, never a hang: the opens
// of ours (a program's, `dbfutil check`, our engine without the journal as
// another program keeps none), and a reader of ours that had the table
// open before the writer froze. (The independent engine of another program
// waits on index locks without a limit: it waits for a frozen writer of
// ours as for one of its own.) Once the writer is gone, the next open
// settles what it left and every record is in every tag.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "DbfutilRunner.h"
#include "TestSupport.h"
#include "index_test_util.h"
#include "dbf/Table.h"
#include "dbf/index/NsxIndexSet.h"

namespace {

using dbf::NsxIndexSet;
using dbf::Status;
using dbf::Table;
using Clock = std::chrono::steady_clock;
using Ms = std::chrono::milliseconds;

constexpr Ms kOurTimeout{5000};
// dbfutil's own lock time-out.
constexpr Ms kToolTimeout{10000};
// What a loaded machine may add to an answer given at the time-out.
constexpr Ms kSlack{3000};

Status OpenIndexed(const std::string& path, const dbf::OpenOptions& o, std::unique_ptr<Table>* t) {
  Status s = Table::Open(path, o, t);
  dbf::IndexAttachOptions ia;
  ia.syncWrites = o.commit == dbf::CommitLevel::kFull;
  if (s.ok()) s = NsxIndexSet::Attach(t->get(), ia);
  return s;
}

// A writer process that changes record 12's NAME (a key) and stops itself
// once the index's journal holds the change and the index is marked busy,
// before the record is written. Returns its pid, stopped.
pid_t FreezeAWriterMidUpdate(const std::string& path) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::unique_ptr<Table> t;
    Status s = OpenIndexed(path, dbftest::FullCommit(kOurTimeout), &t);
    if (s.ok()) s = t->GoTo(12);
    if (s.ok()) s = t->Lock(12);
    if (!s.ok()) ::_exit(2);
    const std::string before(t->RecordBytes());
    std::string after = before;
    const dbf::FieldDesc& name = t->field(t->FieldIndex("NAME"));
    after.replace(name.offset, 6, "FROZEN");
    NsxIndexSet* set = NsxIndexSet::Of(*t);
    const auto* b = reinterpret_cast<const uint8_t*>(before.data());
    const auto* a = reinterpret_cast<const uint8_t*>(after.data());
    s = set->PrepareChange(12, b, a);
    if (s.ok()) s = set->ChangeReady(12, b, a);
    if (!s.ok()) ::_exit(3);
    ::raise(SIGSTOP);
    ::_exit(0);
  }
  int status = 0;
  if (pid > 0 && (::waitpid(pid, &status, WUNTRACED) != pid || !WIFSTOPPED(status))) return -1;
  return pid;
}

// What one user got and how long it took.
struct Answer {
  bool answered = false;  // false: still waiting when given up on
  std::string what;
  Ms took{0};
};

// Another PC: a process of its own that prepares (opens what it had open
// before the writer froze), then waits for Go() to do its work, and is
// given up on (killed) `limit` after Go(); its answer comes back through a
// pipe.
class OtherPc {
 public:
  OtherPc(const std::function<void()>& prepare, const std::function<std::string()>& work) {
    if (::pipe(answer_) != 0 || ::pipe(gate_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(answer_[0]);
      ::close(gate_[1]);
      prepare();
      (void)!::write(answer_[1], "+", 1);
      char go = 0;
      if (::read(gate_[0], &go, 1) != 1) ::_exit(1);
      const auto start = Clock::now();
      const std::string what = work();
      // How long it took, then the answer.
      const std::string line =
          std::to_string(std::chrono::duration_cast<Ms>(Clock::now() - start).count()) + " " + what;
      (void)!::write(answer_[1], line.data(), line.size());
      ::_exit(0);
    }
    ::close(answer_[1]);
    ::close(gate_[0]);
    char ready = 0;
    ready_ = ::read(answer_[0], &ready, 1) == 1;
  }
  ~OtherPc() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(answer_[0]);
    ::close(gate_[1]);
  }
  bool ready() const { return ready_; }
  void Go() {
    start_ = Clock::now();
    (void)!::write(gate_[1], "g", 1);
  }
  Answer Wait(Ms limit) {
    Answer a;
    for (;;) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        a.answered = WIFEXITED(status);
        pid_ = -1;
        break;
      }
      if (Clock::now() - start_ > limit) break;
      std::this_thread::sleep_for(Ms(20));
    }
    a.took = std::chrono::duration_cast<Ms>(Clock::now() - start_);
    if (!a.answered) return a;
    std::string line;
    char buf[512];
    for (ssize_t n; (n = ::read(answer_[0], buf, sizeof buf)) > 0;) line.append(buf, static_cast<size_t>(n));
    const size_t space = line.find(' ');
    a.took = Ms(std::atoll(line.c_str()));
    a.what = space == std::string::npos ? line : line.substr(space + 1);
    return a;
  }

 private:
  pid_t pid_ = -1;
  int answer_[2] = {-1, -1};
  int gate_[2] = {-1, -1};
  bool ready_ = false;
  Clock::time_point start_;
};

std::string CodeOf(const Status& s) {
  if (s.ok()) return "ok";
  return s.code() == Status::Code::kInUse ? "in use" : s.code() == Status::Code::kLocked ? "locked" : s.ToString();
}

// One user beside the frozen writer: what it had open before (prepare)
// and what it does once the writer is frozen, with its lock time-out.
struct User {
  const char* who;
  Ms timeout;
  std::function<void(const std::string& path)> prepare;
  // The answer: "in use", "locked", or what else happened.
  std::function<std::string(const std::string& path)> work;
};

// Tables a user's process keeps open until it ends.
std::unique_ptr<Table> g_kept;

TEST(FrozenWriter, EveryOtherUserGetsItsAnswerWithinTheLockTimeout) {
  dbftest::TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  const auto nothing = [](const std::string&) {};
  const std::vector<User> users{
      {"an open of ours", kOurTimeout, nothing,
       [](const std::string& p) {
         std::unique_ptr<Table> t;
         return CodeOf(OpenIndexed(p, dbftest::FullCommit(kOurTimeout), &t));
       }},
      {"dbfutil check", kToolTimeout, nothing,
       [](const std::string& p) {
         const dbfutiltest::ToolRun r = dbfutiltest::Dbfutil({"check", p});
         return r.code == 0 ? "ok" : r.out + r.err;
       }},
      {"our engine without the journal (another program's way)", kOurTimeout, nothing,
       [](const std::string& p) {
         std::unique_ptr<Table> t;
         return CodeOf(OpenIndexed(p, dbftest::FullCommit(kOurTimeout, false), &t));
       }},
      // Had the table open before the writer froze; seeks as a window's
      // search does.
      {"a reader of ours open before", kOurTimeout,
       [](const std::string& p) {
         if (!OpenIndexed(p, dbftest::FullCommit(kOurTimeout), &g_kept).ok() ||
             !g_kept->SetOrder(NsxIndexSet::Of(*g_kept)->FindTag("NAME")).ok())
           ::_exit(4);
       },
       [](const std::string&) {
         bool found = false;
         return CodeOf(g_kept->Seek("FROZEN", &found));
       }},
  };
  std::vector<std::unique_ptr<OtherPc>> pcs;
  for (const User& u : users) {
    pcs.push_back(std::make_unique<OtherPc>([&] { u.prepare(path); }, [&] { return u.work(path); }));
    ASSERT_TRUE(pcs.back()->ready()) << u.who;
  }
  const pid_t writer = FreezeAWriterMidUpdate(path);
  ASSERT_GT(writer, 0) << "the writer did not reach its update";
  for (auto& pc : pcs) pc->Go();
  for (size_t i = 0; i < users.size(); ++i) {
    SCOPED_TRACE(users[i].who);
    const Answer a = pcs[i]->Wait(users[i].timeout + kSlack + Ms(5000));
    EXPECT_TRUE(a.answered) << "still waiting after " << a.took.count() << " ms";
    EXPECT_LE(a.took, users[i].timeout + kSlack);
    EXPECT_TRUE(a.what == "in use" || a.what == "locked" || a.what.find("open in another program") != std::string::npos)
        << a.what;
  }
  pcs.clear();

  // The frozen PC is switched off: the next open settles what it left.
  ::kill(writer, SIGKILL);
  int status = 0;
  ::waitpid(writer, &status, 0);
  std::unique_ptr<Table> t;
  ASSERT_TRUE(OpenIndexed(path, dbftest::FullCommit(kOurTimeout), &t).ok());
  ASSERT_TRUE(t->GoTo(12).ok());
  EXPECT_EQ(std::string(t->RecordBytes()).find("FROZEN"), std::string::npos);
  nsxtest::ExpectEveryTagHoldsItsRecords(*t);
}

}  // namespace
