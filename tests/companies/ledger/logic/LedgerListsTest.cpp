// The lists across companies beside a ledger: receivables (balances not 0),
// the company entries of a period, their 1,000-row caps, and the
// spreadsheets they are saved as.
#include <gtest/gtest.h>

#include <QDir>

#include "../../support/CompanyFixture.h"
#include "companies/ledger/logic/LedgerLists.h"
#include "library/data/Openers.h"
#include "library/sheet/XlsxReader.h"
#include "platform/Paths.h"

namespace {

using CompanyFixture::Number;

// Appends a ledger entry as the ledger window writes it (balance given).
void AddEntry(Dataset& sllst, int company, const char* date, qint64 receivable, qint64 balance,
              const QString& kind = QStringLiteral("C")) {
  ASSERT_TRUE(sllst.appendBlank().ok);
  sllst.setText("SLLST01", Number(company) + kind);
  sllst.setText("SLLST02", QLatin1String(date));
  sllst.setText("SLLST03", QStringLiteral("안경테"));
  sllst.setText("SLLST08", "99:99");
  sllst.setText("SLLST13", kind);
  sllst.setInteger("SLLST04", receivable);
  sllst.setInteger("SLLST05", receivable);
  sllst.setInteger("SLLST07", balance);
  if (!sllst.exclusive()) ASSERT_TRUE(sllst.unlockRecord().ok);
  ASSERT_TRUE(sllst.commit().ok);
}

class LedgerListsTest : public ::testing::Test {
 protected:
  const QString& data() const { return folder_.data(); }
  TempDataFolder folder_;
};

TEST_F(LedgerListsTest, ReceivablesListTheLastBalanceOfEveryCompanyThatIsNotZero) {
  CompanyFixture::AddCompanies(data(), {1, 2, 3, 4, 10});
  Dataset sllst;
  ASSERT_TRUE(OpenSLLSTTable(data(), sllst, false, false).ok);
  AddEntry(sllst, 1, "2024.03.01", 1000, 1000);
  AddEntry(sllst, 1, "2024.03.05", 0, 0);  // paid up: no row
  AddEntry(sllst, 2, "2024.03.09", 5000, 5000);
  AddEntry(sllst, 2, "2024.03.02", 0, -300);  // earlier date: not the last
  AddEntry(sllst, 3, "2024.02.01", 0, -40000);  // overpaid: listed
  AddEntry(sllst, 10, "2024.01.01", 0, 3'000'000'000'000LL);
  AddEntry(sllst, 4, "2024.01.01", 0, 700, "A");  // another owner kind under the same number
  SheetRows rows;
  ASSERT_TRUE(LedgerLists::Receivables(data(), "C", &rows).ok);
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0].mid(0, 5), (QStringList{"   1", Number(2), CompanyFixture::GeneratedName(2), "2024.03.09", "5,000"}));
  EXPECT_EQ(rows[1].mid(1, 4), (QStringList{Number(3), CompanyFixture::GeneratedName(3), "2024.02.01", "-40,000"}));
  EXPECT_EQ(rows[2].mid(1, 4),
            (QStringList{Number(10), CompanyFixture::GeneratedName(10), "2024.01.01", "3,000,000,000,000"}));
  for (const QStringList& row : rows) EXPECT_EQ(row.size(), LedgerLists::ReceivableHeadings().size());
  EXPECT_EQ(rows[2].last(), "5") << "the company's record";
  EXPECT_TRUE(rows[0][11].trimmed().isEmpty()) << "no post code on the card";
  EXPECT_EQ(rows[0][12], QStringLiteral("서울 중구 명동"));
}

TEST_F(LedgerListsTest, ThePeriodListsCompanyEntriesUpToAndIncludingTheEndDate) {
  CompanyFixture::AddCompanies(data(), {1, 2});
  Dataset sllst;
  ASSERT_TRUE(OpenSLLSTTable(data(), sllst, false, false).ok);
  AddEntry(sllst, 1, "2024.02.29", 100, 100);
  AddEntry(sllst, 1, "2024.03.01", 200, 300);
  AddEntry(sllst, 2, "2024.03.31", 1'234'567'890'123LL, 1'234'567'890'123LL);
  AddEntry(sllst, 2, "2024.03.15", 5, 5, "A");  // not a company's entry
  AddEntry(sllst, 7, "2024.03.20", 9, 9);       // no such company: blank company columns
  AddEntry(sllst, 1, "2024.04.01", 300, 600);
  SheetRows rows;
  ASSERT_TRUE(LedgerLists::Period(data(), "2024.03.01", "2024.03.31", &rows).ok);
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0].mid(0, 3), (QStringList{"   1", "2024.03.01", QStringLiteral("안경테")}));
  EXPECT_EQ(rows[0][11], Number(1) + "C");
  EXPECT_EQ(rows[0][12], CompanyFixture::GeneratedName(1));
  EXPECT_EQ(rows[1][1], "2024.03.20");
  EXPECT_EQ(rows[1][12], "");
  EXPECT_EQ(rows[2][1], "2024.03.31");
  EXPECT_EQ(rows[2][7], "1,234,567,890,123");
  EXPECT_EQ(rows[2][10], "1,234,567,890,123");
  for (const QStringList& row : rows) EXPECT_EQ(row.size(), LedgerLists::PeriodHeadings().size());
}

TEST_F(LedgerListsTest, BothListsStopAtAThousandRows) {
  CompanyFixture::Generate(data(), 1005);
  Dataset sllst;
  sllst.setFolder(data());
  sllst.setTableName("SLLST.DBF");
  DatasetOpen how;
  how.exclusive = true;
  how.index = false;
  QFile::remove(data() + "/SLLST.NSX");
  ASSERT_TRUE(sllst.open(how).ok);
  for (int n = 1; n <= 1005; ++n) AddEntry(sllst, n, "2024.03.10", n, n);
  ASSERT_TRUE(sllst.close().ok);
  SheetRows rows;
  ASSERT_TRUE(LedgerLists::Receivables(data(), "C", &rows).ok);
  ASSERT_EQ(rows.size(), 1000);
  EXPECT_EQ(rows.last()[0], "1000");
  EXPECT_EQ(rows.last()[1], Number(1000));
  ASSERT_TRUE(LedgerLists::Period(data(), "2024.01.01", "2024.12.31", &rows).ok);
  EXPECT_EQ(rows.size(), 1000);
}

TEST_F(LedgerListsTest, ExportsAreNamedByTheHourAndHoldTheHeadingsAndAmountsAsNumbers) {
  const QDateTime when(QDate(2024, 3, 5), QTime(9, 41));
  const QString receivables = LedgerLists::ExportPath(LedgerLists::ListKind::kReceivables, when);
  const QString period = LedgerLists::ExportPath(LedgerLists::ListKind::kPeriod, when);
  EXPECT_EQ(QFileInfo(receivables).fileName(), QStringLiteral("VORNIK-업체미수-24-03-05-09.xlsx"));
  EXPECT_EQ(QFileInfo(period).fileName(), QStringLiteral("VORNIK-기간거래-24-03-05-09.xlsx"));
  EXPECT_EQ(QDir(QFileInfo(receivables).absolutePath()).dirName(), "DOC");

  CompanyFixture::AddCompanies(data(), {1});
  Dataset sllst;
  ASSERT_TRUE(OpenSLLSTTable(data(), sllst, false, false).ok);
  AddEntry(sllst, 1, "2024.03.01", 0, -12'345'678'901LL);
  SheetRows rows;
  ASSERT_TRUE(LedgerLists::Receivables(data(), "C", &rows).ok);
  ASSERT_TRUE(LedgerLists::Export(LedgerLists::ListKind::kReceivables, receivables, rows).ok);
  SheetRows back;
  ASSERT_TRUE(ReadXlsxFirstSheet(receivables, &back, 40).ok);
  ASSERT_EQ(back.size(), 2);
  EXPECT_EQ(back[0], LedgerLists::ReceivableHeadings());
  EXPECT_EQ(back[0][9], QStringLiteral("담장자휴대폰")) << "the heading as the shop knows it";
  EXPECT_EQ(back[1][0], "1");
  EXPECT_EQ(back[1][1].trimmed(), "1");
  EXPECT_EQ(back[1][4], "-12345678901");

  ASSERT_TRUE(LedgerLists::Period(data(), "2024.03.01", "2024.03.31", &rows).ok);
  ASSERT_TRUE(LedgerLists::Export(LedgerLists::ListKind::kPeriod, period, rows).ok);
  ASSERT_TRUE(ReadXlsxFirstSheet(period, &back, 40).ok);
  ASSERT_EQ(back.size(), 2);
  EXPECT_EQ(back[0], LedgerLists::PeriodHeadings());
  EXPECT_EQ(back[1][10], "-12345678901");
  EXPECT_EQ(back[1][2], QStringLiteral("안경테"));
}

}  // namespace
