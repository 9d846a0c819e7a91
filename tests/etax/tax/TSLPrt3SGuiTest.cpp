// The tax invoice on the four pre-printed papers: where each value lands
// (grid row, column and fine offset, as the print recording keeps it), the
// copies of a sheet, the splits of long texts, the digit cells and the
// cell rules, and paper "1" on the PDF writer.
#include <gtest/gtest.h>

#include <QComboBox>

#include "../../library/support/PdfWords.h"
#include "../../library/support/TempDataFolder.h"
#include "TaxRecords.h"
#include "etax/tax/TSLPrt3S.h"
#include "etax/tax/logic/TaxDocument.h"
#include "etax/tax/logic/TaxSettings.h"
#include "library/data/Openers.h"
#include "library/files/OutsidePrograms.h"
#include "library/report/PrintRecording.h"
#include "library/report/PrinterCatalog.h"
#include "library/report/ReportRun.h"
#include "library/report/windows/FormPrtPageSetUp.h"
#include "library/text/Ascii.h"
#include "library/ui/Message.h"

namespace {

QString U8(const char* s) { return QString::fromUtf8(s); }

class PaperInvoice : public ::testing::Test {
 protected:
  void SetUp() override {
    PrinterCatalog::SetCurrentForTesting(&pdf_);
    ReportViewers::SetPreview([](const QString&, int) {});
    TFormPrtPageSetUp::ClearAnswersForTesting();
    ASSERT_TRUE(OpenSLTAXTable(xDataPath(), tax_, false, false).ok);
    ASSERT_TRUE(OpenSLTAXBTable(xDataPath(), lines_, false, false).ok);
    ASSERT_TRUE(tax_.setOrder("SLTAX01").ok);
    set_ = TaxSettings::Defaults();
    set_.frNo = "222-33-44444";
    set_.frComp = U8("밝은안경원");  // 10 bytes
    set_.frName = U8("이원장");
    set_.frAddr1 = U8("서울 종로구 종로 1");
    set_.frAddr2 = "";
    set_.frUp = U8("소매및도매서비스업종");  // 20 bytes
    set_.frJong = U8("안경");
    set_.detOk = "Y";
    set_.sSpcOk = "Y";
    set_.seqOk = "N";
    set_.bugaOk = "Y";
    set_.noDans = "N";
    set_.zeroHide = "N";
    set_.zeroBuga = "N";
    set_.danOk = "N";
    set_.sLineOk = "N";
  }
  void TearDown() override {
    TFormPrtPageSetUp::ClearAnswersForTesting();
    ReportViewers::SetPreview({});
    PrinterCatalog::SetCurrentForTesting(nullptr);
  }

  // Document `number` with n lines (line k: supply `supply` × k, VAT a
  // tenth, quantity k, price 1000) and the stored totals of all of them.
  void AddDocument(const QString& number, int n, const QString& purpose, qint64 supply = 1000,
                   const QString& buyer = U8("한빛상사")) {
    qint64 sum = 0, vat = 0;
    for (int k = 1; k <= n; ++k) sum += supply * k, vat += supply * k / 10;
    taxtest::PutHeader(tax_, number, purpose, [&](Dataset& t) {
      t.setText("SLTAX05", buyer);
      t.setText("SLTAX07", U8("부산 중구 중앙대로 2"));
      t.setText("SLTAX08", U8("3층"));
      t.setText("SLTAX09", U8("도소매"));
      t.setText("SLTAX10", U8("안경테"));
      t.setInteger("SLTAX13", sum);
      t.setInteger("SLTAX14", vat);
    });
    for (int k = 1; k <= n; ++k)
      taxtest::PutLine(lines_, number,
                       {TaxDocs::TaxLineChar(k), "2026.11.2" + QString::number(k % 10), U8("품목") + QString::number(k),
                        "S" + QString::number(k), 1000, k, supply * k, supply * k / 10});
    bool found = false;
    ASSERT_TRUE(tax_.seekExact(number, &found).ok && found);
  }

  void Print(const QString& paper, const QString& button = "ButtonPreview") {
    set_.sForm = paper;
    taxtest::AnswerPrintDialog(button, U8("현재위치"), QString());
    TSLPrt3S print;
    print.Table = &tax_;
    print.LineTable = &lines_;
    print.SGSet = set_;
    ASSERT_TRUE(print.Execute(U8("세금계산서 인쇄")));
  }

  // The texts placed at a grid position (trailing blanks dropped).
  QStringList At(int row, int column) const {
    QStringList found;
    for (const auto& t : rec_.texts())
      if (t.row == row && t.column == column) found << Ascii::TrimRight(t.text);
    return found;
  }
  // The one placement of `text` at a grid position (fails the test when
  // there is none).
  TxPrtOn::PlacedText Placed(int row, int column, const QString& text) const {
    for (const auto& t : rec_.texts())
      if (t.row == row && t.column == column && t.text.trimmed() == text.trimmed()) return t;
    ADD_FAILURE() << "nothing placed at " << row << "," << column << ": " << text.toStdString() << " ("
                  << At(row, column).join("|").toStdString() << ")";
    return {};
  }
  TempDataFolder data_;
  PdfPrinterCatalog pdf_;
  MessageCapture messages_;
  LauncherCapture launcher_;
  PrintRecording rec_;
  Dataset tax_, lines_;
  TSGSet set_;
};

TEST_F(PaperInvoice, PaperOnePrintsTwoCopiesWithTheirBoxesSplitsAndCells) {
  AddDocument("A-00003", 3, U8("영수"));
  Print("1");
  // Copy 1 starts at row 2, copy 2 six rows below copy 1's last row (29).
  for (int s : {2, 35}) {
    SCOPED_TRACE(s);
    EXPECT_EQ(At(s, 79), QStringList({""}));
    EXPECT_EQ(At(s + 1, 68), QStringList({"A-00003"}));
    EXPECT_EQ(At(s + 3, 18), QStringList({"2 2 2 - 3 3 - 4 4 4 4 4"}));
    EXPECT_EQ(At(s + 3, 54), QStringList({"1 2 3 - 4 5 - 6 7 8 9 0"}));
    EXPECT_EQ(At(s + 5, 51), QStringList({U8("한빛상사")}));
    // The buyer's two address lines in one box, the supplier's one line.
    EXPECT_EQ(At(s + 7, 15), QStringList({U8("서울 종로구 종로 1")}));
    EXPECT_EQ(At(s + 7, 51), QStringList({U8("부산 중구 중앙대로 2"), U8("3층")}));
    // A 20-byte business type: 16 bytes, then the rest, both in 9 pt.
    EXPECT_EQ(At(s + 9, 15), QStringList({U8("#F09소매및도매서비스#L")}));
    EXPECT_EQ(At(s + 10, 15), QStringList({U8("#F09업종#L")}));
    EXPECT_EQ(At(s + 13, 8), QStringList({"2026"}));
    // 6000 in ten supply cells: six blanks; 600 in the tax cells 2 to 10.
    EXPECT_EQ(At(s + 13, 22), QStringList({"6"}));
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(At(s + 13, 23 + 2 * i), QStringList({QString("      6000").mid(i - 1, 1).trimmed()})) << i;
    for (int i = 2; i <= 10; ++i) EXPECT_EQ(At(s + 13, 41 + 2 * i), QStringList({QString("       600").mid(i - 1, 1).trimmed()})) << i;
    // Three rows and the marker.
    EXPECT_EQ(At(s + 16, 14), QStringList({U8("품목1")}));
    EXPECT_EQ(At(s + 16, 44), QStringList({"      1"}));
    EXPECT_EQ(At(s + 20, 61), QStringList({"        3,000"}));
    EXPECT_EQ(At(s + 22, 8), QStringList({U8("       --- 이하여백 ---")}));
    EXPECT_EQ(At(s + 25, 8), QStringList({"         6,600"}));
    EXPECT_EQ(At(s + 25, 77), QStringList({U8("영수")}));
  }
  // Fine offsets: the copies' bases plus each value's own.
  const auto number = Placed(3, 68, "A-00003");
  const auto spaced = Placed(5, 18, "2 2 2 - 3 3 - 4 4 4 4 4");
  const double lineDots = double((spaced.y - spaced.down) - (number.y - number.down)) / 2.0;
  ASSERT_GT(lineDots, 0);
  EXPECT_NEAR(Placed(3, 68, "A-00003").down / lineDots, 0.5 + 0.3, 0.03);
  EXPECT_NEAR(Placed(36, 68, "A-00003").down / lineDots, 0.4 + 0.3, 0.03);
  EXPECT_NEAR(Placed(9, 51, U8("부산 중구 중앙대로 2")).down / lineDots, 0.5 - 0.3, 0.03);
  EXPECT_NEAR(Placed(9, 51, U8("3층")).down / lineDots, 0.5 + 0.5, 0.03);
  EXPECT_NEAR(Placed(12, 15, U8("#F09업종#L")).down / lineDots, 0.5 - 0.2, 0.03);
  EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join("|").toStdString();
}

TEST_F(PaperInvoice, CellRulesOnPapersOneAndTwo) {
  struct Case {
    const char* what;
    int lines;
    const char* detOk;
    const char* seqOk;
    const char* noDans;
    const char* zeroBuga;
    qint64 supply;
    bool number, quantity, amounts, total;
  } cases[] = {
      {"plain", 1, "Y", "N", "N", "N", 1000, true, true, true, true},
      {"no number", 1, "Y", "Y", "N", "N", 1000, false, true, true, true},
      {"no unit price or quantity", 1, "Y", "N", "Y", "N", 1000, true, false, true, true},
      {"summary of six lines", 6, "N", "N", "N", "N", 1000, true, false, true, true},
      {"zero amounts hidden", 1, "Y", "N", "N", "Y", 0, true, true, false, false},
      {"zero amounts shown", 1, "Y", "N", "N", "N", 0, true, true, true, true},
  };
  int n = 0;
  for (const QString& paper : {QStringLiteral("1"), QStringLiteral("2")}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(QStringLiteral("paper %1, %2").arg(paper, c.what).toStdString());
      set_.detOk = c.detOk;
      set_.seqOk = c.seqOk;
      set_.noDans = c.noDans;
      set_.zeroBuga = c.zeroBuga;
      const QString number = QStringLiteral("B-%1").arg(++n, 5, 10, QChar('0'));
      AddDocument(number, c.lines, U8("청구"), c.supply);
      const qsizetype before = rec_.texts().size();
      Print(paper);
      QStringList numbers, quantities, supplies, totals;
      for (qsizetype i = before; i < rec_.texts().size(); ++i) {
        const auto& t = rec_.texts()[i];
        if (t.column == 68 && !t.text.isEmpty()) numbers << t.text;
        if (t.column == 44 && !t.text.isEmpty()) quantities << t.text;
        if (t.column == 61) supplies << t.text;
        if (t.column == 8 && t.text.contains(',')) totals << t.text;
        if (t.column == 8 && t.text.trimmed() == "0") totals << t.text;
      }
      EXPECT_EQ(!numbers.isEmpty(), c.number);
      EXPECT_EQ(!quantities.isEmpty(), c.quantity);
      EXPECT_EQ(!supplies.isEmpty(), c.amounts);
      EXPECT_EQ(!totals.isEmpty(), c.total);
      if (c.lines == 6) {
        bool summary = false;
        for (qsizetype i = before; i < rec_.texts().size(); ++i)
          if (rec_.texts()[i].text == U8("품목1 외5건")) summary = true;
        EXPECT_TRUE(summary);
      }
      ASSERT_TRUE(tax_.deleteRecord().ok);
    }
  }
  // Paper "2": one copy from row 1, type and item whole on one row.
  AddDocument("C-00001", 1, U8("청구"));
  const qsizetype before = rec_.texts().size();
  Print("2");
  int copies = 0;
  for (qsizetype i = before; i < rec_.texts().size(); ++i) {
    const auto& t = rec_.texts()[i];
    if (t.text.trimmed() == "C-00001") {
      ++copies;
      EXPECT_EQ(t.row, 2);
    }
    if (t.column == 15 && t.row == 10) EXPECT_EQ(t.text, U8("소매및도매서비스업종"));
  }
  EXPECT_EQ(copies, 1);
}

TEST_F(PaperInvoice, PaperThreePlacesByPrinterDots) {
  set_.frComp = U8("밝은안경원");
  AddDocument("AB-12345", 1, U8("청구"), 123, U8("가나다라마바사아자차"));  // 20 bytes
  Print("3");
  // Copy 1 from row 2: the document number's characters with their dots.
  EXPECT_EQ(Placed(2, 72, "A").down, 30);
  EXPECT_EQ(Placed(2, 82, "1").right, 20);
  EXPECT_EQ(Placed(2, 93, "4").right, 20);
  // Name row 6: the long buyer name over two rows, the short supplier name
  // on its row.
  const auto head = Placed(5, 62, U8("가나다라마바사"));
  EXPECT_EQ(head.down, 50);
  const auto rest = Placed(6, 62, U8("아자차"));
  EXPECT_EQ(rest.down, 40);
  EXPECT_EQ(Placed(6, 18, U8("밝은안경원")).down, 0);
  // Amount row 14: 123 in eleven supply cells, eight blanks.
  EXPECT_EQ(Placed(14, 17, "8").right, 40);
  EXPECT_EQ(Placed(14, 42, "1").right, -10);
  EXPECT_EQ(Placed(14, 44, "2").right, 0);
  EXPECT_EQ(Placed(14, 46, "3").right, 10);
  // Rows 1 and 4 of the items: 20 dots lower, 40 dots higher.
  EXPECT_EQ(Placed(17, 6, "11").down, 20);
  EXPECT_EQ(Placed(17, 59, "            123").down, 20);
  EXPECT_EQ(Placed(23, 8, ".").down, -40);
  // The second copy from row 8 after the first one's last row (25).
  EXPECT_EQ(Placed(33, 72, "A").down, 30);
}

TEST_F(PaperInvoice, PaperFourMarksTheCircleByPurpose) {
  struct Case {
    const char* purpose;
    const char* upper;
    const char* lower;
  } cases[] = {{"영수", "○", ""}, {"청구", "", "○"}, {"제외", "", ""}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.purpose);
    const QString number = QStringLiteral("D-%1").arg(++n, 5, 10, QChar('0'));
    AddDocument(number, 1, U8(c.purpose), 123);
    PrintRecording own;
    Print("4");
    QStringList upper, lower;
    for (const auto& t : own.texts()) {
      if (t.column != 73) continue;
      (t.row == 23 || t.row == 53 ? upper : lower) << t.text.trimmed();
    }
    // Copy 1: marks on rows 23 and 24; copy 2 from row 30.
    EXPECT_EQ(upper, QStringList({U8(c.upper), U8(c.upper)}));
    EXPECT_EQ(lower, QStringList({U8(c.lower), U8(c.lower)}));
    // 123 in eleven cells: blank count 8 at column 17.
    bool blanks = false;
    for (const auto& t : own.texts())
      if (t.row == 12 && t.column == 17 && t.text == "8") blanks = true;
    EXPECT_TRUE(blanks);
    ASSERT_TRUE(tax_.deleteRecord().ok);
  }
}

TEST_F(PaperInvoice, PaperOneOnThePdfWriterPutsBothCopiesOnOneSheet) {
  AddDocument("E-00001", 2, U8("청구"));
  messages_.answerNext(true);  // open the PDF
  Print("1", "ButtonPrint");
  ASSERT_EQ(launcher_.requests().size(), 1);
  const QList<PdfWord> words = PdfWords(launcher_.requests()[0].url.toLocalFile());
  if (words.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  QList<PdfWord> buyer, number;
  for (const PdfWord& w : words) {
    if (w.text == U8("한빛상사")) buyer << w;
    if (w.text == "E-00001") number << w;
  }
  ASSERT_EQ(buyer.size(), 2);
  ASSERT_EQ(number.size(), 2);
  // The second copy lower on the same sheet, in the same columns.
  EXPECT_GT(buyer[1].yMin, buyer[0].yMax + 100);
  EXPECT_NEAR(buyer[1].xMin, buyer[0].xMin, 1);
  EXPECT_LT(buyer[0].xMin, number[0].xMin);  // column 51 before column 68
}

}  // namespace

namespace {

TEST_F(PaperInvoice, PaperOneDigitCellsForSevenTenDigitAndNegativeSums) {
  struct Case {
    qint64 lineSupply;
    int lines;
    const char* cells;  // the ten supply cells, "_" for an empty one
    const char* blanks;
  } cases[] = {
      {1234567, 1, "___1234567", "3"},
      {-1234567, 1, "__-1234567", "2"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cells);
    const QString number = QStringLiteral("F-%1").arg(++n, 5, 10, QChar('0'));
    AddDocument(number, c.lines, U8("청구"), c.lineSupply);
    PrintRecording own;
    Print("1");
    QString cells;
    QString blanks;
    for (int i = 1; i <= 10; ++i) {
      QString cell = "_";
      for (const auto& t : own.texts())
        if (t.row == 15 && t.column == 23 + 2 * i && !t.text.trimmed().isEmpty()) cell = t.text.trimmed();
      cells += cell;
    }
    for (const auto& t : own.texts())
      if (t.row == 15 && t.column == 22) blanks = t.text;
    EXPECT_EQ(cells, c.cells);
    EXPECT_EQ(blanks, c.blanks);
    ASSERT_TRUE(tax_.deleteRecord().ok);
  }
  // Ten digits: four lines of 2,000,000,000.
  taxtest::PutHeader(tax_, "F-10DIG", U8("청구"), [](Dataset&) {});
  for (int k = 1; k <= 4; ++k)
    taxtest::PutLine(lines_, "F-10DIG", {TaxDocs::TaxLineChar(k), "2026.11.20", "X", "", 1, 1, 2000000000, 0});
  bool found = false;
  ASSERT_TRUE(tax_.seekExact("F-10DIG", &found).ok && found);
  PrintRecording own;
  Print("1");
  QString cells;
  for (int i = 1; i <= 10; ++i)
    for (const auto& t : own.texts())
      if (t.row == 15 && t.column == 23 + 2 * i) cells += t.text;
  EXPECT_EQ(cells, "8000000000");
}

TEST_F(PaperInvoice, PapersTwoToFourOnThePdfWriterHoldTheirCopies) {
  struct Case {
    const char* paper;
    int copies;
  } cases[] = {{"2", 1}, {"3", 2}, {"4", 2}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paper);
    AddDocument(QStringLiteral("G-%1").arg(++n, 5, 10, QChar('0')), 2, U8("청구"));
    const qsizetype before = launcher_.requests().size();
    messages_.answerNext(true);  // open the PDF
    Print(c.paper, "ButtonPrint");
    ASSERT_EQ(launcher_.requests().size(), before + 1);
    const QList<PdfWord> words = PdfWords(launcher_.requests().last().url.toLocalFile());
    if (words.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    QList<PdfWord> buyer;
    for (const PdfWord& w : words)
      if (w.text == U8("한빛상사")) buyer << w;
    ASSERT_EQ(buyer.size(), c.copies);
    if (c.copies == 2) {
      EXPECT_GT(buyer[1].yMin, buyer[0].yMax);
      EXPECT_NEAR(buyer[1].xMin, buyer[0].xMin, 1);
    }
    ASSERT_TRUE(tax_.deleteRecord().ok);
  }
}

}  // namespace

namespace {

// A number wider than the places its paper prints it in would lose its
// leading digits: the invoice is left out whole and the user is told which
// number of which document did not fit.
TEST_F(PaperInvoice, ANumberWiderThanItsPlacesLeavesTheInvoiceOutWithAMessage) {
  struct Case {
    const char* paper;
    qint64 price, quantity;
    const char* words;
  };
  const Case cases[] = {
      {"1", 1, 1234567, "1번째 줄의 수량(1234567)이(가) 6칸보다"},
      {"2", 1500000000, 1, "1번째 줄의 단가(1500000000)이(가) 9칸보다"},
      {"3", 1, 1000, "1번째 줄의 수량(1000)이(가) 3칸보다"},
      {"4", 100000000, 1, "1번째 줄의 단가(100000000)이(가) 8칸보다"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paper);
    messages_.clear();
    const QString number = QStringLiteral("W-0000%1").arg(c.paper);
    const qint64 supply = c.price * c.quantity;
    taxtest::PutHeader(tax_, number, U8("청구"), [&](Dataset& t) {
      t.setInteger("SLTAX13", supply);
      t.setInteger("SLTAX14", supply / 10);
    });
    taxtest::PutLine(lines_, number, {TaxDocs::TaxLineChar(1), "2026.11.21", U8("품목1"), "S", c.price, c.quantity,
                                      supply, supply / 10});
    bool found = false;
    ASSERT_TRUE(tax_.seekExact(number, &found).ok && found);
    PrintRecording own;
    Print(c.paper);
    for (const auto& t : own.texts())
      EXPECT_FALSE(t.text.contains(U8("품목1")) || t.text.contains(U8("한빛상사"))) << "printed: " << t.text.toStdString();
    ASSERT_EQ(messages_.texts().size(), 1);
    EXPECT_EQ(messages_.texts()[0],
              U8("문서번호 %1: %2 커서 세금계산서 양식에 인쇄할 수 없습니다.").arg(number, U8(c.words)));
  }
}

}  // namespace
