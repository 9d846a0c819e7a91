// The ledger window: entry with its aids, a number too wide, deletion, the
// statement print of one month with its closing line, the two list tabs
// with their spreadsheets, and the company window's button that opens it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "../../customers/reports/ReportShop.h"
#include "../../library/support/MakeActive.h"
#include "support/CompanyFixture.h"
#include "companies/ledger/TFormSLLstMain.h"
#include "companies/ledger/logic/LedgerPrint.h"
#include "companies/register/TFormCorpMain.h"
#include "library/ui/FrozenColumnTable.h"
#include "library/ui/TxEdit.h"

namespace {

using CompanyFixture::Number;

// Runs `work` on the next modal dialog once it is shown.
void OnNextModal(std::function<void(QWidget*)> work) {
  QTimer::singleShot(0, [work] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) {
      OnNextModal(work);
      return;
    }
    work(modal);
  });
}

class LedgerWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { CompanyFixture::AddCompanies(shop_.data.data(), {1, 2}); }
  void TearDown() override { window_.reset(); }
  TFormSLLstMain& Open(int company = 1) {
    window_ = std::make_unique<TFormSLLstMain>();
    window_->OwnerNo = Number(company);
    window_->OwnerName = CompanyFixture::GeneratedName(company);
    window_->show();
    EXPECT_TRUE(MakeActive(window_.get()));
    return *window_;
  }
  TxEdit* Edit(const char* field) { return window_->findChild<TxEdit*>(QStringLiteral("xEdit") + QLatin1String(field)); }
  QString Shown(const char* field) { return Edit(field)->text().trimmed(); }
  QString State() { return window_->findChild<QGroupBox*>("GroupBoxEntry")->title(); }
  void Key(int key) { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window_.get(), Qt::Key(key)); }
  void Type(const char* field, const QString& text) {
    TxEdit* e = Edit(field);
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
  }
  int Rows() { return window_->findChild<QTableView*>("DBGrid1")->model()->rowCount(); }

  ReportShop shop_;
  std::unique_ptr<TFormSLLstMain> window_;
};

TEST_F(LedgerWindowTest, VatAndAmountFollowTheBoxesAndTheSaveKeepsTheBalance) {
  Open();
  EXPECT_EQ(window_->windowTitle(), " 거래내역");
  EXPECT_EQ(window_->findChild<QLabel*>("LabelName")->text(), CompanyFixture::GeneratedName(1));
  EXPECT_EQ(State(), "자료조회");
  Key(Qt::Key_F2);
  EXPECT_EQ(State(), "신규입력");
  EXPECT_EQ(Shown("LST02"), "2024.03.05");  // no entry to keep the date of: today
  Edit("LST03")->setText(QStringLiteral("안경테"));
  Type("LST10", "15000");
  Type("LST11", "3");
  Edit("LST04")->setFocus();
  EXPECT_EQ(Shown("LST12"), "1,500");
  EXPECT_EQ(Shown("LST04"), "49,500");
  EXPECT_EQ(Shown("LST06"), "49,500") << "the received box is ticked by default";
  Edit("LST06")->setFocus();
  QTest::keyClick(Edit("LST06"), Qt::Key_Return);
  EXPECT_EQ(Shown("LST05"), "0");
  Key(Qt::Key_F12);
  EXPECT_EQ(State(), "자료조회");
  EXPECT_EQ(Rows(), 1);

  // A sale on credit: the balance grows by the receivable.
  Key(Qt::Key_F2);
  EXPECT_EQ(Shown("LST02"), "2024.03.05") << "the date of the entry shown";
  window_->findChild<QCheckBox*>("CheckBoxLST06")->setChecked(false);
  Edit("LST03")->setText(QStringLiteral("렌즈"));
  Type("LST10", "3000000000");  // nine digits at most: the last is refused
  Type("LST11", "1000");
  Edit("LST06")->setFocus();
  EXPECT_EQ(Shown("LST10"), "300,000,000");
  EXPECT_EQ(Shown("LST04"), "330,000,000,000");
  QTest::keyClick(Edit("LST06"), Qt::Key_Return);
  EXPECT_EQ(Shown("LST05"), "330,000,000,000");
  Key(Qt::Key_F12);
  EXPECT_EQ(Rows(), 2);
  EXPECT_EQ(window_->Book().balance(), 330'000'000'000LL);
  window_->close();
  EXPECT_EQ(xReadString("LSTMAIN", "LST06", ""), "N");
  EXPECT_EQ(xReadString("LSTMAIN", "LST12", ""), "Y");
}

// A sale of 100,000 of which 30,000 is paid leaves 70,000 owed however the
// user leaves the received field; a receivable typed afterwards is the
// user's own.
TEST_F(LedgerWindowTest, TheSaveStoresTheReceivableTheFieldsAddUpTo) {
  Open();
  const struct Case {
    const char* leave;
    const char* typedReceivable;  // typed after leaving, or null
    qint64 stored;
  } cases[] = {
      {"F12 straight away", nullptr, 70'000},
      {"Tab", nullptr, 70'000},
      {"a click into the memo", nullptr, 70'000},
      {"Enter", nullptr, 70'000},
      {"Enter", "50000", 50'000},
  };
  qint64 balance = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.leave) + (c.typedReceivable ? ", then a receivable typed" : ""));
    Key(Qt::Key_F2);
    window_->findChild<QCheckBox*>("CheckBoxLST12")->setChecked(false);
    window_->findChild<QCheckBox*>("CheckBoxLST06")->setChecked(false);
    Edit("LST03")->setText(QStringLiteral("안경테"));
    Type("LST10", "100000");
    Type("LST11", "1");
    Type("LST06", "30000");
    EXPECT_EQ(Shown("LST04"), "100,000");
    const QString leave = QLatin1String(c.leave);
    if (leave == "Tab") QTest::keyClick(Edit("LST06"), Qt::Key_Tab);
    if (leave == "Enter") QTest::keyClick(Edit("LST06"), Qt::Key_Return);
    if (leave.startsWith("a click")) window_->findChild<QWidget*>("DBMemoLST88")->setFocus(Qt::MouseFocusReason);
    if (c.typedReceivable) Type("LST05", QLatin1String(c.typedReceivable));
    Key(Qt::Key_F12);
    ASSERT_EQ(State(), "자료조회");
    balance += c.stored;
    EXPECT_EQ(window_->Book().table().integer("SLLST05"), c.stored);
    EXPECT_EQ(window_->Book().balance(), balance);
  }
}

TEST_F(LedgerWindowTest, AnAmountTooWideIsRefusedAtTheFieldAndNothingIsSaved) {
  Open();
  Key(Qt::Key_F2);
  Edit("LST03")->setText(QStringLiteral("대량"));
  Type("LST10", "999999999");
  Type("LST11", "999999");
  Edit("LST04")->setFocus();
  ASSERT_EQ(shop_.messages.count(), 1);
  EXPECT_TRUE(shop_.messages.texts()[0].contains("13자리")) << shop_.messages.texts()[0].toStdString();
  EXPECT_EQ(Shown("LST04"), "0") << "no amount with digits cut off";
  EXPECT_EQ(State(), "신규입력");
  Key(Qt::Key_Escape);
  EXPECT_EQ(State(), "자료조회");
  EXPECT_EQ(Rows(), 0);
}

TEST_F(LedgerWindowTest, DeletingAsksAndRecomputesTheRest) {
  Ledger::Book book;
  ASSERT_TRUE(book.Open(shop_.data.data(), Number(1), "C").ok);
  for (const char* amount : {"1,000", "2,000"}) {
    Ledger::EntryForm f;
    f.date = "2024.03.01";
    f.content = "A4";
    f.amount = f.receivable = amount;
    ASSERT_TRUE(book.Save(f, true).ok);
  }
  book.Close();
  Open();
  EXPECT_EQ(Rows(), 2);
  EXPECT_EQ(Shown("LST04"), "2,000") << "the last entry is shown";
  window_->findChild<QTableView*>("DBGrid1")->setCurrentIndex(window_->findChild<QTableView*>("DBGrid1")->model()->index(0, 0));
  shop_.messages.answerNext(true);
  window_->DeleteEntry();
  ASSERT_EQ(shop_.messages.count(), 1);
  EXPECT_EQ(shop_.messages.texts()[0], QStringLiteral("2024.03.01 A4\r\r 확실히 삭제하겠습니까 ?"));
  EXPECT_EQ(Rows(), 1);
  EXPECT_EQ(window_->Book().balance(), 2000);
}

TEST_F(LedgerWindowTest, AMonthStatementPrintsTheClosingLineOnItsLastPageOnly) {
  // Entries of February and March (more than a page) and one of April.
  {
    Dataset sllst;
    ASSERT_TRUE(OpenSLLSTTable(shop_.data.data(), sllst, false, false).ok);
    qint64 balance = 0;
    auto add = [&](const QString& date, qint64 amount) {
      balance += amount;
      ASSERT_TRUE(sllst.appendBlank().ok);
      sllst.setText("SLLST01", Number(1) + "C");
      sllst.setText("SLLST02", date);
      sllst.setText("SLLST03", QStringLiteral("안경테"));
      sllst.setText("SLLST08", "99:99");
      sllst.setText("SLLST13", "C");
      sllst.setInteger("SLLST04", amount);
      sllst.setInteger("SLLST05", amount);
      sllst.setInteger("SLLST07", balance);
      ASSERT_TRUE(sllst.unlockRecord().ok && sllst.commit().ok);
    };
    add("2024.02.28", 5);
    for (int i = 1; i <= 90; ++i) add(QStringLiteral("2024.03.%1").arg(1 + (i - 1) / 4, 2, 10, QChar('0')), 1'000'000'000);
    add("2024.04.01", 7);
  }
  LedgerPrint::Settings s;
  s.closingLine = QStringLiteral("*** 이상과 같이 거래하였습니다 ***");
  s.closingLineOn = true;
  ASSERT_TRUE(LedgerPrint::WriteSettings(s));
  Open();
  OnNextModal([](QWidget* scope) {
    scope->findChild<QRadioButton*>("RadioButton2")->click();
    scope->findChild<QPushButton*>("BitBtnOK")->click();
  });
  ReportShop::answer("ButtonPreview");
  window_->PrintLedger();
  ASSERT_EQ(shop_.previews.size(), 1);
  const ReportShop::Preview& p = shop_.previews[0];
  ASSERT_GE(p.pageCount, 2);
  int closing = 0, lastPage = -1;
  for (int page = 0; page < p.pages.size(); ++page)
    for (const QString& line : p.pages[page])
      if (line.contains(s.closingLine)) {
        ++closing;
        lastPage = page;
      }
  EXPECT_EQ(closing, 1);
  EXPECT_EQ(lastPage, p.pageCount - 1);
  const QString title = QStringLiteral("거래내역서 ( %1, 월별:2024.03 )").arg(CompanyFixture::GeneratedName(1));
  EXPECT_TRUE(p.pages[0].join("\n").contains(title));
  // The totals: 90 sales of 1,000,000,000 (above 32 bits), and the balance
  // of the last entry printed (the February one included in it).
  const QString all = p.pages.last().join("\n");
  EXPECT_TRUE(all.contains("90,000,000,000")) << all.toStdString();
  EXPECT_TRUE(all.contains("90,000,000,005")) << all.toStdString();
  EXPECT_FALSE(p.pages[0].join("\n").contains("90,000,000,000"));
  // The window's own entries are back afterwards.
  EXPECT_EQ(Rows(), 92);
}

TEST_F(LedgerWindowTest, TheListTabsFillWhenSelectedAndSaveTheirSpreadsheets) {
  Ledger::Book book;
  ASSERT_TRUE(book.Open(shop_.data.data(), Number(2), "C").ok);
  Ledger::EntryForm f;
  f.date = "2024.03.02";
  f.content = "A4";
  f.amount = f.receivable = "12,000";
  ASSERT_TRUE(book.Save(f, true).ok);
  book.Close();
  Open();
  auto* pages = window_->findChild<QTabWidget*>("PageControl1");
  pages->setCurrentIndex(1);
  auto* corp = window_->findChild<QTableWidget*>("AdvStringGridCorp");
  ASSERT_EQ(corp->rowCount(), 1);
  EXPECT_EQ(corp->columnCount(), 18);
  EXPECT_EQ(corp->horizontalHeaderItem(4)->text(), "미수잔액");
  EXPECT_EQ(corp->item(0, 4)->text(), "12,000");
  // F5 asks where to save, proposing DOC/VORNIK-... of this hour; the user
  // may cancel, or change the name.
  QStringList proposed;
  QString answer;
  window_->chooseSaveFile = [&](const QString& p) {
    proposed << p;
    return answer;
  };
  QTest::keyClick(window_.get(), Qt::Key_F5);
  ASSERT_EQ(proposed.size(), 1);
  EXPECT_TRUE(proposed[0].endsWith("/DOC/VORNIK-업체미수-24-03-05-10.xlsx")) << proposed[0].toStdString();
  EXPECT_FALSE(QFileInfo::exists(proposed[0])) << "cancelled: nothing written";
  EXPECT_EQ(shop_.messages.count(), 0);
  answer = QFileInfo(proposed[0]).absolutePath() + QStringLiteral("/미수 3월");
  shop_.messages.answerNext(true);
  QTest::keyClick(window_.get(), Qt::Key_F5);
  ASSERT_EQ(shop_.messages.count(), 1);
  EXPECT_TRUE(shop_.messages.texts()[0].startsWith("작업을 정상적으로 완료하였습니다."));
  EXPECT_TRUE(QFileInfo::exists(answer + ".xlsx"));
  EXPECT_FALSE(QFileInfo::exists(proposed[0]));
  ASSERT_EQ(shop_.launcher.requests().size(), 1);
  EXPECT_EQ(shop_.launcher.requests()[0].url.toLocalFile(), answer + ".xlsx");

  pages->setCurrentIndex(2);
  auto* list = window_->findChild<QTableWidget*>("AdvStringGridList");
  EXPECT_EQ(list->columnCount(), 26);
  ASSERT_EQ(list->rowCount(), 1) << "the period starts on the first of the month";
  EXPECT_EQ(list->item(0, 1)->text(), "2024.03.02");
  // 순번 stays at the left edge while the 26 columns scroll sideways.
  for (QTableWidget* grid : {corp, list}) {
    auto* frozen = qobject_cast<FrozenColumnTable*>(grid);
    ASSERT_TRUE(frozen) << grid->objectName().toStdString();
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_TRUE(frozen->frozenView()->isVisibleTo(grid));
    EXPECT_EQ(frozen->frozenView()->x(), grid->viewport()->x());
    EXPECT_EQ(frozen->frozenView()->model()->headerData(0, Qt::Horizontal).toString(), "순번");
  }
  EXPECT_GT(list->horizontalScrollBar()->maximum(), 0) << "the period list is wider than the window";
  Edit("SDate")->setText("2024.03.03");
  QTest::keyClick(window_.get(), Qt::Key_F4);
  EXPECT_EQ(list->rowCount(), 0);
}

TEST_F(LedgerWindowTest, TheCompanyWindowsLedgerButtonOpensTheCompanysLedger) {
  TFormCorpMain corp;
  corp.show();
  QString shownName;
  OnNextModal([&](QWidget* ledger) {
    shownName = ledger->findChild<QLabel*>("LabelName")->text();
    static_cast<QDialog*>(ledger)->accept();
  });
  corp.findChild<QPushButton*>("SpeedButtonLST")->click();
  EXPECT_EQ(shownName, CompanyFixture::GeneratedName(2));
  EXPECT_EQ(shop_.messages.count(), 0) << "no stand-in message";
}

}  // namespace
