// Tax documents: line amounts and VAT, totals, numbering and the save of a
// header with its lines (also by two processes at once).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QThread>

#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "../../../library/support/EarlierKit.h"
#include "../../../library/support/TempDataFolder.h"
#include "etax/tax/logic/TaxDocument.h"
#include "etax/tax/logic/TaxSettings.h"
#include "library/data/Openers.h"
#include "library/text/KoreanText.h"

namespace {

using namespace TaxDocs;

// Checks the amount rules on plain values first, then saves documents into the tables of a
// temporary folder and reads them back. The fixture keeps a header table and a line table open in
// number order. Doc builds a document whose header sums agree with its rows, SaveNew and
// SaveChange hand it to SaveDocument, and StoredLines and StoredNumbers read the outcome through
// tables opened afresh. A change needs the header table positioned on its record beforehand, which
// SaveChange sees to. The last test repeats the save from two forked processes that begin with the
// same number.
TEST(TaxLines, VatPerRowOffIncludedOrAtTheRate) {
  TSGSet on = TaxSettings::Defaults();
  TSGSet off = on;
  off.bugaOk = "N";
  TSGSet five = on;
  five.bugaPer = "5";
  // The pointer leads to one of the three local settings, so the cases can't outlive this test
  // body.
  struct Case { qint64 supply; bool included; const TSGSet* set; qint64 vat; };
  // VAT on top is rounded with halves going to the even number: 1005 gives 100.5 and so 100, 1015
  // gives 101.5 and so 102, 1025 gives 102.5 and so 102. VAT inside the amount is an eleventh
  // rounded down: 3000 / 11 is 272.7 and gives 272, while -3000 gives -273. The rate of 5 changes
  // the row with VAT on top (10000 gives 500) but not the included one. With bugaOk "N" the VAT is
  // 0 either way.
  const Case cases[] = {
      {1005, false, &on, 100},  {1015, false, &on, 102},   {1025, false, &on, 102}, {-1015, false, &on, -102},
      {3000, true, &on, 272},   {11000, true, &on, 1000},  {3000, true, &five, 272}, {10000, false, &five, 500},
      {3000, true, &off, 0},    {1015, false, &off, 0},    {-3000, true, &on, -273},
  };
  for (const Case& c : cases) {
    TaxLine l;
    l.supply = c.supply;
    l.included = c.included;
    EXPECT_EQ(LineVat(l, *c.set), c.vat) << c.supply << " " << c.included << " " << c.set->bugaOk.toStdString();
  }
}

TEST(TaxLines, TheThreeLimitsCorrectInPlaceWithTheirMessages) {
  // The limit itself passes, and one more turns the price into 0. The caller learns of the
  // correction through the message, which is empty when nothing was changed.
  EXPECT_EQ(CheckPrice(2140000000).value, 2140000000);
  EXPECT_TRUE(CheckPrice(2140000000).message.isEmpty());
  EXPECT_EQ(CheckPrice(2140000001).value, 0);
  EXPECT_EQ(CheckPrice(2140000001).message, "단가의 최대범위(21억)를 넘어섰습니다.");
  EXPECT_EQ(CheckPrice(-5000000000LL).value, -5000000000LL);  // negatives pass
  EXPECT_EQ(CheckQuantity(9999999).value, 9999999);
  EXPECT_EQ(CheckQuantity(10000000).value, 0);
  EXPECT_EQ(CheckQuantity(10000000).message, "수량의 최대범위(9,999,999)를 넘어섰습니다.");
  // 1,000,000 x 3,000 is 3,000,000,000, above the limit of 2,140,000,000. An amount too large
  // becomes 1, unlike a price or a quantity, which become 0.
  const Checked big = SupplyOf(1000000, 3000);
  EXPECT_EQ(big.value, 1);
  EXPECT_EQ(big.message, "공급가액의 최대범위(21억)를 넘어섰습니다.");
  EXPECT_EQ(SupplyOf(2140000000, 1).value, 2140000000);
  EXPECT_EQ(SupplyOf(2140000000, 9999999).value, 1);  // formed in 64 bits
  // The amount has no lower limit at this point. Saving a line with this same product is refused
  // later, as the case for xEditCost02 in the bad input test shows.
  EXPECT_EQ(SupplyOf(-2140000000, 9999999).value, -2140000000LL * 9999999);
  EXPECT_EQ(SupplyOf(1000, 3).value, 3000);
}

TEST(TaxLines, TotalsOverTwentyRowsWithIncludedRowsAndNegativeAmounts) {
  std::array<TaxLine, kLines> rows;
  qint64 supply = 0, vat = 0;
  for (int i = 0; i < kLines; ++i) {
    TaxLine& l = rows[static_cast<size_t>(i)];
    l.item = QStringLiteral("품목");
    // Every third row is negative, so of twenty rows fourteen add and six subtract. The total
    // still comes to 17,976,000,000, far beyond 32 bits, so a sum narrowed anywhere on the way
    // would show.
    l.supply = (i % 3 == 2 ? -1 : 1) * 2140000000LL;
    l.included = i % 2 == 0;
    l.vat = l.included ? xVatOf(l.supply) : l.supply / 10;
    // An included row holds its VAT inside the amount, so its net part is the amount less the VAT;
    // the other rows count in full. Adding the VAT back must give an included row's own amount
    // again.
    supply += l.included ? l.supply - l.vat : l.supply;
    vat += l.vat;
  }
  const Totals t = SumLines(rows);
  EXPECT_EQ(t.supply, supply);
  EXPECT_EQ(t.vat, vat);
  EXPECT_EQ(t.total, supply + vat);
  EXPECT_GT(t.total, 4294967296LL);  // beyond 32 bits, not wrapped

  // A row whose item is blank is no line: its amounts count for nothing.
  std::array<TaxLine, kLines> one;
  // Row one splits 3000 into 2728 and 272. If the row whose item is two blanks counted too, the
  // supply would be 7728 and the total 8500.
  one[0].item = QStringLiteral("렌즈");
  one[0].supply = 3000;
  one[0].included = true;
  one[0].vat = 272;
  one[1].item = QStringLiteral("  ");
  one[1].supply = 5000;
  one[1].vat = 500;
  const Totals s = SumLines(one);
  EXPECT_EQ(s.supply, 2728);
  EXPECT_EQ(s.vat, 272);
  EXPECT_EQ(s.total, 3000);
}

TEST(TaxLines, BalanceFollowsOnlyWhilePreviousUnpaidIsAboveZero) {
  // Total plus earlier unpaid less paid: 1000 + 500 - 300 = 1200. With an unpaid amount of zero or
  // below, the last argument comes back unchanged, whatever the total and the payment are.
  EXPECT_EQ(Balance(1000, 500, 300, 77), 1200);
  EXPECT_EQ(Balance(1000, 0, 300, 77), 77);
  EXPECT_EQ(Balance(1000, -5, 300, 77), 77);
}

TEST(TaxLines, LineCharactersAreDigitsThenCapitals) {
  // Digits come before capitals in character order, so a key made of the document number and this
  // character sorts the lines by row. Row 20 is the eleventh letter, K. Row 0 has no character and
  // gives a null QChar.
  EXPECT_EQ(TaxLineChar(1), QChar('1'));
  EXPECT_EQ(TaxLineChar(9), QChar('9'));
  EXPECT_EQ(TaxLineChar(10), QChar('A'));
  EXPECT_EQ(TaxLineChar(20), QChar('K'));
  EXPECT_EQ(TaxLineChar(0), QChar());
}

class TaxDocumentTest : public ::testing::Test {
 protected:
  // xDataPath() must already lead into folder_, which is constructed before SetUp runs. The orders
  // are needed by the tests' own seeks, which look for document numbers and line keys.
  void SetUp() override {
    ASSERT_TRUE(OpenSLTAXTable(xDataPath(), tax_, false, false).ok);
    ASSERT_TRUE(OpenSLTAXBTable(xDataPath(), lines_, false, false).ok);
    ASSERT_TRUE(tax_.setOrder("SLTAX01").ok);
    ASSERT_TRUE(lines_.setOrder("SLTAXB01").ok);
  }

  // Makes a valid document from item names alone. An empty name leaves its row blank but still
  // uses up the position, which is how the tests make gaps. There can be no more names than the
  // document has rows.
  static TaxDocument Doc(const QString& number, std::initializer_list<const char*> items) {
    TaxDocument d;
    d.header.number = number;
    d.header.issueDate = "2026.12.01";
    d.header.bizNo = "123-45-67890";
    d.header.subBizNo = "   -  -     ";
    d.header.name = "한빛 상사";
    d.header.buyerNo = "17";
    size_t i = 0;
    for (const char* item : items) {
      TaxLine& l = d.rows[i++];
      l.item = QString::fromUtf8(item);
      if (l.item.isEmpty()) continue;
      l.date = "2026.12.01";
      // i was already raised above, so it is the row number counted from one: the third row gets
      // price 1000 x 3 = 3000, supply 6000 and VAT 600, even if the second row is blank. The tests
      // tell moved rows apart by these amounts.
      l.price = 1000 * static_cast<qint64>(i);
      l.quantity = 2;
      l.supply = l.price * 2;
      l.vat = l.supply / 10;
    }
    const Totals t = SumLines(d.rows);
    d.header.supply = t.supply;
    d.header.vat = t.vat;
    d.header.total = t.total;
    return d;
  }
  SaveOutcome SaveNew(const TaxDocument& d, AskNewNumber ask = {}) {
    return SaveDocument(tax_, lines_, Mode::New, QString(), d, ask);
  }
  // Positions on the document and saves it changed.
  SaveOutcome SaveChange(const QString& number, const TaxDocument& d) {
    // The key handed on is the number the record holds now. The document d may carry a different
    // one, and that difference is what makes the save a renumbering.
    bool found = false;
    EXPECT_TRUE(tax_.seekExact(number, &found).ok && found) << number.toStdString();
    return SaveDocument(tax_, lines_, Mode::Change, NumberKey(number), d, {});
  }
  // "key:item" of every live line in key order.
  QStringList StoredLines() {
    // A table of its own leaves tax_ and lines_ where they stand, so a test can go on reading tax_
    // at the record just saved.
    Dataset check;
    EXPECT_TRUE(OpenSLTAXBTable(xDataPath(), check, false, false).ok);
    EXPECT_TRUE(check.setOrder("SLTAXB01").ok);
    QStringList out;
    // A failed read ends the loop like the end of the table does, and then shows up as missing
    // lines in the comparison. The raw number keeps its full ten characters, so an entry begins
    // with ten characters, the line character and a colon.
    for (DbResult r = check.first(); r && !check.eof(); r = check.next())
      out << check.raw("SLTAXB01") + check.raw("SLTAXB02") + ":" + check.text("SLTAXB04");
    return out;
  }
  QStringList StoredNumbers() {
    Dataset check;
    EXPECT_TRUE(OpenSLTAXTable(xDataPath(), check, false, false).ok);
    EXPECT_TRUE(check.setOrder("SLTAX01").ok);
    QStringList out;
    for (DbResult r = check.first(); r && !check.eof(); r = check.next()) out << check.raw("SLTAX01");
    return out;
  }
  // Writes lines directly (a table written by another program).
  void PutLine(const QString& number, QChar c, const QString& item) {
    // Goes round SaveDocument on purpose, since the save numbers its lines without gaps. This way
    // a test can place characters such as '3' and 'B', or lines under a number that has no header.
    ASSERT_TRUE(lines_.appendBlank().ok);
    ASSERT_TRUE(lines_.setText("SLTAXB01", NumberKey(number)).ok);
    ASSERT_TRUE(lines_.setText("SLTAXB02", QString(c)).ok);
    ASSERT_TRUE(lines_.setText("SLTAXB04", item).ok);
    ASSERT_TRUE(lines_.unlockRecord().ok);
    ASSERT_TRUE(lines_.commit().ok);
  }

  // Declared ahead of the tables: members are destroyed in reverse order, so the tables go while
  // their folder is still there.
  TempDataFolder folder_;
  Dataset tax_, lines_;
};

TEST_F(TaxDocumentTest, ProposalsFollowTheLastNumberInTextOrder) {
  QString n;
  // An empty table has no last number to go on from, so the proposal is the fixed starting number.
  ASSERT_TRUE(ProposeNumber(tax_, &n).ok);
  EXPECT_EQ(n, "1000-00001");
  struct Case { const char* stored; const char* next; };
  // The documents pile up in one table, so each stored number must sort after those before it:
  // "1000-00009", "2000", "9", "A-77". In another order the proposal would follow a different
  // record. The closing digits are counted up and keep their leading zeros, and what stands before
  // them stays.
  const Case cases[] = {
      {"1000-00009", "1000-00010"}, {"2000", "2001"}, {"9", "10"},  // "9" sorts after "2000"
      {"A-77", "A-78"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(SaveNew(Doc(c.stored, {"품목"})).ok) << c.stored;
    const DbResult r = ProposeNumber(tax_, &n);
    ASSERT_TRUE(r.ok) << c.stored << r.message.toStdString();
    EXPECT_EQ(n, c.next);
  }
}

TEST_F(TaxDocumentTest, NewDocumentStoresHeaderAndTheKeptRowsWithoutGaps) {
  TaxDocument d = Doc("1000-00001", {"첫째", "", "셋째"});
  // Set after Doc has formed the header sums, so the header still says 8000. The save must store
  // 2000 + (6000 - 600) = 7400, which it can only get by summing the rows again.
  d.rows[2].included = true;
  const SaveOutcome o = SaveNew(d);
  ASSERT_TRUE(o.ok) << o.message.toStdString();
  EXPECT_EQ(o.number, "1000-00001");
  EXPECT_EQ(StoredLines(), QStringList({"1000-000011:첫째", "1000-000012:셋째"}));
  // Read without a seek: after a successful save tax_ stands on the saved header.
  EXPECT_EQ(tax_.raw("SLTAX01"), "1000-00001");
  // The raw value shows the padding: the buyer's number is set to the right in ten characters,
  // whereas text() would not be a sure way to see that.
  EXPECT_EQ(tax_.raw("SLTAX03"), "        17");
  EXPECT_EQ(tax_.text("SLTAX22"), "C");
  // The document number, the business number and the name are joined by commas, without hyphens or
  // blanks. The sub-business number was a mask without digits and leaves no part of its own.
  EXPECT_EQ(tax_.text("SLTAX65"), "100000001,1234567890,한빛상사");
  EXPECT_FALSE(tax_.text("SLTAX65").contains(' '));
  EXPECT_EQ(tax_.text("SLTAX29"), "연동예정");
  EXPECT_EQ(tax_.integer("SLTAX13"), SumLines(d.rows).supply);  // 2,000 + 6,000 less the VAT in the second
  Dataset check;
  ASSERT_TRUE(OpenSLTAXBTable(xDataPath(), check, false, false).ok);
  ASSERT_TRUE(check.setOrder("SLTAXB01").ok);
  bool found = false;
  // The line key is the ten characters of the number followed by the line character, here "2". The
  // price of 3000 below proves that this is the former third row and not a rewritten second one.
  ASSERT_TRUE(check.seekExact("1000-000012", &found).ok && found);
  EXPECT_EQ(check.text("SLTAXB09"), "Y");
  EXPECT_EQ(check.integer("SLTAXB06"), 3000);
  EXPECT_EQ(check.integer("SLTAXB08"), 6000);
}

TEST_F(TaxDocumentTest, ALongNumberIsStoredAsItsFirstTenCharacters) {
  // The cut falls after "2026-00012". Header and line must be cut alike, or the line would be
  // filed under a key that its header does not have.
  ASSERT_TRUE(SaveNew(Doc("2026-000123456", {"a"})).ok);
  EXPECT_EQ(StoredNumbers(), QStringList({"2026-00012"}));
  EXPECT_EQ(StoredLines(), QStringList({"2026-000121:a"}));
}

TEST_F(TaxDocumentTest, ChangeBlankingAMiddleRowClosesUpTheLines) {
  ASSERT_TRUE(SaveNew(Doc("1000-00001", {"a", "b", "c", "d", "e"})).ok);
  // A neighbour with the next number, to show that closing up the lines stops at the document's
  // own key.
  ASSERT_TRUE(SaveNew(Doc("1000-00002", {"x"})).ok);
  TaxDocument d = Doc("1000-00001", {"a", "", "c", "d", "e"});
  const SaveOutcome o = SaveChange("1000-00001", d);
  ASSERT_TRUE(o.ok) << o.message.toStdString();
  EXPECT_EQ(StoredLines(), QStringList({"1000-000011:a", "1000-000012:c", "1000-000013:d", "1000-000014:e",
                                        "1000-000021:x"}));
  // ReadLines fills the array from the front. Rows past the last stored line come back as blank
  // rows, whose quantity is 1 and not 0.
  std::array<TaxLine, kLines> rows;
  ASSERT_TRUE(ReadLines(lines_, NumberKey("1000-00001"), &rows).ok);
  EXPECT_EQ(rows[1].item, "c");
  EXPECT_EQ(rows[4].item, "");
  EXPECT_EQ(rows[4].quantity, 1);
}

// The header's sums are those of the lines the save keeps: a row whose item
// is blank is no line, whatever amounts it still holds, and totals that
// differ from the lines never reach the table.
TEST_F(TaxDocumentTest, TheStoredTotalsAreTheSumsOfTheKeptLines) {
  struct Case {
    const char* name;
    std::function<void(TaxDocument&)> change;
    qint64 supply, vat, total, balance;
  };
  // The rows hold 100000 and 50000 with VAT of 10000 and 5000. Blanking the second leaves 100000,
  // 10000 and 110000. The carried amount makes the balance 110000 + 20000 - 5000 = 125000; without
  // one it stays at the header's own 0.
  const Case cases[] = {
      {"a row blanked with its amounts left", [](TaxDocument& d) { d.rows[1].item.clear(); }, 100000, 10000, 110000, 0},
      {"totals typed over the lines' sums",
       [](TaxDocument& d) { d.header.supply = 1, d.header.vat = 2, d.header.total = 3; }, 150000, 15000, 165000, 0},
      {"a row blanked, an earlier unpaid amount carried",
       [](TaxDocument& d) { d.rows[1].item = "  ", d.header.unpaid = 20000, d.header.paid = 5000; }, 100000, 10000,
       110000, 125000},
      {"every row blanked", [](TaxDocument& d) { d.rows[0].item.clear(), d.rows[1].item.clear(); }, 0, 0, 0, 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Mode mode : {Mode::New, Mode::Change}) {
      // Four cases in two modes use the digits 1 to 8. A tenth document would get eleven
      // characters, be cut to "1000-00001" and collide with the first.
      const QString number = QStringLiteral("1000-0000%1").arg(++n);
      TaxDocument d = Doc(number, {"렌즈", "안경테"});
      d.rows[0].supply = 100000, d.rows[0].vat = 10000;
      d.rows[1].supply = 50000, d.rows[1].vat = 5000;
      d.header.supply = 150000, d.header.vat = 15000, d.header.total = 165000;
      // The change starts from a stored document that is still intact, so the sums checked below
      // must come from the second save.
      if (mode == Mode::Change) ASSERT_TRUE(SaveNew(d).ok);
      c.change(d);
      const SaveOutcome o = mode == Mode::New ? SaveNew(d) : SaveChange(number, d);
      ASSERT_TRUE(o.ok) << o.message.toStdString();
      bool found = false;
      ASSERT_TRUE(tax_.seekExact(number, &found).ok && found);
      EXPECT_EQ(tax_.integer("SLTAX13"), c.supply);
      EXPECT_EQ(tax_.integer("SLTAX14"), c.vat);
      EXPECT_EQ(tax_.integer("SLTAX15"), c.total);
      EXPECT_EQ(tax_.integer("SLTAX18"), c.balance);
    }
  }
}

TEST_F(TaxDocumentTest, TheTotalsOfAChangeMergedWithAnotherSavesLinesAreThoseOfTheMergedLines) {
  const QString number = QStringLiteral("1000-00001");
  TaxDocument base = Doc(number, {"렌즈", "안경테"});
  ASSERT_TRUE(SaveNew(base).ok);
  // Another PC raises line 1 since this change began from `base`.
  TaxDocument theirs = base;
  // The price and the amounts derived from it are changed together: 2 x 7000 = 14000, with VAT of
  // 1400.
  theirs.rows[0].price = 7000, theirs.rows[0].supply = 14000, theirs.rows[0].vat = 1400;
  ASSERT_TRUE(SaveChange(number, theirs).ok);
  // This PC changes line 2 only.
  TaxDocument mine = base;
  mine.rows[1].price = 3000, mine.rows[1].supply = 6000, mine.rows[1].vat = 600;
  bool found = false;
  ASSERT_TRUE(tax_.seekExact(number, &found).ok && found);
  const SaveOutcome o =
      SaveDocument(tax_, lines_, Mode::Change, NumberKey(number), mine, {}, nullptr, {}, &base.rows);
  ASSERT_TRUE(o.ok) << o.message.toStdString();
  ASSERT_TRUE(tax_.seekExact(number, &found).ok && found);
  EXPECT_EQ(tax_.integer("SLTAX13"), 14000 + 6000);
  EXPECT_EQ(tax_.integer("SLTAX14"), 1400 + 600);
  EXPECT_EQ(tax_.integer("SLTAX15"), 22000);
}

TEST_F(TaxDocumentTest, ChangeOfNumberMovesTheLinesAndKeepingItSaves) {
  ASSERT_TRUE(SaveNew(Doc("1000-00001", {"a", "b"})).ok);
  ASSERT_TRUE(SaveNew(Doc("1000-00002", {"x"})).ok);
  // Another document's number is refused, nothing changes.
  SaveOutcome o = SaveChange("1000-00001", Doc("1000-00002", {"z"}));
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(o.message, "문서번호는\r중복되어서는 안됩니다.!");
  EXPECT_EQ(o.field, "xEditSLTax01");
  EXPECT_EQ(StoredLines(), QStringList({"1000-000011:a", "1000-000012:b", "1000-000021:x"}));
  // Its own number saves.
  o = SaveChange("1000-00001", Doc("1000-00001", {"a2", "b2"}));
  ASSERT_TRUE(o.ok) << o.message.toStdString();
  // A new number takes the lines along.
  o = SaveChange("1000-00001", Doc("2000-00001", {"a3", "b3", "c3"}));
  ASSERT_TRUE(o.ok) << o.message.toStdString();
  EXPECT_EQ(StoredNumbers(), QStringList({"1000-00002", "2000-00001"}));
  EXPECT_EQ(StoredLines(), QStringList({"1000-000021:x", "2000-000011:a3", "2000-000012:b3", "2000-000013:c3"}));
}

// Lines written with gaps in their characters (or left under a number no
// document holds) never survive a save beside the saved rows.
TEST_F(TaxDocumentTest, StoredLinesWithGapsAndStrayLinesAreReplacedByExactlyTheKeptRows) {
  ASSERT_TRUE(SaveNew(Doc("1000-00001", {"a"})).ok);
  PutLine("1000-00001", '3', "c");
  PutLine("1000-00001", 'B', "l");
  PutLine("3000-00001", '1', "stray");
  // The stored characters are 1, 3 and B. ReadLines goes by their order and not by their value, so
  // the lines land in rows one, two and three.
  std::array<TaxLine, kLines> rows;
  ASSERT_TRUE(ReadLines(lines_, NumberKey("1000-00001"), &rows).ok);
  EXPECT_EQ(rows[1].item, "c");
  EXPECT_EQ(rows[2].item, "l");
  // The line under B is not among the kept rows and must go, while the stray line has another
  // number and is left alone.
  TaxDocument d = Doc("1000-00001", {"a", "c"});
  ASSERT_TRUE(SaveChange("1000-00001", d).ok);
  EXPECT_EQ(StoredLines(), QStringList({"1000-000011:a", "1000-000012:c", "3000-000011:stray"}));
  // No header holds 3000-00001, so the number is free to take although a line exists under it.
  // Left in place, that line would share the key of the new first line.
  ASSERT_TRUE(SaveChange("1000-00001", Doc("3000-00001", {"n"})).ok);
  EXPECT_EQ(StoredLines(), QStringList({"3000-000011:n"}));
}

TEST_F(TaxDocumentTest, TakenNumberOfANewDocumentAsksAndTakesTheNextOrSavesNothing) {
  ASSERT_TRUE(SaveNew(Doc("1000-00001", {"a"})).ok);
  ASSERT_TRUE(SaveNew(Doc("1000-00005", {"b"})).ok);
  int asked = 0;
  // The comma expression counts the question and then answers no. Declining is reported as
  // cancelled, apart from a failure, and stores nothing.
  SaveOutcome o = SaveNew(Doc("1000-00001", {"c"}), [&] { return ++asked, false; });
  EXPECT_TRUE(o.cancelled);
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(StoredNumbers().size(), 2);
  // With the answer yes, the number follows the last one in the table, 1000-00005, and does not
  // fill the gap at 1000-00002.
  o = SaveNew(Doc("1000-00001", {"c"}), [&] { return ++asked, true; });
  ASSERT_TRUE(o.ok) << o.message.toStdString();
  EXPECT_EQ(o.number, "1000-00006");
  EXPECT_EQ(StoredLines().last(), "1000-000061:c");
}

TEST_F(TaxDocumentTest, NumberAfterTheLastThatWouldNotFitAsksForANumberInsteadOfLooping) {
  ASSERT_TRUE(SaveNew(Doc("1000-99999", {"a"})).ok);
  QString n;
  const DbResult proposal = ProposeNumber(tax_, &n);
  EXPECT_FALSE(proposal.ok) << "1000-100000 does not fit 10 characters";
  EXPECT_TRUE(proposal.message.contains("직접 입력")) << proposal.message.toStdString();
  int asked = 0;
  // The question is answered yes however often it comes. Since no next number fits, the save must
  // end after the first question with the message asking for a number typed by hand.
  const SaveOutcome o = SaveNew(Doc("1000-99999", {"b"}), [&] { return ++asked, true; });
  EXPECT_FALSE(o.ok);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(o.message.contains("직접 입력")) << o.message.toStdString();
  EXPECT_EQ(StoredNumbers().size(), 1);
}

TEST_F(TaxDocumentTest, BadInputIsRefusedWithItsFieldAndNothingIsSaved) {
  struct Case { std::function<void(TaxDocument&)> spoil; const char* field; const char* words; };
  // Each case names the edit field to return to and some words of the message. Fields of a row end
  // in its number counted from one, so rows[1] gives xEditDate02. A line's supply and its VAT both
  // lead to its xEditCost field.
  const Case cases[] = {
      {[](TaxDocument& d) { d.header.number = "   "; }, "xEditSLTax01", "공백이면"},
      {[](TaxDocument& d) { d.header.issueDate = "2026.02.30"; }, "xEditSLTax02", "발행일자"},
      {[](TaxDocument& d) { d.header.issueDate = "    .  .  "; }, "xEditSLTax02", "발행일자"},
      {[](TaxDocument& d) { d.rows[1].date = "2026.13.01"; }, "xEditDate02", "2번째 줄"},
      {[](TaxDocument& d) { d.header.name = "상호\U0001F600"; }, "xEditSLTax05", "\U0001F600"},
      {[](TaxDocument& d) { d.rows[0].standard = "\u2603"; }, "xEditSpec01", "\u2603"},
      // Each amount refused is named with its value and the range it missed;
      // the totals are the lines' sums.
      {[](TaxDocument& d) { d.rows[0].supply = 2000000000, d.rows[0].vat = 147483648, d.rows[1].supply = 0,
                            d.rows[1].vat = 0; }, "xEditSLTax15",
       "합계(2147483648)이(가) 저장할 수 있는 범위(-2147483648 ~ 2147483647)를 넘어"},
      {[](TaxDocument& d) { d.rows[0].supply = -2140000000, d.rows[1].supply = -7483649;
                            // -2,140,000,000 - 7,483,649 is -2,147,483,649, one below the lowest
                            // 32-bit value, though either line alone would fit.
                            d.rows[0].vat = d.rows[1].vat = 0; }, "xEditSLTax13", "공급가(-2147483649)이(가)"},
      // Six lines of 1,800,000,000: the sums are wider than the total edits.
      {[](TaxDocument& d) {
         // The total of 11,880,000,000 is out of range as well, but the supply is the amount
         // reported.
         for (size_t i = 0; i < 6; ++i) d.rows[i].item = "a", d.rows[i].supply = 1800000000, d.rows[i].vat = 180000000;
       }, "xEditSLTax13", "공급가(10800000000)이(가)"},
      {[](TaxDocument& d) { d.header.balance = 11999999999LL; }, "xEditSLTax18", "결제잔액(11999999999)"},
      {[](TaxDocument& d) { d.rows[1].supply = -2140000000LL * 9999999; }, "xEditCost02",
       "2번째 줄의 공급가액(-21399997860000000)이(가)"},
      {[](TaxDocument& d) { d.rows[0].vat = 2118600000LL * 2; }, "xEditCost01", "1번째 줄의 부가세액(4237200000)"},
  };
  for (const Case& c : cases) {
    // Starts again from a valid document for each case, so the spoiled value is the one thing to
    // refuse. The number stays free because the earlier cases saved nothing.
    TaxDocument d = Doc("1000-00001", {"a", "b"});
    c.spoil(d);
    const SaveOutcome o = SaveNew(d);
    EXPECT_FALSE(o.ok) << c.field;
    EXPECT_EQ(o.field, c.field);
    EXPECT_TRUE(o.message.contains(QString::fromUtf8(c.words))) << o.message.toStdString();
    EXPECT_TRUE(StoredNumbers().isEmpty());
    EXPECT_TRUE(StoredLines().isEmpty());
  }
  // The largest 32-bit total is stored.
  TaxDocument d = Doc("1000-00001", {"a"});
  // 2,000,000,000 + 147,483,647 is exactly 2,147,483,647; the first amount case above is one more
  // and is refused.
  d.rows[0].supply = 2000000000;
  d.rows[0].vat = 147483647;
  ASSERT_TRUE(SaveNew(d).ok);
  EXPECT_EQ(tax_.integer("SLTAX15"), 2147483647);
}

TEST_F(TaxDocumentTest, ALineLockedElsewhereUndoesTheWholeSave) {
  ASSERT_TRUE(SaveNew(Doc("1000-00001", {"a", "b", "c"})).ok);
  // A second open table stands for another PC: its record lock holds against lines_ even within
  // this process.
  Dataset other;
  ASSERT_TRUE(OpenSLTAXBTable(xDataPath(), other, false, false).ok);
  ASSERT_TRUE(other.setOrder("SLTAXB01").ok);
  bool found = false;
  ASSERT_TRUE(other.seekExact("1000-000013", &found).ok && found);
  ASSERT_TRUE(other.lockRecord().ok);
  // Number changed, row 1 blanked: the third line cannot be had.
  const SaveOutcome o = SaveChange("1000-00001", Doc("1000-00009", {"", "b2", "c2", "d2"}));
  EXPECT_FALSE(o.ok);
  EXPECT_TRUE(o.message.contains("잠시 후")) << o.message.toStdString();
  ASSERT_TRUE(other.unlockRecord().ok);
  EXPECT_EQ(StoredNumbers(), QStringList({"1000-00001"}));
  EXPECT_EQ(StoredLines(), QStringList({"1000-000011:a", "1000-000012:b", "1000-000013:c"}));
}

TEST_F(TaxDocumentTest, ABlankKindOfNumberReadsAsManagementNumber) {
  TaxDocument d = Doc("1000-00001", {"a"});
  d.header.companyNo = false;
  ASSERT_TRUE(SaveNew(d).ok);
  EXPECT_EQ(tax_.text("SLTAX22"), "P");
  // Doc leaves the header as a company number, stored as "C", so the test sets the other kind. The
  // field is then emptied directly in the table, under a record lock, to get a value that the save
  // does not write.
  ASSERT_TRUE(tax_.lockRecord().ok);
  ASSERT_TRUE(tax_.setText("SLTAX22", "").ok);
  ASSERT_TRUE(tax_.unlockRecord().ok && tax_.commit().ok);
  EXPECT_FALSE(ReadHeader(tax_).companyNo);
}

// A data folder of the earlier kit, whose tax tables held only a few
// narrow fields, works with documents once the kit has fitted it.
TEST_F(TaxDocumentTest, TablesOfAnEarlierKitTakeDocumentsAfterTheKitFitsThem) {
  // Both tables are closed first because their files are about to be replaced by the earlier
  // layouts.
  tax_.close();
  lines_.close();
  earlier_kit::LayOutEarlierTables(folder_.data());
  ASSERT_FALSE(OpenSLTAXTable(xDataPath(), tax_, false, false).ok) << "an earlier table is refused";
  ASSERT_TRUE(xMakeDataFolder(folder_.data(), QString()).ok);
  ASSERT_TRUE(OpenSLTAXTable(xDataPath(), tax_, false, false).ok);
  ASSERT_TRUE(OpenSLTAXBTable(xDataPath(), lines_, false, false).ok);
  ASSERT_TRUE(tax_.setOrder("SLTAX01").ok);
  ASSERT_TRUE(lines_.setOrder("SLTAXB01").ok);
  EXPECT_EQ(tax_.countVisible(), earlier_kit::kRecords);
  // Every earlier record is kept.
  for (const char* table : {"SLTAX.DBF", "SLTAXB.DBF"}) {
    const TableLayout* earlier = nullptr;
    // Static so that the pointer taken into the list stays valid after the inner loop and the list
    // is built once for both tables.
    static const std::vector<TableLayout> layouts = earlier_kit::EarlierLayouts();
    for (const TableLayout& t : layouts)
      if (t.fileName == QLatin1String(table)) earlier = &t;
    ASSERT_NE(earlier, nullptr);
    EXPECT_EQ(earlier_kit::MissingValues(folder_.data(), *earlier), std::vector<std::string>()) << table;
  }
  const SaveOutcome o = SaveNew(Doc("2026-00001", {"새 품목", "둘째"}));
  ASSERT_TRUE(o.ok) << o.message.toStdString();
  EXPECT_EQ(tax_.text("SLTAX05"), "한빛 상사");
  // Filtered by number, since the lines of the earlier kit are still in the table beside the two
  // new ones.
  EXPECT_EQ(StoredLines().filter("2026-00001").size(), 2);
}

// Two PCs save new documents under the same proposed number at once: one
// of them meets the duplicate question; no document is lost or merged.
TEST_F(TaxDocumentTest, TwoProcessesWithTheSameProposedNumberNeverShareIt) {
  // Closed before the fork so that the children don't inherit open tables; each child opens its
  // own.
  tax_.close();
  lines_.close();
  constexpr int kProcesses = 2, kEach = 8;
  // A moment slightly ahead that both children wait for. Each must have its first proposal by
  // then, so that both start saving with 1000-00001.
  const qint64 start = QDateTime::currentMSecsSinceEpoch() + 400;
  pid_t children[kProcesses];
  for (int p = 0; p < kProcesses; ++p) {
    children[p] = fork();
    if (children[p] != 0) continue;
    dbf::EngineOptions patient = Dataset::Environment();
    // Changes the child's own environment only. The two processes wait for each other's locks, and
    // a short limit could turn ordinary waiting into a failed save.
    patient.lockTimeout = std::chrono::seconds(20);
    Dataset::SetEnvironment(patient);
    Dataset tax, lines;
    // The child leaves by _exit so that it runs none of the test program's closing steps. The
    // status tells the parent what failed: 2 for opening, 3 for the proposal, 4 for a save. 0 and
    // 10 are both success, 10 meaning that the duplicate question came up.
    if (!OpenSLTAXTable(xDataPath(), tax, false, false).ok) _exit(2);
    if (!OpenSLTAXBTable(xDataPath(), lines, false, false).ok) _exit(2);
    // Both windows propose the first number before either saves.
    QString number;
    if (!ProposeNumber(tax, &number).ok) _exit(3);
    while (QDateTime::currentMSecsSinceEpoch() < start) QThread::msleep(1);
    int asked = 0;
    for (int i = 0; i < kEach; ++i) {
      // The first round keeps the number proposed before the common start; proposing again here
      // could hide the clash the test is about.
      if (i > 0 && !ProposeNumber(tax, &number).ok) _exit(3);
      QThread::msleep(10);  // the user types the lines
      TaxDocument d = Doc(number, {"품목", "규격"});
      // The item names the process and the round, so the parent can tell afterwards whose document
      // a line belongs to.
      d.rows[0].item = QStringLiteral("P%1-%2").arg(p).arg(i);
      const SaveOutcome o = SaveDocument(tax, lines, Mode::New, QString(), d, [&] { return ++asked, true; });
      if (!o.ok) _exit(4);
    }
    _exit(asked > 0 ? 10 : 0);
  }
  int askedSomewhere = 0;
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_TRUE(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 10) << WEXITSTATUS(status);
    if (WEXITSTATUS(status) == 10) ++askedSomewhere;
  }
  // At least one, not exactly one: in later rounds the two can meet on the same number again, and
  // then both may be asked.
  EXPECT_GE(askedSomewhere, 1);  // both began with 1000-00001

  const QStringList numbers = StoredNumbers();
  EXPECT_EQ(numbers.size(), kProcesses * kEach);
  EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), numbers.size());
  // Every document has exactly its own two lines, the first naming its saver.
  const QStringList stored = StoredLines();
  EXPECT_EQ(stored.size(), 2 * kProcesses * kEach);
  QSet<QString> firstItems;
  for (const QString& n : numbers) {
    // The number has ten characters and is followed by the line character and a colon, so this
    // finds the document's first line and no other.
    const QStringList mine = stored.filter(n + "1:");
    ASSERT_EQ(mine.size(), 1) << n.toStdString();
    // Skips ten characters of number, one line character and the colon, which leaves the item.
    // Sixteen different items at the end mean that no save was lost or overwritten by the other
    // process.
    firstItems.insert(mine.front().mid(12));
    EXPECT_EQ(stored.filter(n + "2:규격").size(), 1) << n.toStdString();
    EXPECT_TRUE(stored.filter(n + "3:").isEmpty());
  }
  EXPECT_EQ(firstItems.size(), kProcesses * kEach);

#ifdef DBFUTIL_PATH
  // QCoreApplication keeps referring to argc and argv, so they are declared before it and outlive
  // it. It is made only if the test program has none yet.
  int argc = 1;
  char name[] = "etax_tests";
  char* argv[] = {name, nullptr};
  std::unique_ptr<QCoreApplication> app;
  if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);
  for (const char* table : {"SLTAX.DBF", "SLTAXB.DBF"}) {
    QProcess check;
    check.start(QStringLiteral(DBFUTIL_PATH), {QStringLiteral("check"), folder_.dataFile(QLatin1String(table))});
    ASSERT_TRUE(check.waitForFinished(60000));
    EXPECT_EQ(check.exitCode(), 0) << table << check.readAllStandardOutput().toStdString()
                                   << check.readAllStandardError().toStdString();
  }
#endif
}

}  // namespace
