// A write that reports failure leaves the record, its memo and every tag as
// they were, and keeps the changes pending; the same write succeeds once
// the obstacle is gone. Obstacles: another process holding the memo file
// for longer than the lock time-out; an index whose tag lacks the record's
// key, so that the keys cannot be moved.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "TestSupport.h"
#include "index_test_util.h"
#include "dbf/Table.h"
#include "dbf/index/NsxCheck.h"
#include "dbf/index/NsxIndexSet.h"
#include "dbf/lock/LockRanges.h"

namespace {

using dbf::NsxIndexSet;
using dbf::Status;
using dbf::Table;
using dbftest::TempDir;

// A second process holding something of the table until told to let go.
class Holder {
 public:
  explicit Holder(const std::function<bool()>& hold) {
    if (::pipe(ready_) != 0 || ::pipe(done_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      char c = hold() ? 1 : 0;
      (void)!::write(ready_[1], &c, 1);
      (void)!::read(done_[0], &c, 1);
      ::_exit(0);
    }
    char c = 0;
    holding_ = ::read(ready_[0], &c, 1) == 1 && c == 1;
  }
  ~Holder() { Release(); }
  bool holding() const { return holding_; }
  void Release() {
    if (pid_ <= 0) return;
    char c = 0;
    (void)!::write(done_[1], &c, 1);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  int ready_[2] = {-1, -1}, done_[2] = {-1, -1};
  pid_t pid_ = -1;
  bool holding_ = false;
};

dbf::OpenOptions Shared() {
  dbf::OpenOptions o;
  o.engine.lockTimeout = std::chrono::milliseconds(300);
  return o;
}

struct Obstacle {
  const char* name;
  std::function<bool(const std::string& dir)> hold;  // run in a holding process, or null
  std::function<void(const std::string& table)> damage;  // done to the files first, or null
  Status::Code code;
  bool clears;  // the same write succeeds once the holder lets go
};

class FailedWrite : public ::testing::TestWithParam<Obstacle> {};

TEST_P(FailedWrite, LeavesRecordMemoAndTagsAsTheyWere) {
  const Obstacle& c = GetParam();
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  if (c.damage) c.damage(path);
  std::unique_ptr<Table> t;
  ASSERT_TRUE(Table::Open(path, Shared(), &t).ok());
  ASSERT_TRUE(NsxIndexSet::Attach(t.get()).ok());
  const int name = t->FieldIndex("NAME"), note = t->FieldIndex("NOTE");
  ASSERT_TRUE(t->GoTo(11).ok());
  const std::string oldName = t->Text(name);
  std::string oldNote;
  ASSERT_TRUE(t->Memo(note, &oldNote).ok());
  const auto dbfBefore = dbftest::ReadBytes(path);
  const auto smtBefore = dbftest::ReadBytes(dir.File("CUST.SMT"));
  const auto nsxBefore = dbftest::ReadBytes(dir.File("CUST.NSX"));

  std::unique_ptr<Holder> other;
  if (c.hold) {
    other = std::make_unique<Holder>([&] { return c.hold(dir.path()); });
    ASSERT_TRUE(other->holding());
  }
  ASSERT_TRUE(t->Lock(11).ok());
  ASSERT_TRUE(t->SetText(name, "ZZZ CHANGED").ok());
  ASSERT_TRUE(t->SetMemo(note, std::string(2000, 'n')).ok());
  const Status s = t->Commit();
  EXPECT_EQ(s.code(), c.code) << s.ToString();
  EXPECT_EQ(dbftest::ReadBytes(path), dbfBefore);
  EXPECT_EQ(dbftest::ReadBytes(dir.File("CUST.SMT")), smtBefore);
  EXPECT_EQ(dbftest::ReadBytes(dir.File("CUST.NSX")), nsxBefore);
  EXPECT_TRUE(t->HasPendingChanges());
  if (other) other->Release();
  {
    // Another opener sees the record as it was.
    std::unique_ptr<Table> reader;
    ASSERT_TRUE(Table::Open(path, Shared(), &reader).ok());
    ASSERT_TRUE(reader->GoTo(11).ok());
    EXPECT_EQ(reader->Text(name), oldName);
    std::string m;
    ASSERT_TRUE(reader->Memo(note, &m).ok());
    EXPECT_EQ(m, oldNote);
  }
  if (!c.clears) return;
  ASSERT_TRUE(t->Commit().ok());
  EXPECT_FALSE(t->HasPendingChanges());
  ASSERT_TRUE(t->Unlock(11).ok());
  ASSERT_TRUE(t->Close().ok());
  std::unique_ptr<Table> again;
  ASSERT_TRUE(Table::Open(path, Shared(), &again).ok());
  ASSERT_TRUE(NsxIndexSet::Attach(again.get()).ok());
  ASSERT_TRUE(again->GoTo(11).ok());
  EXPECT_EQ(again->Text(name), "ZZZ CHANGED");
  std::string m;
  ASSERT_TRUE(again->Memo(note, &m).ok());
  EXPECT_EQ(m, std::string(2000, 'n'));
  nsxtest::ExpectEveryTagHoldsItsRecords(*again);
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, FailedWrite,
    ::testing::Values(
        Obstacle{"IndexTagLacksTheRecordsKey", nullptr,
                 [](const std::string& table) {
                   std::unique_ptr<Table> t;
                   dbf::OpenOptions o;
                   o.exclusive = true;
                   ASSERT_TRUE(Table::Open(table, o, &t).ok());
                   ASSERT_TRUE(NsxIndexSet::Attach(t.get()).ok());
                   ASSERT_TRUE(t->GoTo(11).ok());
                   NsxIndexSet* set = NsxIndexSet::Of(*t);
                   // Not the first tag: an open mends a record missing from
                   // the first tag that holds every record.
                   const int tag = set->FindTag("NAMEDESC");
                   std::string key;
                   bool in = false;
                   ASSERT_TRUE(set->KeyOf(tag, reinterpret_cast<const uint8_t*>(t->RecordBytes().data()), &key, &in).ok());
                   ASSERT_TRUE(set->index().Delete(tag - 1, reinterpret_cast<const uint8_t*>(key.data()), 11).ok());
                 },
                 Status::Code::kCorruption, false},
        Obstacle{"MemoFileHeldByAnotherWriter",
                 [](const std::string& dir) {
                   const int fd = ::open((dir + "/CUST.SMT").c_str(), O_RDWR);
                   struct flock fl = {};
                   fl.l_type = F_WRLCK;
                   fl.l_whence = SEEK_SET;
                   fl.l_start = dbf::lock::kMemoLockOffset;
                   fl.l_len = 1;
                   return fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
                 },
                 nullptr, Status::Code::kLocked, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
