/*
 * Drives the export window over a small table in memory and checks the saved sheet, the messages
 * and the request to open the file. The window's fields are filled before show(), because the row
 * count and the column boxes are ready right after it. Answers to questions are queued before the
 * action that asks them. Each test has its own program folder, where the remembered column choice
 * is kept from one window to the next.
 */
#include "library/sheet/windows/TFormDBF2Excel.h"

#include "library/files/OutsidePrograms.h"
#include "library/sheet/SheetReader.h"
#include "library/ui/Message.h"
#include "library/ui/ScreenFit.h"
#include "support/SheetTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>
#include "support/MakeActive.h"

namespace {

// The second customer is the awkward one: a name that starts with an equals sign and an empty
// phone number.
MemorySheetTable Customers() {
  return MemorySheetTable("ANM.DBF", {"SLM05", "SLM01", "SLM12", "ANM06"},
                          {{"1", "김철수", "010-2345-6789", "150000"}, {"2", "=이영희", "", "0"}}, {"ANM06"});
}

QList<ExportField> Fields() {
  return {{"SLM05", "고객번호"}, {"SLM01", "고객성명"}, {"SLM12", "휴대폰"}, {"ANM06", "총판매액"}};
}

}  // namespace

TEST(TFormDBF2Excel, SavesTheChosenColumnsAndRemembersTheChoice) {
  TempProgramFolder program;
  MessageCapture capture;
  MemorySheetTable table = Customers();
  const QString out = program.file("exports/list.xlsx");
  {
    // The block destroys this window before the next one opens, so the second can learn the choice
    // only from what was stored.
    TFormDBF2Excel form;
    form.Mode = "DBF";
    form.SaveName = "ANGuestRep4.DBF";
    form.Table = &table;
    form.Fields = Fields();
    form.OutputFile = out;
    form.show();
    ASSERT_TRUE(MakeActive(&form));
    EXPECT_EQ(form.findChild<QLabel*>("LabelMessage")->text(), "해당자료가 2개 존재합니다");
    auto* f01 = form.findChild<QComboBox*>("F01");
    auto* f03 = form.findChild<QComboBox*>("F03");
    ASSERT_TRUE(f01 && f03);
    // Four fields and one empty entry, which means no column.
    EXPECT_EQ(f01->count(), 5);
    f01->setCurrentText("고객성명");
    // F02 is left empty. The gap must close in the sheet, where the phone number follows the name
    // directly, but it must still be there when the choice is restored.
    f03->setCurrentText("휴대폰");
    // The question appears while F6 is being handled, so the answer has to be ready by then. No
    // means the file is not opened.
    capture.answerNext(false);
    QTest::keyClick(&form, Qt::Key_F6);
    ASSERT_EQ(capture.count(), 1);
    EXPECT_TRUE(capture.shown()[0].question);
    EXPECT_TRUE(capture.shown()[0].text.startsWith("작업을 정상적으로 완료하였습니다.\r\r" + out));
    // The headings are the fields' captions. A space is put before the equals sign, so that
    // spreadsheet programs do not take the name for a formula.
    EXPECT_EQ(form.resultRows(), SheetRows({{"고객성명", "휴대폰"}, {"김철수", "010-2345-6789"}, {" =이영희", ""}}));
    form.findChild<QPushButton*>("ButtonClose")->click();
  }
  SheetRows rows;
  ASSERT_TRUE(ReadFirstSheet(out, &rows, 100).ok);
  // The empty phone number was the last cell of its row, and reading back drops it.
  EXPECT_EQ(rows, SheetRows({{"고객성명", "휴대폰"}, {"김철수", "010-2345-6789"}, {" =이영희"}}));

  TFormDBF2Excel again;
  again.Mode = "DBF";
  // The choice is found again without the .DBF ending that the first window had in its name.
  again.SaveName = "ANGuestRep4";
  again.Table = &table;
  again.Fields = Fields();
  again.show();
  EXPECT_EQ(again.findChild<QComboBox*>("F01")->currentText(), "고객성명");
  EXPECT_EQ(again.findChild<QComboBox*>("F02")->currentText(), "");
  EXPECT_EQ(again.findChild<QComboBox*>("F03")->currentText(), "휴대폰");
  again.reject();
}

TEST(TFormDBF2Excel, YesOpensTheFileWithTheDesktop) {
  TempProgramFolder program;
  MessageCapture capture;
  MemorySheetTable table = Customers();
  LauncherCapture launcher;
  TFormDBF2Excel form;
  form.Mode = "DBF";
  form.SaveName = "Open";
  form.Table = &table;
  form.Fields = Fields();
  // No output file is set here, so the window asks for one. Returning the folder and the proposed
  // name joined accepts the proposal, which is built from the table name without its ending.
  form.chooseSaveFile = [&](const QString& folder, const QString& proposed) {
    EXPECT_TRUE(folder.endsWith("DOC"));
    EXPECT_TRUE(proposed.startsWith("VORNIK-ANM-"));
    EXPECT_TRUE(proposed.endsWith(".xlsx"));
    return folder + "/" + proposed;
  };
  form.show();
  capture.answerNext(true);
  form.saveToSheet();
  ASSERT_EQ(launcher.requests().size(), 1);
  const QString opened = launcher.requests()[0].url.toLocalFile();
  EXPECT_TRUE(opened.contains("/DOC/VORNIK-ANM-")) << opened.toStdString();
  // The file must already be on disk when the desktop is asked to open it.
  EXPECT_TRUE(QFile::exists(opened));
  form.reject();
}

TEST(TFormDBF2Excel, EmptyRowFileDisablesSaving) {
  TempProgramFolder program;
  MessageCapture capture;
  QFile empty(program.file("VORNIK.TXT"));
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.close();
  TFormDBF2Excel form;
  form.Mode = "SDF";
  form.SaveName = "ANGuestRep4";
  // In this mode the rows come from a text file and no table is set. An empty file still lets the
  // window open, but with saving disabled and one message.
  form.SourceFile = empty.fileName();
  form.show();
  EXPECT_FALSE(form.findChild<QPushButton*>("ButtonSave")->isEnabled());
  EXPECT_EQ(capture.texts(), QStringList({"엑셀로 전환할 자료가 존재하지 않아서 더 이상의 진행이 불가능합니다."}));
  form.reject();
}

// On the screens shops use (1280 x 1024 and 1366 x 768, less a panel of 30
// and a window manager's frame) the whole window shows, its buttons below
// the rows without scroll bars over them, with field names of any length.
TEST(TFormDBF2Excel, OnTheShopsScreensTheWindowShowsWhole) {
  TempProgramFolder program;
  MemorySheetTable table("ANM.DBF", {"SLM05", "SLM01"}, {{"1", "김철수"}}, {});
  TFormDBF2Excel form;
  form.Mode = "DBF";
  form.SaveName = "ANGuestRep4.DBF";
  form.Table = &table;
  form.Fields = {{"SLM05", "고객번호"}, {"SLM01", "고객성명 ( 주민등록상의 이름 )"}};
  form.show();
  ASSERT_TRUE(MakeActive(&form));
  // The areas left are 1272 x 962 and 1358 x 706. The second is wider but much lower, so it is the
  // harder test for the height.
  const QRect areas[] = {QRect(0, 0, 1280 - 8, 1024 - 30 - 32), QRect(0, 0, 1366 - 8, 768 - 30 - 32)};
  for (const QRect& area : areas) {
    SCOPED_TRACE(std::to_string(area.width()) + "x" + std::to_string(area.height()));
    xFitWindowIntoArea(&form, area);
    // Layout changes wait in the event queue, so they have to be carried out before positions are
    // measured.
    QApplication::processEvents();
    EXPECT_EQ(xScreenFitScroll(&form), nullptr) << form.minimumSizeHint().width() << "x"
                                                << form.minimumSizeHint().height();
    EXPECT_TRUE(area.contains(form.geometry()));
    for (const char* name : {"ButtonHelp", "ButtonSave", "ButtonClose"}) {
      auto* b = form.findChild<QPushButton*>(QLatin1String(name));
      ASSERT_TRUE(b) << name;
      // A button's own position is relative to its parent, which may be a panel, so it is mapped
      // to the window before comparing.
      const QRect at(b->mapTo(&form, QPoint(0, 0)), b->size());
      EXPECT_TRUE(form.rect().contains(at)) << name << " at " << at.x() << "," << at.y();
    }
  }
  form.reject();
}
