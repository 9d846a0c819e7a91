// Writers killed at random points while they append to a table with an
// index and a memo file: after each kill the next open finds every record in
// every tag, no record cut off, no blank record left live, and dbfutil check
// agrees. Bounded in kills and in time.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <thread>

#include "DbfutilRunner.h"
#include "TestSupport.h"
#include "index_test_util.h"
#include "dbf/Table.h"
#include "dbf/index/NsxCheck.h"
#include "dbf/index/NsxFile.h"
#include "dbf/index/NsxIndexSet.h"

namespace {

using dbf::NsxIndexSet;
using dbf::Status;
using dbf::Table;
using dbftest::TempDir;

dbf::OpenOptions Shared() {
  dbf::OpenOptions o;
  o.engine.lockTimeout = std::chrono::milliseconds(5000);
  return o;
}

// Appends customers with memos until killed; never returns. After its first
// append it writes a byte to `ready`.
[[noreturn]] void AppendForever(const std::string& path, unsigned seed, int ready) {
  std::unique_ptr<Table> t;
  if (!Table::Open(path, Shared(), &t).ok() || !NsxIndexSet::Attach(t.get()).ok()) ::_exit(3);
  std::mt19937 rng(seed);
  const int name = t->FieldIndex("NAME"), city = t->FieldIndex("CITY"), note = t->FieldIndex("NOTE");
  for (unsigned i = 0;; ++i) {
    if (!t->AppendBlank().ok()) ::_exit(4);
    const std::string id = std::to_string(seed) + "-" + std::to_string(i);
    if (!t->SetText(name, "N" + id).ok() || !t->SetText(city, "C" + std::to_string(rng() % 50)).ok() ||
        !t->SetMemo(note, std::string(1 + rng() % 300, static_cast<char>('a' + i % 26))).ok())
      ::_exit(5);
    if (!t->Commit().ok()) ::_exit(6);
    if (i == 0) {
      (void)!::write(ready, "x", 1);
      ::close(ready);
    }
  }
}

// Starts a writer and kills it at a random moment of its appends. The moment
// is counted from the writer's first append, not from the fork: on a busy
// machine a writer can take longer than the whole window to open the table,
// and a kill before it writes anything tests nothing. Returns the writer's
// wait status, or -1 when it never reached its first append.
int KillWhileAppending(const std::string& path, unsigned seed, std::mt19937& rng) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t writer = ::fork();
  if (writer == 0) {
    ::close(ready[0]);
    AppendForever(path, seed, ready[1]);
  }
  ::close(ready[1]);
  if (writer < 0) {
    ::close(ready[0]);
    return -1;
  }
  pollfd wait{ready[0], POLLIN, 0};
  char c = 0;
  const bool appending = ::poll(&wait, 1, 30000) == 1 && ::read(ready[0], &c, 1) == 1;
  ::close(ready[0]);
  if (appending) std::this_thread::sleep_for(std::chrono::microseconds(rng() % 20000));
  ::kill(writer, SIGKILL);
  int status = 0;
  if (::waitpid(writer, &status, 0) != writer) return -1;
  return appending ? status : -1;
}

// Builds the index again with the fixture's tags, as the system check does.
void RebuildIndex(const std::string& path) {
  std::unique_ptr<dbf::NsxIndex> fixture;
  ASSERT_TRUE(dbf::NsxIndex::Open(dbftest::FixturePath("CUST.NSX"), nsxtest::Options(false, true), &fixture).ok());
  std::vector<dbf::TagDef> defs;
  for (int tag = 0; tag < fixture->TagCount(); ++tag) defs.push_back(nsxtest::DefOf(fixture->Tag(tag)));
  dbf::OpenOptions o = Shared();
  o.exclusive = true;
  std::unique_ptr<Table> t;
  ASSERT_TRUE(Table::Open(path, o, &t).ok());
  ASSERT_TRUE(NsxIndexSet::Create(t.get(), defs).ok());
}

// What a kill may leave behind, seen through the next open: every record in
// every tag, or an index that says it was left half written (then refused
// with a message that sends the user to the system check, which builds it
// again). Never a record cut off, never a blank record left live.
// *rebuilt counts the second case. A read-only open (readOnly) must see
// the same.
void ExpectSound(const std::string& path, int kill, int* rebuilt, bool readOnly = false) {
  SCOPED_TRACE("after kill " + std::to_string(kill));
  std::unique_ptr<Table> t;
  dbf::OpenOptions o = Shared();
  o.readOnly = readOnly;
  Status s = Table::Open(path, o, &t);
  ASSERT_TRUE(s.ok()) << s.ToString();
  s = NsxIndexSet::Attach(t.get());
  if (!s.ok()) {
    ASSERT_EQ(s.code(), Status::Code::kCorruption) << s.ToString();
    ASSERT_NE(s.detail().find("CUST.NSX"), std::string::npos) << s.ToString();
    const dbfutiltest::ToolRun r = dbfutiltest::Dbfutil({"check", path});
    EXPECT_EQ(r.code, 1) << "check must see it too";
    t.reset();
    ++*rebuilt;
    RebuildIndex(path);
    ASSERT_TRUE(Table::Open(path, o, &t).ok());
    s = NsxIndexSet::Attach(t.get());
    ASSERT_TRUE(s.ok()) << s.ToString();
  }
  EXPECT_EQ(t->TornTailBytes(), 0u);
  // No blank live record: a customer without a name is a crash remnant.
  const int note = t->FieldIndex("NOTE");
  uint32_t blankLive = 0;
  ASSERT_TRUE(t->ScanRecords([&](uint32_t, const uint8_t* rec) {
                 blankLive += rec[0] == ' ' &&
                              std::all_of(rec + 1, rec + t->layout().recordLength, [](uint8_t b) { return b == ' '; });
                 return true;
               }).ok());
  EXPECT_EQ(blankLive, 0u);
  // Every record in every tag, exactly.
  nsxtest::ExpectEveryTagHoldsItsRecords(*t);
  // Every memo readable.
  t->SetShowDeleted(true);
  std::string text;
  for (uint32_t r = 1; r <= t->RecCount(); ++r) {
    ASSERT_TRUE(t->GoTo(r).ok());
    ASSERT_TRUE(t->Memo(note, &text).ok()) << r;
  }
}

TEST(CrashMidAppend, EveryRecordIsInEveryTagAfterTheNextOpen) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  std::mt19937 rng(std::random_device{}());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(6);
  int kills = 0, rebuilt = 0;
  for (; kills < 5 || (kills < 40 && std::chrono::steady_clock::now() < deadline); ++kills) {
    const int status = KillWhileAppending(path, static_cast<unsigned>(kills), rng);
    ASSERT_NE(status, -1) << "the writer never appended";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own: " << WEXITSTATUS(status);
    ExpectSound(path, kills, &rebuilt);
    if (HasFatalFailure() || HasFailure()) break;
    if (kills % 4 == 0) {
      const dbfutiltest::ToolRun r = dbfutiltest::Dbfutil({"check", path});
      EXPECT_EQ(r.code, 0) << r.out << r.err;
      if (r.code != 0) break;
    }
  }
  EXPECT_EQ(rebuilt, 0) << "a crash never sends the table to the system check";
  const dbfutiltest::ToolRun r = dbfutiltest::Dbfutil({"check", path});
  EXPECT_EQ(r.code, 0) << r.out << r.err;
}

// Whatever open comes first after a kill takes back the update the writer
// left in the journal (or keeps it where every write of it had been made),
// as a writing open with the index would, before it reads anything, but
// for dbfutil check, which says what the journal holds and changes
// nothing; a program's read-only open of the table with its index
// finds every record in every tag; dbfutil reindex (an exclusive open
// without the index) builds the index over the table as it was before the
// update, and the old index's journal is never applied to the new index.
TEST(CrashMidAppend, TheFirstOpenOfAnyKindTakesBackTheUpdateWaitingInTheJournal) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  const std::string nsx = dir.File("CUST.NSX");
  std::mt19937 rng(std::random_device{}());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int seen = 0;
  for (int kills = 0; seen < 3 && kills < 400 && std::chrono::steady_clock::now() < deadline; ++kills) {
    const int status = KillWhileAppending(path, static_cast<unsigned>(kills), rng);
    ASSERT_NE(status, -1) << "the writer never appended";
    if (!dbf::nsx::NsxFile::JournalHoldsUpdate(nsx)) continue;
    if (seen++ == 0) {
      // A look says what the journal holds and changes nothing; the
      // program's writing open that follows settles it.
      const std::vector<std::string> files = dbftest::FilesIn(dir.path());
      std::vector<std::vector<uint8_t>> bytes;
      for (const std::string& f : files) bytes.push_back(dbftest::ReadBytes(dir.File(f)));
      // Tags not checked while the index is marked busy: exit status 2.
      const dbfutiltest::ToolRun r = dbfutiltest::Dbfutil({"check", path});
      EXPECT_EQ(r.code, r.out.find("not checked until") != std::string::npos ? 2 : 0) << r.out << r.err;
      EXPECT_EQ(r.out.rfind("CUST.NSJ: holds ", 0), 0u) << r.out;
      EXPECT_EQ(dbftest::FilesIn(dir.path()), files);
      for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(dbftest::ReadBytes(dir.File(files[i])), bytes[i]) << files[i];
      int rebuilt = 0;
      ExpectSound(path, kills, &rebuilt);
      EXPECT_EQ(rebuilt, 0);
    } else if (seen == 2) {
      int rebuilt = 0;
      ExpectSound(path, kills, &rebuilt, true);
      EXPECT_EQ(rebuilt, 0);
    } else {
      const dbfutiltest::ToolRun r = dbfutiltest::Dbfutil({"reindex", path});
      EXPECT_EQ(r.code, 0) << r.out << r.err;
      EXPECT_FALSE(dbf::nsx::NsxFile::JournalHoldsUpdate(nsx));
      int rebuilt = 0;
      ExpectSound(path, kills, &rebuilt);
      EXPECT_EQ(rebuilt, 0);
    }
    EXPECT_FALSE(dbf::nsx::NsxFile::JournalHoldsUpdate(nsx));
    if (HasFailure()) break;
  }
  EXPECT_EQ(seen, 3) << "too few kills fell inside an update";
}

}  // namespace

namespace {

// An append whose writer is killed before its first write leaves its
// record deleted, blank and without keys; appends after it go past it, so
// that opens need not find it. A writer that takes the record later, with
// a write of any kind (its own program's or another's, without the
// journal), gives it its keys with that write: every record in every tag,
// none refused for keys it lacks.
struct LeftoverWrite {
  const char* name;
  bool journal;
  std::function<Status(Table&)> write;
};

class BlankLeftover : public testing::TestWithParam<LeftoverWrite> {};

TEST_P(BlankLeftover, GetsItsKeysWithTheNextWriteOnIt) {
  const LeftoverWrite& c = GetParam();
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  dbf::OpenOptions o = Shared();
  o.journal = c.journal;
  std::unique_ptr<Table> t;
  ASSERT_TRUE(Table::Open(path, o, &t).ok());
  ASSERT_TRUE(NsxIndexSet::Attach(t.get()).ok());
  const uint32_t left = t->RecCount() + 1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::unique_ptr<Table> k;
    if (!Table::Open(path, Shared(), &k).ok() || !NsxIndexSet::Attach(k.get()).ok() || !k->AppendBlank().ok())
      ::_exit(1);
    ::kill(::getpid(), SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the appender stopped on its own: " << WEXITSTATUS(status);
  for (const char* name : {"AFTER ONE", "AFTER TWO"}) {
    ASSERT_TRUE(t->AppendBlank().ok());
    ASSERT_TRUE(t->SetText(t->FieldIndex("NAME"), name).ok());
    ASSERT_TRUE(t->Commit().ok());
    ASSERT_TRUE(t->UnlockAll().ok());
  }
  ASSERT_EQ(t->RecCount(), left + 2);
  t->SetShowDeleted(true);
  ASSERT_TRUE(t->GoTo(left).ok());
  ASSERT_TRUE(t->Lock(left).ok());
  ASSERT_TRUE(t->Deleted());
  Status s = c.write(*t);
  if (s.ok()) s = t->Commit();
  ASSERT_TRUE(s.ok()) << s.ToString();
  ASSERT_TRUE(t->UnlockAll().ok());
  nsxtest::ExpectEveryTagHoldsItsRecords(*t);
}

INSTANTIATE_TEST_SUITE_P(
    Writes, BlankLeftover,
    testing::Values(LeftoverWrite{"Recall", true, [](Table& t) { return t.Recall(); }},
                    LeftoverWrite{"KeyField", true,
                                  [](Table& t) { return t.SetText(t.FieldIndex("NAME"), "TAKEN OVER"); }},
                    LeftoverWrite{"FieldInNoTag", true,
                                  [](Table& t) { return t.SetText(t.FieldIndex("PHONE"), "010-1234-5678"); }},
                    LeftoverWrite{"RecallWithoutJournal", false, [](Table& t) { return t.Recall(); }}),
    [](const testing::TestParamInfo<LeftoverWrite>& i) { return std::string(i.param.name); });

}  // namespace
