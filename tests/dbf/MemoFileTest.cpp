// Memo texts through a table: the allocation history of CUST.SMT, growth,
// shrinking, truncation, long texts, bad pointers.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "dbf/Table.h"
#include "dbf/memo/SmtHeader.h"

using dbf::OpenOptions;
using dbf::Status;
using dbf::Table;
using dbf::memo::FreeRun;
using dbf::memo::SmtHeader;
using dbftest::Cp949;
using dbftest::TempDir;

namespace {

class CustomerMemo : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.CopyTable("CUST");
    smt_ = dir_.File("CUST.SMT");
    dbfBytes_ = dbftest::ReadBytes(path_);
    smtBytes_ = dbftest::ReadBytes(smt_);
    OpenOptions o;
    o.engine.hideDeleted = false;
    ASSERT_TRUE(Table::Open(path_, o, &t_).ok());
    note_ = t_->FieldIndex("NOTE");
  }
  // Rewrites a record's memo through the write protocol.
  void SetMemo(uint32_t recno, const std::string& text) {
    ASSERT_TRUE(t_->GoTo(recno).ok());
    ASSERT_TRUE(t_->Lock(recno).ok());
    ASSERT_TRUE(t_->SetMemo(note_, text).ok());
    ASSERT_TRUE(t_->Unlock(recno).ok());
    ASSERT_TRUE(t_->Commit().ok());
  }
  std::string Memo(uint32_t recno) {
    EXPECT_TRUE(t_->GoTo(recno).ok());
    std::string m;
    Status s = t_->Memo(note_, &m);
    EXPECT_TRUE(s.ok()) << s.ToString();
    return m;
  }
  SmtHeader Header() {
    auto b = dbftest::ReadBytes(smt_);
    SmtHeader h;
    EXPECT_TRUE(SmtHeader::Parse(b.data(), b.size(), "CUST.SMT", &h).ok());
    return h;
  }
  std::string Pointer(uint32_t recno) {
    EXPECT_TRUE(t_->GoTo(recno).ok());
    return dbftest::Hex(t_->Raw(note_));
  }

  TempDir dir_;
  std::string path_, smt_;
  std::vector<uint8_t> dbfBytes_, smtBytes_;
  std::unique_ptr<Table> t_;
  int note_ = -1;
};

}  // namespace

TEST_F(CustomerMemo, RewritingMemosWithTheirOwnTextLeavesBothFilesIdentical) {
  // Record 11's block sits right before the free run: freeing it merges,
  // and best fit puts the text back in the same block. Record 1's single
  // block is freed and is then the best fit itself.
  for (uint32_t r : {11u, 1u}) SetMemo(r, Memo(r));
  ASSERT_TRUE(t_->Close().ok());
  EXPECT_EQ(dbftest::ReadBytes(smt_), smtBytes_);
  EXPECT_EQ(dbftest::WithoutDate(dbftest::ReadBytes(path_)), dbftest::WithoutDate(dbfBytes_));
}

TEST_F(CustomerMemo, TheLastMemoRewrittenMovesIntoAFreeRunThatFits) {
  const std::string text = Memo(10);  // 9 blocks at 348, the end of the file
  SetMemo(10, text);
  EXPECT_EQ(Pointer(10), "01 00 05 02 00 00 22 00 00 00");
  SmtHeader h = Header();
  EXPECT_EQ(h.nextFree, 348u);
  EXPECT_EQ(h.freeList, (std::vector<FreeRun>{{3, 43}}));
  EXPECT_EQ(Memo(10), text);
}

TEST_F(CustomerMemo, AMemoAfterTheFreeRunMovesIntoIt) {
  const std::string text = Memo(15);
  SetMemo(15, text);
  EXPECT_EQ(Pointer(15), "01 00 C2 00 00 00 22 00 00 00");  // 194 bytes, block 34
  SmtHeader h = Header();
  EXPECT_EQ(h.freeList, (std::vector<FreeRun>{{12, 38}}));
  EXPECT_EQ(h.nextFree, 357u);
  EXPECT_EQ(Memo(15), text);
}

TEST_F(CustomerMemo, GrowingAndShrinkingFollowTheAllocationRules) {
  SetMemo(3, std::string(65, 'x'));  // 1 block at 25 -> 2 blocks: best fit in [34,46)
  EXPECT_EQ(Pointer(3), "01 00 41 00 00 00 22 00 00 00");
  EXPECT_EQ(Header().freeList, (std::vector<FreeRun>{{1, 25}, {10, 36}}));

  // 16 blocks at 9 freed: they join the free block 25 ([9,26)); the new
  // text takes one block of the smallest run that fits, [36,46).
  SetMemo(2, "short");
  EXPECT_EQ(Pointer(2), "01 00 05 00 00 00 24 00 00 00");
  EXPECT_EQ(Header().freeList, (std::vector<FreeRun>{{9, 37}, {17, 9}}));
  EXPECT_EQ(Memo(2), "short");
  EXPECT_EQ(Memo(3), std::string(65, 'x'));
}

TEST_F(CustomerMemo, EmptyingTheLastMemoShortensTheFile) {
  SetMemo(10, "");
  EXPECT_EQ(Pointer(10), "01 00 00 00 00 00 00 00 00 00");
  SmtHeader h = Header();
  EXPECT_EQ(h.nextFree, 348u);
  EXPECT_EQ(dbftest::ReadBytes(smt_).size(), 348u * 64u);
  EXPECT_EQ(Memo(10), "");
}

TEST_F(CustomerMemo, TextsOfAnyLengthRoundTrip) {
  std::string big;
  for (int i = 0; big.size() < 300000; ++i) big += Cp949("긴 메모 ") + std::to_string(i) + "\r\n";
  SetMemo(6, big);
  SetMemo(7, "x");
  EXPECT_EQ(Memo(6), big);
  ASSERT_TRUE(t_->Close().ok());
  t_.reset();
  ASSERT_TRUE(Table::Open(path_, OpenOptions{}, &t_).ok());
  EXPECT_EQ(Memo(6), big);
  EXPECT_EQ(Memo(7), "x");
}

TEST_F(CustomerMemo, PendingMemoIsReadBackBeforeItIsWritten) {
  ASSERT_TRUE(t_->GoTo(1).ok());
  ASSERT_TRUE(t_->Lock(1).ok());
  ASSERT_TRUE(t_->SetMemo(note_, "pending").ok());
  std::string m;
  ASSERT_TRUE(t_->Memo(note_, &m).ok());
  EXPECT_EQ(m, "pending");
  EXPECT_EQ(dbftest::ReadBytes(smt_), smtBytes_) << "nothing written before commit";
  t_->DiscardChanges();
  EXPECT_EQ(Memo(1), Cp949("짧은 메모"));
}

TEST_F(CustomerMemo, APointerBeyondTheFileIsCorruptionAndIsNeverWrittenThrough) {
  t_.reset();
  // Record 1's memo field: block 0x00002710 = 10000.
  auto bytes = dbfBytes_;
  const size_t field = 290 + 66;
  bytes[field + 6] = 0x10;
  bytes[field + 7] = 0x27;
  dbftest::WriteBytes(path_, bytes);
  OpenOptions o;
  ASSERT_TRUE(Table::Open(path_, o, &t_).ok());
  ASSERT_TRUE(t_->GoTo(1).ok());
  std::string m;
  Status s = t_->Memo(note_, &m);
  EXPECT_EQ(s.code(), Status::Code::kCorruption) << s.ToString();
  EXPECT_NE(s.detail().find("CUST.SMT"), std::string::npos);

  ASSERT_TRUE(t_->Lock(1).ok());
  ASSERT_TRUE(t_->SetMemo(note_, "new").ok());
  s = t_->Commit();
  EXPECT_EQ(s.code(), Status::Code::kCorruption) << s.ToString();
  t_.reset();
  EXPECT_EQ(dbftest::ReadBytes(smt_), smtBytes_);
  EXPECT_EQ(dbftest::ReadBytes(path_), bytes);
}

TEST(MemoFile, FirstMemoOfAnEmptyMemoFile) {
  TempDir dir;
  const std::string path = dir.CopyTable("EMPTY");
  std::unique_ptr<Table> t;
  ASSERT_TRUE(Table::Open(path, OpenOptions{}, &t).ok());
  ASSERT_TRUE(t->AppendBlank().ok());
  const int note = t->FieldIndex("NOTE");
  EXPECT_EQ(t->Raw(note), std::string(10, ' '));
  ASSERT_TRUE(t->SetMemo(note, "abc").ok());
  ASSERT_TRUE(t->Unlock(1).ok());
  EXPECT_EQ(dbftest::Hex(t->Raw(note)), "01 00 03 00 00 00 08 00 00 00");
  auto smt = dbftest::ReadBytes(dir.File("EMPTY.SMT"));
  EXPECT_EQ(smt.size(), 515u);
  EXPECT_EQ(smt[0], 9);
  EXPECT_EQ(std::string(smt.begin() + 512, smt.end()), "abc");
}
