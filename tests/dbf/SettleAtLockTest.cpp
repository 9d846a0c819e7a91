// A lock taken on a record (or on the whole table) settles the write a
// stopped writer left on that record before the record is read; the lock
// stays held through the settle. Were it let go there, another user could
// take the record while its holder writes it and read it as it was: that
// user's write then goes over the holder's, and is refused by tags that no
// longer hold the keys it read ("lacks the key"), or the holder's is.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "StoppedWrite.h"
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
using dbftest::StoppedWrite;
using dbftest::TempDir;

constexpr uint32_t kRecord = 2;
const std::string kStopped = "STOPPED WRITE", kHolder = "HOLDER WRITE";

dbf::OpenOptions Shared(bool journal) { return dbftest::FullCommit(std::chrono::milliseconds(100), journal); }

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

struct Case {
  const char* name;
  bool indexWritten;  // stopped after its index pages too (only the entry's wipe missing)
  bool fileLock;      // the holder locks the whole table, not the record
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Stopped with its record written, or with only its entry's wipe missing;
// met by a record lock or by a table lock.
const Case kCases[] = {{"RecordWrittenRecordLocked", false, false},
                       {"RecordWrittenTableLocked", false, true},
                       {"IndexWrittenRecordLocked", true, false},
                       {"IndexWrittenTableLocked", true, true}};

class SettleAtLock : public testing::TestWithParam<Case> {};

TEST_P(SettleAtLock, TheLockStaysHeldAndNobodyElseTakesTheRecord) {
  const Case& c = GetParam();
  StoppedWrite stopped;
  ASSERT_NO_FATAL_FAILURE(stopped.Make());
  TempDir dir;
  const std::string shared = dir.CopyTable("CUST");
  // Both users open before the writer stops, as long-lived handles are.
  std::unique_ptr<Table> holder = OpenIndexed(shared, true);
  std::unique_ptr<Table> other = OpenIndexed(shared, true);
  ASSERT_TRUE(holder && other);
  stopped.Leave(dir, c.indexWritten ? StoppedWrite::At::kOnlyWipeMissing : StoppedWrite::At::kRecordWritten);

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
                         testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// A writer without the journal (as another dBASE program) never settles
// nor takes back anything a stopped writer of ours left: its opens, locks
// and writes leave the journal's entry and the stopped write's record as
// they are (it waits while the index is marked busy), and the next user
// of ours settles them.
class ForeignBesideAStoppedWrite : public testing::TestWithParam<Case> {};

TEST_P(ForeignBesideAStoppedWrite, LeavesItForOursToSettle) {
  const Case& c = GetParam();
  StoppedWrite stopped;
  ASSERT_NO_FATAL_FAILURE(stopped.Make());
  TempDir dir;
  const std::string shared = dir.CopyTable("CUST");
  std::unique_ptr<Table> early = OpenIndexed(shared, false);
  ASSERT_TRUE(early);
  stopped.Leave(dir, c.indexWritten ? StoppedWrite::At::kOnlyWipeMissing : StoppedWrite::At::kRecordWritten);
  const std::vector<uint8_t> entry = dbftest::ReadBytes(dir.File("CUST.NSJ"));
  auto record = [&] {
    // The header's length is in bytes 8 and 9.
    const std::vector<uint8_t> dbf = dbftest::ReadBytes(dir.File("CUST.DBF"));
    const uint32_t length = early->layout().recordLength;
    const size_t at = (dbf[8] | dbf[9] << 8) + size_t{kRecord - 1} * length;
    return std::vector<uint8_t>(dbf.begin() + static_cast<long>(at), dbf.begin() + static_cast<long>(at + length));
  };
  const std::vector<uint8_t> left = record();

  // A lock on the record (or on the table) reads it as it stands.
  ASSERT_TRUE(early->GoTo(kRecord).ok());
  Status s = c.fileLock ? early->LockFile() : early->Lock(kRecord);
  ASSERT_TRUE(s.ok()) << s.ToString();
  EXPECT_EQ(early->Text(early->FieldIndex("NAME")), kStopped);
  ASSERT_TRUE(early->UnlockAll().ok());
  // A write on another record, and a fresh open: refused while the index
  // is marked busy (the other program waits), else through.
  ASSERT_TRUE(early->GoTo(kRecord + 1).ok());
  ASSERT_TRUE(early->Lock(kRecord + 1).ok());
  ASSERT_TRUE(early->SetText(early->FieldIndex("NAME"), "FOREIGN WRITE").ok());
  s = early->Commit();
  if (c.indexWritten) {
    EXPECT_TRUE(s.ok()) << s.ToString();
  } else {
    EXPECT_EQ(s.code(), Status::Code::kLocked) << s.ToString();
    early->DiscardChanges();
  }
  ASSERT_TRUE(early->UnlockAll().ok());
  {
    std::unique_ptr<Table> fresh;
    ASSERT_TRUE(Table::Open(shared, Shared(false), &fresh).ok());
    s = NsxIndexSet::Attach(fresh.get());
    if (c.indexWritten) {
      EXPECT_TRUE(s.ok()) << s.ToString();
    } else {
      EXPECT_EQ(s.code(), Status::Code::kLocked) << s.ToString();
    }
    ASSERT_TRUE(fresh->Close().ok());
  }
  ASSERT_TRUE(early->Close().ok());
  EXPECT_EQ(dbftest::ReadBytes(dir.File("CUST.NSJ")), entry) << "the entry was settled without the journal";
  EXPECT_EQ(record(), left) << "the stopped write's record was changed without the journal";

  // Ours settles it: every record in every tag, the other program's write
  // kept.
  std::unique_ptr<Table> ours = OpenIndexed(shared, true);
  ASSERT_TRUE(ours);
  EXPECT_FALSE(dbf::nsx::NsxFile::JournalHoldsUpdate(dir.File("CUST.NSX")));
  nsxtest::ExpectEveryTagHoldsItsRecords(*ours);
  ASSERT_TRUE(ours->GoTo(kRecord + 1).ok());
  if (c.indexWritten) {
    EXPECT_EQ(ours->Text(ours->FieldIndex("NAME")), "FOREIGN WRITE");
  }
  ASSERT_TRUE(ours->Close().ok());
}

INSTANTIATE_TEST_SUITE_P(StoppedWrite, ForeignBesideAStoppedWrite,
                         testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace settleatlock
