// Locks between opens of one table: share modes, record and file locks,
// time-outs, and two processes appending and editing the same table.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "TestSupport.h"
#include "dbf/Table.h"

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
