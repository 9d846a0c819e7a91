// A power cut during or right after a full-commit write: the files as the
// disk may hold them afterwards are put together from copies taken before
// and after the write, and the next open must keep the write when every
// file holds it whole (the user was told it was saved) and take it back
// when any file lacks its part.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "index_test_util.h"
#include "dbf/Table.h"
#include "dbf/index/NsxFile.h"
#include "dbf/index/NsxIndexSet.h"

namespace {

using dbf::NsxIndexSet;
using dbf::Status;
using dbf::Table;
using dbftest::ReadBytes;
using dbftest::TempDir;
using dbftest::WriteBytes;

dbf::OpenOptions FullCommit() { return dbftest::FullCommit(std::chrono::milliseconds(3000)); }

struct Files {
  std::vector<uint8_t> dbf, smt, nsx, nsj;
};

Files Snapshot(const TempDir& dir) {
  return Files{ReadBytes(dir.File("CUST.DBF")), ReadBytes(dir.File("CUST.SMT")), ReadBytes(dir.File("CUST.NSX")),
               ReadBytes(dir.File("CUST.NSJ"))};
}

struct Cut {
  const char* what;
  // Files whose writes did not reach the disk (they hold what they held
  // before the write).
  bool tableLost, memoLost, indexLost;
  bool kept;  // the next open finds the write
};

constexpr uint32_t kRecord = 2;
const char kNewName[] = "ZZ POWER CUT";

// A full-commit write of record kRecord's name and memo, and the files as
// a power cut may leave them: the files the cut names as before the
// write, the others after its last sync, with the journal's wipe (its
// first eight bytes) lost. Where a file lost its part the index is marked
// busy: the mark reaches the disk with the journal's entry, before any
// file is written, and goes only once every file is on the disk. *old
// receives the record's name and memo text before the write.
void CutPower(const Cut& c, const TempDir& disk, std::string* oldName, std::string* oldText) {
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  const Files before = Snapshot(dir);
  Files after;
  {
    std::unique_ptr<Table> t;
    ASSERT_TRUE(Table::Open(path, FullCommit(), &t).ok());
    dbf::IndexAttachOptions ia;
    ia.syncWrites = true;
    ASSERT_TRUE(NsxIndexSet::Attach(t.get(), ia).ok());
    const int name = t->FieldIndex("NAME"), note = t->FieldIndex("NOTE");
    ASSERT_TRUE(t->GoTo(kRecord).ok());
    *oldName = t->Text(name);
    ASSERT_TRUE(t->Memo(note, oldText).ok());
    ASSERT_TRUE(t->Lock(kRecord).ok());
    ASSERT_TRUE(t->SetText(name, kNewName).ok());
    ASSERT_TRUE(t->SetMemo(note, std::string(500, 'p')).ok());
    ASSERT_TRUE(t->Commit().ok());
    after = Snapshot(dir);
  }
  ASSERT_GE(after.nsj.size(), 8u);
  std::memcpy(after.nsj.data(), nsxtest::kUpdateEntryMagic, 8);
  WriteBytes(disk.File("CUST.DBF"), c.tableLost ? before.dbf : after.dbf);
  WriteBytes(disk.File("CUST.SMT"), c.memoLost ? before.smt : after.smt);
  std::vector<uint8_t> index = c.indexLost ? before.nsx : after.nsx;
  if (c.tableLost || c.memoLost || c.indexLost) index[1] = dbf::nsx::kFlagsWriteInProgress;
  WriteBytes(disk.File("CUST.NSX"), index);
  WriteBytes(disk.File("CUST.NSJ"), after.nsj);
  ASSERT_TRUE(dbf::nsx::NsxFile::JournalHoldsUpdate(disk.File("CUST.NSX")));
}

class PowerCut : public testing::TestWithParam<Cut> {};

// Writing and read-only opens alike.
TEST_P(PowerCut, TheNextOpenKeepsAWholeWriteAndTakesBackAnyOther) {
  const Cut& c = GetParam();
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only open" : "writing open");
    TempDir disk;
    std::string oldName, oldText;
    CutPower(c, disk, &oldName, &oldText);
    if (HasFatalFailure()) return;
    dbf::OpenOptions o = FullCommit();
    o.readOnly = readOnly;
    std::unique_ptr<Table> t;
    Status s = Table::Open(disk.File("CUST.DBF"), o, &t);
    ASSERT_TRUE(s.ok()) << s.ToString();
    if (readOnly)
      EXPECT_EQ(t->StoppedUpdateAtOpen(), c.kept ? dbf::StoppedUpdate::kKept : dbf::StoppedUpdate::kTakenBack);
    s = NsxIndexSet::Attach(t.get());
    ASSERT_TRUE(s.ok()) << s.ToString();
    EXPECT_FALSE(dbf::nsx::NsxFile::JournalHoldsUpdate(disk.File("CUST.NSX")));
    std::string text;
    ASSERT_TRUE(t->GoTo(kRecord).ok());
    ASSERT_TRUE(t->Memo(t->FieldIndex("NOTE"), &text).ok());
    EXPECT_EQ(t->Text(t->FieldIndex("NAME")), c.kept ? std::string(kNewName) : oldName);
    EXPECT_EQ(text, c.kept ? std::string(500, 'p') : oldText);
    nsxtest::ExpectEveryTagHoldsItsRecords(*t);
  }
}

// A read-only open that cannot write the files refuses the table rather
// than read half a write, and names why; once the files may be written it
// takes the write back itself.
TEST(PowerCutReadOnly, AnOpenThatCannotTakeTheWriteBackRefusesTheTable) {
  TempDir disk;
  std::string oldName, oldText;
  CutPower(Cut{"TableRecordLost", true, false, false, false}, disk, &oldName, &oldText);
  if (HasFatalFailure()) return;
  const std::string dbfPath = disk.File("CUST.DBF");
  // Immutable: not even the superuser the tests may run as can write it.
  if (std::system(("chattr +i " + dbfPath + " 2>/dev/null").c_str()) != 0) GTEST_SKIP() << "no chattr here";
  dbf::OpenOptions o = FullCommit();
  o.readOnly = true;
  std::unique_ptr<Table> t;
  Status s = Table::Open(dbfPath, o, &t);
  EXPECT_EQ(std::system(("chattr -i " + dbfPath).c_str()), 0);
  EXPECT_EQ(s.cause(), Status::Cause::kStoppedUpdate) << s.ToString();
  EXPECT_NE(s.detail().find("CUST.NSJ"), std::string::npos) << s.ToString();
  EXPECT_TRUE(dbf::nsx::NsxFile::JournalHoldsUpdate(disk.File("CUST.NSX")));

  s = Table::Open(dbfPath, o, &t);
  ASSERT_TRUE(s.ok()) << s.ToString();
  EXPECT_EQ(t->StoppedUpdateAtOpen(), dbf::StoppedUpdate::kTakenBack);
  ASSERT_TRUE(NsxIndexSet::Attach(t.get()).ok());
  ASSERT_TRUE(t->GoTo(kRecord).ok());
  EXPECT_EQ(t->Text(t->FieldIndex("NAME")), oldName);
  nsxtest::ExpectEveryTagHoldsItsRecords(*t);
}

INSTANTIATE_TEST_SUITE_P(
    AfterAFullCommitWrite, PowerCut,
    testing::Values(Cut{"EveryFileWhole", false, false, false, true}, Cut{"TableRecordLost", true, false, false, false},
                    Cut{"MemoTextLost", false, true, false, false}, Cut{"IndexPagesLost", false, false, true, false},
                    Cut{"AllButTheIndexLost", true, true, false, false}),
    [](const testing::TestParamInfo<Cut>& info) { return std::string(info.param.what); });

}  // namespace
