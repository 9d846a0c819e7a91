// Another dBASE program beside ours meets the busy mark a stopped writer of
// ours left on the index: it fails ("DBFNSX/1012 Corruption detected")
// having written its record, whose keys stay as they were. Our next open
// (a writing one, a read-only one, or the next lock of a writer of ours
// that had the table open all along) settles the stopped write and leaves
// every record in every tag, the other program's half-done writes too;
// the other program then writes on over them.
//
// The other program (tests/support/ForeignWriter.h) is first held to what
// it must do for these tests to mean anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "StoppedWrite.h"
#include "TestSupport.h"
#include "index_test_util.h"
#include "dbf/Table.h"
#include "dbf/index/NsxFormat.h"
#include "dbf/index/NsxIndexSet.h"
#include "tests/support/ForeignWriter.h"

namespace busymark {

using dbf::NsxIndexSet;
using dbf::Status;
using dbf::Table;
using dbftest::StoppedWrite;
using dbftest::TempDir;
using foreign::ForeignTable;

dbf::OpenOptions Shared(bool readOnly, std::chrono::milliseconds lockWait) {
  dbf::OpenOptions o = dbftest::FullCommit(lockWait);
  o.readOnly = readOnly;
  return o;
}

std::unique_ptr<Table> OpenOurs(const std::string& path, bool readOnly = false,
                                std::chrono::milliseconds lockWait = std::chrono::milliseconds(2000)) {
  std::unique_ptr<Table> t;
  Status s = Table::Open(path, Shared(readOnly, lockWait), &t);
  dbf::IndexAttachOptions ia;
  ia.syncWrites = true;
  if (s.ok()) s = NsxIndexSet::Attach(t.get(), ia);
  EXPECT_TRUE(s.ok()) << s.ToString();
  return s.ok() ? std::move(t) : nullptr;
}

std::string NameOf(Table& t, uint32_t recno) {
  t.SetShowDeleted(true);
  EXPECT_TRUE(t.GoTo(recno).ok());
  return t.Text(t.FieldIndex("NAME"));
}

void MarkBusy(const std::string& index, bool busy) {
  std::vector<uint8_t> b = dbftest::ReadBytes(index);
  b[1] = busy ? dbf::nsx::kFlagsWriteInProgress : 0;
  dbftest::WriteBytes(index, b);
}

// The other program on a sound index: its write and its append land with
// their keys and memo texts, which ours then finds.
TEST(TheOtherProgram, WritesRecordsMemosAndKeysOursReads) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  std::unique_ptr<ForeignTable> other;
  ASSERT_TRUE(ForeignTable::Open(path, &other).ok());
  ASSERT_TRUE(other->Lock(2).ok());
  ASSERT_TRUE(other->Write(2, {{"NAME", "OTHER TWO"}, {"NOTE", std::string(700, 'o')}}).ok());
  ASSERT_TRUE(other->Unlock(2).ok());
  uint32_t appended = 0;
  ASSERT_TRUE(other->Append({{"NAME", "OTHER APPEND"}, {"NOTE", "short"}}, &appended).ok());
  ASSERT_TRUE(other->Unlock(appended).ok());
  uint32_t found = 0;
  ASSERT_TRUE(other->Seek("NAME", "OTHER TWO" + std::string(11, ' '), &found).ok());
  EXPECT_EQ(found, 2u);
  other.reset();

  std::unique_ptr<Table> t = OpenOurs(path);
  ASSERT_TRUE(t);
  nsxtest::ExpectEveryTagHoldsItsRecords(*t);
  EXPECT_EQ(NameOf(*t, 2), "OTHER TWO");
  std::string memo;
  ASSERT_TRUE(t->Memo(t->FieldIndex("NOTE"), &memo).ok());
  EXPECT_EQ(memo, std::string(700, 'o'));
  EXPECT_EQ(NameOf(*t, appended), "OTHER APPEND");
  EXPECT_FALSE(t->Deleted());
}

// On an index marked busy every operation of the other program fails so;
// a write and an append have put their record in the table first, and the
// index file is as it was.
TEST(TheOtherProgram, FailsOnTheBusyMarkHavingWrittenItsRecord) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  std::unique_ptr<ForeignTable> other;
  ASSERT_TRUE(ForeignTable::Open(path, &other).ok());
  ASSERT_TRUE(other->Lock(5).ok());
  MarkBusy(dir.File("CUST.NSX"), true);
  const std::vector<uint8_t> index = dbftest::ReadBytes(dir.File("CUST.NSX"));
  const uint32_t count = other->RecCount();

  std::unique_ptr<ForeignTable> late;
  EXPECT_TRUE(foreign::MetTheMark(ForeignTable::Open(path, &late)));
  uint32_t found = 0;
  EXPECT_TRUE(foreign::MetTheMark(other->Seek("NAME", std::string(20, ' '), &found)));
  EXPECT_TRUE(foreign::MetTheMark(other->Write(5, {{"NAME", "OTHER FIVE"}})));
  uint32_t appended = 0;
  EXPECT_TRUE(foreign::MetTheMark(other->Append({{"NAME", "OTHER APPEND"}}, &appended)));
  EXPECT_EQ(appended, count + 1);
  EXPECT_EQ(other->RecCount(), count + 1);
  std::vector<uint8_t> rec;
  ASSERT_TRUE(other->Read(5, &rec).ok());
  EXPECT_EQ(std::string(rec.begin() + 1, rec.begin() + 11), "OTHER FIVE");
  ASSERT_TRUE(other->Read(appended, &rec).ok());
  EXPECT_EQ(rec[0], ' ');
  EXPECT_TRUE(dbftest::ReadBytes(dir.File("CUST.NSX")) == index);
}

// ---- A stopped write of ours, then the other program, then ours ----------

constexpr uint32_t kStoppedRecord = 2;
constexpr uint32_t kOtherRecord = 5;

enum class Opener { kWriting, kReadOnly, kLiveWritersLock };

struct Case {
  const char* name;
  // The stopped write had written its index pages too (the mark not yet
  // cleared), or none of them.
  bool pagesWritten;
  Opener opener;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class AfterTheOtherProgramMetOurMark : public testing::TestWithParam<Case> {};

TEST_P(AfterTheOtherProgramMetOurMark, OurNextOpenLeavesEveryRecordInEveryTag) {
  const Case& c = GetParam();
  StoppedWrite stopped;
  ASSERT_NO_FATAL_FAILURE(stopped.Make());

  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  std::unique_ptr<Table> live;
  if (c.opener == Opener::kLiveWritersLock) {
    live = OpenOurs(path);
    ASSERT_TRUE(live);
  }
  std::unique_ptr<ForeignTable> other;
  ASSERT_TRUE(ForeignTable::Open(path, &other).ok());
  // Ours stops: record and memo text written, the index marked busy.
  stopped.Leave(dir, c.pagesWritten ? StoppedWrite::At::kPagesWritten : StoppedWrite::At::kRecordWritten);

  // The other program writes a key of another record and appends: each
  // fails on the mark, its record written.
  ASSERT_TRUE(other->Lock(kOtherRecord).ok());
  EXPECT_TRUE(foreign::MetTheMark(other->Write(kOtherRecord, {{"NAME", "OTHER FIVE"}, {"NOTE", "other"}})));
  ASSERT_TRUE(other->Unlock(kOtherRecord).ok());
  uint32_t appended = 0;
  EXPECT_TRUE(foreign::MetTheMark(other->Append({{"NAME", "OTHER APPEND"}, {"CITY", "OTHERTOWN"}}, &appended)));
  ASSERT_NE(appended, 0u);
  ASSERT_TRUE(other->Unlock(appended).ok());

  // Ours comes next.
  std::unique_ptr<Table> t;
  if (c.opener == Opener::kLiveWritersLock) {
    Status s = live->GoTo(3);
    if (s.ok()) s = live->Lock(3);
    ASSERT_TRUE(s.ok()) << s.ToString();
    ASSERT_TRUE(live->UnlockAll().ok());
    nsxtest::ExpectEveryTagHoldsItsRecords(*live);
    ASSERT_TRUE(live->Close().ok());
  }
  t = OpenOurs(path, c.opener == Opener::kReadOnly);
  ASSERT_TRUE(t);
  {
    SCOPED_TRACE("after our open");
    nsxtest::ExpectEveryTagHoldsItsRecords(*t);
  }
  EXPECT_EQ(NameOf(*t, kOtherRecord), "OTHER FIVE");
  EXPECT_EQ(NameOf(*t, appended), "OTHER APPEND");
  t.reset();

  // The other program writes the same records again: their keys are where
  // it looks for them.
  ASSERT_TRUE(other->Lock(kOtherRecord).ok());
  Status s = other->Write(kOtherRecord, {{"NAME", "OTHER AGAIN"}});
  EXPECT_TRUE(s.ok()) << s.ToString();
  ASSERT_TRUE(other->Unlock(kOtherRecord).ok());
  ASSERT_TRUE(other->Lock(appended).ok());
  s = other->Write(appended, {{"NAME", "OTHER APPEND AGAIN"}});
  EXPECT_TRUE(s.ok()) << s.ToString();
  ASSERT_TRUE(other->Unlock(appended).ok());
  other.reset();
  t = OpenOurs(path);
  ASSERT_TRUE(t);
  SCOPED_TRACE("after the other program wrote again");
  nsxtest::ExpectEveryTagHoldsItsRecords(*t);
}

INSTANTIATE_TEST_SUITE_P(
    Stopped, AfterTheOtherProgramMetOurMark,
    testing::Values(Case{"WritingOpen", false, Opener::kWriting}, Case{"ReadOnlyOpen", false, Opener::kReadOnly},
                    Case{"LiveWritersLock", false, Opener::kLiveWritersLock},
                    Case{"PagesWrittenWritingOpen", true, Opener::kWriting},
                    Case{"PagesWrittenReadOnlyOpen", true, Opener::kReadOnly},
                    Case{"PagesWrittenLiveWritersLock", true, Opener::kLiveWritersLock}),
    [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// ---- A journal that cannot settle a busy index ---------------------------

// The stopped write's journal damaged (one byte changed, or only its first
// sector kept, as a power cut under normal commit leaves it) or lost: no
// open clears the mark before every tag holds the keys of what the records
// hold (the stopped write's record keeps its new bytes: nothing tells what
// it held before), and none is refused for it.
enum class Journal { kOneByteChanged, kFirstSectorOnly, kLost };

struct JournalCase {
  const char* name;
  Journal journal;
  bool readOnly;
};

void PrintTo(const JournalCase& c, std::ostream* os) { *os << c.name; }

class BusyIndexWithoutItsJournal : public testing::TestWithParam<JournalCase> {};

TEST_P(BusyIndexWithoutItsJournal, OpensWithEveryRecordInEveryTag) {
  const JournalCase& c = GetParam();
  StoppedWrite stopped;
  ASSERT_NO_FATAL_FAILURE(stopped.Make());
  std::vector<uint8_t> journal = stopped.after["CUST.NSJ"];
  switch (c.journal) {
    case Journal::kOneByteChanged: journal[journal.size() / 2] ^= 0x5A; break;
    case Journal::kFirstSectorOnly: std::fill(journal.begin() + 512, journal.end(), 0); break;
    case Journal::kLost: journal.clear(); break;
  }
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  stopped.Leave(dir, StoppedWrite::At::kRecordWritten, &journal);

  std::unique_ptr<Table> t = OpenOurs(path, c.readOnly);
  ASSERT_TRUE(t) << "the open was refused";
  nsxtest::ExpectEveryTagHoldsItsRecords(*t);
  EXPECT_EQ(NameOf(*t, kStoppedRecord), "STOPPED WRITE");
  EXPECT_EQ(dbftest::ReadBytes(dir.File("CUST.NSX"))[1], 0);
  t.reset();
  // The other program goes on over it.
  std::unique_ptr<ForeignTable> other;
  Status s = ForeignTable::Open(path, &other);
  ASSERT_TRUE(s.ok()) << s.ToString();
  ASSERT_TRUE(other->Lock(kStoppedRecord).ok());
  s = other->Write(kStoppedRecord, {{"NAME", "OTHER AFTER"}});
  EXPECT_TRUE(s.ok()) << s.ToString();
}

INSTANTIATE_TEST_SUITE_P(
    Journals, BusyIndexWithoutItsJournal,
    testing::Values(JournalCase{"OneByteChanged", Journal::kOneByteChanged, false},
                    JournalCase{"OneByteChangedReadOnlyOpen", Journal::kOneByteChanged, true},
                    JournalCase{"FirstSectorOnly", Journal::kFirstSectorOnly, false},
                    JournalCase{"FirstSectorOnlyReadOnlyOpen", Journal::kFirstSectorOnly, true},
                    JournalCase{"Lost", Journal::kLost, false},
                    JournalCase{"LostReadOnlyOpen", Journal::kLost, true}),
    [](const testing::TestParamInfo<JournalCase>& i) { return std::string(i.param.name); });

// ---- A mend beside the other program's writer ----------------------------

// A writer of ours meets the busy mark a stopped write left and builds the
// index again from the records, while the other program holds a record.
// Writing or appending it, the other program comes to the index a while
// after its record (a busy PC), within the moment a mend leaves a holder:
// it meets the mark and gives its record up, however long the mend has
// waited already, and the mend then gives the record the keys of what it
// wrote. Only reading it, it keeps it past that moment: the mend goes on
// around it. Either way the other program's next write of the record finds
// its keys where it looks for them.
enum class Holder { kWrites, kAppends, kReads };

struct HolderCase {
  const char* name;
  Holder holder;
};

void PrintTo(const HolderCase& c, std::ostream* os) { *os << c.name; }

class AMendBesideTheOtherProgram : public testing::TestWithParam<HolderCase> {};

TEST_P(AMendBesideTheOtherProgram, LeavesTheRecordToItsHolderUntilItMeetsTheMark) {
  using namespace std::chrono_literals;
  const HolderCase& c = GetParam();
  StoppedWrite stopped;
  ASSERT_NO_FATAL_FAILURE(stopped.Make());
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  // A mend leaves a holder its record for a quarter of the lock timeout: 1 s.
  std::unique_ptr<Table> ours = OpenOurs(path, false, 4000ms);
  ASSERT_TRUE(ours);
  std::unique_ptr<ForeignTable> other;
  ASSERT_TRUE(ForeignTable::Open(path, &other).ok());
  stopped.Leave(dir, StoppedWrite::At::kRecordWritten);

  // The other program holds a record (an append keeps it holding one
  // while it reads it).
  uint32_t record = kOtherRecord;
  ASSERT_TRUE(other->Lock(kOtherRecord).ok());
  // Ours takes a record lock: it settles the stopped write and mends the
  // index, waiting for the other program's record.
  Status locked;
  std::thread mend([&] {
    locked = ours->GoTo(3);
    if (locked.ok()) locked = ours->Lock(3);
  });
  const std::string name = c.holder == Holder::kAppends ? "OTHER APPEND" : "OTHER FIVE";
  if (c.holder == Holder::kReads) {
    mend.join();
    ASSERT_TRUE(locked.ok()) << locked.ToString();
    Status s = other->Write(record, {{"NAME", name}});
    EXPECT_TRUE(s.ok()) << s.ToString();
  } else {
    std::this_thread::sleep_for(500ms);
    other->SetPauseBeforeKeys(700ms);
    Status s;
    if (c.holder == Holder::kWrites) {
      s = other->Write(record, {{"NAME", name}});
    } else {
      // Its new record's lock is tried once, as each record's: tried again.
      for (int i = 0; i < 100; ++i) {
        s = other->Append({{"NAME", name}}, &record);
        if (s.code() != Status::Code::kLocked || record != 0) break;
        std::this_thread::sleep_for(1ms);
      }
      ASSERT_NE(record, 0u) << s.ToString();
    }
    EXPECT_TRUE(foreign::MetTheMark(s)) << s.ToString();
    other->SetPauseBeforeKeys(0ms);
    ASSERT_TRUE(other->Unlock(record).ok());
    ASSERT_TRUE(other->Unlock(kOtherRecord).ok());
    mend.join();
    ASSERT_TRUE(locked.ok()) << locked.ToString();
  }
  ASSERT_TRUE(ours->UnlockAll().ok());
  {
    SCOPED_TRACE("after the mend");
    nsxtest::ExpectEveryTagHoldsItsRecords(*ours);
  }
  EXPECT_EQ(NameOf(*ours, record), name);

  if (c.holder != Holder::kReads) ASSERT_TRUE(other->Lock(record).ok());
  Status s = other->Write(record, {{"NAME", name + " AGAIN"}});
  EXPECT_TRUE(s.ok()) << s.ToString();
  ASSERT_TRUE(other->Unlock(record).ok());
  other.reset();
  SCOPED_TRACE("after the other program wrote again");
  nsxtest::ExpectEveryTagHoldsItsRecords(*ours);
  EXPECT_EQ(NameOf(*ours, record), name + " AGAIN");
}

INSTANTIATE_TEST_SUITE_P(Holders, AMendBesideTheOtherProgram,
                         testing::Values(HolderCase{"Writes", Holder::kWrites}, HolderCase{"Appends", Holder::kAppends},
                                         HolderCase{"Reads", Holder::kReads}),
                         [](const testing::TestParamInfo<HolderCase>& i) { return std::string(i.param.name); });

}  // namespace busymark
