// A company's ledger: entries saved, changed and deleted with their running
// balances, the entry arithmetic, refusals of numbers too wide, a recompute
// stopped by a lock, and two PCs adding entries to one ledger.
#include <gtest/gtest.h>

#include "../../../support/PcGroup.h"
#include "../../support/CompanyFixture.h"
#include "companies/ledger/logic/LedgerBook.h"
#include "companies/ledger/logic/LedgerLists.h"
#include "../../../library/support/EarlierKit.h"
#include "library/data/DataKit.h"
#include "library/data/Openers.h"

namespace {

using Ledger::Book;
using Ledger::EntryForm;

EntryForm Form(const char* date, const QString& amount, const QString& received, const QString& receivable,
               const char* content = "안경테") {
  EntryForm f;
  f.date = QLatin1String(date);
  f.content = QString::fromUtf8(content);
  f.amount = amount;
  f.received = received;
  f.receivable = receivable;
  return f;
}

class LedgerBookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CompanyFixture::AddCompanies(data(), {1, 2});
    ASSERT_TRUE(book_.Open(data(), CompanyFixture::Number(1), QStringLiteral("C")).ok);
  }
  const QString& data() const { return folder_.data(); }
  void Add(const EntryForm& form) {
    const DbResult r = book_.Save(form, true);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
  }
  // "date content balance" of every entry in ledger order.
  QStringList Rows() {
    QStringList rows;
    Dataset& t = book_.table();
    const quint32 here = t.recNo();
    for (t.first(); !t.eof(); t.next())
      rows << QStringLiteral("%1 %2 %3").arg(t.text("SLLST02"), t.text("SLLST03").trimmed()).arg(t.integer("SLLST07"));
    t.go(here);
    return rows;
  }
  TempDataFolder folder_;
  Book book_;
};

TEST(LedgerRules, VatIsATenthTruncatedAndTheAmountCountsBothBoxes) {
  struct Case {
    qint64 price, quantity, vat, amount;
  } cases[] = {{15000, 3, 1500, 49500}, {15, 2, 1, 32}, {9, 5, 0, 45}, {-15, 1, -1, -16}, {999999999, 999999, 99999999, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(Ledger::Vat(c.price), c.vat) << c.price;
    qint64 amount = -1;
    const bool fits = Ledger::Amount(c.quantity, c.price, Ledger::Vat(c.price), &amount);
    if (c.amount == 0) {
      EXPECT_FALSE(fits) << "a product of 15 digits is wider than an amount";
    } else {
      EXPECT_TRUE(fits);
      EXPECT_EQ(amount, c.amount) << c.price;
    }
  }
}

TEST_F(LedgerBookTest, BalancesRunThroughSalesAndPayments) {
  Add(Form("2024.03.01", "100,000", "30,000", "70,000"));
  Add(Form("2024.03.02", "50,000", "0", "50,000"));
  Add(Form("2024.03.03", "0", "40,000", "", "입금"));
  EXPECT_EQ(Rows(), (QStringList{"2024.03.01 안경테 70000", "2024.03.02 안경테 120000", "2024.03.03 입금 80000"}));
  EXPECT_EQ(book_.balance(), 80000);
  EXPECT_EQ(book_.table().text("SLLST08"), "99:99");
  EXPECT_EQ(book_.table().text("SLLST01"), "         1C");
  EXPECT_EQ(book_.table().text("SLLST13"), "C");

  // An entry dated before the others moves the later balances.
  Add(Form("2024.02.28", "10,000", "0", "10,000"));
  EXPECT_EQ(Rows(), (QStringList{"2024.02.28 안경테 10000", "2024.03.01 안경테 80000", "2024.03.02 안경테 130000",
                                 "2024.03.03 입금 90000"}));
  // The saved entry is the current one.
  EXPECT_EQ(book_.table().text("SLLST02"), "2024.02.28");
}

TEST_F(LedgerBookTest, APaymentFirstStartsBelowZeroAndDeletingTheFirstStartsAgainFromZero) {
  Add(Form("2024.03.01", "0", "40,000", "", "입금"));
  Add(Form("2024.03.05", "100,000", "0", "100,000"));
  EXPECT_EQ(Rows(), (QStringList{"2024.03.01 입금 -40000", "2024.03.05 안경테 60000"}));
  ASSERT_TRUE(book_.table().first().ok);
  ASSERT_TRUE(book_.DeleteCurrent().ok);
  EXPECT_EQ(Rows(), (QStringList{"2024.03.05 안경테 100000"}));
  EXPECT_EQ(book_.table().text("SLLST02"), "2024.03.05");
}

TEST_F(LedgerBookTest, OneDaysEntriesKeepTheirOrderOfEntryAndAChangeRecomputes) {
  Add(Form("2024.03.01", "1,000", "0", "1,000", "첫째"));
  Add(Form("2024.03.01", "2,000", "0", "2,000", "둘째"));
  Add(Form("2024.03.01", "0", "500", "", "셋째"));
  EXPECT_EQ(Rows(), (QStringList{"2024.03.01 첫째 1000", "2024.03.01 둘째 3000", "2024.03.01 셋째 2500"}));
  ASSERT_TRUE(book_.table().first().ok);
  ASSERT_TRUE(book_.Save(Form("2024.03.01", "5,000", "0", "5,000", "첫째"), false).ok);
  EXPECT_EQ(Rows(), (QStringList{"2024.03.01 첫째 5000", "2024.03.01 둘째 7000", "2024.03.01 셋째 6500"}));
  // Another company's ledger is a ledger of its own.
  Book other;
  ASSERT_TRUE(other.Open(data(), CompanyFixture::Number(2), "C").ok);
  EXPECT_EQ(other.count(), 0);
  EXPECT_EQ(other.balance(), 0);
}

// A changed entry moves in the ledger when its date changes: every balance
// from the earlier of its old and new places on is recomputed, so no entry
// keeps one that still counts it at its old place.
TEST_F(LedgerBookTest, AnEntryWhoseDateMovesLeavesEveryBalanceAsTheEntriesGiveIt) {
  struct Case {
    const char* name;
    int moved;          // place of the changed entry, 0-based in date order
    const char* date;   // its new date
    QStringList rows;   // after the change
  } cases[] = {
      {"the first moved after the last", 0, "2024.03.05",
       {"2024.03.02 둘째 50", "2024.03.03 셋째 60", "2024.03.05 첫째 160"}},
      {"the first moved between the others", 0, "2024.03.03",
       {"2024.03.02 둘째 50", "2024.03.03 첫째 150", "2024.03.03 셋째 160"}},
      {"the middle moved to the end", 1, "2024.03.09",
       {"2024.03.01 첫째 100", "2024.03.03 셋째 110", "2024.03.09 둘째 160"}},
      {"the last moved to the front", 2, "2024.02.01",
       {"2024.02.01 셋째 10", "2024.03.01 첫째 110", "2024.03.02 둘째 160"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDataFolder folder;
    CompanyFixture::AddCompanies(folder.data(), {1});
    Book book;
    ASSERT_TRUE(book.Open(folder.data(), CompanyFixture::Number(1), QStringLiteral("C")).ok);
    const char* contents[] = {"첫째", "둘째", "셋째"};
    const char* amounts[] = {"100", "50", "10"};
    for (int i = 0; i < 3; ++i) {
      const QString date = QStringLiteral("2024.03.0%1").arg(i + 1);
      ASSERT_TRUE(book.Save(Form(qPrintable(date), amounts[i], "0", amounts[i], contents[i]), true).ok);
    }
    ASSERT_TRUE(book.table().first().ok && book.table().next(c.moved).ok);
    ASSERT_TRUE(book.Save(Form(c.date, amounts[c.moved], "0", amounts[c.moved], contents[c.moved]), false).ok);
    QStringList rows;
    Dataset& t = book.table();
    for (t.first(); !t.eof(); t.next())
      rows << QStringLiteral("%1 %2 %3").arg(t.text("SLLST02"), t.text("SLLST03").trimmed()).arg(t.integer("SLLST07"));
    EXPECT_EQ(rows.join(" | ").toStdString(), c.rows.join(" | ").toStdString());
    EXPECT_EQ(book.balance(), 160);
    // The receivables list across companies shows the same balance.
    SheetRows list;
    ASSERT_TRUE(LedgerLists::Receivables(folder.data(), QStringLiteral("C"), &list).ok);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].value(4).trimmed().toStdString(), "160");
  }
}

TEST_F(LedgerBookTest, BalancesBeyondTwoBillionStayExact) {
  Add(Form("2024.01.01", "2,147,483,647", "0", "2,147,483,647"));
  Add(Form("2024.01.02", "9,999,999,999,999", "0", "9,999,999,999,999"));
  Add(Form("2024.01.03", "0", "1", ""));
  EXPECT_EQ(Rows(), (QStringList{"2024.01.01 안경테 2147483647", "2024.01.02 안경테 10002147483646",
                                 "2024.01.03 안경테 10002147483645"}));
  Dataset raw;
  ASSERT_TRUE(OpenSLLSTTable(data(), raw, false, false).ok);
  ASSERT_TRUE(raw.last().ok);
  EXPECT_EQ(raw.integer("SLLST07"), 10002147483645LL);
}

TEST_F(LedgerBookTest, ANumberTooWideForItsFieldIsRefusedAtTheFieldAndNothingIsSaved) {
  struct Case {
    const char* field;
    EntryForm form;
  } cases[] = {
      {"SLLST04", Form("2024.03.01", "10,000,000,000,000", "0", "0")},
      {"SLLST06", Form("2024.03.01", "0", "10000000000000", "0")},
      {"SLLST05", Form("2024.03.01", "0", "0", "-10,000,000,000,000")},
  };
  EntryForm price = Form("2024.03.01", "0", "0", "0");
  price.unitPrice = "1,000,000,000";
  EntryForm quantity = Form("2024.03.01", "0", "0", "0");
  quantity.quantity = "1000000";
  for (const auto& c : cases) {
    QString field;
    const DbResult r = book_.Save(c.form, true, &field);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(field, c.field);
    EXPECT_TRUE(r.message.contains("13")) << r.message.toStdString();
  }
  QString field;
  EXPECT_FALSE(book_.Save(price, true, &field).ok);
  EXPECT_EQ(field, "SLLST10");
  EXPECT_FALSE(book_.Save(quantity, true, &field).ok);
  EXPECT_EQ(field, "SLLST11");
  EXPECT_EQ(book_.count(), 0);
  Dataset raw;
  ASSERT_TRUE(OpenSLLSTTable(data(), raw, false, false).ok);
  EXPECT_EQ(raw.recordCount(), 0u) << "not even a blank entry was appended";
}

TEST_F(LedgerBookTest, ABalanceTooWideForItsFieldStopsTheRecomputeWithAMessage) {
  Add(Form("2024.01.01", "1", "0", "1"));
  Add(Form("2024.01.02", "9,999,999,999,999", "0", "9,999,999,999,999"));
  Add(Form("2024.01.03", "5", "0", "5"));
  // The first balance set near the field's limit, as a ledger of many
  // years might hold it.
  Dataset raw;
  ASSERT_TRUE(OpenSLLSTTable(data(), raw, true, false).ok);
  ASSERT_TRUE(raw.go(1).ok && raw.lockRecord().ok);
  ASSERT_TRUE(raw.setInteger("SLLST07", 999'999'999'999'990LL).ok);
  ASSERT_TRUE(raw.unlockRecord().ok && raw.commit().ok);
  ASSERT_TRUE(book_.table().go(2).ok);
  const DbResult r = book_.RecomputeFromCurrent();
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.message.contains(QStringLiteral("미수잔액"))) << r.message.toStdString();
  EXPECT_EQ(Rows(), (QStringList{"2024.01.01 안경테 999999999999990", "2024.01.02 안경테 10000000000000",
                                 "2024.01.03 안경테 10000000000005"}))
      << "nothing wrapped, the entries after the refused one untouched";
}

TEST_F(LedgerBookTest, ALockNotGrantedStopsTheRecomputeAndTheNextRecomputeFinishes) {
  for (int day = 1; day <= 5; ++day) Add(Form(qPrintable(QStringLiteral("2024.03.%1").arg(day, 2, 10, QChar('0'))), "100", "0", "100"));
  // Stale balances, as a crash in the middle of a recompute leaves them.
  Dataset other;
  ASSERT_TRUE(OpenSLLSTTable(data(), other, true, false).ok);
  for (quint32 rec = 1; rec <= 5; ++rec) {
    ASSERT_TRUE(other.go(rec).ok && other.lockRecord().ok);
    ASSERT_TRUE(other.setInteger("SLLST07", 7).ok);
    ASSERT_TRUE(other.unlockRecord().ok && other.commit().ok);
  }
  ASSERT_TRUE(other.go(4).ok && other.lockRecord().ok);  // another user holds entry 4
  const DbResult r = book_.RecomputeAll();
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.message.contains(QStringLiteral("잔액계산"))) << r.message.toStdString();
  EXPECT_EQ(Rows(), (QStringList{"2024.03.01 안경테 100", "2024.03.02 안경테 200", "2024.03.03 안경테 300",
                                 "2024.03.04 안경테 7", "2024.03.05 안경테 7"}));
  ASSERT_TRUE(other.unlockRecord().ok);
  ASSERT_TRUE(book_.RecomputeAll().ok);
  EXPECT_EQ(Rows(), (QStringList{"2024.03.01 안경테 100", "2024.03.02 안경테 200", "2024.03.03 안경테 300",
                                 "2024.03.04 안경테 400", "2024.03.05 안경테 500"}));
}

TEST(LedgerFittedTable, AProvisionalLedgerTableBroughtToItsLayoutTakesEntriesAndWideBalances) {
  TempDataFolder folder;
  CompanyFixture::AddCompanies(folder.data(), {1});
  // The ledger table of the first releases: an owner key of 10 and no
  // amount fields at all.
  const TableLayout provisional =
      earlier_kit::Earlier("SLLST.DBF", {CharField("SLLST01", 10), CharField("SLLST02", 10), CharField("SLLST03", 52),
                                         CharField("SLLST08", 5), CharField("SLLST09", 10)});
  QFile::remove(folder.dataFile("SLLST.DBF"));
  QFile::remove(folder.dataFile("SLLST.NSX"));
  QFile::remove(folder.dataFile("SLLST.SMT"));
  ASSERT_TRUE(xCreateTable(folder.dataFile("SLLST.DBF"), provisional).ok);
  Book refused;
  EXPECT_FALSE(refused.Open(folder.data(), CompanyFixture::Number(1), "C").ok) << "a narrow table is not written into";
  ASSERT_TRUE(xMakeDataFolder(folder.data(), QString()).ok);
  Book book;
  ASSERT_TRUE(book.Open(folder.data(), CompanyFixture::Number(1), "C").ok);
  for (const char* amount : {"2,147,483,647", "2,147,483,647"}) {
    ASSERT_TRUE(book.Save(Form("2024.05.01", amount, "0", amount), true).ok);
  }
  EXPECT_EQ(book.balance(), 4'294'967'294LL);
  EXPECT_EQ(book.table().text("SLLST01"), "         1C");
}

TEST(LedgerTwoPcs, EntriesAddedTogetherEndWithTheRightBalances) {
  PcGroup pcs(2, 5000);
  ASSERT_TRUE(pcs.ok()) << pcs.error().toStdString();
  pcs.Become(0);
  CompanyFixture::AddCompanies(pcs.data(), {1});
  constexpr int kEach = 15;
  const std::vector<int> codes = pcs.RunTogether([&](int pc) {
    Book book;
    if (!book.Open(pcs.data(), CompanyFixture::Number(1), "C").ok) return 10;
    for (int i = 0; i < kEach; ++i) {
      // Both PCs write the same days, so their entries interleave.
      const QString date = QStringLiteral("2024.03.%1").arg(1 + i % 5, 2, 10, QChar('0'));
      EntryForm f = Form("", QString::number(1000 * (pc + 1)), "0", QString::number(1000 * (pc + 1)));
      f.date = date;
      if (!book.Save(f, true).ok) return 20 + i;
    }
    return 0;
  });
  ASSERT_EQ(codes, (std::vector<int>{0, 0}));
  Book book;
  ASSERT_TRUE(book.Open(pcs.data(), CompanyFixture::Number(1), "C").ok);
  ASSERT_EQ(book.count(), 2 * kEach);
  auto expectRunningBalances = [&](const char* when) {
    qint64 expected = 0;
    Dataset& t = book.table();
    for (t.first(); !t.eof(); t.next()) {
      expected += t.integer("SLLST05");
      EXPECT_EQ(t.integer("SLLST07"), expected) << when << " entry " << t.recNo();
    }
    EXPECT_EQ(expected, kEach * 3000);
    EXPECT_EQ(book.balance(), kEach * 3000);
  };
  // The saves took turns on the ledger, so the balances are right already;
  // and the whole recompute leaves them so.
  expectRunningBalances("after the saves");
  ASSERT_TRUE(book.RecomputeAll().ok);
  expectRunningBalances("after F7");
}

}  // namespace
