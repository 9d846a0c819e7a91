// A power cut during or right after a full-commit write: the files as the
// disk may hold them afterwards are put together from copies taken before
// and after the write, and the next open must keep the write when every
// file holds it whole (the user was told it was saved) and take it back
// when any file lacks its part.
#include <gtest/gtest.h>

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

dbf::OpenOptions FullCommit() {
  dbf::OpenOptions o;
  o.engine.lockTimeout = std::chrono::milliseconds(3000);
  o.commit = dbf::CommitLevel::kFull;
  return o;
}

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

class PowerCut : public testing::TestWithParam<Cut> {};

TEST_P(PowerCut, TheNextOpenKeepsAWholeWriteAndTakesBackAnyOther) {
  const Cut& c = GetParam();
  constexpr uint32_t kRecord = 2;
  const std::string newText(500, 'p');
  TempDir dir;
  const std::string path = dir.CopyTable("CUST");
  const Files before = Snapshot(dir);
  std::string oldName, oldText;
  Files after;
  {
    std::unique_ptr<Table> t;
    ASSERT_TRUE(Table::Open(path, FullCommit(), &t).ok());
    dbf::IndexAttachOptions ia;
    ia.syncWrites = true;
    ASSERT_TRUE(NsxIndexSet::Attach(t.get(), ia).ok());
    const int name = t->FieldIndex("NAME"), note = t->FieldIndex("NOTE");
    ASSERT_TRUE(t->GoTo(kRecord).ok());
    oldName = t->Text(name);
    ASSERT_TRUE(t->Memo(note, &oldText).ok());
    ASSERT_TRUE(t->Lock(kRecord).ok());
    ASSERT_TRUE(t->SetText(name, "ZZ POWER CUT").ok());
    ASSERT_TRUE(t->SetMemo(note, newText).ok());
    ASSERT_TRUE(t->Commit().ok());
    // The files once the write's last sync is over, the journal's wipe
    // (its first eight bytes) not on the disk yet.
    after = Snapshot(dir);
  }
  ASSERT_GE(after.nsj.size(), 8u);
  std::memcpy(after.nsj.data(), "NSXJRNL1", 8);
  TempDir disk;
  WriteBytes(disk.File("CUST.DBF"), c.tableLost ? before.dbf : after.dbf);
  WriteBytes(disk.File("CUST.SMT"), c.memoLost ? before.smt : after.smt);
  WriteBytes(disk.File("CUST.NSX"), c.indexLost ? before.nsx : after.nsx);
  WriteBytes(disk.File("CUST.NSJ"), after.nsj);
  ASSERT_TRUE(dbf::nsx::NsxFile::JournalHoldsUpdate(disk.File("CUST.NSX")));

  std::unique_ptr<Table> t;
  Status s = Table::Open(disk.File("CUST.DBF"), FullCommit(), &t);
  ASSERT_TRUE(s.ok()) << s.ToString();
  s = NsxIndexSet::Attach(t.get());
  ASSERT_TRUE(s.ok()) << s.ToString();
  EXPECT_FALSE(dbf::nsx::NsxFile::JournalHoldsUpdate(disk.File("CUST.NSX")));
  std::string name, text;
  ASSERT_TRUE(t->GoTo(kRecord).ok());
  name = t->Text(t->FieldIndex("NAME"));
  ASSERT_TRUE(t->Memo(t->FieldIndex("NOTE"), &text).ok());
  if (c.kept) {
    EXPECT_EQ(name, "ZZ POWER CUT");
    EXPECT_EQ(text, newText);
  } else {
    EXPECT_EQ(name, oldName);
    EXPECT_EQ(text, oldText);
  }
  nsxtest::ExpectEveryTagHoldsItsRecords(*t);
}

INSTANTIATE_TEST_SUITE_P(
    AfterAFullCommitWrite, PowerCut,
    testing::Values(Cut{"EveryFileWhole", false, false, false, true}, Cut{"TableRecordLost", true, false, false, false},
                    Cut{"MemoTextLost", false, true, false, false}, Cut{"IndexPagesLost", false, false, true, false},
                    Cut{"AllButTheIndexLost", true, true, false, false}),
    [](const testing::TestParamInfo<Cut>& info) { return std::string(info.param.what); });

}  // namespace
