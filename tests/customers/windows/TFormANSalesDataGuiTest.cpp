// The all-visits list: states and counts, search, marks and the bulk frame,
// the customer columns, the sort picker and what a showing starts with.
#include "customers/windows/TFormANSalesData.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "customers/windows/VisitGridModel.h"
#include "library/marks/SelectionMarks.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "support/VisitWindowFixture.h"

namespace {

class AllVisitsGui : public VisitWindowFixture {
 protected:
  void SetUp() override {
    VisitWindowFixture::SetUp();
    AddCustomer("       123", "김철수", {}, "1", "010-1234-5678");
    AddCustomer("      1234", "이영희", {}, "0", "010-9999-0000");
    a_ = AddVisit("      1234", 1000, false, "2024.01.01", "렌즈");             // waiting
    b_ = AddVisit("       123", 2000, true, "2024.01.02", "안경테");            // waiting
    c_ = AddVisit("       123", 3000, false, "2024.01.03", "선글라스", "2024.01.05");  // done
    ans_.close();
  }
  void TearDown() override {
    xSetMarkDrawForTesting({});
    VisitWindowFixture::TearDown();
  }
  static QString Cell(TFormANSalesData& w, int row, const QString& field) {
    return w.Model()->index(row, w.Model()->columnOf(field)).data().toString();
  }
  static QPushButton* State(TFormANSalesData& w, const char* name) { return w.findChild<QPushButton*>(name); }
  QString MarkOf(quint32 recno) {
    Dataset look;
    EXPECT_TRUE(OpenVisitTable(xDataPath(), look, false, false).ok);
    EXPECT_TRUE(look.go(recno).ok);
    return look.text("ANS99");
  }
  quint32 a_ = 0, b_ = 0, c_ = 0;
};

TEST_F(AllVisitsGui, OpensOnTheWaitingVisitsWithCountsAndCustomerColumns) {
  TFormANSalesData w;
  Open(w);
  EXPECT_EQ(State(w, "SpeedButtonWait")->text(), "대기 ( 2 )");
  EXPECT_EQ(State(w, "SpeedButtonDone")->text(), "완료 ( 1 )");
  EXPECT_EQ(State(w, "SpeedButtonAll")->text(), "전체 ( 3 )");
  EXPECT_EQ(State(w, "SpeedButtonRange")->text(), "범위 ( 0 )");
  // Order 1: customer number, then date ("       123" before "      1234").
  ASSERT_EQ(w.Model()->rowCount(), 2);
  EXPECT_EQ(w.Model()->recNoAt(0), b_);
  EXPECT_EQ(Cell(w, 1, "ANS01_SLM01"), "이영희");
  EXPECT_EQ(Cell(w, 1, "ANS01_SLM49_N"), "제외");
  EXPECT_EQ(Cell(w, 0, "ANS01_SLM12"), "010-1234-5678");
  EXPECT_EQ(Cell(w, 0, "ANS01_SLM49_N"), "");
  EXPECT_EQ(Cell(w, 0, "ANS99_N"), "");

  State(w, "SpeedButtonAll")->click();
  EXPECT_EQ(w.Model()->rowCount(), 3);
  State(w, "SpeedButtonDone")->click();
  ASSERT_EQ(w.Model()->rowCount(), 1);
  EXPECT_EQ(Cell(w, 0, "ANS11"), "선글라스");
}

// The position counts the visits the list shows: those of the state chosen,
// a visit another PC deleted (kept in the table until it is packed) never.
TEST_F(AllVisitsGui, ThePositionCountsTheVisitsListed) {
  {
    ASSERT_TRUE(OpenVisitTable(xDataPath(), ans_, true, false).ok);
    const quint32 gone = AddVisit("      1234", 500, false, "2024.01.04", "케이스");  // waiting
    ASSERT_TRUE(ans_.go(gone).ok && ans_.deleteRecord().ok && ans_.commit().ok);
    ans_.close();
  }
  TFormANSalesData w;
  Open(w);
  auto position = [&w] { return w.findChild<QLabel*>("LabelPosition")->text(); };
  // Waiting, in order 1: b, a.
  const struct Step {
    const char* state;
    quint32 visit;
    const char* shown;
  } steps[] = {{"SpeedButtonWait", b_, "1 / 2"}, {"SpeedButtonWait", a_, "2 / 2"}, {"SpeedButtonDone", c_, "1 / 1"},
               {"SpeedButtonAll", a_, "3 / 3"},  {"SpeedButtonAll", b_, "1 / 3"}};
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.state) + " " + s.shown);
    if (!State(w, s.state)->isChecked()) State(w, s.state)->click();
    w.SelectRecord(s.visit);
    EXPECT_EQ(position(), QLatin1String(s.shown));
  }
}

TEST_F(AllVisitsGui, SearchByNumberAndNameAndAMiss) {
  TFormANSalesData w;
  Open(w);
  State(w, "SpeedButtonAll")->click();
  MessageCapture messages;
  Key(Qt::Key_F10);
  ASSERT_EQ(Focus()->objectName(), "xEditSeek");
  Type("/123");
  Key(Qt::Key_Return);
  EXPECT_EQ(w.Visits().recNo(), b_);
  EXPECT_EQ(w.Grid()->currentIndex().row(), w.Model()->rowOf(b_));
  w.findChild<QPushButton*>("ButtonSeekNext")->click();
  EXPECT_EQ(w.Visits().recNo(), c_);
  w.findChild<QPushButton*>("ButtonSeekNext")->click();  // no further one
  EXPECT_EQ(messages.texts(), QStringList{AllVisits::NotFoundMessage()});
  EXPECT_EQ(w.Visits().recNo(), c_);
  w.FindVisit("영희", true);
  EXPECT_EQ(w.Visits().recNo(), a_);
}

TEST_F(AllVisitsGui, SpaceMarksAndABulkActionWorksOnTheMarkedThenRestoresTheList) {
  TFormANSalesData w;
  Open(w);
  State(w, "SpeedButtonAll")->click();
  // Rows in order 1: b, c, a.
  w.SelectRecord(b_);
  Key(Qt::Key_Space);  // marks b, moves on to c
  EXPECT_EQ(w.MarkedCount, 1);
  EXPECT_EQ(w.Visits().recNo(), c_);
  EXPECT_EQ(MarkOf(b_), w.MarkToken);
  EXPECT_EQ(Cell(w, w.Model()->rowOf(b_), "ANS99_N"), "선택");
  w.SelectRecord(a_);
  Key(Qt::Key_Space);  // the last row stays current
  EXPECT_EQ(w.MarkedCount, 2);
  EXPECT_EQ(w.Visits().recNo(), a_);

  // During the action the list holds the two marked visits only, and the
  // print dialog starts from the first of them.
  qint64 during = -1;
  CatchPrintDialogs([&] { during = w.Visits().queryCount(); });
  w.SelectRecord(c_);
  Key(Qt::Key_F9);
  ASSERT_EQ(printDialogs_.size(), 1);
  EXPECT_EQ(during, 2);
  EXPECT_EQ(printDialogs_[0].range, kRangeFromFirst);
  EXPECT_EQ(w.Model()->rowCount(), 3);  // the state's list again
  EXPECT_EQ(w.Visits().recNo(), c_);    // on the visit it stood on

  // Space on a marked visit unmarks it.
  w.SelectRecord(b_);
  Key(Qt::Key_Space);
  EXPECT_EQ(w.MarkedCount, 1);
  EXPECT_EQ(MarkOf(b_), "");
}

TEST_F(AllVisitsGui, WithNothingMarkedReceiptsCoverTheShownList) {
  TFormANSalesData w;
  Open(w);
  qint64 during = -1;
  CatchPrintDialogs([&] { during = w.Visits().queryCount(); });
  Key(Qt::Key_F8);
  ASSERT_EQ(printDialogs_.size(), 1);
  EXPECT_EQ(during, 2);                        // the waiting visits
  EXPECT_TRUE(printDialogs_[0].range.isEmpty());  // the user chooses
}

TEST_F(AllVisitsGui, CustomerWithoutTheCustomerWindowIsANotice) {
  TFormANSalesData w;
  Open(w);
  MessageCapture messages;
  Key(Qt::Key_F3);
  ASSERT_EQ(messages.count(), 1);
  EXPECT_NE(messages.texts()[0].indexOf("고객번호 123을"), -1) << messages.texts()[0].toStdString();
}

TEST_F(AllVisitsGui, EachShowingDrawsAMarkNoVisitCarries) {
  // A stale mark from an earlier selection on visit b.
  Dataset ans;
  ASSERT_TRUE(OpenVisitTable(xDataPath(), ans, true, false).ok);
  ASSERT_TRUE(ans.go(b_).ok);
  ASSERT_TRUE(ans.lockRecord().ok);
  ASSERT_TRUE(ans.setText("ANS99", "0042").ok);
  ASSERT_TRUE(ans.unlockRecord().ok);
  ASSERT_TRUE(ans.commit().ok);
  ans.close();
  int draws = 0;
  xSetMarkDrawForTesting([&] { return draws++ == 0 ? 42 : 43; });
  TFormANSalesData w;
  Open(w);
  EXPECT_EQ(w.MarkToken, "0043");
  EXPECT_EQ(w.MarkedCount, 0);
  State(w, "SpeedButtonAll")->click();
  EXPECT_EQ(Cell(w, w.Model()->rowOf(b_), "ANS99_N"), "");
}

TEST_F(AllVisitsGui, SortChosenInThePickerComesBackNextShowing) {
  TFormANSalesData w;
  Open(w);
  EXPECT_EQ(w.Visits().order(), 1);
  QTimer::singleShot(0, [] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->objectName() == "FormANSalesSort" && top->isVisible()) QTest::keyClick(top, Qt::Key_2);
  });
  Key(Qt::Key_F6);
  EXPECT_EQ(w.Visits().order(), 2);
  EXPECT_EQ(w.Model()->index(0, w.Model()->columnOf("ANS02")).data(Qt::BackgroundRole).value<QBrush>().color(),
            QColor(Qt::yellow));
  w.close();
  EXPECT_FALSE(w.Visits().isOpen());
  Open(w);
  EXPECT_EQ(w.Visits().order(), 2);
}

TEST_F(AllVisitsGui, CountsFollowAPickUpAfterRecount) {
  TFormANSalesData w;
  Open(w);
  Dataset ans;
  ASSERT_TRUE(OpenVisitTable(xDataPath(), ans, true, false).ok);
  ASSERT_TRUE(ans.go(a_).ok);
  ASSERT_TRUE(ans.lockRecord().ok);
  ASSERT_TRUE(ans.setText("ANS04", "2024.02.01").ok);
  ASSERT_TRUE(ans.unlockRecord().ok);
  ASSERT_TRUE(ans.commit().ok);
  w.findChild<QPushButton*>("BitBtnCalc")->click();
  EXPECT_EQ(State(w, "SpeedButtonWait")->text(), "대기 ( 1 )");
  EXPECT_EQ(State(w, "SpeedButtonDone")->text(), "완료 ( 2 )");
  EXPECT_EQ(w.Model()->rowCount(), 1);
}

}  // namespace
