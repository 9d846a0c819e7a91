// A lock taken on a record (or on the whole table) settles the write a
// stopped writer left on that record before the record is read; the lock
// stays held through the settle. Were it let go there, another user could
// take the record while its holder writes it, read it as it was, and write
// over the holder's write, or take it back to that old version when it is
// stopped in turn: a write reported done would be lost, and the tags would
// keep keys of a version the record no longer holds.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "index_test_util.h"
#include "dbf/Table.h"
#include "dbf/index/NsxFile.h"
#include "dbf/index/NsxFormat.h"
#include "dbf/index/NsxIndexSet.h"

namespace settleatlock {

using dbf::NsxIndexSet;
using dbf::Status;
using dbf::Table;
using dbftest::TempDir;

constexpr uint32_t kRecord = 2;
const std::string kStopped = "STOPPED WRITE", kHolder = "HOLDER WRITE";

dbf::OpenOptions Shared(bool journal) {
  dbf::OpenOptions o;
  o.engine.lockTimeout = std::chrono::milliseconds(100);
  o.commit = dbf::CommitLevel::kFull;
  o.journal = journal;
  return o;
}

std::unique_ptr<Table> OpenIndexed(const std::string& path, bool journal) {
  std::unique_ptr<Table> t;
  Status s = Table::Open(path, Shared(journal), &t);
  EXPECT_TRUE(s.ok()) << s.ToString();
  if (!t) return t;
  dbf::IndexAttachOptions ia;
  ia.syncWrites = true;
  s = NsxIndexSet::Attach(t.get(), ia);
  EXPECT_TRUE(s.ok()) << s.ToString();
  return t;
}

using Files = std::map<std::string, std::vector<uint8_t>>;

Files Read(const TempDir& dir) {
  Files f;
  for (const char* n : {"CUST.DBF", "CUST.SMT", "CUST.NSX", "CUST.NSJ"}) f[n] = dbftest::ReadBytes(dir.File(n));
  return f;
}

struct Case {
  const char* name;
  bool indexWritten;  // stopped after its index pages too (only the entry's wipe missing)
  bool fileLock;      // the holder locks the whole table, not the record
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SettleAtLock : public testing::TestWithParam<Case> {};

TEST_P(SettleAtLock, TheLockStaysHeldAndNobodyElseTakesTheRecord) {
  const Case& c = GetParam();
  // The files before and after a write of ours on the record.
  TempDir work;
  const std::string path = work.CopyTable("CUST");
  const Files before = Read(work);
  Files after;
  {
    std::unique_ptr<Table> t = OpenIndexed(path, true);
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->GoTo(kRecord).ok());
    ASSERT_TRUE(t->Lock(kRecord).ok());
    ASSERT_TRUE(t->SetText(t->FieldIndex("NAME"), kStopped).ok());
    ASSERT_TRUE(t->SetMemo(t->FieldIndex("NOTE"), kStopped + " MEMO").ok());
    ASSERT_TRUE(t->Commit().ok());
    ASSERT_TRUE(t->UnlockAll().ok());
    after = Read(work);  // the journal goes with its last user
  }
  ASSERT_GE(after["CUST.NSJ"].size(), 8u);
  std::memcpy(after["CUST.NSJ"].data(), "NSXJRNL2", 8);  // the entry as its wipe found it

  TempDir dir;
  const std::string shared = dir.CopyTable("CUST");
  // Both users open before the writer stops, as long-lived handles are.
  std::unique_ptr<Table> holder = OpenIndexed(shared, true);
  std::unique_ptr<Table> other = OpenIndexed(shared, true);
  ASSERT_TRUE(holder && other);
  // The writer stops: its record and memo text are in the files, the
  // journal holds its entry, the index as before (marked busy) or as the
  // write left it.
  std::vector<uint8_t> index = c.indexWritten ? after["CUST.NSX"] : before.at("CUST.NSX");
  if (!c.indexWritten) index[1] = dbf::nsx::kFlagsWriteInProgress;
  dbftest::WriteBytes(dir.File("CUST.DBF"), after["CUST.DBF"]);
  dbftest::WriteBytes(dir.File("CUST.SMT"), after["CUST.SMT"]);
  dbftest::WriteBytes(dir.File("CUST.NSX"), index);
  dbftest::WriteBytes(dir.File("CUST.NSJ"), after["CUST.NSJ"]);

  // The holder's lock settles the stopped write.
  ASSERT_TRUE(holder->GoTo(kRecord).ok());
  Status s = c.fileLock ? holder->LockFile() : holder->Lock(kRecord);
  ASSERT_TRUE(s.ok()) << s.ToString();
  EXPECT_FALSE(dbf::nsx::NsxFile::JournalHoldsUpdate(dir.File("CUST.NSX")));
  const std::string settled = holder->Text(holder->FieldIndex("NAME"));

  // Nobody else takes the record while the holder has it.
  s = other->Lock(kRecord);
  EXPECT_EQ(s.code(), Status::Code::kLocked) << "the record's lock was let go by the settle: " << s.ToString();
  if (s.ok()) {
    ASSERT_TRUE(other->UnlockAll().ok());
  }
  ASSERT_TRUE(holder->SetText(holder->FieldIndex("NAME"), kHolder).ok());
  ASSERT_TRUE(holder->Commit().ok());
  ASSERT_TRUE(holder->UnlockAll().ok());

  // Once it lets go, the other user finds the holder's write.
  ASSERT_TRUE(other->GoTo(kRecord).ok());
  ASSERT_TRUE(other->Lock(kRecord).ok());
  EXPECT_EQ(other->Text(other->FieldIndex("NAME")), kHolder) << "settled as " << settled;
  ASSERT_TRUE(other->UnlockAll().ok());
  nsxtest::ExpectEveryTagHoldsItsRecords(*other);
  ASSERT_TRUE(holder->Close().ok());
  ASSERT_TRUE(other->Close().ok());
}

INSTANTIATE_TEST_SUITE_P(StoppedWrite, SettleAtLock,
                         testing::Values(Case{"RecordWrittenRecordLocked", false, false},
                                         Case{"RecordWrittenTableLocked", false, true},
                                         Case{"IndexWrittenRecordLocked", true, false},
                                         Case{"IndexWrittenTableLocked", true, true}),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace settleatlock
