// The visit history: one customer's visits, the totals panel, change,
// cancel, the recount, and the operations other windows use without
// showing it.
#include "customers/windows/TFormANSales.h"

#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "../../library/support/TestLogin.h"
#include "customers/windows/TFormANSalesGet.h"
#include "customers/windows/TFormANScope01.h"
#include "customers/windows/VisitGridModel.h"
#include "customers/windows/VisitNotify.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "support/VisitWindowFixture.h"

namespace {

// Adds two things to the shared visit window fixture: a listener that records which customers were
// reported as changed, and a helper that answers the visit entry opened from the history. The
// expected totals below include what the fixture's customer already has before a test adds visits:
// 2 visits and sales of 100,000.
class VisitHistoryGui : public VisitWindowFixture {
 protected:
  // The listener goes in after the base has set up, and TearDown takes it out before the base
  // tears down. It captures this, so leaving it registered would let a later notification write
  // into a destroyed fixture.
  void SetUp() override {
    VisitWindowFixture::SetUp();
    VisitNotify::SetListener([this](const QString& no) { notified_ << no; });
  }
  void TearDown() override {
    VisitNotify::SetListener({});
    VisitWindowFixture::TearDown();
  }
  // The name carries trailing blanks on purpose: the window title is expected to show it without
  // them.
  void Fill(TFormANSales& w) {
    w.CustomerNo = kNo;
    w.CustomerName = QStringLiteral("홍길동  ");
    Open(w);
  }
  // Looks the column up by field name, so the tests do not depend on the column order. It returns
  // the display text, so amounts come with separators, as in "20,000". The cast is unchecked and
  // needs the grid to hold a VisitGridModel directly, not a proxy.
  static QString Cell(TFormANSales& w, int row, const QString& field) {
    auto* model = static_cast<VisitGridModel*>(w.Grid()->model());
    return model->index(row, model->columnOf(field)).data().toString();
  }
  // Answers the visit entry that `action` opens with F12 after `fill`.
  static void WhenEntryShows(std::function<void(TFormANSalesGet*)> fill) {
    // Call this before the key that opens the entry. The key press does not come back while the
    // entry is open, so the zero timer fires from the entry's own event loop. The lambda takes
    // fill by value because this function has long returned by then.
    QTimer::singleShot(0, [fill] {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* entry = qobject_cast<TFormANSalesGet*>(top); entry && entry->isVisible()) {
          // Activating the entry first makes the application's focus widget one of its fields, so
          // F12 goes to the entry and not to the history window behind it.
          QApplication::setActiveWindow(entry);
          fill(entry);
          QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : entry, Qt::Key_F12);
          if (entry->isVisible()) entry->done(2);  // never hang the test
          return;
        }
    });
  }
  // Customer numbers in the order they were notified, one entry per notification, so a repeated
  // number counts twice.
  QStringList notified_;
};

// Customer 17 has a visit dated between the two of kNo, so a list that ignored the customer would
// show three rows. The rows run by date and the last one is current.
TEST_F(VisitHistoryGui, ListsOnlyThisCustomersVisitsWithTheLatestCurrent) {
  AddCustomer("        17", "다른고객", {});
  AddVisit(kNo, 10000, true, "2024.02.01", "안경테");
  AddVisit("        17", 99999, false, "2024.02.02", "남의 것");
  AddVisit(kNo, 20000, false, "2024.03.01", "렌즈");
  TFormANSales w;
  Fill(w);
  EXPECT_EQ(w.windowTitle(), " 거래내역 ( 홍길동 )");
  auto* grid = w.Grid();
  ASSERT_EQ(grid->model()->rowCount(), 2);
  EXPECT_EQ(grid->currentIndex().row(), 1);
  EXPECT_EQ(Cell(w, 1, "ANS11"), "렌즈");
  EXPECT_EQ(Cell(w, 1, "ANS12"), "20,000");
  EXPECT_EQ(Cell(w, 0, "ANS60").size(), 14);
  // The unpaid visit is drawn in red, while the paid one has no colour of its own and returns an
  // invalid value.
  EXPECT_EQ(grid->model()->index(1, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
  EXPECT_FALSE(grid->model()->index(0, 0).data(Qt::ForegroundRole).isValid());  // paid
  // The panel shows the customer's stored totals, not a sum of the listed rows: 2 visits from
  // before plus the 2 added make 4. In the unpaid total the paid 10,000 adds nothing, so only the
  // 20,000 raises it.
  EXPECT_EQ(w.findChild<TxEdit*>("xEditANM05")->text().trimmed(), "4");
  EXPECT_EQ(w.findChild<TxEdit*>("xEditANM07")->text().trimmed(), "40,000");
  EXPECT_EQ(w.CurrentReceipt(), w.Visits().raw("ANS60"));
}

// Follows the stored totals through one change and one cancellation. Sales start at 130,000 with
// the two added visits, rise to 135,000 when 20,000 becomes 25,000, and fall to 110,000 when that
// visit is cancelled.
TEST_F(VisitHistoryGui, ChangeAndCancelMoveTheTotalsAndTheList) {
  AddVisit(kNo, 10000, false, "2024.02.01", "안경테");
  AddVisit(kNo, 20000, false, "2024.03.01", "렌즈");
  TFormANSales w;
  Fill(w);
  MessageCapture messages;
  // F3 on the latest visit: the total becomes 25,000.
  WhenEntryShows([](TFormANSalesGet* e) {
    auto* total = e->findChild<TxEdit*>("xEditANS12");
    total->setFocus();
    total->setText("25000");
  });
  Key(Qt::Key_F3);
  EXPECT_EQ(Cell(w, 1, "ANS12"), "25,000");
  // A change moves the total by the difference between the new and the old amount, here 5,000, and
  // not by the full 25,000.
  EXPECT_EQ(Stored().sales, 100000 + 30000 + 5000);
  EXPECT_EQ(w.findChild<TxEdit*>("xEditANM06")->text().trimmed(), "135,000");

  // F4 asks with the visit's date and product; yes cancels it.
  messages.answerNext(true);
  // The answer has to be queued before the key, because the question is asked and answered while
  // F4 is being handled.
  Key(Qt::Key_F4);
  ASSERT_EQ(messages.count(), 1);
  EXPECT_EQ(messages.shown()[0].text, TFormANSales::CancelQuestion("2024.03.01", "렌즈"));
  EXPECT_EQ(w.Grid()->model()->rowCount(), 1);
  EXPECT_EQ(Stored().count, 3);
  EXPECT_EQ(Stored().sales, 110000);
  // Cancelling the latest visit does not move the last date back to 2024.02.01, the date of the
  // visit that remains.
  EXPECT_EQ(Stored().lastDate, "2024.03.01");
  EXPECT_EQ(w.findChild<TxEdit*>("xEditANM05")->text().trimmed(), "3");
  // One notification comes from the change and one from the cancellation, both for the same
  // customer.
  EXPECT_EQ(notified_, QStringList({kNo, kNo}));

  // No: nothing changes.
  messages.answerNext(false);
  Key(Qt::Key_F4);
  EXPECT_EQ(w.Grid()->model()->rowCount(), 1);
}

TEST_F(VisitHistoryGui, NewVisitFromF2JoinsTheList) {
  TFormANSales w;
  Fill(w);
  // Just the product is typed; F12 saves the rest of the new visit as the entry offers it.
  WhenEntryShows([](TFormANSalesGet* e) { e->findChild<TxEdit*>("xEditANS11")->setText("선글라스"); });
  Key(Qt::Key_F2);
  ASSERT_EQ(w.Grid()->model()->rowCount(), 1);
  EXPECT_EQ(Cell(w, 0, "ANS11"), "선글라스");
  EXPECT_EQ(w.findChild<TxEdit*>("xEditANM05")->text().trimmed(), "3");
}

// The customer has totals but no visit records, so change, delete and print each answer with their
// own message. The list of texts also fixes that each key gives exactly one.
TEST_F(VisitHistoryGui, EmptyHistoryAnswersEachOperation) {
  TFormANSales w;
  Fill(w);
  MessageCapture messages;
  Key(Qt::Key_F3);
  Key(Qt::Key_F4);
  Key(Qt::Key_F8);
  EXPECT_EQ(messages.texts(),
            QStringList({"수정 할 자료가 없습니다", "삭제 할 자료가 없습니다", "인쇄 할 자료가 없습니다"}));
}

TEST_F(VisitHistoryGui, RecountRestoresDamagedTotals) {
  AddVisit(kNo, 10000, false, "2024.02.01", "안경테");
  AddVisit(kNo, 20000, true, "2024.03.01", "렌즈");
  Dataset anm;
  ASSERT_TRUE(OpenCustomerTable(xDataPath(), anm, true, false).ok);
  bool found = false;
  ASSERT_TRUE(anm.seekExact(kNo, &found).ok);
  // The record is locked around the write, then released and committed, so that the window can
  // read the damaged totals and take the lock for its recount.
  ASSERT_TRUE(anm.lockRecord().ok);
  ASSERT_TRUE(VisitTotals::WriteTotals(anm, {7, 7, 7, 7, 7, "2024.03.01"}).ok);
  ASSERT_TRUE(anm.unlockRecord().ok);
  ASSERT_TRUE(anm.commit().ok);

  TFormANSales w;
  w.CustomerTable = &anm;
  Fill(w);
  // Opening the window shows the stored 7 as it is; the totals are put right by the recount button
  // alone.
  EXPECT_EQ(w.findChild<TxEdit*>("xEditANM06")->text().trimmed(), "7");
  w.findChild<QPushButton*>("BitBtnCalc")->click();
  // The recount adds up the visit records and ignores what was stored: 10,000 + 20,000 = 30,000
  // over 2 visits, with the unpaid 10,000 left open. The fixture's earlier 100,000 has no visit
  // records behind it and so does not come back.
  EXPECT_EQ(Stored(), (CustomerTotals{0, 0, 2, 30000, 10000, "2024.03.01"}));
  EXPECT_EQ(w.findChild<TxEdit*>("xEditANM06")->text().trimmed(), "30,000");
}

// The login and the settings file are in place before the window is made. Without the add and
// delete rights the new and delete buttons go grey, while change and recount stay usable.
TEST_F(VisitHistoryGui, RightsDecideTheButtons) {
  LoginKeys keys = AdminKeys();
  keys.add = keys.del = false;
  TestLogin login(keys);
  folder_.program().write("DATA/LOG/SLUSER.INI", "[PASS]\nPassNoUse=N\n");
  TFormANSales w;
  Fill(w);
  EXPECT_FALSE(w.findChild<QPushButton*>("BitBtnNew")->isEnabled());
  EXPECT_TRUE(w.findChild<QPushButton*>("BitBtnEdit")->isEnabled());
  EXPECT_FALSE(w.findChild<QPushButton*>("BitBtnDelete")->isEnabled());
  EXPECT_TRUE(w.findChild<QPushButton*>("BitBtnCalc")->isEnabled());
}

TEST_F(VisitHistoryGui, OperationsServeAWindowThatIsNeverShown) {
  AddCustomer("        17", "다른고객", {0, 0, 1, 5000, 5000, "2024.02.02"});
  AddVisit("        17", 5000, false, "2024.02.02", "렌즈 세척액");
  // Read right after AddVisit, while the table still stands on the new visit; the next AddVisit
  // moves it on.
  const QString receipt = ans_.raw("ANS60");
  AddVisit(kNo, 8000, false, "2024.02.03", "안경닦이");
  const QString ownReceipt = ans_.raw("ANS60");
  MessageCapture messages;
  messages.answerNext(true);
  TFormANSales history;
  // The table stands on the visit of the other customer here, so CancelVisit has to find its
  // record by customer and receipt number rather than take the current one.
  ASSERT_TRUE(history.CancelVisit(ans_, "        17", receipt));
  EXPECT_EQ(messages.shown()[0].text, TFormANSales::CancelQuestion("2024.02.02", "렌즈 세척액"));
  // Adding the 5,000 visit raised customer 17 above these figures, and cancelling it brings back
  // exactly the totals the customer was created with.
  EXPECT_EQ(Stored("        17"), (CustomerTotals{0, 0, 1, 5000, 5000, "2024.02.02"}));
  EXPECT_EQ(Stored().count, 3);  // the other customer's totals stay

  // A receipt number nobody holds: the database notice, nothing else.
  EXPECT_FALSE(history.ChangeVisit(ans_, kNo, "00000000000000"));
  EXPECT_EQ(messages.texts().last(), xDatabaseErrorText().replace('\\', '/'));
  // The receipt of that one visit: the print dialog pinned to it.
  CatchPrintDialogs();
  EXPECT_TRUE(history.PrintVisitReceipt(ans_, kNo, ownReceipt));
  ASSERT_EQ(printDialogs_.size(), 1);
  EXPECT_EQ(printDialogs_[0].range, kRangeCurrent);
  // Printing leaves the table on the visit whose receipt was printed.
  EXPECT_EQ(ans_.raw("ANS60"), ownReceipt);
}

// The customer window's period report (F9 of its visit part): the report
// narrows the window's visits for a while, and afterwards the next customer
// the window shows gets all of its own visits again.
TEST_F(VisitHistoryGui, PeriodReportLeavesTheVisitsOfTheNextCustomerVisible) {
  AddCustomer("        17", "다른고객", {});
  AddVisit(kNo, 10000, true, "2024.03.05", "안경테");
  AddVisit("        17", 99999, false, "2024.03.05", "남의 것");
  Dataset visits;
  ASSERT_TRUE(OpenVisitTable(xDataPath(), visits, true, false).ok);
  // The order by customer number comes before the scope, because the scope's two bounds are keys
  // of the current order.
  ASSERT_TRUE(visits.setOrder("ANS01").ok);
  ASSERT_TRUE(visits.setScope(kNo, kNo).ok);
  ASSERT_TRUE(visits.last().ok);
  const quint32 current = visits.recNo();
  CatchPrintDialogs();
  MessageCapture messages;
  // Queued before the report starts, since the report waits in the period dialog until this F12
  // accepts the period it offers.
  QTimer::singleShot(0, [] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* scope = qobject_cast<TFormANScope01*>(top); scope && scope->isVisible()) {
        QApplication::setActiveWindow(scope);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : scope, Qt::Key_F12);
        if (scope->isVisible()) scope->done(2);  // never hang the test
        return;
      }
  });
  TFormANSales sales;
  EXPECT_TRUE(sales.PrintPeriodReport(visits, kNo));
  EXPECT_EQ(printDialogs_.size(), 1) << messages.texts().join("|").toStdString();
  // The report moves through the visits but has to put the caller's table back on the record it
  // was on.
  EXPECT_EQ(visits.recNo(), current);
  // Moves the same table to the next customer, as the window would. If the report's narrowing to
  // kNo were still in force, no visit would pass both conditions and eof would be true.
  ASSERT_TRUE(visits.setScope("        17", "        17").ok);
  ASSERT_TRUE(visits.first().ok);
  ASSERT_FALSE(visits.eof());
  EXPECT_EQ(visits.text("ANS11"), "남의 것");
}

}  // namespace
