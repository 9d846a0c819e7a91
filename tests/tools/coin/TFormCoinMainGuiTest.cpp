// The cash book window over a fresh data folder: months, the entry panel,
// VAT box, saving and deleting with balances, a refused lock, the copy from
// the previous month, find and sort, and the period report from the window.
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include "../../library/report/QtPrint.h"
#include "../../library/support/RightClick.h"
#include "../../library/support/TestLogin.h"
#include "CoinShop.h"
#include "library/report/PrinterCatalog.h"
#include "library/report/windows/FormPrtPageSetUp.h"
#include "library/text/Cp949.h"
#include "library/ui/Message.h"
#include "library/ui/TxEdit.h"
#include "library/ui/TxTable.h"
#include "platform/Clock.h"
#include "shell/dialogs/TFormSLScope93.h"
#include "tools/coin/TFormCoinBefore.h"
#include "tools/coin/TFormCoinFound.h"
#include "tools/coin/TFormCoinMain.h"
#include "tools/coin/TFormCoinSort.h"

namespace {

// Drives the cash book window over a temporary data folder and checks the result in its labels and
// edits, in the captured messages and in the month's table. Each test gets a new fixture, so the
// books start empty and the date is 5 January 2024. Entries go through the panel in a fixed order:
// open it, fill the edits, save. Tests that need a dialog put a callback in RunDialog, which takes
// the dialog's place and answers for the user. Balances are compared as "day description balance"
// strings, so one check covers order and running sum.
class CoinWindow : public ::testing::Test {
 protected:
  // The window member is already constructed when this runs, so only what it reads from the clock
  // afterwards sees the fixed date. Tests therefore call show() themselves.
  void SetUp() override { Clock::SetFixedForTesting(QDateTime(QDate(2024, 1, 5), QTime(9, 0))); }
  // The clock is set through a static call and outlives the fixture, so it is handed an empty time
  // before the next test.
  void TearDown() override { Clock::SetFixedForTesting(QDateTime()); }

  // findChild needs both the object name and the type to match, at any depth. A miss records a
  // failure that names the widget and still returns null.
  template <class T>
  T* Find(const char* name) {
    T* w = window.findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  TxEdit* Edit(const char* name) { return Find<TxEdit>(name); }
  QString Caption() { return Find<QGroupBox>("GroupBoxItem")->title(); }
  QString Shown() { return Find<QLabel>("LabelYY")->text() + "." + Find<QLabel>("LabelMM")->text(); }

  // Types an entry into the panel and saves it.
  void Enter(const char* day, const char* description, const char* expense, const char* income, bool vat = false) {
    // The edits belong to an open panel, so the new entry comes first. Mind the argument order:
    // expense stands before income.
    window.NewEntry();
    Edit("xEditSLB01")->setText(QLatin1String(day));
    Edit("xEditSLB02")->setText(U8(description));
    Edit("xEditSLB12")->setText(QLatin1String(expense));
    Edit("xEditSLB11")->setText(QLatin1String(income));
    if (vat) Find<QCheckBox>("CheckBoxSLB05")->click();
    // A fatal failure here returns from Enter only; the calling test goes on with its next line.
    ASSERT_TRUE(window.SaveEntry());
  }

  // Members are destroyed in reverse order, so the window goes before the message capture and the
  // data folder it uses.
  TempDataFolder data;
  MessageCapture messages;
  TFormCoinMain window;
};

}  // namespace

TEST_F(CoinWindow, ShowsTheCurrentMonthAndStepsAcrossTheYear) {
  window.show();
  EXPECT_EQ(Shown(), QStringLiteral("2024.01"));
  // Showing a month is enough to create its file, named from the year and the two-digit month.
  EXPECT_TRUE(data.dataExists("COIN/DB202401.DBF"));
  EXPECT_EQ(Caption(), U8("자료조회"));
  window.PriorMonth();
  EXPECT_EQ(Shown(), QStringLiteral("2023.12"));
  EXPECT_TRUE(data.dataExists("COIN/DB202312.DBF"));
  // Two steps from December 2023: January, then February 2024, so the year turns in both
  // directions.
  window.NextMonth();
  window.NextMonth();
  EXPECT_EQ(Shown(), QStringLiteral("2024.02"));
  // The shown month is also kept outside the window object, and it has to follow each step.
  EXPECT_EQ(ShownYear, 2024);
  EXPECT_EQ(ShownMonth, 2);
  window.CurrentMonth();
  EXPECT_EQ(Shown(), QStringLiteral("2024.01"));
}

TEST_F(CoinWindow, EntriesSaveWithVatClassAndRunningBalance) {
  window.show();
  window.NewEntry();
  EXPECT_EQ(Caption(), U8("신규입력"));
  EXPECT_EQ(Edit("xEditSLB01")->text(), QStringLiteral("05"));  // today
  // While an entry is open the month and the grid row cannot be changed under it, but copying from
  // the previous month stays available.
  EXPECT_FALSE(Find<QPushButton>("SpeedButtonPriorMonth")->isEnabled());
  EXPECT_FALSE(Find<QTableView>("DBGrid1")->isEnabled());
  EXPECT_TRUE(Find<QPushButton>("SpeedButtonBef")->isEnabled());
  window.CancelEntry();

  // The day is typed as "3" and stored as "03", as the balance list below shows.
  Enter("3", "매출", "0", "110000");
  Enter("07", "전기요금", "11,000", "0", true);
  EXPECT_EQ(Caption(), U8("자료조회"));
  // The VAT is contained in the amount: 11,000 / 11 = 1,000.
  EXPECT_EQ(Edit("xEditSLB14")->text().trimmed(), QStringLiteral("1,000"));
  EXPECT_EQ(Edit("xEditGubun")->text(), U8("지출"));
  // 110000 in, then 11000 out, leaves 99000. The full amount counts, VAT included.
  EXPECT_EQ(Balances(window.Table()), (QStringList{U8("03 매출 110000"), U8("07 전기요금 99000")}));
  EXPECT_EQ(Find<QLabel>("StaticTextRec")->text(), QStringLiteral("2 / 2"));

  // A change to an earlier day rewrites the balances from there.
  window.EditEntry();
  EXPECT_EQ(Caption(), U8("자료수정"));
  // The edited row is the last one saved, the expense. On day 01 it comes before the sale, so the
  // balances run 0 - 11000 = -11000, then -11000 + 110000 = 99000.
  Edit("xEditSLB01")->setText(QStringLiteral("01"));
  ASSERT_TRUE(window.SaveEntry());
  EXPECT_EQ(Balances(window.Table()), (QStringList{U8("01 전기요금 -11000"), U8("03 매출 99000")}));

  // Unchecking VAT sets the amount to 0 at the next leave of an amount edit.
  window.EditEntry();
  Find<QCheckBox>("CheckBoxSLB05")->click();
  EXPECT_EQ(Edit("xEditSLB14")->text().trimmed(), QStringLiteral("0"));
}

TEST_F(CoinWindow, DeleteAsksAndRewritesTheBalances) {
  window.show();
  // With no rows there is nothing to confirm, so a notice appears in place of the question.
  window.DeleteEntry();
  EXPECT_EQ(messages.texts(), QStringList{U8("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.")});
  Enter("01", "A", "0", "100");
  Enter("02", "B", "30", "0");
  Enter("03", "C", "0", "5");
  // The seek moves the table directly, not through the window, hence the Refresh before the
  // delete.
  ASSERT_TRUE(SeekEntry(window.Table(), "B"));
  window.Refresh();
  messages.clear();
  // The answer has to be queued before DeleteEntry asks its question.
  messages.answerNext(true);
  window.DeleteEntry();
  ASSERT_EQ(messages.count(), 1);
  EXPECT_EQ(messages.texts()[0], QStringLiteral("02일 / B           \r\r 확실히 삭제하겠습니까 ?"));
  // The balances were 100, 70 and 75. Without B's expense of 30 the last one becomes 100 + 5 =
  // 105.
  EXPECT_EQ(Balances(window.Table()), (QStringList{"01 A 100", "03 C 105"}));
}

TEST_F(CoinWindow, ADayTheMonthDoesNotHaveIsNamedAndNothingIsSaved) {
  window.show();  // January 2024
  // The field takes a day of the month shown, and the message asks for one.
  const struct {
    const char* day;
    const char* message;
  } cases[] = {{"32", "일자 '32'은(는) 2024년 1월에 없는 날입니다.\r01부터 31까지 날만 입력하십시오."},
               {"00", "일자 '00'은(는) 2024년 1월에 없는 날입니다.\r01부터 31까지 날만 입력하십시오."},
               {"  ", "일자를 입력하십시오."}};
  // Each refused save leaves the panel open in new-entry mode with the table still empty, so every
  // round ends with CancelEntry. A day of blanks counts as not entered and gets its own message.
  for (const auto& c : cases) {
    const char* day = c.day;
    SCOPED_TRACE(day);
    window.NewEntry();
    Edit("xEditSLB01")->setText(QLatin1String(day));
    Edit("xEditSLB02")->setText(QStringLiteral("A"));
    messages.clear();
    EXPECT_FALSE(window.SaveEntry());
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.texts()[0], U8(c.message));
    EXPECT_EQ(Caption(), U8("신규입력"));
    EXPECT_EQ(window.Table().recordCount(), 0u);
    window.CancelEntry();
  }
  // 31 is the last day January has, so the upper limit itself is accepted.
  Enter("31", "A", "0", "100");
  EXPECT_EQ(window.Table().recordCount(), 1u);
}

TEST_F(CoinWindow, ARefusedLockSavesNothingAndKeepsTheEntry) {
  window.show();
  Enter("01", "A", "0", "100");
  // A second Dataset on the same month plays the other PC; its record lock is what the window's
  // save runs into.
  Dataset other;
  ASSERT_TRUE(CoinBook::OpenMonth(xDataPath(), other, {2024, 1}).ok);
  other.first();
  ASSERT_TRUE(other.lockRecord().ok);
  window.EditEntry();
  Edit("xEditSLB11")->setText(QStringLiteral("999"));
  messages.clear();
  EXPECT_FALSE(window.SaveEntry());
  EXPECT_EQ(messages.count(), 1);
  EXPECT_EQ(Caption(), U8("자료수정"));
  other.unlockRecord();
  // Reads the row again, so the 100 is the stored value and not the 999 still waiting in the
  // panel.
  window.Table().refresh();
  EXPECT_EQ(window.Table().integer("SLB11"), 100);
  // The panel kept the typed amount, so saving again after the lock is released needs no retyping.
  ASSERT_TRUE(window.SaveEntry());
  EXPECT_EQ(Balances(window.Table()), QStringList{"01 A 999"});
}

TEST_F(CoinWindow, CopyFromThePreviousMonthOpensOnTheDayOrTheNextLater) {
  {
    Dataset december;
    ASSERT_TRUE(CoinBook::OpenMonth(xDataPath(), december, {2023, 12}).ok);
    AddEntries(december, {{"03", "가", 0, 100, "x"}, {"10", "나", 200, 0, "y", true, 18}, {"10", "다", 0, 1}});
  }
  window.show();
  Enter("05", "A", "0", "1");
  struct Case {
    const char* day;
    const char* opensOn;
  } const cases[] = {{"03", "가"}, {"05", "나"}, {"10", "나"}, {"31", "다"}};
  // Day 03 has an entry. Day 05 has none, so the next later day, 10, opens. Day 10 has two entries
  // and the first is taken. Nothing follows 31, so the last entry opens.
  for (const Case& c : cases) {
    TFormCoinBefore before;
    before.Year = 2024;
    before.Month = 1;
    before.Day = QLatin1String(c.day);
    ASSERT_TRUE(before.Prepare());
    EXPECT_EQ(before.Table().text("SLB02"), U8(c.opensOn)) << c.day;
  }
  window.NewEntry();
  // The callback receives the base class; the cast holds because CopyPriorMonth is what runs it
  // here. Prepare must come before Pick, as it places the table on the row to be picked.
  window.RunDialog = [](QDialog& d) {
    auto& before = static_cast<TFormCoinBefore&>(d);
    EXPECT_EQ(before.Day, QStringLiteral("05"));
    before.Prepare();
    before.Pick();
    return before.result();
  };
  window.CopyPriorMonth();
  EXPECT_EQ(Edit("xEditSLB02")->text(), U8("나"));
  // The copy brings its own day along, replacing the proposed 05.
  EXPECT_EQ(Edit("xEditSLB01")->text(), QStringLiteral("10"));
  EXPECT_EQ(Edit("xEditGubun")->text(), U8("수입"));
  EXPECT_TRUE(Find<QCheckBox>("CheckBoxSLB05")->isChecked());
  EXPECT_EQ(Edit("xEditSLB03")->text(), QStringLiteral("y"));
  EXPECT_EQ(Balances(window.Table()), QStringList{"05 A 1"});  // nothing written yet
  ASSERT_TRUE(window.SaveEntry());
  // The copied income of 200 is added to the earlier balance: 1 + 200 = 201.
  EXPECT_EQ(Balances(window.Table()), (QStringList{"05 A 1", U8("10 나 201")}));
}

TEST_F(CoinWindow, DescriptionPickListFillsTheClassAndMovesOn) {
  window.show();
  PickListCapture picks;
  // Queued before the key press, because Enter in an empty description opens the pick list at
  // once. The second text is the class that lands in xEditGubun.
  picks.answerNext(true, U8("매출"), U8("수입"));
  window.NewEntry();
  Edit("xEditSLB02")->setFocus();
  Edit("xEditSLB02")->setText(QString());
  QTest::keyClick(Edit("xEditSLB02"), Qt::Key_Return);
  EXPECT_EQ(picks.codes(), QStringList{"SLB021"});
  EXPECT_EQ(Edit("xEditSLB02")->text(), U8("매출"));
  EXPECT_EQ(Edit("xEditGubun")->text(), U8("수입"));
}

TEST_F(CoinWindow, FindAndSortMoveTheCashBooksTable) {
  window.show();
  Enter("01", "Coffee", "100", "0");
  Enter("02", "Tea", "50", "0");
  Enter("03", "coffee", "70", "0");
  TFormCoinFound found;
  // The dialog works on the window's own table, so a hit moves the cash book's current row.
  found.Table = &window.Table();
  auto* text = found.findChild<QLineEdit*>("EditData");
  text->setText(QStringLiteral("COFFEE"));
  // The table stands on row 03 after the last Enter, yet the first hit is 01: the first search
  // begins at the top and ignores case.
  ASSERT_TRUE(found.SearchNext());
  EXPECT_EQ(window.Table().text("SLB01"), QStringLiteral("01"));
  EXPECT_TRUE(found.findChildren<QRadioButton*>()[0]->isChecked());  // "현재부터" after a search
  ASSERT_TRUE(found.SearchNext());
  EXPECT_EQ(window.Table().text("SLB01"), QStringLiteral("03"));
  messages.clear();
  // Searching on from 03 finds no further row; it does not wrap round to 01.
  EXPECT_FALSE(found.SearchNext());
  EXPECT_EQ(messages.texts(), QStringList{U8("해당 자료를 찾을수가 없습니다.\r확인후 다시 작업바랍니다.")});
  text->setText(QStringLiteral("tea"));
  EXPECT_TRUE(found.findChildren<QRadioButton*>()[1]->isChecked());  // a new text searches from the start
  // With case respected, "tea" no longer matches "Tea".
  found.findChild<QCheckBox*>("CheckBoxCAPITAL")->setChecked(true);
  EXPECT_FALSE(found.SearchNext());

  window.RunDialog = [](QDialog& d) {
    auto& sort = static_cast<TFormCoinSort&>(d);
    sort.Choose(1);
    return 1;
  };
  window.SortOrder();
  EXPECT_EQ(window.Table().orderName(), QStringLiteral("SLB02"));
}

TEST_F(CoinWindow, PeriodReportFromTheWindowCoversTheShownMonth) {
  PdfPrinterCatalog pdf;
  PrinterCatalog::SetCurrentForTesting(&pdf);
  window.show();
  Enter("02", "매출", "0", "5000");
  QString from, to;
  // Runs inside PrintPeriod. It notes the proposed dates before confirming, and both Confirmed and
  // the return value report acceptance.
  window.RunDialog = [&](QDialog& d) {
    auto& scope = static_cast<TFormSLScope93&>(d);
    from = scope.FromDate;
    to = scope.ToDate;
    scope.Confirmed = true;
    scope.VatFilter = QStringLiteral("3");
    scope.NoSummaryTotals = scope.NoRemarkTotals = scope.NoBalance = QStringLiteral("Y");
    return 1;
  };
  const QString file = data.program().file("p91.txt");
  // Queued in advance, since PrintPeriod reaches the page setup without coming back to the test.
  TFormPrtPageSetUp::QueueAnswerForTesting({QStringLiteral("ButtonTextFile"), file, {}});
  window.PrintPeriod();
  // Cleared before the first ASSERT below: a fatal failure returns early and would leave the
  // catalog pointer on a destroyed local.
  PrinterCatalog::SetCurrentForTesting(nullptr);
  EXPECT_EQ(from, QStringLiteral("2024.01.01"));
  EXPECT_EQ(to, QStringLiteral("2024.01.31"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = Cp949::Decode(f.readAll());
  EXPECT_TRUE(text.contains(U8("기간: 2024.01.01 ~ 2024.01.31")));
  EXPECT_TRUE(text.contains(U8("2024.01.02 매출")));
}

// The cash book leaves the program as a spreadsheet only with the right to
// print, and a spreadsheet comes in only with the right to add.
TEST_F(CoinWindow, TheSpreadsheetEntriesAskTheirRights) {
  RightsInUse();
  LoginKeys keys = AdminKeys();
  keys.print = keys.add = false;
  // The login is a local object and must live as long as the window is being tried.
  TestLogin login(keys);
  window.show();
  const MenuSeen menu = RightClick(window.findChild<QTableView*>()->viewport());
  EXPECT_FALSE(menu.isEnabled("PopUpExcel"));
  EXPECT_FALSE(menu.isEnabled("PopUpImport"));
  // An entry that needs neither right stays on, which shows that the menu is not disabled as a
  // whole.
  EXPECT_TRUE(menu.isEnabled("PopUpFont"));
  // Choosing the disabled entry must do nothing, so no modal window may be open afterwards.
  RightClick(window.findChild<QTableView*>()->viewport(), "PopUpImport");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
