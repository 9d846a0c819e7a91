/*
 * Drives the TxTable pick list through key presses and direct calls on the picker, against a small
 * table written into a temporary program folder. Execute does not return while the picker is open,
 * so a test with a window queues its answer first and then calls Execute, which comes back once
 * the answer has closed the picker. Other tests cover a missing table, the captions and columns of
 * codes, and a capture that answers in place of the window.
 */
#include "library/ui/TxTable.h"

#include <QApplication>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "library/ui/Message.h"
#include "library/ui/TFormSLTable.h"
#include "support/PickListTable.h"
#include "support/TempProgramFolder.h"

namespace {

// Runs `answer` on the picker once it is shown modally.
void WhenPickerShows(std::function<void(TFormSLTable*)> answer) {
  // The timer fires once an event loop runs, which is the picker's own inside Execute, so this has
  // to be called before Execute. The lambda holds a copy of the answer because this function has
  // returned by then.
  QTimer::singleShot(0, [answer] {
    auto* picker = qobject_cast<TFormSLTable*>(QApplication::activeModalWidget());
    ASSERT_TRUE(picker);
    answer(picker);
  });
}

}  // namespace

TEST(TxTable, ChoosingAnEntryReturnsItTrimmed) {
  TempProgramFolder folder;
  MakePickListTable(folder.path(), 4, {{"SLM04", {QStringLiteral("일반"), QStringLiteral(" VIP ")}}});
  int rows = 0;
  QString caption;
  WhenPickerShows([&](TFormSLTable* picker) {
    auto* grid = picker->findChild<QTableView*>("GridTable");
    rows = grid->model()->rowCount();
    caption = picker->windowTitle();
    picker->setCurrentRow(1);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
  });
  TxTable table;
  EXPECT_TRUE(table.Execute("SLM04"));
  EXPECT_EQ(table.Value, "VIP");
  // Only two of the four records hold an entry; the blank ones are listed too.
  EXPECT_EQ(rows, 4);
  EXPECT_EQ(caption, QStringLiteral(" 분류"));
}

TEST(TxTable, EscapeCancels) {
  TempProgramFolder folder;
  MakePickListTable(folder.path(), 2, {{"SLM26", {QStringLiteral("대표")}}});
  WhenPickerShows([](TFormSLTable* picker) { QTest::keyClick(picker, Qt::Key_Escape); });
  TxTable table;
  EXPECT_FALSE(table.Execute("SLM26"));
}

TEST(TxTable, CashBookSummariesReturnBothColumns) {
  TempProgramFolder folder;
  MakePickListTable(folder.path(), 3,
                    {{"SLB0211", {QStringLiteral("식대"), QStringLiteral("매출")}},
                     {"SLB0212", {QStringLiteral("지출"), QStringLiteral("수입")}}});
  WhenPickerShows([](TFormSLTable* picker) {
    picker->setCurrentRow(1);
    picker->choose();
  });
  TxTable table;
  // One code reads two columns here: row 1 gives SLB0211 in Value and SLB0212 in Value2.
  EXPECT_TRUE(table.Execute("SLB021"));
  EXPECT_EQ(table.Value, QStringLiteral("매출"));
  EXPECT_EQ(table.Value2, QStringLiteral("수입"));
}

TEST(TxTable, ABlankRowIsAnEmptyChoice) {
  TempProgramFolder folder;
  MakePickListTable(folder.path(), 3, {{"SLM04", {QStringLiteral("일반")}}});
  WhenPickerShows([](TFormSLTable* picker) {
    picker->setCurrentRow(2);
    picker->choose();
  });
  TxTable table;
  // Row 2 of the three is blank, yet the result is true; a caller tells this from a cancel by the
  // result, not by an empty Value.
  EXPECT_TRUE(table.Execute("SLM04"));
  EXPECT_EQ(table.Value, "");
}

TEST(TxTable, MissingTableIsReportedNotShown) {
  TempProgramFolder folder;
  MessageCapture messages;
  TxTable table;
  EXPECT_FALSE(table.Execute("SLM04"));
  ASSERT_EQ(messages.count(), 1);
  EXPECT_TRUE(messages.texts().first().contains("SLWITH.DBF"));
}

TEST(TxTable, CaptionsAndColumns) {
  EXPECT_EQ(TxTable::CaptionOf("SLFRONT09"), QStringLiteral(" 처 리 자"));
  EXPECT_EQ(TxTable::CaptionOf("SLFRONT16"), QStringLiteral(" 기타사항5"));
  EXPECT_EQ(TxTable::CaptionOf("SLMS04"), QStringLiteral(" 테이블"));
  EXPECT_EQ(TxTable::CaptionOf("ASM08"), QStringLiteral(" 테이블"));
  EXPECT_EQ(TxTable::ColumnsOf("SLB021"), QStringList({"SLB0211", "SLB0212"}));
  EXPECT_EQ(TxTable::ColumnsOf("ASM19"), QStringList({"ASM19"}));
}

TEST(TxTable, CaptureAnswersWithoutAWindow) {
  PickListCapture capture;
  capture.answerNext(true, QStringLiteral("우수"));
  TxTable first;
  EXPECT_TRUE(first.Execute("SLM04"));
  EXPECT_EQ(first.Value, QStringLiteral("우수"));
  TxTable second;
  EXPECT_FALSE(second.Execute("SLMS04"));  // nothing queued: cancelled
  // A cancelled request is recorded as well, in call order.
  EXPECT_EQ(capture.codes(), QStringList({"SLM04", "SLMS04"}));
}
