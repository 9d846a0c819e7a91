// The cash book's find and spreadsheet import over a month table.
#include "CoinShop.h"
#include "tools/coin/CoinFind.h"
#include "tools/coin/TSLCoinImport.h"

namespace {

// Members are destroyed in reverse order, so month goes before the temporary folder that holds its
// file. A fatal failure in SetUp keeps the test body from running without an open table.
class CoinTable : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CoinBook::OpenMonth(xDataPath(), month, {2024, 3}).ok);
  }
  TempDataFolder data;
  Dataset month;
};

}  // namespace

TEST(CoinFindMatch, OptionsAndDoubleByteText) {
  struct Case {
    const char* entry;
    const char* search;
    bool caseSensitive, substring, match;
  } const cases[] = {
      {"Coffee      cafe", "coffee", false, true, true},
      {"Coffee      cafe", "coffee", true, true, false},
      {"Coffee      cafe", "Coffee", false, false, false},  // the remark belongs to the whole text
      {"Coffee      cafe", "COFFEE      CAFE", false, false, true},
      {"Coffee", "", false, true, false},                    // an empty text matches nothing
      {"Coffee", "   ", false, false, false},
      {"임대료      본점", "대료", false, true, true},
      {"ÄPFEL", "äpfel", false, true, false},  // only ASCII letters fold
  };
  for (const Case& c : cases) {
    CoinFind::Options o;
    o.caseSensitive = c.caseSensitive;
    o.substring = c.substring;
    EXPECT_EQ(CoinFind::Matches(U8(c.entry), U8(c.search), o), c.match) << c.entry << " / " << c.search;
  }
}

TEST_F(CoinTable, FindWalksOnFromTheFoundEntryAndEndsAtTheEnd) {
  AddEntries(month, {{"01", "Coffee", 0, 100, "cafe"}, {"02", "임대료", 0, 5},
                     {"03", "coffee", 0, 200, "beans"}});
  CoinFind::Options o;
  QString shown;
  ASSERT_TRUE(CoinFind::SearchNext(month, QStringLiteral("COFFEE"), o, &shown));
  EXPECT_EQ(shown, QStringLiteral("Coffee, cafe"));
  // From here the search starts behind the current record. Otherwise the second call would return
  // entry 01 again instead of passing over 02 and stopping at 03.
  o.fromStart = false;
  ASSERT_TRUE(CoinFind::SearchNext(month, QStringLiteral("COFFEE"), o, &shown));
  EXPECT_EQ(shown, QStringLiteral("coffee, beans"));
  EXPECT_FALSE(CoinFind::SearchNext(month, QStringLiteral("COFFEE"), o, &shown));
  EXPECT_TRUE(month.eof());
  // "현재부터" on the last entry finds nothing.
  month.last();
  // Entry 03 itself contains the search text, so the false result shows that the current record is
  // left out of the search.
  EXPECT_FALSE(CoinFind::SearchNext(month, QStringLiteral("coffee"), o, &shown));
  o.caseSensitive = true;
  o.fromStart = true;
  // Entry 01 is passed over for its capital C. The day is then read from the table, not from
  // shown, because a hit must also leave the table on the found entry.
  ASSERT_TRUE(CoinFind::SearchNext(month, QStringLiteral("coffee"), o, &shown));
  EXPECT_EQ(month.text("SLB01"), QStringLiteral("03"));
}

namespace {

// Cells stand in the sheet's column order, with expense before income, the reverse of CoinRow. The
// defaults keep a row at nine cells when the trailing ones are not given.
QStringList Row(const char* day, const char* description, const char* remark, const char* expense,
                const char* income, const char* balance = "", const char* vat = "", const char* other = "",
                const char* memo = "") {
  return {U8(day), U8(description), U8(remark), U8(expense), U8(income), U8(balance), U8(vat), U8(other), U8(memo)};
}

// Feeds one row straight to the importer without the window. The steps below show the codes: N for
// a row that was written, added or overwritten, D for a duplicate left alone, E for a row refused.
QString Import(TSLCoinImport& importer, const QString& mode, const QStringList& cells) {
  RowAnswer answer;
  TSLCoinImport::ImportRow(&importer, mode, SheetImport::CellsOf(cells), answer);
  return answer.code;
}

// Each entry reads day, description, remark, expense, income, VAT amount and VAT mark; the balance
// is left out. Unlike Balances in CoinShop.h, this leaves the table in day order and at its end,
// so callers must set order and position again.
QStringList Stored(Dataset& month) {
  QStringList out;
  month.setOrder(QStringLiteral("SLB01"));
  for (month.first(); !month.eof(); month.next())
    out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
               .arg(month.text("SLB01"), month.text("SLB02"), month.text("SLB03"))
               .arg(month.integer("SLB12"))
               .arg(month.integer("SLB11"))
               .arg(month.integer("SLB14"))
               .arg(month.text("SLB05"));
  return out;
}

}  // namespace

TEST_F(CoinTable, ImportModesKeyOnDescriptionRemarkAndDayAtFullWidth) {
  AddEntries(month, {{"05", "Coffee", 0, 100, "cafe", true, 9}, {"06", "Coffee beans", 0, 300, "cafe"}});
  TSLCoinImport importer;
  importer.Table = &month;
  month.setOrder(QStringLiteral("SLB02"));
  struct Step {
    const char* mode;
    QStringList cells;
    const char* code;
  } const steps[] = {
      {"skip", Row("5", "Coffee", "cafe", "150", "0"), "D"},          // same key
      {"skip", Row("5", "Coffee", "bar", "150", "0"), "N"},           // another remark: a new entry
      {"over", Row("05", "Coffee", "cafe", "2,500", "0", "-2500", "227"), "N"},  // overwrites, keeps VAT mark
      {"over", Row("06", "Coffee", "cafe", "1", "0"), "N"},           // "Coffee" is not "Coffee beans"
      {"skip", Row("", "", "", "100", "200"), "E"},                   // blank key cells
      {"skip", Row("123", " Tea ", "", "abc", "7"), "N"},             // day cut to 2, description trimmed
  };
  // The steps build on each other in one table. The first finds "5" equal to the stored day "05"
  // and leaves the entry alone; the third then turns its expense of 100 into 2500 and its VAT
  // amount of 9 into 227. In the last, "123" becomes day 12 and the unreadable expense "abc"
  // becomes 0.
  for (const Step& s : steps) EXPECT_EQ(Import(importer, QLatin1String(s.mode), s.cells), QLatin1String(s.code));
  // (The balance column is not read: the import recomputes the month once
  // its rows are in.)
  EXPECT_EQ(Stored(month), (QStringList{"05|Coffee|cafe|2500|0|227|VAT", "05|Coffee|bar|150|0|0|",
                                        "06|Coffee beans|cafe|300|0|0|", "06|Coffee|cafe|1|0|0|",
                                        "12|Tea||0|7|0|"}));
}

TEST_F(CoinTable, ImportedMemoGetsCrLfAndInitAppendsToTheEmptiedTable) {
  AddEntries(month, {{"01", "Old", 5, 0}});
  DatasetImportTable emptier(month);
  // Emptying is a step of its own that must come before the rows, since ImportRow in "init" mode
  // only appends.
  ASSERT_TRUE(emptier.emptyExclusive().ok);
  EXPECT_TRUE(month.isEmpty());
  TSLCoinImport importer;
  importer.Table = &month;
  EXPECT_EQ(Import(importer, "init", Row("02", "A", "", "0", "10", "10", "", "", "one\ntwo\r\nthree")), "N");
  EXPECT_EQ(Import(importer, "init", Row("02", "A", "", "0", "10", "20")), "N");  // duplicates kept in "init"
  month.setOrder(QStringLiteral("SLB01"));
  month.first();
  // The bare line feed gains a carriage return while the existing pair is not doubled. Both
  // entries are of day 02, so this also relies on the first imported one coming first.
  EXPECT_EQ(month.memo("SLB09"), QStringLiteral("one\r\ntwo\r\nthree"));
  EXPECT_EQ(Stored(month), (QStringList{"02|A||0|10|0|", "02|A||0|10|0|"}));
}
