// Every way to a visit operation asks the right its button in the history
// window asks: the customer window's visit menu and double click, the
// all-visits list's menu, the history window's print keys and export, and
// the operations themselves. The guide's users: a clerk allowed only to
// add, and the administrator.
#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>

#include "../../library/support/RightClick.h"
#include "../../library/support/TestLogin.h"
#include "customers/windows/TFormANGuest.h"
#include "customers/windows/TFormANSales.h"
#include "customers/windows/TFormANSalesData.h"
#include "customers/windows/VisitGridModel.h"
#include "library/ui/Message.h"
#include "support/VisitWindowFixture.h"

namespace {

struct User {
  const char* who;
  LoginKeys keys;
};

const User kUsers[] = {{"clerk", ClerkKeys()}, {"administrator", AdminKeys()}};

class VisitRights : public VisitWindowFixture {
 protected:
  void SetUp() override {
    VisitWindowFixture::SetUp();
    AddVisit(kNo, 50000, false, "2024.02.01", "안경테");
    AddVisit(kNo, 30000, false, "2024.02.02", "렌즈");
    ans_.close();
    RightsInUse();
  }

  // The modal windows `act` brings up, each closed as soon as it is up.
  static QStringList ModalsDuring(const std::function<void()>& act) {
    QStringList seen;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&seen] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        seen << modal->objectName();
        modal->close();
      }
    });
    watch.start();
    act();
    QTest::qWait(20);
    return seen;
  }

  static void DoubleClickRow(QTableView* grid, int row) {
    const QRect cell = grid->visualRect(grid->model()->index(row, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  }
};

TEST_F(VisitRights, TheCustomerWindowsVisitMenuAndDoubleClickAskTheHistoryButtonsRights) {
  for (const User& user : kUsers) {
    SCOPED_TRACE(user.who);
    TestLogin login(user.keys);
    MessageCapture messages;
    TFormANGuest w;
    Open(w);
    w.GoToCustomer(nullptr, QString(), kNo, QString());
    auto* grid = w.findChild<QTableView*>("DBGridANS");
    ASSERT_EQ(grid->model()->rowCount(), 2);

    const MenuSeen menu = RightClick(grid->viewport());
    ASSERT_TRUE(menu.shown);
    const bool admin = user.keys.del;
    const struct {
      const char* entry;
      bool enabled;
    } entries[] = {{"PopupVisit1", true},  {"PopupVisit2", admin}, {"PopupVisit3", admin}, {"PopupVisit4", admin},
                   {"PopupVisit5", admin}, {"PopupVisit6", true},  {"PopupVisit7", true}};
    for (const auto& e : entries) EXPECT_EQ(menu.isEnabled(e.entry), e.enabled) << e.entry;

    // "3. 거래내역 - 자료삭제" chosen: asked and done only with the right.
    messages.answerNext(true);
    const MenuSeen deleting = RightClick(grid->viewport(), "PopupVisit3");
    EXPECT_EQ(deleting.chosen, admin);
    EXPECT_EQ(LiveVisits(), admin ? 1 : 2);
    EXPECT_EQ(Stored().sales, admin ? 150000 : 180000);
    EXPECT_EQ(messages.count(), admin ? 1 : 0);

    // A double click changes the visit (the entry window) only with the right.
    EXPECT_EQ(ModalsDuring([grid] { DoubleClickRow(grid, 0); }),
              admin ? QStringList{"FormANSalesGet"} : QStringList{});
  }
}

// The five operations, whichever window calls them: a user who lacks the
// operation's right is told so, and nothing is asked, opened, printed or
// written.
TEST_F(VisitRights, EachOperationRefusesAUserWithoutItsRight) {
  Dataset visits;
  ASSERT_TRUE(OpenVisitTable(xDataPath(), visits, true, false).ok);
  ASSERT_TRUE(visits.setOrder("ANS01").ok);
  ASSERT_TRUE(visits.setScope(kNo, kNo).ok);
  ASSERT_TRUE(visits.last().ok);
  const QString receipt = visits.raw("ANS60");
  CatchPrintDialogs();
  const struct {
    const char* operation;
    bool LoginKeys::*right;
    Right asked;
    bool (TFormANSales::*run)(Dataset&, const QString&, const QString&);
  } cases[] = {
      {"NewVisit", &LoginKeys::add, Right::Add, &TFormANSales::NewVisit},
      {"ChangeVisit", &LoginKeys::change, Right::Change, &TFormANSales::ChangeVisit},
      {"CancelVisit", &LoginKeys::del, Right::Delete, &TFormANSales::CancelVisit},
      {"PrintVisitReceipt", &LoginKeys::print, Right::Print, &TFormANSales::PrintVisitReceipt},
      {"PrintPeriodReport", &LoginKeys::print, Right::Print, &TFormANSales::PrintPeriodReport},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation);
    LoginKeys keys = AdminKeys();
    keys.*c.right = false;
    TestLogin login(keys);
    MessageCapture messages;
    messages.answerNext(true);
    TFormANSales history;
    bool done = true;
    EXPECT_EQ(ModalsDuring([&] { done = (history.*c.run)(visits, kNo, receipt); }), QStringList{});
    EXPECT_FALSE(done);
    EXPECT_EQ(messages.texts(), QStringList{xNoRightText(c.asked)});
    EXPECT_EQ(printDialogs_.size(), 0);
    EXPECT_EQ(LiveVisits(), 2);
  }
}

TEST_F(VisitRights, TheAllVisitsMenuAndPrintKeysAskTheRights) {
  for (const User& user : kUsers) {
    SCOPED_TRACE(user.who);
    TestLogin login(user.keys);
    MessageCapture messages;
    CatchPrintDialogs();
    TFormANSalesData w;
    Open(w);
    w.findChild<QPushButton*>("SpeedButtonAll")->click();
    auto* grid = w.findChild<QTableView*>("DBGridANSalesData");
    ASSERT_EQ(grid->model()->rowCount(), 2);
    const bool admin = user.keys.del;

    const MenuSeen menu = RightClick(grid->viewport());
    ASSERT_TRUE(menu.shown);
    for (const char* entry : {"PopUpChange", "PopUpDelete", "PopUpExcel"}) EXPECT_EQ(menu.isEnabled(entry), admin) << entry;
    EXPECT_EQ(w.findChild<QPushButton*>("BitBtnPrint")->isEnabled(), admin);
    EXPECT_EQ(w.findChild<QPushButton*>("BitBtnReport")->isEnabled(), admin);

    messages.answerNext(true);
    RightClick(grid->viewport(), "PopUpDelete");
    EXPECT_EQ(LiveVisits(), admin ? 1 : 2);

    const QStringList modals = ModalsDuring([grid] {
      RightClick(grid->viewport(), "PopUpExcel");
      Key(Qt::Key_F8);
      Key(Qt::Key_F9);
    });
    EXPECT_EQ(modals, admin ? QStringList{"FormDBF2Excel"} : QStringList{});
    EXPECT_EQ(printDialogs_.size(), admin ? 2 : 0);
    printDialogs_.clear();
    w.close();
  }
}

TEST_F(VisitRights, TheHistoryWindowsPrintsAndExportAskThePrintRight) {
  for (const bool print : {false, true}) {
    SCOPED_TRACE(print ? "may print" : "may not print");
    LoginKeys keys = AdminKeys();
    keys.print = print;
    TestLogin login(keys);
    CatchPrintDialogs();
    TFormANSales w;
    w.CustomerNo = kNo;
    w.CustomerName = QStringLiteral("홍길동");
    Open(w);
    for (const char* name : {"BitBtnPrint", "BitBtnReport"})
      EXPECT_EQ(w.findChild<QPushButton*>(name)->isEnabled(), print) << name;
    EXPECT_EQ(RightClick(w.Grid()->viewport()).isEnabled("PopUpExcel"), print);

    // "접수증[F8]" prints at once; "기간별 보고서[F9]" asks its range first.
    const QStringList modals = ModalsDuring([&w] {
      RightClick(w.Grid()->viewport(), "PopUpExcel");
      Key(Qt::Key_F8);
      Key(Qt::Key_F9);
    });
    EXPECT_EQ(modals, print ? QStringList({"FormDBF2Excel", "FormANScope01"}) : QStringList{});
    EXPECT_EQ(printDialogs_.size(), print ? 1 : 0);
    printDialogs_.clear();
    w.close();
  }
}

// Ringwatch asks for no login: its customer window (opened with "정보[F5]")
// has the rights of the login of this PC while the program that made it
// runs, and none once that program has ended, closed or killed.
TEST_F(VisitRights, TheCustomerWindowOfAProgramWithoutLoginHasNoRightsOnceTheLoginEnded) {
  for (const bool closed : {true, false}) {
    SCOPED_TRACE(closed ? "closed" : "killed");
    MessageCapture messages;
    TFormANGuest w;
    OtherProgram orvane(AdminKeys());
    Open(w);
    w.GoToCustomer(nullptr, QString(), kNo, QString());
    EXPECT_TRUE(w.findChild<QPushButton*>("BitBtnDelete")->isEnabled());
    orvane.End(closed);

    w.GoToCustomer(nullptr, QString(), kNo, QString());
    for (const char* name : {"BitBtnNew", "BitBtnEdit", "BitBtnDelete", "SpeedButtonPrint", "SpeedButtonMemo"})
      EXPECT_FALSE(w.findChild<QPushButton*>(name)->isEnabled()) << name;
    Key(Qt::Key_F4);
    EXPECT_EQ(messages.count(), 0);
    w.DeleteCustomer();  // reached another way: refused with its message
    EXPECT_EQ(messages.texts(), QStringList{xNoRightText(Right::Delete)});
    EXPECT_EQ(Stored().count, 4);  // the customer and the visits are still there
    w.close();
  }
}

// Two Orvanes on one PC: the clerk's window keeps the clerk's rights while
// a second Orvane logs the administrator in and after it has closed.
TEST_F(VisitRights, AClerksWindowKeepsTheClerksRightsBesideASecondOrvane) {
  TestLogin clerk(ClerkKeys());
  TFormANGuest w;
  Open(w);
  {
    OtherProgram second(AdminKeys());
    second.End(true);
  }
  w.GoToCustomer(nullptr, QString(), kNo, QString());
  EXPECT_TRUE(w.findChild<QPushButton*>("BitBtnNew")->isEnabled());
  for (const char* name : {"BitBtnEdit", "BitBtnDelete", "SpeedButtonPrint", "SpeedButtonSet"})
    EXPECT_FALSE(w.findChild<QPushButton*>(name)->isEnabled()) << name;
  EXPECT_EQ(xUserID(), "CLERK");
}

}  // namespace
