// Locks between opens of one table: share modes, record and file locks,
// time-outs, two processes appending and editing the same table, and two
// writing it in tight loops taking turns at its locks, also beside one
// frozen while it waited.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "dbf/Table.h"
#include "dbf/index/NsxFormat.h"
#include "dbf/index/NsxIndexSet.h"
#include "dbf/lock/LockRanges.h"

using dbf::OpenOptions;
using dbf::Status;
using dbf::Table;
using dbftest::TempDir;
using Clock = std::chrono::steady_clock;

namespace {

OpenOptions Shared(int timeoutMs = 200) {
  OpenOptions o;
  o.engine.lockTimeout = std::chrono::milliseconds(timeoutMs);
  return o;
}

OpenOptions Exclusive() {
  OpenOptions o = Shared();
  o.exclusive = true;
  return o;
}

std::unique_ptr<Table> OpenTable(const std::string& path, const OpenOptions& o) {
  std::unique_ptr<Table> t;
  Status s = Table::Open(path, o, &t);
  EXPECT_TRUE(s.ok()) << s.ToString();
  return t;
}

}  // namespace

TEST(Locks, ExclusiveAndSharedOpensExcludeEachOther) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  std::unique_ptr<Table> a, b;
  ASSERT_TRUE(Table::Open(path, Shared(), &a).ok());
  EXPECT_EQ(Table::Open(path, Exclusive(), &b).code(), Status::Code::kInUse);
  ASSERT_TRUE(Table::Open(path, Shared(), &b).ok());
  a.reset();
  b.reset();
  ASSERT_TRUE(Table::Open(path, Exclusive(), &a).ok());
  EXPECT_EQ(Table::Open(path, Shared(), &b).code(), Status::Code::kInUse);
  OpenOptions ro = Exclusive();
  ro.readOnly = true;
  EXPECT_EQ(Table::Open(path, ro, &b).code(), Status::Code::kInUse);

  // The same between processes.
  pid_t pid = fork();
  if (pid == 0) {
    std::unique_ptr<Table> c;
    Status s = Table::Open(path, Shared(), &c);
    _exit(s.code() == Status::Code::kInUse ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(Locks, ARecordLockTimesOutAndChangesNothing) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  auto a = OpenTable(path, Shared());
  auto b = OpenTable(path, Shared(300));
  ASSERT_TRUE(a->Lock(5).ok());
  ASSERT_TRUE(b->GoTo(5).ok());
  const std::string before(b->RecordBytes());
  auto start = Clock::now();
  Status s = b->Lock(5);
  auto waited = Clock::now() - start;
  EXPECT_EQ(s.code(), Status::Code::kLocked) << s.ToString();
  EXPECT_NE(s.detail().find("record 5"), std::string::npos);
  EXPECT_GE(waited, std::chrono::milliseconds(290));
  EXPECT_LT(waited, std::chrono::milliseconds(3000));
  EXPECT_FALSE(b->IsLocked(5));
  EXPECT_EQ(b->SetText(0, "x").code(), Status::Code::kInvalidArgument);
  EXPECT_EQ(std::string(b->RecordBytes()), before);
  // Other records stay free; the file lock waits for every record lock.
  EXPECT_TRUE(b->Lock(6).ok());
  EXPECT_EQ(b->LockFile().code(), Status::Code::kLocked);
  ASSERT_TRUE(a->Unlock(5).ok());
  EXPECT_TRUE(b->Lock(5).ok());
}

TEST(Locks, AFileLockKeepsOthersOutUntilReleasedAndKeepsOwnRecordLocks) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  auto a = OpenTable(path, Shared());
  auto b = OpenTable(path, Shared(100));
  ASSERT_TRUE(a->Lock(9).ok());
  ASSERT_TRUE(a->LockFile().ok());
  EXPECT_EQ(b->Lock(200).code(), Status::Code::kLocked);
  EXPECT_EQ(b->AppendBlank().code(), Status::Code::kLocked);
  ASSERT_TRUE(a->UnlockFile().ok());
  EXPECT_TRUE(b->Lock(200).ok());
  EXPECT_EQ(b->Lock(9).code(), Status::Code::kLocked) << "record 9 stays locked by a";
  ASSERT_TRUE(a->UnlockAll().ok());
  EXPECT_TRUE(b->Lock(9).ok());
}

TEST(Locks, ALockWaitsForTheOtherUserToLetGo) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  auto a = OpenTable(path, Shared());
  ASSERT_TRUE(a->GoTo(3).ok());
  ASSERT_TRUE(a->Lock(3).ok());
  ASSERT_TRUE(a->SetText(1, "edited").ok());
  pid_t pid = fork();
  if (pid == 0) {
    // The child waits for the lock and sees the committed value.
    std::unique_ptr<Table> c;
    if (!Table::Open(path, Shared(5000), &c).ok()) _exit(2);
    if (!c->GoTo(3).ok() || !c->Lock(3).ok()) _exit(3);
    _exit(c->Text(1) == "edited" ? 0 : 4);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ASSERT_TRUE(a->Unlock(3).ok());
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Two processes append and edit one table at once. Every record must end
// up present once, whole, and no increment may be lost.
TEST(Locks, TwoProcessesAppendingAndEditingLoseNothing) {
  TempDir dir;
  const std::string path = dir.File("STRESS.DBF");
  ASSERT_TRUE(Table::Create(path,
                            {{"OWNER", 'C', 1, 0, 0}, {"SEQ", 'N', 8, 0, 0}, {"CHK", 'C', 20, 0, 0},
                             {"CNT", 'N', 8, 0, 0}, {"NOTE", 'M', 10, 0, 0}},
                            {})
                  .ok());
  constexpr int kAppends = 3000;
  auto check = [](char owner, int seq) {
    return std::string(1, owner) + "-" + std::to_string(seq * 7919 % 100003) + "-" + std::to_string(seq);
  };
  auto memo = [](char owner, int seq) {
    return std::string(1, owner) + std::to_string(seq) + std::string(static_cast<size_t>(seq % 37) * 11, 'm');
  };
  // Returns the number of increments done, or -1 (the failure on stderr).
  auto work = [&](char owner) -> int {
    std::unique_ptr<Table> t;
    auto ok = [&](Status s) {
      if (!s.ok()) std::fprintf(stderr, "%c: %s\n", owner, s.ToString().c_str());
      return s.ok();
    };
    if (!ok(Table::Open(path, Shared(10000), &t))) return -1;
    std::mt19937 rng(owner);
    int increments = 0;
    for (int i = 0; i < kAppends; ++i) {
      if (!ok(t->AppendBlank())) return -1;
      const uint32_t r = t->RecNo();
      if (!ok(t->SetText(0, std::string(1, owner))) || !ok(t->SetInt(1, i)) ||
          !ok(t->SetText(2, check(owner, i))) || !ok(t->SetInt(3, 0)))
        return -1;
      if (i % 10 == 0 && !ok(t->SetMemo(4, memo(owner, i)))) return -1;
      if (!ok(t->Unlock(r)) || !ok(t->Commit())) return -1;
      if (i % 3 == 0) {
        uint32_t target = 1 + rng() % t->RecCount();
        if (!ok(t->GoTo(target)) || !ok(t->Lock(target))) return -1;
        int64_t cnt = 0;
        if (!ok(t->Int(3, &cnt)) || !ok(t->SetInt(3, cnt + 1))) return -1;
        if (!ok(t->Unlock(target))) return -1;
        ++increments;
      }
    }
    return ok(t->Close()) ? increments : -1;
  };

  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    int n = work('B');
    ssize_t w = write(fds[1], &n, sizeof n);
    _exit(w == sizeof n && n >= 0 ? 0 : 1);
  }
  close(fds[1]);
  const int mine = work('A');
  int theirs = -1;
  ASSERT_EQ(read(fds[0], &theirs, sizeof theirs), static_cast<ssize_t>(sizeof theirs));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_GE(mine, 0);

  auto t = OpenTable(path, Shared());
  ASSERT_EQ(t->RecCount(), 2u * kAppends);
  std::set<std::pair<char, int64_t>> seen;
  int64_t total = 0;
  for (t->GoTop(); !t->Eof(); t->Skip()) {
    const char owner = t->Text(0)[0];
    int64_t seq = -1, cnt = -1;
    ASSERT_TRUE(t->Int(1, &seq).ok());
    ASSERT_TRUE(t->Int(3, &cnt).ok());
    ASSERT_EQ(t->Text(2), check(owner, static_cast<int>(seq))) << "record " << t->RecNo();
    ASSERT_TRUE(seen.insert({owner, seq}).second) << "duplicate " << owner << seq;
    total += cnt;
    if (seq % 10 == 0) {
      std::string m;
      ASSERT_TRUE(t->Memo(4, &m).ok());
      ASSERT_EQ(m, memo(owner, static_cast<int>(seq))) << "record " << t->RecNo();
    }
  }
  EXPECT_EQ(seen.size(), 2u * kAppends);
  EXPECT_EQ(total, mine + theirs);
  auto bytes = dbftest::ReadBytes(path);
  uint32_t headerCount = bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | (bytes[7] << 24);
  EXPECT_EQ(headerCount, 2u * kAppends);
}

// Two PCs change keys of the same indexed table in tight loops, each its
// own record, every write on the disk before the next: each write waits
// for the table's and the index's locks while the other writes. A waiting
// PC must get its turn: the longest any write of one takes may hold only a
// few whole writes of the other. (Tried with pauses only, the waiter lost
// almost every try to the other taking the lock again the moment it let go:
// dozens of the other's writes inside one of its own.)
TEST(Locks, TwoWritersInTightLoopsTakeTurns) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  constexpr int kWrites = 200;
  constexpr size_t kFewWrites = 3;
  struct Span {
    int64_t start, end;  // steady clock, nanoseconds
  };
  int go[2], spans[2][2];
  ASSERT_EQ(pipe(go), 0);
  pid_t pids[2];
  for (int w = 0; w < 2; ++w) {
    ASSERT_EQ(pipe(spans[w]), 0);
    pids[w] = fork();
    ASSERT_GE(pids[w], 0);
    if (pids[w] != 0) {
      close(spans[w][1]);
      continue;
    }
    close(go[1]);
    std::unique_ptr<Table> t;
    Status s = Table::Open(path, dbftest::FullCommit(std::chrono::milliseconds(20000)), &t);
    dbf::IndexAttachOptions ia;
    ia.syncWrites = true;
    if (s.ok()) s = dbf::NsxIndexSet::Attach(t.get(), ia);
    char byte = 0;
    if (!s.ok() || read(go[0], &byte, 1) != 1) _exit(2);
    const uint32_t recno = 10 + static_cast<uint32_t>(w);
    const int name = t->FieldIndex("NAME");
    std::vector<Span> done;
    for (int i = 0; i < kWrites && s.ok(); ++i) {
      const auto start = Clock::now();
      s = t->GoTo(recno);
      if (s.ok()) s = t->Lock(recno);
      if (s.ok()) s = t->SetText(name, std::string(1, static_cast<char>('A' + w)) + std::to_string(100000 + i));
      if (s.ok()) s = t->Unlock(recno);
      done.push_back({start.time_since_epoch().count(), Clock::now().time_since_epoch().count()});
    }
    if (!s.ok()) std::fprintf(stderr, "writer %d: %s\n", w, s.ToString().c_str());
    const ssize_t n = static_cast<ssize_t>(done.size() * sizeof(Span));
    _exit(s.ok() && write(spans[w][1], done.data(), done.size() * sizeof(Span)) == n ? 0 : 3);
  }
  close(go[0]);
  ASSERT_EQ(write(go[1], "gg", 2), 2);
  close(go[1]);
  std::vector<Span> done[2];
  for (int w = 0; w < 2; ++w) {
    done[w].resize(kWrites);
    size_t got = 0;
    char* p = reinterpret_cast<char*>(done[w].data());
    for (ssize_t r; got < kWrites * sizeof(Span) && (r = read(spans[w][0], p + got, kWrites * sizeof(Span) - got)) > 0;)
      got += static_cast<size_t>(r);
    close(spans[w][0]);
    int status = 0;
    ASSERT_EQ(waitpid(pids[w], &status, 0), pids[w]);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer " << w << " status " << status;
    ASSERT_EQ(got, kWrites * sizeof(Span));
  }
  // For each write, the other's writes begun and finished inside it.
  for (int w = 0; w < 2; ++w) {
    size_t worst = 0;
    int64_t worstNs = 0;
    for (const Span& mine : done[w]) {
      const size_t inside = static_cast<size_t>(std::count_if(done[1 - w].begin(), done[1 - w].end(), [&](const Span& o) {
        return o.start >= mine.start && o.end <= mine.end;
      }));
      if (inside > worst) {
        worst = inside;
        worstNs = mine.end - mine.start;
      }
    }
    EXPECT_LE(worst, kFewWrites) << "writer " << w << " waited " << worstNs / 1000000 << " ms while the other wrote "
                                 << worst << " times";
  }
}

// A PC frozen while it waits for the index (a suspended program) costs a
// writer beside it one moment, once: not a pause at every write while it
// stays frozen.
TEST(Locks, AWaiterFrozenInLineCostsAWriterOneMomentOnly) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  auto open = [&](std::unique_ptr<Table>* t) {
    Status s = Table::Open(path, Shared(20000), t);
    if (s.ok()) s = dbf::NsxIndexSet::Attach(t->get());
    return s;
  };
  std::unique_ptr<Table> writer;
  ASSERT_TRUE(open(&writer).ok());
  // Another user holds the index while the waiter comes.
  const int index = ::open(dir.File("CUST.NSX").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(index, 0);
  auto range = [](short type, uint64_t at, uint64_t len) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(at);
    fl.l_len = static_cast<off_t>(len);
    return fl;
  };
  struct flock held = range(F_WRLCK, dbf::nsx::kLockOffset, 1);
  ASSERT_EQ(::fcntl(index, F_OFD_SETLK, &held), 0);
  const pid_t waiter = fork();
  ASSERT_GE(waiter, 0);
  if (waiter == 0) {
    std::unique_ptr<Table> t;
    _exit(open(&t).ok() ? 0 : 1);
  }
  // Frozen once it stands in the index's line.
  const auto until = Clock::now() + std::chrono::seconds(10);
  for (;;) {
    struct flock q = range(F_WRLCK, dbf::lock::WaitLineOffset(dbf::nsx::kLockOffset), dbf::lock::kWaitLineLength);
    ASSERT_EQ(::fcntl(index, F_OFD_GETLK, &q), 0);
    if (q.l_type != F_UNLCK) break;
    ASSERT_LT(Clock::now(), until) << "the waiter never stood in line";
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(::kill(waiter, SIGSTOP), 0);
  int status = 0;
  ASSERT_EQ(waitpid(waiter, &status, WUNTRACED), waiter);
  held.l_type = F_UNLCK;
  ASSERT_EQ(::fcntl(index, F_OFD_SETLK, &held), 0);

  constexpr int kWrites = 40;
  const int name = writer->FieldIndex("NAME");
  const auto start = Clock::now();
  for (int i = 0; i < kWrites; ++i) {
    ASSERT_TRUE(writer->GoTo(10).ok());
    ASSERT_TRUE(writer->Lock(10).ok());
    ASSERT_TRUE(writer->SetText(name, "W" + std::to_string(i)).ok());
    ASSERT_TRUE(writer->Unlock(10).ok());
  }
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  ::kill(waiter, SIGKILL);
  waitpid(waiter, &status, 0);
  ::close(index);
  // Giving way to the frozen waiter at every write would take a moment each.
  EXPECT_LT(took.count(), 1000) << kWrites << " writes beside a frozen waiter";
}
