// Saving a record read earlier over what another user saved meanwhile:
// fields this user did not touch keep the other's values; fields both
// changed are conflicts until decided.
#include <gtest/gtest.h>

#include "../support/TempDataFolder.h"
#include "library/data/Openers.h"
#include "library/data/RecordMerge.h"

namespace {

// The three versions of a single field and what must come of them. base is the value as first
// read, mine this user's, theirs the one stored meanwhile.
struct MergeCase {
  const char* what;
  const char* base;
  const char* mine;
  const char* theirs;
  // Filled in for conflicts too, where it holds this user's value until a decision is made.
  const char* merged;
  bool conflict;
};

// Each side is compared with base. If only one side differs, that side wins, and an emptied value
// counts as a change like any other. A conflict needs both sides changed to different values: base
// "a", mine "m", theirs "t" gives "m" and names the field.
TEST(RecordMergeTest, EachFieldTakesTheSideThatChangedIt) {
  const MergeCase cases[] = {
      {"nobody changed it", "a", "a", "a", "a", false},
      {"only the other user", "a", "a", "b", "b", false},
      {"only this user", "a", "m", "a", "m", false},
      {"both alike", "a", "m", "m", "m", false},
      {"both differently", "a", "m", "t", "m", true},
      {"this user cleared it", "a", "", "a", "", false},
      {"the other cleared it", "a", "a", "", "", false},
      {"both from empty", "", "m", "t", "m", true},
  };
  for (const MergeCase& c : cases) {
    const RecordMerge::Result r = RecordMerge::Merge({{"F", c.base}}, {{"F", c.mine}}, {{"F", c.theirs}});
    EXPECT_EQ(r.merged.value("F"), QString::fromUtf8(c.merged)) << c.what;
    EXPECT_EQ(r.conflicts, c.conflict ? QStringList{"F"} : QStringList{}) << c.what;
  }
}

TEST(RecordMergeTest, DerivedFieldsAreNeverConflictsAndDecisionsSettleTheOthers) {
  // SEARCH differs from base on both sides ("이,a" and "김,t"), so it would be a conflict if it were
  // not passed as derived. MAIL is changed on both sides too, NAME only by this user.
  const RecordMerge::Values base{{"NAME", "김"}, {"MAIL", "a@x"}, {"SEARCH", "김,a"}};
  const RecordMerge::Values mine{{"NAME", "이"}, {"MAIL", "m@x"}, {"SEARCH", "이,a"}};
  const RecordMerge::Values theirs{{"NAME", "김"}, {"MAIL", "t@x"}, {"SEARCH", "김,t"}};
  RecordMerge::Result r = RecordMerge::Merge(base, mine, theirs, {"SEARCH"});
  EXPECT_EQ(r.conflicts, QStringList{"MAIL"});
  EXPECT_EQ(r.merged.value("NAME"), "이");
  // A decision settles only the field it names. MAIL takes the other user's value, while NAME
  // keeps this user's change.
  r = RecordMerge::Merge(base, mine, theirs, {"SEARCH"}, {{"MAIL", MergeSide::Theirs}});
  EXPECT_TRUE(r.conflicts.isEmpty());
  EXPECT_EQ(r.merged.value("MAIL"), "t@x");
  EXPECT_EQ(r.merged.value("NAME"), "이");
  r = RecordMerge::Merge(base, mine, theirs, {"SEARCH"}, {{"MAIL", MergeSide::Mine}});
  EXPECT_EQ(r.merged.value("MAIL"), "m@x");
}

// On a table: the pending assignments become the merge (memo included),
// and the derived fields are worked out again from the merged record.
TEST(RecordMergeTest, ApplyLeavesOnlyTheChangedFieldsPendingAndReworksDerivedOnes) {
  TempDataFolder folder;
  Dataset mine, other;
  ASSERT_TRUE(OpenCustomerTable(xDataPath(), mine, true, false).ok);
  ASSERT_TRUE(mine.appendBlank().ok);
  ASSERT_TRUE(mine.setText("SLM05", "         1").ok);
  ASSERT_TRUE(mine.setText("SLM01", "홍길동").ok);
  ASSERT_TRUE(mine.setText("SLM18", "old@x").ok);
  ASSERT_TRUE(mine.setMemo("SLM88", "처음 메모").ok);
  ASSERT_TRUE(mine.unlockRecord().ok && mine.commit().ok);

  // The merge has to read the record before the other user saves, because this reading is the base
  // that both sides are compared with.
  RecordMerge merge;
  merge.read(mine);  // F3
  // Runs after the fields are merged, so it sees this user's new name and the other user's mobile
  // number. It holds `mine` by reference, so the dataset must live as long as the merge uses it.
  merge.setDerived({"SLM65"}, [&mine] { return mine.setText("SLM65", mine.text("SLM01") + "," + mine.text("SLM12")); });

  // Another user saves the mobile and the memo meanwhile.
  ASSERT_TRUE(OpenCustomerTable(xDataPath(), other, true, false).ok);
  ASSERT_TRUE(other.first().ok && other.lockRecord().ok);
  ASSERT_TRUE(other.setText("SLM12", "010-9999-0000").ok);
  ASSERT_TRUE(other.setMemo("SLM88", "다른 PC의 메모").ok);
  ASSERT_TRUE(other.unlockRecord().ok && other.commit().ok);

  // This user saves the whole card as the window holds it, name changed.
  ASSERT_TRUE(mine.lockRecord().ok);
  // Read under the lock and before any assignment, so it holds exactly what the other user stored,
  // and nobody can change that until the lock is let go.
  const RecordMerge::Values theirs = RecordMerge::Read(mine);
  ASSERT_TRUE(mine.setText("SLM01", "홍길순").ok);
  // The window still shows the empty mobile number it read at first. That equals the base, so it
  // is no change by this user and must not wipe out the number stored meanwhile. The same goes for
  // the memo below.
  ASSERT_TRUE(mine.setText("SLM12", "").ok);
  ASSERT_TRUE(mine.setText("SLM18", "old@x").ok);
  ASSERT_TRUE(mine.setMemo("SLM88", "처음 메모").ok);
  QStringList conflicts;
  ASSERT_TRUE(merge.apply(mine, theirs, &conflicts).ok);
  EXPECT_TRUE(conflicts.isEmpty());
  ASSERT_TRUE(mine.unlockRecord().ok && mine.commit().ok);

  // The other dataset has to read the record again to see what was saved.
  ASSERT_TRUE(other.refresh().ok);
  EXPECT_EQ(other.text("SLM01"), "홍길순");
  EXPECT_EQ(other.text("SLM12"), "010-9999-0000");
  EXPECT_EQ(other.text("SLM18"), "old@x");
  EXPECT_EQ(other.memo("SLM88"), "다른 PC의 메모");
  EXPECT_EQ(other.text("SLM65"), "홍길순,010-9999-0000");

  // Both change the e-mail: nothing pending, the field named.
  ASSERT_TRUE(other.lockRecord().ok && other.setText("SLM18", "t@x").ok);
  ASSERT_TRUE(other.unlockRecord().ok && other.commit().ok);
  ASSERT_TRUE(mine.lockRecord().ok);
  // The record is read again because the other user has saved since. The e-mail was "old@x" for
  // both, and now one side has "t@x" and the other "m@x".
  const RecordMerge::Values now = RecordMerge::Read(mine);
  ASSERT_TRUE(mine.setText("SLM18", "m@x").ok);
  // A conflict is not an error: apply() succeeds and reports the field through the list, so
  // callers have to look at both.
  ASSERT_TRUE(merge.apply(mine, now, &conflicts).ok);
  EXPECT_EQ(conflicts, QStringList{"SLM18"});
  // The assignment of "m@x" is gone, and the field shows the stored value again.
  EXPECT_EQ(mine.text("SLM18"), "t@x");
  ASSERT_TRUE(mine.unlockRecord().ok);
}

TEST(RecordMergeTest, TheWholeSaveAsksWithTheLockLetGoAndRefusesARecordDeletedMeanwhile) {
  TempDataFolder folder;
  Dataset mine, other;
  ASSERT_TRUE(OpenCustomerTable(xDataPath(), mine, true, false).ok);
  ASSERT_TRUE(mine.appendBlank().ok && mine.setText("SLM01", "홍길동").ok && mine.setText("SLM18", "old@x").ok);
  ASSERT_TRUE(mine.unlockRecord().ok && mine.commit().ok);
  RecordMerge merge;
  merge.read(mine);
  ASSERT_TRUE(OpenCustomerTable(xDataPath(), other, true, false).ok);
  ASSERT_TRUE(other.first().ok && other.lockRecord().ok);
  ASSERT_TRUE(other.setText("SLM18", "t@x").ok && other.setText("SLM12", "010-1111-2222").ok);
  ASSERT_TRUE(other.unlockRecord().ok && other.commit().ok);

  // Stands in for a window's save, which assigns every field it shows and stops at the first
  // failure. SLM12 is still empty as first read, so the merge must keep the other user's number.
  const auto write = [](Dataset& ds) {
    DbResult r = ds.setText("SLM01", "홍길순");
    if (r) r = ds.setText("SLM18", "m@x");
    if (r) r = ds.setText("SLM12", "");
    return r;
  };
  QStringList asked;
  bool lockedWhileAsked = true;
  // The callbacks are, in order, the window's assignments, the question about conflicts and the
  // caption for a field name. The last text is the message for a deleted record.
  const DbResult r = xWriteMerged(
      mine, merge, write,
      [&](const QStringList& captions) {
        asked << captions;
        // Another user can take the record while the question is open.
        lockedWhileAsked = !other.lockRecord().ok;
        // Lets the record go again, because the save has to lock it once more after the answer.
        other.unlockRecord();
        return MergeSide::Theirs;
      },
      [](const QString& f) { return f == "SLM18" ? QStringLiteral("E-Mail") : f; }, "삭제되었습니다");
  ASSERT_TRUE(r.ok) << r.message.toStdString();
  // Asked once, with the caption the user knows and not the field name SLM18.
  EXPECT_EQ(asked, QStringList{"E-Mail"});
  EXPECT_FALSE(lockedWhileAsked);
  EXPECT_FALSE(mine.isLocked());
  ASSERT_TRUE(other.refresh().ok);
  EXPECT_EQ(other.text("SLM01"), "홍길순");
  EXPECT_EQ(other.text("SLM18"), "t@x");
  EXPECT_EQ(other.text("SLM12"), "010-1111-2222");

  // Deleted by the other user: refused, nothing written, the lock let go.
  merge.read(mine);
  // The deletion comes after the merge has read the record, so only the check made while saving
  // can notice it.
  ASSERT_TRUE(other.lockRecord().ok && other.deleteRecord().ok);
  other.unlockRecord();
  ASSERT_TRUE(other.commit().ok);
  // No question or caption callback is given: a deleted record must be refused before anything is
  // asked.
  const DbResult gone = xWriteMerged(mine, merge, write, {}, {}, "삭제되었습니다");
  EXPECT_FALSE(gone.ok);
  EXPECT_EQ(gone.message, "삭제되었습니다");
  EXPECT_FALSE(mine.isLocked());
}

TEST(RecordMergeTest, TheQuestionNamesTheFields) {
  const QString q = xMergeConflictQuestion({"이메일", "휴대폰1"});
  EXPECT_TRUE(q.contains("이메일, 휴대폰1")) << q.toStdString();
  EXPECT_TRUE(q.contains("다른 PC")) << q.toStdString();
}

// A text outside the tables (a memo pad) is merged as one field; a text
// that changes again while the user is asked is asked about again.
TEST(RecordMergeTest, ATextIsMergedAsOneFieldAndAskedAboutWhatIsStoredWhenAnswered) {
  const struct {
    const char* what;
    const char* base;
    const char* mine;
    const char* stored;
    TextMerge step;
  } cases[] = {
      {"left alone here", "a", "a", "a\nb", TextMerge::KeepStored},
      {"changed only here", "a", "a\nm", "a", TextMerge::WriteMine},
      {"changed alike", "a", "a\nm", "a\nm", TextMerge::KeepStored},
      {"changed on both", "a", "a\nm", "a\nt", TextMerge::Ask},
      {"emptied here", "a", "", "a", TextMerge::WriteMine},
  };
  // The stored text is kept when mine equals the base or the stored text. Mine is written when
  // only the stored text equals the base, and otherwise the user is asked.
  for (const auto& c : cases) EXPECT_EQ(xMergeText(c.base, c.mine, c.stored), c.step) << c.what;

  // The first question is about "t1". The next read finds "t2", so the answer no longer fits and
  // the user is asked again. The third read finds "t2" once more, and that answer stands. A fourth
  // read would find the list empty.
  QStringList stored{"t1", "t2", "t2"};  // what each read of the file finds
  QStringList asked;
  const bool writes = xTextMergeWrites(
      "a", "m", [&] { return stored.takeFirst(); },
      [&](const QString& caption, const QString& mine, const QString& theirs) {
        asked << caption + ":" + mine + "/" + theirs;
        return MergeSide::Theirs;
      },
      "메모");
  // The user chose the other side, so the stored text stays and nothing is to be written.
  EXPECT_FALSE(writes);
  EXPECT_EQ(asked, (QStringList{"메모:m/t1", "메모:m/t2"}));

  // One very long line and twenty short ones, to test that the question is shortened in length as
  // well as in lines.
  const QString q = xTextConflictQuestion("메모", "이 PC 줄", QString("긴 줄 ").repeated(30) + "\n" + QString("x\n").repeated(20));
  EXPECT_TRUE(q.contains("이 PC 줄")) << q.toStdString();
  EXPECT_TRUE(q.contains("줄 더")) << "a long memo is cut";
  EXPECT_LT(q.count('\r'), 40) << "the question fits a screen";
}

}  // namespace
