// Tax-invoice print data: the four rows in detail and summary mode, the
// marker row, VAT-included lines under both unit-price rules, the sums with
// their digit cells, and the statement file the e-tax exchange attaches.
#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QFile>

#include "../../../library/support/TempDataFolder.h"
#include "../TaxRecords.h"
#include "etax/tax/logic/TaxPrintDoc.h"
#include "etax/tax/logic/TaxSettings.h"
#include "etax/tax/logic/TaxStatement.h"
#include "library/data/Openers.h"
#include "library/report/PrintTemplate.h"
#include "library/text/Cp949.h"

namespace {

QString U8(const char* s) { return QString::fromUtf8(s); }

// One stored invoice line as the tests write it. For an included line `supply` still contains the
// VAT, so supply 11000 with vat 1000 is expected to load as 10000; a plain line's supply stays as
// it is.
struct Line {
  QChar at;  // line character
  const char* date;
  const char* item;
  const char* spec;
  qint64 price, quantity, supply, vat;
  bool included;
};

// Keeps the header table, the line table and the settings that LoadTaxPrintDoc reads. The loader
// is given no document number and takes the record tax_ stands on, so a test has to add its
// document, place the cursor with first() or a seek, and then call Load().
class TaxPrintFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenSLTAXTable(xDataPath(), tax_, false, false).ok);
    ASSERT_TRUE(OpenSLTAXBTable(xDataPath(), lines_, false, false).ok);
    ASSERT_TRUE(lines_.setOrder("SLTAXB01").ok);
    set_ = TaxSettings::Defaults();
    set_.frNo = "222-33-44444";
  }

  // A document "1000-00001" of 2026.12.01 with the given stored totals and
  // its lines.
  void AddDocument(const std::vector<Line>& lines, qint64 supply = 0, qint64 vat = 0,
                   const QString& number = "1000-00001") {
    // The stored totals need not agree with the lines. Summary mode prints them while detail mode
    // adds up the lines, so different values show which source was used: one line of 1000 under a
    // stored 21000 sums to 1000 in detail and 21000 in summary.
    taxtest::PutHeader(tax_, number, U8("청구"), [&](Dataset& t) {
      t.setInteger("SLTAX13", supply);
      t.setInteger("SLTAX14", vat);
    });
    for (const Line& l : lines)
      taxtest::PutLine(lines_, number, {l.at, U8(l.date), U8(l.item), U8(l.spec), l.price, l.quantity, l.supply, l.vat,
                                        l.included});
  }

  aTaxPrintDoc Load() {
    aTaxPrintDoc doc;
    // EXPECT and not ASSERT, because an ASSERT cannot stand in a function that returns a value;
    // after a failed load the caller's checks still run.
    EXPECT_TRUE(LoadTaxPrintDoc(tax_, lines_, set_, &doc).ok);
    return doc;
  }

  // Document `number` of 2026.12.01 with stored totals and n plain lines
  // "품목1".. on characters 1, 2, ... (supply 1000 × k, VAT 100 × k), the
  // table standing on it.
  void AddPlain(const QString& number, int n, qint64 supply, qint64 vat) {
    // Six names, so n may be at most 6.
    static const char* items[] = {"품목1", "품목2", "품목3", "품목4", "품목5", "품목6"};
    std::vector<Line> ls;
    for (int k = 1; k <= n; ++k) ls.push_back({QChar('0' + k), "2026.11.20", items[k - 1], "S", 500, 2, 1000 * k, 100 * k, false});
    AddDocument(ls, supply, vat, number);
    bool found = false;
    ASSERT_TRUE(tax_.setOrder("SLTAX01").ok && tax_.seekExact(number, &found).ok && found);
  }

  TempDataFolder folder_;
  Dataset tax_, lines_;
  TSGSet set_;
};

// The rows as "item|qty|supply|tax" ("" for an empty row, "*" for the marker).
QStringList Rows(const aTaxPrintDoc& d) {
  QStringList out;
  for (const aTaxPrintLine& l : d.Lines) {
    // The marker is asked for before emptiness, so a row answering yes to both would show as "*".
    // A row without an item name is not empty while it carries amounts: the summary of a document
    // without lines reads "|1|21000|2100".
    if (l.isMarker()) out << "*";
    else if (l.isEmpty()) out << "";
    else out << QStringLiteral("%1|%2|%3|%4").arg(l.Item.trimmed()).arg(l.Quantity).arg(l.Supply).arg(l.Tax);
  }
  return out;
}

// Detail mode prints one row per line while they fit the four rows, and with exactly four no row
// is left for the marker. Otherwise the marker stands directly after the last used row. A document
// without lines gets no marker in detail mode, but in summary mode it gets one after its summary
// row.
TEST_F(TaxPrintFixture, RowsSumsAndMarkerForEachCountOfLinesInBothModes) {
  struct Case {
    int lines;
    bool detail;
    QStringList rows;
    qint64 supply, tax;
  } cases[] = {
      {0, true, {"", "", "", ""}, 0, 0},
      {1, true, {U8("품목1|2|1000|100"), "*", "", ""}, 1000, 100},
      {3, true, {U8("품목1|2|1000|100"), U8("품목2|2|2000|200"), U8("품목3|2|3000|300"), "*"}, 6000, 600},
      {4, true, {U8("품목1|2|1000|100"), U8("품목2|2|2000|200"), U8("품목3|2|3000|300"), U8("품목4|2|4000|400")},
       10000, 1000},
      // More lines than the form's four rows: the summary row with the
      // document's own totals, so nothing is left out of the sums.
      {6, true, {U8("품목1 외5건|1|21000|2100"), "*", "", ""}, 21000, 2100},
      {0, false, {"|1|21000|2100", "*", "", ""}, 21000, 2100},
      {1, false, {U8("품목1|1|21000|2100"), "*", "", ""}, 21000, 2100},
      {3, false, {U8("품목1 외2건|1|21000|2100"), "*", "", ""}, 21000, 2100},
      {4, false, {U8("품목1 외3건|1|21000|2100"), "*", "", ""}, 21000, 2100},
      {6, false, {U8("품목1 외5건|1|21000|2100"), "*", "", ""}, 21000, 2100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 lines, %2").arg(c.lines).arg(c.detail ? "detail" : "summary").toStdString());
    set_.detOk = c.detail ? "Y" : "N";
    set_.sSpcOk = "Y";
    // Documents of earlier cases stay in the tables, so the number carries count and mode: three
    // lines in summary become 3000-32. An ASSERT that fails inside AddPlain leaves only AddPlain,
    // and the loop goes on.
    AddPlain(QStringLiteral("3000-%1%2").arg(c.lines).arg(c.detail ? 1 : 2), c.lines, 21000, 2100);
    const aTaxPrintDoc d = Load();
    EXPECT_EQ(Rows(d), c.rows);
    EXPECT_EQ(d.SupplySum, c.supply);
    EXPECT_EQ(d.TaxSum, c.tax);
    EXPECT_EQ(d.TotalSum, c.supply + c.tax);
    EXPECT_EQ(d.LineCount, c.lines);
    // The same condition that selects the summary row. The document is of 12.01 and its lines of
    // 11.20, so the date tells which of them the row was built from.
    if (!c.detail || c.lines > 4) {
      EXPECT_EQ(d.Lines[0].Month, "12") << "summary rows carry the document's date";
      EXPECT_EQ(d.Lines[0].Day, "01");
      EXPECT_EQ(d.Lines[0].UnitPrice, 21000);
    } else if (c.lines > 0) {
      EXPECT_EQ(d.Lines[0].Month, "11");
      EXPECT_EQ(d.Lines[0].Day, "20");
    }
  }
}

TEST_F(TaxPrintFixture, NoMarkerWithoutTheOptionAndASummaryOfOneLineKeepsItsStandard) {
  set_.sSpcOk = "N";
  set_.detOk = "N";
  // The stored quantity is 2 but the expected row shows 1, which marks it as a summary row. With a
  // single line the name gets no "외n건" ending and the line's specification is kept.
  AddDocument({{'1', "2026.11.20", "안경테", "TR90", 500, 2, 1000, 100, false}}, 1000, 100);
  tax_.first();
  const aTaxPrintDoc d = Load();
  EXPECT_EQ(Rows(d), QStringList({U8("안경테|1|1000|100"), "", "", ""}));
  EXPECT_EQ(d.Lines[0].Spec.trimmed(), "TR90");
  EXPECT_EQ(d.BuyerName, U8("한빛상사"));
  EXPECT_EQ(d.IssueMark, U8("청구"));
  EXPECT_EQ(d.DocNo, "1000-00001");
  EXPECT_EQ(d.SupplierNoSpaced, "2 2 2 - 3 3 - 4 4 4 4 4 ");
  EXPECT_EQ(d.BuyerNoSpaced, "1 2 3 - 4 5 - 6 7 8 9 0 ");
}

TEST_F(TaxPrintFixture, LinesAtCharactersOneAndThreeAreBothPrintedAndSummed) {
  set_.detOk = "Y";
  set_.sSpcOk = "Y";
  // Character 2 is unused, so a loader that stopped at the first gap would miss the second line.
  // The stored totals are 0, so the sum of 400 has to come from adding 100 and 300.
  AddDocument({{'1', "2026.11.20", "가", "", 100, 1, 100, 10, false}, {'3', "2026.11.21", "다", "", 300, 1, 300, 30, false}});
  tax_.first();
  const aTaxPrintDoc d = Load();
  EXPECT_EQ(Rows(d), QStringList({U8("가|1|100|10"), U8("다|1|300|30"), "*", ""}));
  EXPECT_EQ(d.SupplySum, 400);
  EXPECT_EQ(d.Lines[1].Day, "21");
}

// With newDan the unit price is supply plus VAT divided by the quantity, for included and plain
// lines alike. With orgDan alone it is the net supply divided by the quantity, rounded half to
// even, and for included lines only. The VAT is taken out of an included line's supply even with
// both rules off.
TEST_F(TaxPrintFixture, UnitPriceRulesOnVatIncludedAndPlainLines) {
  // Both 2.5 and 3.5 are needed to settle the rounding: 2.5 to 2 would also fit truncation, and
  // 3.5 to 4 would also fit rounding half up. The stored prices 9999, -9999 and 777 equal none of
  // the quotients, so a kept price is easy to tell.
  struct Case {
    const char* orgDan;
    const char* newDan;
    qint64 price, quantity, supply, vat;
    bool included;
    qint64 wantSupply, wantPrice;
  } cases[] = {
      {"N", "Y", 9999, 3, 11000, 1000, true, 10000, 3666},  // (10000 + 1000) / 3, truncated
      {"Y", "N", 9999, 3, 11000, 1000, true, 10000, 3333},
      {"Y", "N", 9999, 4, 11, 1, true, 10, 2},     // 2.5 to the even 2
      {"Y", "N", 9999, 4, 15, 1, true, 14, 4},     // 3.5 to the even 4
      {"Y", "N", 9999, 4, -11, -1, true, -10, -2},  // -2.5 to -2
      {"Y", "N", 9999, 3, 11000, 1000, false, 11000, 9999},  // a plain line keeps its price
      {"N", "Y", 9999, 3, 11000, 1100, false, 11000, 4033},  // every line: (11000 + 1100) / 3
      {"Y", "Y", 9999, 3, 11000, 1000, true, 10000, 3666},   // the second rule wins
      {"N", "Y", -9999, 3, -11000, -1000, true, -10000, -3666},  // toward zero
      {"Y", "Y", 777, 0, 11000, 1000, true, 10000, 777},    // quantity 0 keeps the stored price
      {"N", "N", 777, 3, 11000, 1000, true, 10000, 777},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    set_.orgDan = c.orgDan;
    set_.newDan = c.newDan;
    set_.detOk = "Y";
    const QString number = QStringLiteral("2000-%1").arg(++n, 5, 10, QChar('0'));
    AddDocument({{'1', "2026.11.20", "품목", "", c.price, c.quantity, c.supply, c.vat, c.included}}, 0, 0, number);
    bool found = false;
    ASSERT_TRUE(tax_.setOrder("SLTAX01").ok && tax_.seekExact(number, &found).ok && found);
    const aTaxPrintDoc d = Load();
    EXPECT_EQ(d.Lines[0].Supply, c.wantSupply);
    EXPECT_EQ(d.Lines[0].UnitPrice, c.wantPrice);
    EXPECT_EQ(d.Lines[0].Tax, c.vat);
    EXPECT_EQ(d.SupplySum, c.wantSupply);
  }
}

// The sum is right-aligned in ten cells and a minus sign takes a cell of its own: -1234567 fills
// eight and leaves two blank. -8000000000 needs eleven characters and comes out as its first ten.
TEST(TaxPrintCells, DigitCellsAndBlankCount) {
  struct Case {
    qint64 sum;
    const char* cells;
    int blanks;
  } cases[] = {
      {0, "         0", 9},       {1234567, "   1234567", 3},  {-1234567, "  -1234567", 2},
      {8000000000LL, "8000000000", 0}, {-800000000, "-800000000", 0}, {-8000000000LL, "-800000000", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TaxDigitCells(c.sum), c.cells) << c.sum;
  }
}

TEST_F(TaxPrintFixture, TenDigitAndNegativeSumsFillTheCells) {
  set_.detOk = "Y";
  set_.sSpcOk = "N";
  // Each amount fits a signed 32-bit integer, whose limit is 2147483647, but 4 × 2000000000 =
  // 8000000000 does not fit even an unsigned one. The VAT adds up to 800000000, nine digits, and
  // leaves one blank cell.
  AddDocument({{'1', "2026.11.20", "A", "", 2000000000, 1, 2000000000, 200000000, false},
               {'2', "2026.11.20", "B", "", 2000000000, 1, 2000000000, 200000000, false},
               {'3', "2026.11.20", "C", "", 2000000000, 1, 2000000000, 200000000, false},
               {'4', "2026.11.20", "D", "", 2000000000, 1, 2000000000, 200000000, false}});
  tax_.first();
  aTaxPrintDoc d = Load();
  EXPECT_EQ(d.SupplySum, 8000000000LL) << "four 32-bit amounts are summed without wrapping";
  EXPECT_EQ(d.SupplyCells, "8000000000");
  EXPECT_EQ(d.BlankCount, 0);
  EXPECT_EQ(d.TaxCells, " 800000000");

  AddDocument({{'1', "2026.11.20", "반품", "", -1234567, 1, -1234567, -123456, false}}, 0, 0, "1000-00002");
  bool found = false;
  // The header table now holds two documents, so this one is found by its number instead of
  // first().
  ASSERT_TRUE(tax_.setOrder("SLTAX01").ok && tax_.seekExact("1000-00002", &found).ok && found);
  d = Load();
  EXPECT_EQ(d.SupplyCells, "  -1234567");
  EXPECT_EQ(d.BlankCount, 2);
  EXPECT_EQ(d.TaxCells, "   -123456");
}

// ---- The statement file -----------------------------------------------------------------

class StatementFile : public ::testing::Test {
 protected:
  void SetUp() override {
    set_ = TaxSettings::Defaults();
    set_.frNo = "222-33-44444";
    set_.frComp = U8("밝은안경원");
    set_.frName = U8("이원장");
    set_.frAddr1 = U8("서울 종로구 종로 1");
    set_.frAddr2 = U8("2층");
    set_.frUp = U8("소매");
    set_.frJong = U8("안경");
    set_.gLineOk = "Y";
    set_.gLine = U8("감사합니다");
    // The shipped template, as the kit writes it into the data folder.
    ASSERT_TRUE(xLoadPrintForm(xPrintFormPath("SLPRT#T5.TXT"), form_, TaxStatement::kTemplateLines));
    doc_.IssueDate = "2026.12.01";
    doc_.BuyerName = U8("가나다라마바사아자차카타파하") + "  ";  // 28 bytes + 2 blanks = 30
    doc_.BuyerCeo = U8("김대표");
    doc_.BizNo = "123-45-67890";
    doc_.SupplySum = 1230000;
    doc_.TaxSum = 123000;
    doc_.TotalSum = 1353000;
    doc_.LineCount = 2;
    doc_.LineDate[1] = doc_.LineDate[2] = "20261201";
    doc_.Item[1] = U8("누진다초점렌즈");
    doc_.Spec[1] = "1.67";
    doc_.Quantity[1] = 2;
    doc_.UnitPrice[1] = 600000;
    doc_.Supply[1] = 1200000;
    doc_.Tax[1] = 120000;
    doc_.Item[2] = U8("안경닦이");
    doc_.Quantity[2] = 3;
    doc_.UnitPrice[2] = 10000;
    doc_.Supply[2] = 30000;
    doc_.Tax[2] = 3000;
  }
  // Reads the file back without text mode, so the CR LF pairs stay visible to the checks. If it
  // cannot be opened, the test is marked failed and the result is empty.
  QByteArray Written(const QString& key) {
    QFile f(folder_.program().file("DOC/" + key + ".TXT"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << key.toStdString();
    return f.readAll();
  }

  TempDataFolder folder_;
  TSGSet set_;
  QStringList form_;
  TTaxBaro doc_;
};

TEST_F(StatementFile, FillsTheShippedTemplateByteForByte) {
  QString error;
  ASSERT_TRUE(WriteStatementFile(doc_, set_, form_, "vn261201103000123", &error)) << error.toStdString();
  QFile expected(ORVANE_SOURCE_DIR "/tests/etax/data/statement-vn261201103000123.txt");
  ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
  const QByteArray want = Cp949::Encode(QString::fromUtf8(expected.readAll()));
  const QByteArray got = Written("vn261201103000123");
  // The decoded comparison comes first because it prints readable text when it fails; the byte
  // comparison after it also catches differences that decoding would hide.
  EXPECT_EQ(Cp949::Decode(got).toStdString(), Cp949::Decode(want).toStdString());
  EXPECT_EQ(got, want);
  EXPECT_TRUE(got.endsWith("\r\n"));
  EXPECT_FALSE(got.contains(".EOF")) << "the file stops before the end line";
  // 23 bytes of the 30-byte name: the 24th byte would halve a syllable.
  EXPECT_TRUE(Cp949::Decode(got).contains(U8("상호: 가나다라마바사아자차카\r\n")));
  EXPECT_TRUE(Cp949::Decode(got).contains(QLatin1String("123-45-67890"))) << "the buyer's registration number";
  EXPECT_FALSE(Cp949::Decode(got).contains(U8("가나다라마바사아자차카타")));
}

// A number wider than its mask is written whole: it starts where the masked
// number would, and what follows it on the line moves right by the extra
// places only.
TEST_F(StatementFile, NumbersWiderThanTheirMasksAreWrittenWhole) {
  // Each case changes one figure and compares with a base file written from the unchanged
  // document. `places` counts separators and sign too: "15,000,000" has ten characters for nine
  // places and pushes the rest of its line right by one.
  struct Case {
    std::function<void(TTaxBaro&)> set;
    int line;  // of the file, from 0
    const char* whole;
    int places;  // the mask's width
  };
  const Case cases[] = {
      {[](TTaxBaro& d) { d.TaxSum = 15000000; }, 29, "15,000,000", 9},
      {[](TTaxBaro& d) { d.TaxSum = -15000000; }, 29, "-15,000,000", 9},
      {[](TTaxBaro& d) { d.UnitPrice[1] = 1000000; }, 13, "1,000,000", 10},
      {[](TTaxBaro& d) { d.UnitPrice[1] = 123456789; }, 13, "123,456,789", 10},
      {[](TTaxBaro& d) { d.Supply[2] = 1234567890; }, 14, "1,234,567,890", 11},
      {[](TTaxBaro& d) { d.Quantity[1] = 12345; }, 13, "12,345", 5},
  };
  ASSERT_TRUE(WriteStatementFile(doc_, set_, form_, "vnBASE"));
  const QStringList base = Cp949::Decode(Written("vnBASE")).split("\r\n");
  int n = 0;
  for (const Case& c : cases) {
    TTaxBaro doc = doc_;
    c.set(doc);
    const QString key = QStringLiteral("vnWIDE%1").arg(++n);
    QString error;
    ASSERT_TRUE(WriteStatementFile(doc, set_, form_, key, &error)) << error.toStdString();
    const QStringList got = Cp949::Decode(Written(key)).split("\r\n");
    ASSERT_EQ(got.size(), base.size()) << c.whole;
    const QString line = got[c.line], was = base[c.line], whole = QString::fromLatin1(c.whole);
    const qsizetype at = line.indexOf(whole);
    ASSERT_GE(at, 0) << c.whole << " in " << line.toStdString();
    const qsizetype extra = std::max<qsizetype>(0, whole.size() - c.places);
    EXPECT_EQ(line.size(), was.size() + extra) << line.toStdString();
    EXPECT_EQ(line.left(at), was.left(at)) << line.toStdString();
    // Skips what the number's place held in the base line, at most the width of the mask. For
    // "1,000,000" in ten places that is nine characters, for "1,234,567,890" in eleven places it
    // is eleven.
    EXPECT_EQ(line.mid(at + whole.size()), was.mid(at + std::min<qsizetype>(whole.size(), c.places)))
        << line.toStdString();
    // The other lines stay the same although the changed figure no longer agrees with the sums, so
    // the writer prints the document's sums as given and does not work them out again.
    for (int k = 0; k < got.size(); ++k) {
      if (k == c.line) continue;
      EXPECT_EQ(got[k], base[k]) << c.whole << " line " << k;
    }
  }
}

TEST_F(StatementFile, WithoutATemplateTheFileHoldsSixtyEmptyLines) {
  ASSERT_TRUE(WriteStatementFile(doc_, set_, QStringList(), "vnEMPTY"));
  // The document is filled in, yet none of it appears, because without placeholders there is
  // nowhere to put it.
  EXPECT_EQ(Written("vnEMPTY"), QByteArray("\r\n").repeated(60));
}

TEST_F(StatementFile, AnUnwritableFolderFailsWithAMessageAndLeavesNoFile) {
  // A file where the DOC folder should be: nothing can be created in it.
  QFile blocker(folder_.program().file("DOC"));
  // Opening for writing creates the plain file. It blocks the folder even for a process running as
  // root, which permission bits would not stop.
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  QString error;
  EXPECT_FALSE(WriteStatementFile(doc_, set_, form_, "vnFAIL", &error));
  EXPECT_TRUE(error.contains(U8("거래명세서 파일"))) << error.toStdString();
  EXPECT_FALSE(QFile::exists(folder_.program().file("DOC/vnFAIL.TXT")));
  // Searches the program folder for the key anywhere in a file name, which also finds a partial
  // file left there under another ending.
  EXPECT_TRUE(QDir(folder_.program().path()).entryList(QStringList() << "*vnFAIL*", QDir::Files).isEmpty());
}

TEST_F(StatementFile, TextsTheCodePageCannotHoldAreRefusedAndNothingIsWritten) {
  // One character CP949 lacks refuses the whole file; it is not replaced by a question mark.
  doc_.Item[1] = U8("렌즈 🙂");
  QString error;
  EXPECT_FALSE(WriteStatementFile(doc_, set_, form_, "vnEMOJI", &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(QFile::exists(folder_.program().file("DOC/vnEMOJI.TXT")));
}

TEST(StatementSlots, EveryLetterIsFilledSoNoPlaceholderReachesTheOutput) {
  TaxStatement::Fixed fixed;
  fixed.issueDate = "2026.12.01";
  // One slot is handed over, so the placeholders ending in A, F, G and H belong to slots beyond
  // the list: the letters go on from 10, which makes F 15 and H 17. They have to be replaced too.
  QList<TaxStatement::Slot> one(1);
  one[0].filled = true;
  one[0].item = "X";
  one[0].monthDay = "1201";
  const PrintTriples t = TaxStatement::Triples(fixed, TaxSettings::Defaults(), one);
  const QString line = ".B1  .C1 .BG .CG .EH .HH .DF .CA";
  const QString filled = xFillForm(line, t);
  EXPECT_FALSE(filled.contains('.')) << filled.toStdString();
  EXPECT_TRUE(filled.startsWith("1201 X"));
  EXPECT_EQ(TaxStatement::SlotLetter(10), QChar('A'));
  EXPECT_EQ(TaxStatement::SlotLetter(17), QChar('H'));
  EXPECT_EQ(TaxStatement::SlotLetter(18), QChar());
}

}  // namespace

namespace {

// A statement template's numbers that would lose digits: only placeholders
// the template holds count, line names count from the page's first line,
// and a negative number's sign takes no place.
TEST(StatementWideFigure, OnlyNumbersTheTemplatePrintsAndCutsAreNamed) {
  // `wide` names the figure, its value and the places it has, and is empty when nothing is cut.
  // For ".HS" that is 15000000, eight digits against 7 places; for ".G2" it is 123456789, nine
  // against 8.
  struct Case {
    QStringList form;  // template lines 1..; line 0 is the title
    qint64 taxSum, unitPrice;
    int firstLine;
    const char* wide;
  };
  const Case cases[] = {
      {{"t", ".HS      "}, 15000000, 10, 1, "세액 합계(15000000)이(가) 7칸보다"},
      {{"t", ".hs      "}, -9999999, 10, 1, ""},
      {{"t", ".FS .G1"}, 15000000, 10, 1, ""},  // no ".HS" in the template
      {{"t", ".EOF", ".HS"}, 15000000, 10, 1, ""},  // after the end
      {{"t", ".G2"}, 0, 123456789, 16, "17번째 줄의 단가(123456789)이(가) 8칸보다"},
      {{"t", ".G1"}, 0, 123456789, 16, ""},  // slot 1 holds a narrow price
  };
  for (const Case& c : cases) {
    TaxStatement::Fixed f;
    f.taxSum = c.taxSum;
    TaxStatement::Slot narrow, wide;
    narrow.filled = wide.filled = true;
    wide.unitPrice = c.unitPrice;
    const QString got = TaxStatement::TemplateWideFigure(f, {narrow, wide}, c.firstLine, c.form);
    EXPECT_EQ(got, QString::fromUtf8(c.wide)) << c.form.join("|").toStdString();
  }
  // No wide figure gives no refusal text. Otherwise the blanks at the end of the document number
  // are dropped before it goes into the message.
  EXPECT_EQ(WideFigureRefusal("1000-00001", QString(), "거래명세서"), QString());
  EXPECT_EQ(WideFigureRefusal("1000-00001  ", "세액 합계(15000000)이(가) 7칸보다", "거래명세서"),
            QString::fromUtf8("문서번호 1000-00001: 세액 합계(15000000)이(가) 7칸보다 커서 거래명세서 양식에 인쇄할 수 "
                              "없습니다."));
}

}  // namespace
