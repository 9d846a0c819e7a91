// Another dBASE program beside ours meets the busy mark a stopped writer of
// ours left on the index: it fails ("DBFNSX/1012 Corruption detected")
// having written its record, whose keys stay as they were.
//
// The other program (tests/support/ForeignWriter.h) is held to what it
// must do for the tests that use it to mean anything.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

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
using dbftest::TempDir;
using foreign::ForeignTable;

dbf::OpenOptions Shared(bool readOnly = false) {
  dbf::OpenOptions o = dbftest::FullCommit(std::chrono::milliseconds(2000));
  o.readOnly = readOnly;
  return o;
}

std::unique_ptr<Table> OpenOurs(const std::string& path, bool readOnly = false) {
  std::unique_ptr<Table> t;
  Status s = Table::Open(path, Shared(readOnly), &t);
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

}  // namespace busymark
