/*
 * Drives the list editor through its keys and buttons and compares the stored columns with the
 * result. The editor is either browsing, where the entry fields follow the grid and are read-only,
 * or editing, where the grid is disabled until the entry is saved or cancelled. Each test builds
 * its table first, then calls open(), which creates the editor and looks up its controls by object
 * name. Messages are captured, so questions are answered from a queue.
 */
#include "library/ui/TFormSLTableData.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include "library/ui/Message.h"
#include "library/ui/PickListTransfer.h"
#include "library/ui/TxEdit.h"
#include "support/PickListTable.h"
#include "support/TempProgramFolder.h"
#include "../support/MakeActive.h"

namespace {

class Editor : public ::testing::Test {
 protected:
  // The table must exist before this call, since the editor gets only the column name. A failed
  // ASSERT here leaves only this function, not the calling test, and the control pointers would
  // then still be null.
  void open(const QString& column) {
    editor = std::make_unique<TFormSLTableData>(column);
    editor->show();
    ASSERT_TRUE(MakeActive(editor.get()));
    group = editor->findChild<QGroupBox*>("GroupBoxData");
    entry1 = editor->findChild<TxEdit*>("xEditData1");
    entry2 = editor->findChild<TxEdit*>("xEditData2");
    grid = editor->findChild<QTableView*>("GridTable");
  }
  QPushButton* button(const char* name) { return editor->findChild<QPushButton*>(name); }
  QStringList column(const QString& name) { return ReadPickListColumn(folder.path(), name); }

  // Members are destroyed in reverse order: the editor goes first, while the message capture and
  // the folder with its table still exist.
  TempProgramFolder folder;
  MessageCapture messages;
  std::unique_ptr<TFormSLTableData> editor;
  // These four point to children of the editor, which owns them, so they are valid only as long as
  // it lives.
  QGroupBox* group = nullptr;
  TxEdit* entry1 = nullptr;
  TxEdit* entry2 = nullptr;
  QTableView* grid = nullptr;
};

const QStringList kFive = {"A", "B", "C", "D", "E"};

}  // namespace

TEST_F(Editor, BrowseStateFollowsTheGrid) {
  MakePickListTable(folder.path(), 5, {{"SLM26", kFive}});
  open("SLM26");
  EXPECT_EQ(group->title(), QStringLiteral("자료조회"));
  EXPECT_TRUE(grid->hasFocus());
  EXPECT_TRUE(entry1->isReadOnly());
  // SLM26 is a one-column list, so the second field is hidden.
  EXPECT_FALSE(entry2->isVisible());
  EXPECT_FALSE(button("ButtonSave")->isEnabled());
  EXPECT_TRUE(button("ButtonInsert")->isEnabled());
  editor->setCurrentRow(2);
  EXPECT_EQ(entry1->text(), "C");
}

TEST_F(Editor, InsertTypeAndSave) {
  MakePickListTable(folder.path(), 5, {{"SLM26", kFive}, {"SLM04", kFive}});
  open("SLM26");
  editor->setCurrentRow(1);
  // Inserts below the current row: from row 1 the new blank is row 2, and the editor moves onto
  // it.
  QTest::keyClick(editor.get(), Qt::Key_F2);
  EXPECT_EQ(group->title(), QStringLiteral("신규입력"));
  EXPECT_TRUE(editor->editing());
  EXPECT_EQ(editor->currentRow(), 2);
  EXPECT_FALSE(grid->isEnabled());
  EXPECT_TRUE(entry1->hasFocus());
  QTest::keyClicks(entry1, "BB");
  QTest::keyClick(entry1, Qt::Key_Return);  // Enter saves while saving is possible
  EXPECT_FALSE(editor->editing());
  EXPECT_EQ(editor->currentRow(), 3);  // on to the next row
  EXPECT_EQ(column("SLM26"), QStringList({"A", "B", "BB", "C", "D", "E"}));
  EXPECT_EQ(column("SLM04"), QStringList({"A", "B", "C", "D", "E", ""}));
}

TEST_F(Editor, ChangeAndUndo) {
  MakePickListTable(folder.path(), 3, {{"SLM26", {"A", "B", "C"}}});
  open("SLM26");
  editor->setCurrentRow(1);
  QTest::keyClick(editor.get(), Qt::Key_F3);
  EXPECT_EQ(group->title(), QStringLiteral("자료수정"));
  // Typed but never saved: after Escape the field shows the stored "B" again and the file is
  // unchanged.
  QTest::keyClicks(entry1, "XYZ");
  QTest::keyClick(entry1, Qt::Key_Escape);  // cancels the entry, not the window
  EXPECT_FALSE(editor->editing());
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(entry1->text(), "B");
  EXPECT_EQ(column("SLM26"), QStringList({"A", "B", "C"}));

  QTest::keyClick(editor.get(), Qt::Key_F3);
  // The text is put in directly because QTest::keyClicks takes ASCII only; insert() replaces the
  // selection.
  entry1->selectAll();
  entry1->insert(QStringLiteral("과장"));
  QTest::keyClick(editor.get(), Qt::Key_F12);
  EXPECT_EQ(column("SLM26"), QStringList({"A", QStringLiteral("과장"), "C"}));

  // The same key that cancelled the entry above closes the window here, because nothing is being
  // edited.
  QTest::keyClick(grid, Qt::Key_Escape);  // browse state: the window closes
  EXPECT_FALSE(editor->isVisible());
}

TEST_F(Editor, DeleteAsksFirst) {
  MakePickListTable(folder.path(), 5, {{"SLM26", kFive}});
  open("SLM26");
  editor->setCurrentRow(1);
  // Answers are queued before the key is pressed, because the question is asked and answered while
  // the key is handled.
  messages.answerNext(false);
  QTest::keyClick(editor.get(), Qt::Key_F4);
  EXPECT_EQ(column("SLM26"), kFive);
  messages.answerNext(true);
  QTest::keyClick(editor.get(), Qt::Key_F4);
  EXPECT_EQ(messages.texts().last(), QStringLiteral("확실히 삭제하겠습니까 ?"));
  EXPECT_EQ(column("SLM26"), QStringList({"A", "C", "D", "E", ""}));
  // The current row number stays, so it now stands on "C", which moved up into the deleted entry's
  // place.
  EXPECT_EQ(editor->currentRow(), 1);
}

TEST_F(Editor, DeletingFromAnEmptyTableSaysSo) {
  MakePickListTable(folder.path(), 0, {});
  open("SLM26");
  QTest::keyClick(editor.get(), Qt::Key_F4);
  ASSERT_EQ(messages.count(), 1);
  // The "//" stands for an empty line between the sentences, which the message holds as two
  // carriage returns.
  EXPECT_EQ(messages.texts().first(), QStringLiteral("삭제할 자료가 없습니다.//확인 후 다시 작업바랍니다.").replace("//", "\r\r"));
}

TEST_F(Editor, TwoColumnListEditsBoth) {
  MakePickListTable(folder.path(), 2, {{"SLB0211", {QStringLiteral("식대")}}, {"SLB0212", {QStringLiteral("지출")}}});
  // Only the first column is named; the editor adds SLB0212 by itself and shows the second field.
  open("SLB0211");
  EXPECT_TRUE(entry2->isVisible());
  EXPECT_EQ(entry2->text(), QStringLiteral("지출"));
  // Row 1 is a record that is still empty in both columns, so this fills an existing record and
  // adds none.
  editor->setCurrentRow(1);
  editor->change();
  entry1->setText(QStringLiteral("매출"));
  entry2->setText(QStringLiteral("수입"));
  editor->save();
  EXPECT_EQ(column("SLB0211"), QStringList({QStringLiteral("식대"), QStringLiteral("매출")}));
  EXPECT_EQ(column("SLB0212"), QStringList({QStringLiteral("지출"), QStringLiteral("수입")}));
}

TEST_F(Editor, SpreadsheetButtonsGoThroughTheTransfer) {
  MakePickListTable(folder.path(), 3, {{"SLB0211", {"a"}}, {"SLB0212", {"b"}}});
  QStringList calls;
  // A reference to the shared transfer object: the functions set below stay in use for every
  // editor until they are reset.
  PickListTransfer& transfer = xPickListTransfer();
  transfer.exportList = [&](QWidget*, dbf::Table* t, const QString& c, const QString& c2) {
    calls.append("export " + c + " " + c2 + (t ? "" : " no table"));
  };
  transfer.importList = [&](QWidget*, dbf::Table*, const QString& c, const QString& c2) {
    calls.append("import " + c + " " + c2);
    return true;
  };
  open("SLB0211");
  button("ButtonExport")->click();
  button("ButtonImport")->click();
  // The functions refer to the local calls list, so they must be taken out before this test ends.
  xResetPickListTransfer();
  // Both buttons pass the two columns of the list, and the export gets a table that is not null.
  EXPECT_EQ(calls, QStringList({"export SLB0211 SLB0212", "import SLB0211 SLB0212"}));
  EXPECT_FALSE(editor->editing());
}
