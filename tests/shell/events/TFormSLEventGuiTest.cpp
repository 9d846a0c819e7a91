/*
 * Shows the event window over the fixture's nine records and checks its list, recall and export
 * through the widgets a user touches. OnRecall, AskRange and RunExport supply the recall, the
 * range answer and the export step, so a test sets the ones it needs before the action that calls
 * them. Cells are read through the grid's model, whose rows follow the current order; rows are
 * therefore looked up by their text.
 */
#include "shell/events/TFormSLEvent.h"

#include <QAction>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "../../library/support/RightClick.h"
#include "../../library/support/TestLogin.h"
#include "EventLogFixture.h"
#include "library/sheet/SheetTable.h"
#include "library/sheet/windows/TFormDBF2Excel.h"
#include "library/ui/Message.h"

namespace {

class EventWindow : public EventLogFixture {
 protected:
  QTableView* grid() { return window.findChild<QTableView*>("GridEvent"); }
  QPushButton* recall() { return window.findChild<QPushButton*>("BitBtnRecall"); }
  QString cell(int row, int column) { return grid()->model()->index(row, column).data().toString(); }
  // Needs date and work together, since 2023.02.28 has both a start and an end entry. Gives -1
  // when no row matches.
  int rowOfDate(const char* date, const char* work) {
    for (int r = 0; r < grid()->model()->rowCount(); ++r)
      if (cell(r, 0) == date && cell(r, 3) == QString::fromUtf8(work)) return r;
    return -1;
  }
  void select(int row) { grid()->setCurrentIndex(grid()->model()->index(row, 0)); }

  // Constructed after the base's data folder but before SetUp writes the records; the tests call
  // show() once the history is there.
  TFormSLEvent window;
};

TEST_F(EventWindow, ListsEveryEntryWithTheNewestCurrent) {
  window.show();
  ASSERT_EQ(grid()->model()->rowCount(), 9);
  EXPECT_EQ(window.CurrentEntry().date, "2023.04.01");
  EXPECT_EQ(window.DataFolder, data.data());
  EXPECT_FALSE(recall()->isEnabled());  // "정리"
  // Yellow marks the column the list is ordered by: column 0 at first, column 4 after
  // OrderByNumber.
  EXPECT_EQ(grid()->model()->index(0, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::yellow));
  EXPECT_EQ(grid()->model()->index(0, 4).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::white));
  const int deleted = rowOfDate("2023.02.15", "삭제");
  // A deletion has its work cell in red, a start entry its number cell.
  EXPECT_EQ(grid()->model()->index(deleted, 3).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
  const int start = rowOfDate("2023.02.28", "시작");
  EXPECT_EQ(grid()->model()->index(start, 4).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));

  window.OrderByNumber();
  EXPECT_EQ(window.CurrentEntry().date, "2023.04.01");  // stays on its entry
  EXPECT_EQ(grid()->model()->index(0, 4).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::yellow));
  EXPECT_EQ(cell(0, 4), "         1");
}

TEST_F(EventWindow, F2RecallsADeletionAndMovesToTheNextEntry) {
  QStringList calls;
  window.OnRecall = [&](const QString& number, const QString& kind) {
    calls << number + "/" + kind;
    return true;
  };
  window.show();
  // None of these is a deletion. F2 is pressed as well as looking at the button, because a key
  // could reach the recall without it.
  const std::pair<const char*, const char*> others[] = {
      {"2023.02.01", "변경"}, {"2023.02.28", "시작"}, {"2023.02.28", "종료"}, {"2023.04.01", "정리"}};
  for (const auto& [date, work] : others) {
    select(rowOfDate(date, work));
    EXPECT_FALSE(recall()->isEnabled()) << work;
    QTest::keyClick(&window, Qt::Key_F2);
  }
  EXPECT_TRUE(calls.isEmpty());

  const int row = rowOfDate("2023.02.15", "삭제");
  select(row);
  EXPECT_TRUE(recall()->isEnabled());
  // Set up before the key press to show that a successful recall brings no message.
  MessageCapture capture;
  QTest::keyClick(&window, Qt::Key_F2);
  EXPECT_EQ(calls, QStringList{"         7/ANM"});
  EXPECT_EQ(cell(row, 5), QString::fromUtf8("복구성공"));
  // The recalled entry keeps its row, so the next entry is one row down.
  EXPECT_EQ(grid()->currentIndex().row(), row + 1);
  EXPECT_EQ(capture.count(), 0);
}

TEST_F(EventWindow, RecallWithoutACallbackSaysSoAndWritesNothing) {
  window.show();
  const int row = rowOfDate("2023.01.31", "삭제");
  select(row);
  // The capture takes the message that the click brings up, so that its text can be compared.
  MessageCapture capture;
  recall()->click();
  EXPECT_EQ(capture.texts(), QStringList{xRecallUnavailableText()});
  EXPECT_TRUE(cell(row, 5).isEmpty());
}

TEST_F(EventWindow, ExportTakesTheChosenMonthAndRestoresTheList) {
  // A month needs no end date, so the third pointer is left unnamed and unset.
  window.AskRange = [](int* scope, QString* from, QString*) {
    *scope = 2;
    *from = "2023.02";
    return true;
  };
  QStringList exported;
  QString saveName, mode;
  // Called while the menu action runs, with the table narrowed to the chosen month; what it
  // collects is checked after the trigger.
  window.RunExport = [&](TFormDBF2Excel& sheet) {
    saveName = sheet.SaveName;
    mode = sheet.Mode;
    EXPECT_EQ(sheet.Fields.size(), 7);
    // text() gives the number without its padding here: "1" where the grid's cell holds ten
    // characters.
    sheet.Table->begin();
    for (; !sheet.Table->atEnd(); sheet.Table->next())
      exported << sheet.Table->text("SLEVENT01") + " " + sheet.Table->text("SLEVENT05");
    sheet.Table->end();
  };
  window.show();
  const int row = rowOfDate("2023.02.15", "삭제");
  select(row);
  window.findChild<QAction*>("MenuExport")->trigger();
  EXPECT_EQ(mode, "DBF");
  EXPECT_EQ(saveName, "SLEVENT");
  // In number order, every day of February.
  EXPECT_EQ(exported, (QStringList{"2023.02.28 1", "2023.02.01 6", "2023.02.15 7", "2023.02.28 9"}));
  // The export ran in number order over four entries; afterwards all nine rows, the earlier
  // current row and the mark on the date column are back.
  EXPECT_EQ(grid()->model()->rowCount(), 9);
  EXPECT_EQ(grid()->currentIndex().row(), row);
  EXPECT_EQ(grid()->model()->index(0, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::yellow));
}

TEST_F(EventWindow, CancelledRangeExportsNothing) {
  window.AskRange = [](int*, QString*, QString*) { return false; };
  bool ran = false;
  window.RunExport = [&](TFormDBF2Excel&) { ran = true; };
  window.show();
  window.ExportRange();
  EXPECT_FALSE(ran);
}

TEST_F(EventWindow, TheExportNeedsThePrintRight) {
  RightsInUse();
  LoginKeys keys = AdminKeys();
  // Clearing this one key of the full set ties the refusal to the print right alone.
  keys.print = false;
  TestLogin login(keys);
  window.AskRange = [](int* scope, QString* from, QString*) {
    *scope = 2;
    *from = "2023.02";
    return true;
  };
  bool ran = false;
  window.RunExport = [&ran](TFormDBF2Excel&) { ran = true; };
  window.show();
  EXPECT_FALSE(RightClick(grid()->viewport()).isEnabled("MenuExport"));
  MessageCapture messages;
  // Called directly too, since a disabled menu entry would not hold back another caller.
  window.ExportRange();
  EXPECT_FALSE(ran);
  EXPECT_EQ(messages.texts(), QStringList{xNoRightText(Right::Print)});
}

}  // namespace
