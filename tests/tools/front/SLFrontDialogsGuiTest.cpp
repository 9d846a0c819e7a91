// The consultation log's dialogs over a fresh data folder.
#include "tools/front/SLFrontDialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "../../library/support/TempDataFolder.h"
#include "library/data/Openers.h"
#include "library/settings/IniFile.h"
#include "library/ui/DatasetGridModel.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"

namespace {

// Exercises the consultation log's search, sort, selection, bulk delete and report settings
// dialogs over one table in a temporary data folder. Rows are written and committed through the
// fixture first; sort and bulk delete are then handed that table, while the search dialog is given
// none. Where a choice has to be remembered, a second dialog object is built, so the value can
// only come from storage. Korean literals pass through a UTF-8 conversion before they are stored
// or compared.
QString U(const char* text) { return QString::fromUtf8(text); }

class FrontDialogs : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(OpenSLFRONTTable(folder.data(), table, true, false)); }
  // The folder is fresh, so rows get record numbers 1, 2, 3 in the order of the calls; the
  // ChosenRecNo checks count on that.
  void Add(const char* date, const char* consultant, const char* search, const char* state = "") {
    ASSERT_TRUE(table.appendBlank());
    table.setText("SLFRONT01", QLatin1String(date));
    table.setText("SLFRONT03", U(consultant));
    table.setText("SLFRONT65", U(search));
    table.setText("SLFRONT77", U(state));
    table.unlockRecord();
    ASSERT_TRUE(table.commit());
  }
  TempDataFolder folder;
  MessageCapture messages;
  Dataset table;
};

TEST_F(FrontDialogs, QuickSearchFindsOneAtOnceAndCountsMany) {
  Add("2026.03.01", "김상담", "홍길동보청기025551234,01012345678");
  Add("2026.03.02", "김상담", "이몽룡안경0311112222,01099998888");
  Add("2026.03.03", "박상담", "홍길동수리025551234,01");
  TFormSLFrontSeek seek;
  seek.show();
  seek.SetScope(SLFrontSeekScope::Info);
  // A text of blanks counts as empty and is answered with a message, not with a search.
  seek.SearchEdit()->setText("  ");
  seek.Search();
  EXPECT_EQ(seek.ResultLabel()->text(), U("찾을 자료가 공백입니다. 다시 입력하세요"));
  // Blanks and hyphens are dropped before matching, so this finds 01099998888 in row 2. A single
  // hit closes the dialog with Ok.
  seek.SearchEdit()->setText("010- 9999 -8888");
  QTest::keyClick(seek.SearchEdit(), Qt::Key_Return);  // Enter searches
  EXPECT_EQ(seek.result(), ModalResult::Ok);
  EXPECT_EQ(seek.ChosenRecNo, 2u);

  TFormSLFrontSeek again;
  again.show();
  EXPECT_EQ(again.Scope(), SLFrontSeekScope::Info);  // remembered
  again.SearchEdit()->setText(U("홍길동"));
  // Two rows hold the name, so the dialog reports the count and chooses none.
  again.Search();
  EXPECT_EQ(again.ResultLabel()->text(), U("해당자료가 2개 존재합니다."));
  again.SetScope(SLFrontSeekScope::Consultant);
  again.SearchEdit()->setText(U("최"));
  again.Search();
  EXPECT_EQ(again.ResultLabel()->text(), U("해당자료가 없습니다. 찾을 자료를 다시 입력하세요."));
}

TEST_F(FrontDialogs, QuickSearchStaysInsideTheCallersSelection) {
  Add("2026.03.01", "김상담", "홍길동", "완료");
  Add("2026.03.02", "김상담", "홍길동");
  TFormSLFrontSeek seek;
  // Both rows match the name, but only row 1 passes the outer filter. That leaves one hit, which
  // is chosen at once.
  seek.OuterCount = 1;
  seek.OuterFilter = U("SLFRONT77 = \"완료\"");
  seek.show();
  seek.SetScope(SLFrontSeekScope::Info);
  seek.SearchEdit()->setText(U("홍길동"));
  seek.Search();
  EXPECT_EQ(seek.ChosenRecNo, 1u);
}

TEST_F(FrontDialogs, QuickSearchAndCriteriaFindWordsInTheConsultationText) {
  Add("2026.03.01", "김상담", "갑");
  // Add has already released the row, so it is locked again for the memo.
  table.lockRecord();
  table.setMemo("SLFRONT88", U("보청기 건전지를 교체함\r\n다음 주 재방문"));
  table.unlockRecord();
  table.commit();
  Add("2026.03.02", "김상담", "을");
  TFormSLFrontSeek seek;
  seek.show();
  seek.SetScope(SLFrontSeekScope::Memo);
  // The memo holds the word without a blank; the blank typed here must not prevent the hit.
  seek.SearchEdit()->setText(U("재 방문"));
  seek.Search();
  EXPECT_EQ(seek.ChosenRecNo, 1u) << messages.texts().join("|").toStdString();
  SLFrontCriteria c;
  c.memo = true, c.memoText = U("건전지");
  ASSERT_TRUE(table.setQuery(xSLFrontScopeExpression(c)));
  EXPECT_EQ(table.queryCount(), 1);
}

TEST_F(FrontDialogs, SortKeysSelectAndClose) {
  const struct {
    int key;
    int order;
  } cases[] = {{Qt::Key_1, 1}, {Qt::Key_3, 3}, {Qt::Key_7, 5}, {Qt::Key_B, 5}};
  // Each key closes its dialog, so every case needs a new one. Keys 7 and B both lead to order 5.
  for (const auto& c : cases) {
    TFormSLFrontSort sort;
    sort.Table = &table;
    sort.show();
    QTest::keyClick(&sort, Qt::Key(c.key));
    EXPECT_EQ(table.order(), c.order) << c.key;
    EXPECT_EQ(sort.result(), ModalResult::Ok);
  }
}

TEST_F(FrontDialogs, ScopeStoresItsCriteriaAndBuildsTheExpressionOnEveryClose) {
  {
    TFormSLFrontScope scope;
    EXPECT_EQ(scope.Criteria().consultantText, QString());  // the stored "_" shows blank
    SLFrontCriteria c;
    c.consultant = true;
    c.consultantText = U("김상담");
    scope.SetCriteria(c);
    // Even a rejected dialog stores its criteria and builds the expression.
    scope.reject();
    EXPECT_EQ(scope.Expression, U(" ( SLFRONT03 = \"김상담\" )"));
  }
  const SLFrontCriteria stored = xReadSLFrontCriteria();
  EXPECT_TRUE(stored.consultant);
  EXPECT_EQ(stored.consultantText, U("김상담"));
  TFormSLFrontScope again;
  EXPECT_TRUE(again.Criteria().consultant);
}

TEST_F(FrontDialogs, BulkDeleteCopiesTheStartAndDeletesThatDay) {
  Add("2026.03.01", "김", "");
  Add("2026.03.02", "김", "");
  Add("2026.03.02", "박", "");
  Add("2026.03.03", "김", "");
  TFormSLFrontComp comp;
  comp.Table = &table;
  comp.show();
  comp.StartEdit()->setText("2026.03.02");
  // setText does not emit editingFinished, so it is emitted by hand; that signal copies the start
  // date to the end.
  emit comp.StartEdit()->editingFinished();
  EXPECT_EQ(comp.EndEdit()->text(), QStringLiteral("2026.03.02"));
  comp.Confirm();
  EXPECT_EQ(comp.Deleted, 2);
  table.setOrder(0);
  // Four rows less the two of 2026.03.02 leave two.
  EXPECT_EQ(table.countVisible(), 2);
}

TEST_F(FrontDialogs, ReportSettingsWriteTheForm) {
  {
    TFormSLFrontSet set;
    // Form 1 is the choice while nothing has been stored.
    EXPECT_TRUE(set.FormButton(1)->isChecked());
    set.FormButton(2)->setChecked(true);
    set.Save();
  }
  // Reads the settings file directly: the number of the checked button is what gets written.
  EXPECT_EQ(IniFile(xSLFrontIniFile()).readString("SLFRONT", "RFORM"), QStringLiteral("2"));
  TFormSLFrontSet again;
  EXPECT_TRUE(again.FormButton(2)->isChecked());
}

}  // namespace
