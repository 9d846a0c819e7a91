/*
 * Drives the import window with a real sheet from a temporary folder, and the small dialog that
 * chooses the import mode. The fixture replaces the file and mode dialogs with fixed answers, and
 * showing the window loads the sheet. The import then asks for the mode, empties the table first
 * if the mode is "init", and passes the data rows to a callback that records them. The table and
 * the record belong to the fixture, so windows opened in the same test share them.
 */
#include "library/sheet/windows/TFormExcel2DBF.h"

#include "library/sheet/SheetTable.h"
#include "library/sheet/XlsxWriter.h"
#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "library/sheet/windows/TFormExcel2Stat.h"
#include "library/ui/Message.h"
#include "support/SheetTestSupport.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>
#include "support/MakeActive.h"

namespace {

class FakeTable : public ImportTable {
 public:
  SheetOutcome emptyExclusive() override {
    // Counted before the result is decided, so a count of 0 proves the table was never even asked.
    ++emptied;
    return inUse ? SheetOutcome::Fail("in use") : SheetOutcome::Ok();
  }
  int emptied = 0;
  bool inUse = false;
};

// Filled by the row callback, which gets it back as the untyped importer pointer.
struct ImportRun {
  QStringList modes;
  QList<QStringList> rows;
};

class Excel2DBFTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sheet_ = dir_.filePath("in.xlsx");
    // Below the heading are three data rows, the middle one blank, so a full import counts 3 rows,
    // 1 blank and 2 written.
    ASSERT_TRUE(WriteXlsx(sheet_, {{"번호", "이름"}, {"1", "김철수"}, {"", ""}, {"3", "박민수"}}).ok);
  }

  // Shows the window (which loads the sheet at once) with a chosen mode.
  void showWith(TFormExcel2DBF& form, const QString& mode) {
    form.Title = "고객자료 불러오기";
    form.Importer = &run_;
    form.Table = &table_;
    form.OnRow = [](void* importer, const QString& m, const QStringList& cells, RowAnswer& a) {
      auto* run = static_cast<ImportRun*>(importer);
      run->modes.append(m);
      // Rows arrive padded with empty cells, so only the two real columns are kept for comparing.
      // The padding also makes cells[0] valid for the blank row.
      run->rows.append(cells.mid(0, 2));
      a.code = cells[0].isEmpty() ? "E" : "N";
    };
    form.chooseFile = [this] { return sheet_; };
    form.chooseMode = [mode] { return mode; };
    form.show();
    QTest::qWait(1);
    // Lets waiting events run, so that the sheet is loaded before the test goes on.
    QCoreApplication::processEvents();
  }

  QTemporaryDir dir_;
  QString sheet_;
  FakeTable table_;
  ImportRun run_;
};

}  // namespace

TEST_F(Excel2DBFTest, ImportsEveryDataRowAndReportsTheTotals) {
  TempProgramFolder program;
  MessageCapture capture;
  TFormExcel2DBF form;
  showWith(form, "skip");
  auto* import = form.findChild<QPushButton*>("ButtonImport");
  ASSERT_TRUE(import->isEnabled());
  QTest::keyClick(&form, Qt::Key_F12);
  EXPECT_EQ(run_.modes, QStringList({"skip", "skip", "skip"}));
  EXPECT_EQ(run_.rows, QList<QStringList>({{"1", "김철수"}, {"", ""}, {"3", "박민수"}}));
  ASSERT_EQ(capture.count(), 1);
  EXPECT_TRUE(capture.texts()[0].startsWith("전체 자료갯수 3중에 \r자료가 공백이라서 제외된 자료가 1개 이고"));
  EXPECT_TRUE(capture.texts()[0].endsWith("정상적으로 2개의 자료가 처리되었습니다."));
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(table_.emptied, 0);
}

TEST_F(Excel2DBFTest, NothingIsImportedWhenTheModeDialogIsClosed) {
  TempProgramFolder program;
  MessageCapture capture;
  TFormExcel2DBF form;
  // The mode dialog gives "stop" when it is closed without a choice. The import then ends without
  // passing a row or showing a message.
  showWith(form, "stop");
  form.importRows();
  EXPECT_TRUE(run_.rows.isEmpty());
  EXPECT_EQ(capture.count(), 0);
}

TEST_F(Excel2DBFTest, InitAnsweredNoLeavesTheTable) {
  TempProgramFolder program;
  MessageCapture capture;
  TFormExcel2DBF form;
  showWith(form, "init");
  // Answers the question whether all existing data should be deleted. After a no, neither the
  // table nor the rows may be touched.
  capture.answerNext(false);
  form.importRows();
  EXPECT_EQ(capture.texts(), QStringList({"기존 자료를 모두 삭제하고 초기화합니다.\r\r확실히 진행하겠습니까 ?"}));
  EXPECT_EQ(table_.emptied, 0);
  EXPECT_TRUE(run_.rows.isEmpty());
}

TEST_F(Excel2DBFTest, InitEmptiesFirstOrStopsWhenTheTableIsInUse) {
  TempProgramFolder program;
  {
    MessageCapture capture;
    TFormExcel2DBF form;
    table_.inUse = true;
    showWith(form, "init");
    capture.answerNext(true);
    form.importRows();
    // The question itself is message 0, so the outcome of emptying is message 1.
    EXPECT_TRUE(capture.texts().value(1).startsWith("데이타베이스를 다른곳에서 사용중이라 실패하였습니다."));
    EXPECT_TRUE(run_.rows.isEmpty());
  }
  MessageCapture capture;
  TFormExcel2DBF form;
  table_.inUse = false;
  showWith(form, "init");
  capture.answerNext(true);
  form.importRows();
  EXPECT_EQ(capture.texts().value(1), "관련 자료를 삭제하였습니다");
  EXPECT_EQ(run_.modes.value(0), "init");
  // The refused attempt above added nothing to the shared record, so exactly the three rows of
  // this run are in it.
  EXPECT_EQ(run_.rows.size(), 3);
}

TEST_F(Excel2DBFTest, AFileThatIsNoSheetIsRefusedAndTheGridKept) {
  TempProgramFolder program;
  MessageCapture capture;
  TFormExcel2DBF form;
  showWith(form, "skip");
  QFile text(dir_.filePath("memo.xls"));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a sheet");
  text.close();
  // The content decides and not the .xls ending. A failed load shows a message and returns false.
  EXPECT_FALSE(form.loadFile(text.fileName()));
  EXPECT_TRUE(capture.texts().value(0).contains("엑셀파일(xlsx, xls)이 아니어서"));
  form.importRows();
  EXPECT_EQ(run_.rows.size(), 3);  // the sheet loaded before is still there
}

TEST(TFormExcel2Stat, ChoiceFollowsTheRadioButtons) {
  TempProgramFolder program;
  TFormExcel2Stat stat;
  // "stop" holds until the dialog is confirmed, even though a radio button is already checked. F12
  // takes over the checked mode; Cancel leaves "stop", so nothing is imported by accident.
  EXPECT_EQ(stat.Choice, "stop");
  EXPECT_TRUE(stat.findChild<QRadioButton*>("RadioSkip")->isChecked());
  stat.findChild<QRadioButton*>("RadioOver")->setChecked(true);
  stat.show();
  ASSERT_TRUE(MakeActive(&stat));
  QTest::keyClick(&stat, Qt::Key_F12);
  EXPECT_EQ(stat.Choice, "over");

  TFormExcel2Stat cancelled;
  cancelled.show();
  cancelled.findChild<QPushButton*>("ButtonCancel")->click();
  EXPECT_EQ(cancelled.Choice, "stop");
}

TEST(TFormExcel2Stat, KeepsItsDesignedSizeWhereverItIsPlaced) {
  TempProgramFolder program;
  ASSERT_TRUE(QDir(program.path()).mkpath("LOG"));  // no size stored yet
  QSize designed;
  {
    TFormExcel2Stat stat;
    stat.show();
    designed = stat.size();
    EXPECT_EQ(stat.pos(), QPoint(200, 200));
    // The designed size must be smaller than the 1022 x 640 stored below, or the last comparison
    // could not show that the stored size is ignored.
    EXPECT_LT(designed.width(), 1022);
    EXPECT_LT(designed.height(), 640);
    stat.reject();
  }
  IniFile positions(xLocalSettingsFile("SLPOSITION.INI"));
  positions.writeInt("Excel2Stat", "HEIGHT", 640);
  positions.writeInt("Excel2Stat", "WIDTH", 1022);
  TFormExcel2Stat stat;
  stat.show();
  EXPECT_EQ(stat.size(), designed);
}

TEST_F(Excel2DBFTest, ANarrowerSheetThanTheImporterNeedsIsRefused) {
  TempProgramFolder program;
  MessageCapture capture;
  TFormExcel2DBF form;
  // The sheet has two columns, so it fails the check and no row reaches the importer, even with a
  // mode that would overwrite.
  form.MinimumColumns = 23;
  showWith(form, "over");
  form.importRows();
  EXPECT_TRUE(capture.texts().value(0).contains("23개의 열"));
  EXPECT_TRUE(run_.rows.isEmpty());
}
