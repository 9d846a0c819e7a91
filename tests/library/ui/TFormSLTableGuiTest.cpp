/*
 * Drives the window in which the user picks an entry from a list. The fixture opens the list's
 * data, builds the picker on it and finds the search field and the grid. Enter in the search field
 * moves the grid to a match, or chooses the current row if the search is blank. The outcome is
 * read from result(), 1 for chosen and 2 for cancelled, and from helpText(), which holds the
 * chosen text.
 */
#include "library/ui/TFormSLTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include "library/settings/Folders.h"
#include "library/ui/PickListData.h"
#include "library/ui/TxEdit.h"
#include "support/PickListTable.h"
#include "support/TempProgramFolder.h"
#include "../support/MakeActive.h"

namespace {

class Picker : public ::testing::Test {
 protected:
  // Call it after the table is made. With multi set, the picker lets several entries be marked.
  void open(const QString& code, bool multi = false) {
    QString error;
    data = PickListData::Open(folder.path(), {code}, &error);
    ASSERT_TRUE(data) << error.toStdString();
    picker = std::make_unique<TFormSLTable>(data.get(), code, multi);
    picker->show();
    ASSERT_TRUE(MakeActive(picker.get()));
    seek = picker->findChild<TxEdit*>("xEditSeek");
    grid = picker->findChild<QTableView*>("GridTable");
    ASSERT_TRUE(seek && grid);
  }
  // Sets the focus first, since a finished search leaves it on the grid. The text replaces the
  // blank that the field opens with.
  void searchFor(const QString& text) {
    seek->setFocus();
    seek->setText(text);
    QTest::keyClick(seek, Qt::Key_Return);
  }

  TempProgramFolder folder;
  // Declared before the picker, which holds a plain pointer to it: members are destroyed in
  // reverse order, so the picker goes first.
  std::unique_ptr<PickListData> data;
  std::unique_ptr<TFormSLTable> picker;
  TxEdit* seek = nullptr;
  QTableView* grid = nullptr;
};

// Rows 1 and 3 begin with the same word, which gives the continued search a second hit; the second
// word of row 1 is at no entry's beginning.
const QStringList kSubjects = {QStringLiteral("렌즈 교환"), QStringLiteral("안경 수리"), QStringLiteral("보청기 점검"),
                               QStringLiteral("안경 맞춤"), QStringLiteral("기타")};

}  // namespace

TEST_F(Picker, OpensOnTheSearchFieldWithOneBlankSelected) {
  MakePickListTable(folder.path(), 5, {{"SLFRONT06", kSubjects}});
  open("SLFRONT06");
  EXPECT_EQ(picker->windowTitle(), QStringLiteral(" 상담제목"));
  EXPECT_TRUE(seek->hasFocus());
  EXPECT_EQ(seek->text(), " ");
  EXPECT_EQ(seek->selectedText(), " ");
  // The first column is the record number, right-aligned to four places: row 2 is record 3.
  EXPECT_EQ(grid->model()->data(grid->model()->index(2, 0)).toString(), "   3");
  EXPECT_EQ(picker->findChild<QLabel*>("LabelHelp")->text(),
            QStringLiteral("[자료관리]를 사용하여 테이블의 내용을 변경할 수 있습니다"));
}

TEST_F(Picker, SearchByWordNumberAndContinuation) {
  MakePickListTable(folder.path(), 5, {{"SLFRONT06", kSubjects}});
  open("SLFRONT06");
  searchFor("/3");
  EXPECT_EQ(picker->currentRow(), 2);
  EXPECT_TRUE(grid->hasFocus());

  searchFor(QStringLiteral("안경"));
  // The current row was 2, yet the hit is row 1: Enter searches from the top, and only the button
  // goes on from the current row.
  EXPECT_EQ(picker->currentRow(), 1);
  picker->findChild<QPushButton*>("ButtonSeekNext")->click();  // "▷": after the current row
  EXPECT_EQ(picker->currentRow(), 3);

  picker->findChild<QCheckBox*>("CheckBoxNoSeek")->setChecked(true);
  searchFor(QStringLiteral("수리"));  // only at the beginning now: no hit, last row
  EXPECT_EQ(picker->currentRow(), 4);
}

TEST_F(Picker, EnterWithABlankSearchChoosesTheCurrentRow) {
  MakePickListTable(folder.path(), 5, {{"SLFRONT06", kSubjects}});
  open("SLFRONT06");
  picker->setCurrentRow(3);
  seek->setFocus();
  // The field still holds the single blank it opened with, and that counts as no search, so row 3
  // is chosen.
  QTest::keyClick(seek, Qt::Key_Return);
  EXPECT_EQ(picker->result(), 1);
  EXPECT_EQ(picker->helpText(), QStringLiteral("안경 맞춤"));
}

TEST_F(Picker, ArrowsOutsideTheGridMoveIt) {
  MakePickListTable(folder.path(), 5, {{"SLFRONT06", kSubjects}});
  open("SLFRONT06");
  QTest::keyClick(seek, Qt::Key_Down);
  EXPECT_EQ(picker->currentRow(), 1);
  EXPECT_TRUE(grid->hasFocus());
  // F8 brings the focus back to the search field, so that Up is again pressed outside the grid.
  QTest::keyClick(picker.get(), Qt::Key_F8);
  EXPECT_TRUE(seek->hasFocus());
  QTest::keyClick(seek, Qt::Key_Up);
  EXPECT_EQ(picker->currentRow(), 0);
}

TEST_F(Picker, CancelAndTheSavedSearchSwitch) {
  MakePickListTable(folder.path(), 2, {{"SLM04", {QStringLiteral("일반")}}});
  open("SLM04");
  EXPECT_FALSE(picker->findChild<QCheckBox*>("CheckBoxNoSeek")->isChecked());
  picker->findChild<QCheckBox*>("CheckBoxNoSeek")->setChecked(true);
  picker->findChild<QPushButton*>("ButtonCancel")->click();
  EXPECT_EQ(picker->result(), 2);
  // The switch is stored although the window was cancelled; the "N" passed here is only the
  // fallback for a missing entry.
  EXPECT_EQ(xReadString("SLTable", "NOSEEK", "N"), "Y");
}

TEST_F(Picker, SpaceMarksSeveralEntries) {
  MakePickListTable(folder.path(), 5, {{"SLFRONT06", kSubjects}});
  open("SLFRONT06", true);
  grid->setFocus();
  picker->setCurrentRow(3);
  QTest::keyClick(grid, Qt::Key_Space);
  picker->setCurrentRow(0);
  QTest::keyClick(grid, Qt::Key_Space);
  // The texts are joined in the order of marking, row 3 before row 0, not in list order.
  EXPECT_EQ(picker->helpText(), QStringLiteral("안경 맞춤,렌즈 교환"));
  picker->setCurrentRow(3);
  QTest::keyClick(grid, Qt::Key_Space);  // again: unmarked
  EXPECT_EQ(picker->helpText(), QStringLiteral("렌즈 교환"));
  // The current row is 3, which is no longer marked. Enter returns the marked entry, not the one
  // under the cursor.
  QTest::keyClick(grid, Qt::Key_Return);
  EXPECT_EQ(picker->helpText(), QStringLiteral("렌즈 교환"));
  EXPECT_EQ(picker->result(), 1);
}

TEST_F(Picker, TheHeadingsAreWordsNotFieldCodes) {
  MakePickListTable(folder.path(), 2, {{"SLM04", {QStringLiteral("일반")}}});
  open("SLM04");
  // The headings come from the model, and the list's column must show a word rather than its code,
  // SLM04.
  const QAbstractItemModel* m = grid->model();
  EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "순번");
  EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "분류");
}
