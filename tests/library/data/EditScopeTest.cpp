// Multi-table edits: kept on commit, undone when the scope ends without it.
#include <gtest/gtest.h>

#include "../support/TempDataFolder.h"
#include "library/data/EditScope.h"
#include "library/data/Openers.h"

namespace {

class EditScopeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenCustomerTable(xDataPath(), anm_, true, false).ok);
    ASSERT_TRUE(OpenSLMSTable(xDataPath(), slms_, true, false).ok);
    ASSERT_TRUE(anm_.appendBlank().ok);
    ASSERT_TRUE(anm_.setText(QStringLiteral("SLM05"), QStringLiteral("         1")).ok);
    ASSERT_TRUE(anm_.setText(QStringLiteral("SLM01"), QStringLiteral("원래 이름")).ok);
    ASSERT_TRUE(anm_.setInteger(QStringLiteral("ANM07"), 5000).ok);
    ASSERT_TRUE(anm_.setMemo(QStringLiteral("SLM88"), QStringLiteral("원래 메모")).ok);
    ASSERT_TRUE(anm_.unlockRecord().ok);
    ASSERT_TRUE(anm_.commit().ok);
  }

  // The customer save: change the customer, append the own birthday.
  void save(EditScope& scope) {
    ASSERT_TRUE(anm_.first().ok);
    ASSERT_TRUE(anm_.lockRecord().ok);
    ASSERT_TRUE(scope.keep(anm_).ok);
    ASSERT_TRUE(anm_.setText(QStringLiteral("SLM01"), QStringLiteral("바뀐 이름")).ok);
    ASSERT_TRUE(anm_.setInteger(QStringLiteral("ANM07"), 0).ok);
    ASSERT_TRUE(anm_.setMemo(QStringLiteral("SLM88"), QStringLiteral("바뀐 메모가 훨씬 길어졌습니다")).ok);
    ASSERT_TRUE(anm_.unlockRecord().ok);
    ASSERT_TRUE(anm_.commit().ok);
    ASSERT_TRUE(slms_.appendBlank().ok);
    scope.keepAppended(slms_);
    ASSERT_TRUE(slms_.setText(QStringLiteral("SLMS01"), QStringLiteral("M         1")).ok);
    ASSERT_TRUE(slms_.unlockRecord().ok);
    ASSERT_TRUE(slms_.commit().ok);
  }

  TempDataFolder folder_;
  Dataset anm_, slms_;
};

TEST_F(EditScopeTest, ScopeEndingWithoutCommitUndoesEveryTable) {
  {
    EditScope scope;
    save(scope);
  }
  Dataset check;
  ASSERT_TRUE(OpenCustomerTable(xDataPath(), check, false, false).ok);
  ASSERT_TRUE(check.first().ok);
  EXPECT_EQ(check.text(QStringLiteral("SLM01")), QStringLiteral("원래 이름"));
  EXPECT_EQ(check.integer(QStringLiteral("ANM07")), 5000);
  EXPECT_EQ(check.memo(QStringLiteral("SLM88")), QStringLiteral("원래 메모"));
  Dataset days;
  ASSERT_TRUE(OpenSLMSTable(xDataPath(), days, false, false).ok);
  EXPECT_TRUE(days.isEmpty());
  bool found = true;
  ASSERT_TRUE(check.setOrder(QStringLiteral("SLM01")).ok);
  ASSERT_TRUE(check.seek(QStringLiteral("바뀐"), &found).ok);
  EXPECT_FALSE(found);  // the index followed the undo
}

TEST_F(EditScopeTest, CommitKeepsTheWrites) {
  {
    EditScope scope;
    save(scope);
    scope.commit();
  }
  ASSERT_TRUE(anm_.refresh().ok);
  EXPECT_EQ(anm_.text(QStringLiteral("SLM01")), QStringLiteral("바뀐 이름"));
  EXPECT_FALSE(slms_.isEmpty());
}

TEST_F(EditScopeTest, RecordLockedElsewhereIsReportedNotOverwritten) {
  EditScope scope;
  save(scope);
  Dataset other;
  ASSERT_TRUE(OpenCustomerTable(xDataPath(), other, true, false).ok);
  ASSERT_TRUE(other.first().ok);
  ASSERT_TRUE(other.lockRecord().ok);
  DbResult r = scope.rollback();
  EXPECT_FALSE(r.ok);
  ASSERT_EQ(scope.undoFailures().size(), 1);
  EXPECT_TRUE(scope.undoFailures().front().contains(QStringLiteral("ANM.DBF")));
  EXPECT_TRUE(slms_.isEmpty());  // the other table was still undone
  EXPECT_EQ(other.text(QStringLiteral("SLM01")), QStringLiteral("바뀐 이름"));
}

// A record the action deleted comes back with the undo.
TEST_F(EditScopeTest, UndoBringsBackARecordTheActionDeleted) {
  {
    EditScope scope;
    ASSERT_TRUE(anm_.first().ok);
    ASSERT_TRUE(anm_.lockRecord().ok);
    ASSERT_TRUE(scope.keep(anm_).ok);
    ASSERT_TRUE(anm_.deleteRecord().ok);
    ASSERT_TRUE(anm_.unlockRecord().ok);
    ASSERT_TRUE(anm_.commit().ok);
    ASSERT_TRUE(anm_.isEmpty());
  }
  Dataset check;
  ASSERT_TRUE(OpenCustomerTable(xDataPath(), check, false, false).ok);
  ASSERT_TRUE(check.first().ok);
  ASSERT_FALSE(check.eof());
  EXPECT_FALSE(check.deleted());
  EXPECT_EQ(check.text(QStringLiteral("SLM01")), QStringLiteral("원래 이름"));
}

}  // namespace
