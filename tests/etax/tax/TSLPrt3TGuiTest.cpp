// The transaction statement print: the template layouts to the text file
// and the preview pages (lines, page marks, pages, sums on the last page),
// the two coded layouts through the print recording (rows, columns, fine
// offsets, two copies a page) and layout 1 on the PDF writer.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QRegularExpression>

#include <cmath>

#include "../../library/support/PdfWords.h"
#include "../../library/support/TempDataFolder.h"
#include "TaxRecords.h"
#include "etax/tax/TSLPrt3T.h"
#include "etax/tax/logic/TaxDocument.h"
#include "etax/tax/logic/TaxSettings.h"
#include "library/data/Openers.h"
#include "library/files/OutsidePrograms.h"
#include "library/report/PageFile.h"
#include "library/report/PrintRecording.h"
#include "library/report/PrinterCatalog.h"
#include "library/report/ReportRun.h"
#include "library/report/windows/FormPrtPageSetUp.h"
#include "library/text/Ascii.h"
#include "library/text/Cp949.h"
#include "library/ui/Message.h"

namespace {

QString U8(const char* s) { return QString::fromUtf8(s); }

QString ItemName(int k) { return U8("품목") + QStringLiteral("%1").arg(k, 2, 10, QChar('0')); }

class Statement : public ::testing::Test {
 protected:
  void SetUp() override {
    PrinterCatalog::SetCurrentForTesting(&pdf_);
    ReportViewers::SetPreview([this](const QString& file, int) { preview_ = ReadPreviewPages(file); });
    TFormPrtPageSetUp::ClearAnswersForTesting();
    ASSERT_TRUE(OpenSLTAXTable(xDataPath(), tax_, false, false).ok);
    ASSERT_TRUE(OpenSLTAXBTable(xDataPath(), lines_, false, false).ok);
    ASSERT_TRUE(tax_.setOrder("SLTAX01").ok);
    ASSERT_TRUE(lines_.setOrder("SLTAXB01").ok);
    set_ = TaxSettings::Defaults();
    set_.frNo = "222-33-44444";
    set_.frComp = U8("밝은안경원");
    set_.frName = U8("이원장");
    set_.frAddr1 = U8("서울 종로구 종로 1");
    set_.frAddr2 = "";
    set_.frUp = U8("소매");
    set_.frJong = U8("안경");
    set_.gSpcOk = "Y";
    set_.bugaOk = "Y";
    set_.noDans = "N";
    set_.gLineOk = "N";
    set_.gMisMode = "0";
  }
  void TearDown() override {
    TFormPrtPageSetUp::ClearAnswersForTesting();
    ReportViewers::SetPreview({});
    PrinterCatalog::SetCurrentForTesting(nullptr);
  }

  // Document `number` with n lines: line k is ItemName(k), quantity k,
  // price 1000, supply 1000 × k, VAT 100 × k.
  void AddDocument(const QString& number, int n, const QString& purpose = U8("청구"), const QString& addr2 = U8("3층")) {
    taxtest::PutHeader(tax_, number, purpose, [&](Dataset& t) {
      t.setText("SLTAX07", U8("부산 중구 중앙대로 2"));
      t.setText("SLTAX08", addr2);
      t.setText("SLTAX09", U8("도소매업종합상사"));
      t.setText("SLTAX10", U8("안경테와렌즈및부속품"));
      t.setInteger("SLTAX16", 5000);
      t.setInteger("SLTAX18", 7000);
    });
    for (int k = 1; k <= n; ++k)
      taxtest::PutLine(lines_, number,
                       {TaxDocs::TaxLineChar(k), QStringLiteral("2026.11.%1").arg(k, 2, 10, QChar('0')), ItemName(k),
                        "S" + QString::number(k), 1000, k, 1000 * k, 100 * k});
    bool found = false;
    ASSERT_TRUE(tax_.seekExact(number, &found).ok && found);
  }

  // Prints the current document alone through `button`.
  void Print(const QString& button, const QString& textFile = QString()) {
    taxtest::AnswerPrintDialog(button, U8("현재위치"), textFile);
    TSLPrt3T print;
    print.Table = &tax_;
    print.LineTable = &lines_;
    print.SGSet = set_;
    ASSERT_TRUE(print.Execute(U8("거래명세서 인쇄")));
  }

  QStringList TextFile(const QString& gForm) {
    set_.gForm = gForm;
    const QString file = data_.program().file("statement.txt");
    QFile::remove(file);
    Print("ButtonTextFile", file);
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QString text = Cp949::Decode(f.readAll());
    EXPECT_TRUE(text.endsWith("\r\n"));
    text.chop(2);
    return text.split("\r\n");
  }

  TempDataFolder data_;
  PdfPrinterCatalog pdf_;
  MessageCapture messages_;
  LauncherCapture launcher_;
  QList<QStringList> preview_;
  Dataset tax_, lines_;
  TSGSet set_;
};

// Lines a page of the shipped templates prints (template lines 1 to 31).
constexpr int kPageLines = 31;
// The template line of the first line slot.
constexpr int kFirstSlotLine = 14;

TEST_F(Statement, TemplateLayoutsPutFifteenSlotsOnEachPageOnceInTextFileAndPreview) {
  struct Case {
    int lines;
    int pages;
  } cases[] = {{1, 1}, {13, 1}, {14, 1}, {15, 2}, {16, 2}, {20, 2}};
  for (const QString& gForm : {QStringLiteral("3"), QStringLiteral("4")}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(QStringLiteral("layout %1, %2 lines").arg(gForm).arg(c.lines).toStdString());
      const QString number = QStringLiteral("%1-%2").arg(gForm).arg(c.lines, 5, 10, QChar('0'));
      AddDocument(number, c.lines);
      const QStringList out = TextFile(gForm);
      ASSERT_EQ(out.size(), c.pages * kPageLines);
      // The marker follows the last line unless the lines fill whole
      // fourteen-line pages of the paper layouts.
      const int used = c.lines + (c.lines % 14 != 0 ? 1 : 0);
      QStringList slotTexts;
      for (int p = 0; p < c.pages; ++p) {
        const QStringList page = out.mid(p * kPageLines, kPageLines);
        EXPECT_EQ(page[0].contains(QStringLiteral("%1 / %2").arg(p + 1).arg(c.pages)), c.pages > 1) << page[0].toStdString();
        for (int s = 0; s < 15; ++s) slotTexts << page[kFirstSlotLine - 1 + s].trimmed();
        const bool last = p == c.pages - 1;
        EXPECT_EQ(page[29].contains(QString::number(c.lines * (c.lines + 1) / 2 * 1000).right(3)), last)
            << "sums only on the last page: " << page[29].toStdString();
        for (const QString& line : page) EXPECT_FALSE(line.contains(QRegularExpression("\\.[A-H][1-9A-H]\\b"))) << line.toStdString();
      }
      // Every slot once, in order, then empty rows.
      for (int k = 1; k <= c.pages * 15; ++k) {
        const QString row = slotTexts[k - 1];
        if (k <= c.lines) {
          EXPECT_TRUE(row.startsWith(QStringLiteral("11%1 %2").arg(k, 2, 10, QChar('0')).arg(ItemName(k)))) << k << row.toStdString();
        } else if (k == used && used > c.lines) {
          EXPECT_EQ(row, U8("--- 이하여백 ---")) << k;
        } else {
          EXPECT_TRUE(row.isEmpty()) << k << row.toStdString();
        }
      }
      // The preview shows the same lines with the page breaks.
      set_.gForm = gForm;
      Print("ButtonPreview");
      ASSERT_EQ(preview_.size(), c.pages + 1);  // the entry after the end marker is empty
      for (int p = 0; p < c.pages; ++p) EXPECT_EQ(preview_[p], out.mid(p * kPageLines, kPageLines)) << p;
      ASSERT_TRUE(tax_.deleteRecord().ok);
    }
  }
  for (const QString& m : messages_.texts()) EXPECT_FALSE(m.contains(U8("출력양식"))) << m.toStdString();
}

TEST_F(Statement, TemplatePageFillsFixedValuesAndLineSlotsByWidth) {
  set_.gLineOk = "Y";
  set_.gLine = U8("감사합니다");
  AddDocument("4-00002", 2);
  const QStringList out = TextFile("4");
  ASSERT_EQ(out.size(), kPageLines);
  struct Want {
    int line;  // template line
    const char* text;
  } wants[] = {
      {2, "거래일자:  2026 년  12월  01일"},
      {4, "공급받는자  등록번호: 123-45-67890   상호: 한빛상사"},
      {5, "성    명: 김대표"},
      {6, "공 급 자    등록번호: 222-33-44444   상호: 밝은안경원"},
      {7, "성    명: 이원장"},
      {10, "합계금액: 삼천삼백 원정                                            3,300 원"},
      {14, "1101 품목01               S1                   1      1,000       1,000       100"},
      {15, "1102 품목02               S2                   2      1,000       2,000       200"},
      {16, "--- 이하여백 ---"},
      {17, ""},
      {30, "공급가액 합계:        3,000    세액 합계:       300"},
      {31, "감사합니다"},
  };
  for (const Want& w : wants) EXPECT_EQ(out[w.line - 1].trimmed(), U8(w.text)) << w.line;
}

// Both parties print with their registration numbers, and with the longest
// names and numbers their fields hold no line runs past the form's rules.
TEST_F(Statement, TemplateLayoutsShowBothPartiesInsideTheRules) {
  // Every name as long as its field holds.
  set_.frComp = U8("밝은안경원밝은안경원밝은");  // 24 places
  set_.frName = U8("이원장이원");                // 10
  const QString buyer = U8("한빛상사한빛상사한빛상사하"), ceo = U8("김대표김대표김대");  // 26 and 16
  AddDocument("4-00009", 1);
  ASSERT_TRUE(tax_.lockRecord().ok);
  ASSERT_TRUE(tax_.setText("SLTAX05", buyer).ok);
  ASSERT_TRUE(tax_.setText("SLTAX06", ceo).ok);
  ASSERT_TRUE(tax_.unlockRecord().ok);
  ASSERT_TRUE(tax_.commit().ok);
  for (const QString& gForm : {QStringLiteral("3"), QStringLiteral("4")}) {
    SCOPED_TRACE(gForm.toStdString());
    const QStringList out = TextFile(gForm);
    qsizetype rule = 0;
    for (const QString& line : out)
      if (line.trimmed().startsWith(QStringLiteral("====="))) rule = std::max(rule, Cp949::ByteLength(line));
    ASSERT_GT(rule, 0);
    const QStringList head = out.mid(0, 12);
    for (const QString& text : {buyer, ceo, set_.frComp, set_.frName, QStringLiteral("123-45-67890"),
                                QStringLiteral("222-33-44444")})
      EXPECT_EQ(head.filter(text).size(), 1) << text.toStdString();
    for (QString line : head) {
      while (line.endsWith(QLatin1Char(' '))) line.chop(1);
      EXPECT_LE(Cp949::ByteLength(line), rule) << line.toStdString();
    }
  }
}

TEST_F(Statement, MissingTemplateStopsAfterTheLoadersMessage) {
  QFile::remove(xPrintFormPath("SLPRT#T5.TXT"));
  AddDocument("4-00003", 1);
  set_.gForm = "4";
  TSLPrt3T print;
  print.Table = &tax_;
  print.LineTable = &lines_;
  print.SGSet = set_;
  EXPECT_FALSE(print.Execute(U8("거래명세서 인쇄")));
  ASSERT_EQ(messages_.texts().size(), 1);
  EXPECT_TRUE(messages_.texts()[0].contains(U8("출력양식"))) << messages_.texts()[0].toStdString();
  // A layout outside 1 to 4 prints nothing and says which setting is wrong.
  for (const char* layout : {"9", "0", "", "5"}) {
    messages_.clear();
    set_.gForm = QLatin1String(layout);
    print.SGSet = set_;
    EXPECT_FALSE(print.Execute(U8("거래명세서 인쇄"))) << layout;
    ASSERT_EQ(messages_.texts().size(), 1) << layout;
    EXPECT_TRUE(messages_.texts()[0].contains(U8("거래명세서 인쇄양식"))) << messages_.texts()[0].toStdString();
    EXPECT_TRUE(messages_.texts()[0].contains(QStringLiteral("SGS_GFORM = \"%1\"").arg(layout)))
        << messages_.texts()[0].toStdString();
  }
}

// ---- Layout 1: two copies a page on coded positions -----------------------------------

struct Seen {
  int page, row, column;
  double down, right;  // in lines and cells
  QString text;
};

class CodedStatement : public Statement {
 protected:
  // The recorded texts with their fine offsets in lines and cells, the
  // line height taken from the recording itself.
  QList<Seen> Record(const QString& gForm) {
    set_.gForm = gForm;
    PrintRecording rec;
    Print("ButtonPreview");
    // Two texts on rows 2 apart without fine offset of their own differ by
    // exactly two lines: take the line height and cell width from the
    // engine's grid through the recorded printer positions.
    QList<Seen> out;
    const auto& all = rec.texts();
    double line = 0, cell = 0;
    for (const auto& a : all)
      for (const auto& b : all)
        if (!line && a.page == b.page && b.row == a.row + 1 && a.column == b.column)
          line = double((b.y - b.down) - (a.y - a.down));
    for (const auto& a : all)
      for (const auto& b : all)
        if (!cell && a.page == b.page && a.row == b.row && b.column > a.column)
          cell = double((b.x - b.right) - (a.x - a.right)) / (b.column - a.column);
    EXPECT_GT(line, 0);
    EXPECT_GT(cell, 0);
    for (const auto& t : all)
      out.append({t.page, t.row, t.column, line ? t.down / line : 0, cell ? t.right / cell : 0, t.text});
    return out;
  }
  static const Seen* Find(const QList<Seen>& seen, int page, const QString& text, int nth = 0) {
    for (const Seen& s : seen)
      if (s.page == page && (s.text == text || Ascii::TrimRight(s.text) == text) && nth-- == 0) return &s;
    return nullptr;
  }
};

TEST_F(CodedStatement, LayoutOnePrintsTwoCopiesAPageWithTheirOffsetsAndPageMarks) {
  AddDocument("1-00015", 15, U8("영수"));
  const QList<Seen> seen = Record("1");
  // 15 lines and the marker: two pages, each with two copies.
  for (int page : {1, 2}) {
    SCOPED_TRACE(page);
    const QString mark = QStringLiteral("%1 / 2").arg(page);
    const Seen* first = Find(seen, page, mark, 0);
    const Seen* second = Find(seen, page, mark, 1);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->row, 2);  // row step 2 from the page's first row
    EXPECT_EQ(first->column, 74);
    EXPECT_NEAR(first->down, 0.5 - 0.3, 0.02);
    EXPECT_EQ(second->row, 40 + 5);  // the first copy ends on row 40
    EXPECT_NEAR(second->down, 0.5 + 0.44, 0.02);
    EXPECT_FALSE(Find(seen, page, mark, 2));
    for (const Seen* copy : {first, second}) {
      const double dy = copy == first ? -0.3 : 0.44;
      const int r = copy->row;
      struct Want {
        int row, column;
        QString text;
        double down, right;
      } wants[] = {
          {r + 2, 6, "2026", -0.1, 0},
          {r + 2, 14, "12", -0.1, 0},
          {r + 2, 21, "01", -0.1, 0},
          {r + 4, 18, "2 2 2 - 3 3 - 4 4 4 4 4 ", -0.1, 0},
          {r + 4, 58, "1 2 3 - 4 5 - 6 7 8 9 0 ", -0.1, 0},
          {r + 6, 16, U8("밝은안경원"), -0.1, 0},
          {r + 6, 34, U8("이원장"), -0.1, 0},
          {r + 6, 55, U8("한빛상사"), -0.1, 0},
          {r + 6, 73, U8("김대표"), -0.1, 0},
          // Only the buyer has a second address line.
          {r + 7, 16, U8("서울 종로구 종로 1"), 0.7, 0},
          {r + 7, 55, U8("부산 중구 중앙대로 2"), 0.7, 0},
          {r + 8, 55, U8("3층"), 0.7, 0},
          // Type and item split at 14 and 16 bytes, in 9 pt.
          {r + 10, 55, U8("#F09도소매업종합상#L"), 0, 0},
          {r + 11, 55, U8("#F09사#L"), 0, 0},
          {r + 10, 70, U8("#F09안경테와렌즈및부#L"), 0, 0},
          {r + 11, 70, U8("#F09속품#L"), 0, 0},
      };
      for (const Want& w : wants) {
        SCOPED_TRACE(w.text.toStdString());
        bool hit = false;
        for (const Seen& s : seen)
          if (s.page == page && s.row == w.row && s.column == w.column && s.text == w.text) {
            hit = true;
            EXPECT_NEAR(s.down, dy + w.down, 0.02);
          }
        if (!hit)
          for (const Seen& s : seen)
            if (s.page == page && s.row == w.row && s.column == w.column) ADD_FAILURE() << s.text.toStdString();
        EXPECT_TRUE(hit);
      }
      // The slot rows: 14 a copy, each 0.46 of a line further down.
      const int firstSlot = page == 1 ? 1 : 15;
      for (int n = 1; n <= 14; ++n) {
        const int k = firstSlot + n - 1;
        const int row = r + 12 + n;
        const QString text = k <= 15 ? ItemName(k) : (k == 16 ? U8("       --- 이하여백 ---") : QString());
        bool hit = false;
        for (const Seen& s : seen)
          if (s.page == page && s.row == row && s.column == 6 && s.text == text) {
            hit = true;
            EXPECT_NEAR(s.down, dy + n * 0.46 + 0.3, 0.04) << n;
          }
        EXPECT_EQ(hit, !text.isEmpty()) << n;
        if (k <= 15) {
          const Seen* q = nullptr;
          for (const Seen& s : seen)
            if (s.page == page && s.row == row && s.column == 38) q = &s;
          ASSERT_TRUE(q) << n;
          EXPECT_EQ(q->text, QString("%1").arg(k).rightJustified(9));
        }
      }
      // The sums of the whole document on every copy.
      bool sums = false;
      for (const Seen& s : seen)
        if (s.page == page && s.row == r + 12 + 14 + 9 && s.column == 12) {
          sums = true;
          EXPECT_EQ(s.text.trimmed(), "120,000");
          EXPECT_NEAR(s.down, dy - 0.4, 0.02);
        }
      EXPECT_TRUE(sums);
    }
  }
  EXPECT_FALSE(Find(seen, 3, "1 / 2"));
}

TEST_F(CodedStatement, LayoutOneAddressRulesAndUnpaidLinesOnTheLastPage) {
  struct Case {
    const char* supplier2;
    const char* buyer2;
    int firstRowTexts, secondRowTexts;
  } cases[] = {{"2층", "3층", 2, 2}, {"", "", 0, 2}, {"", "3층", 2, 1}, {"2층", "", 1, 2}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    set_.frAddr2 = U8(c.supplier2);
    set_.gMisMode = "1";
    const QString number = QStringLiteral("1-1000%1").arg(++n);
    AddDocument(number, 1, U8("청구"), U8(c.buyer2));
    const QList<Seen> seen = Record("1");
    int first = 0, second = 0;
    for (const Seen& s : seen) {
      if ((s.column != 16 && s.column != 55) || s.text.isEmpty()) continue;
      if (s.row == 9) ++first;  // first copy: r = 0, page mark row 2
      if (s.row == 10) ++second;
    }
    EXPECT_EQ(first, c.firstRowTexts);
    EXPECT_EQ(second, c.secondRowTexts);
    EXPECT_TRUE(Find(seen, 1, U8("이전미수")));
    EXPECT_TRUE(Find(seen, 1, U8("결제잔액")));
    ASSERT_TRUE(tax_.deleteRecord().ok);
  }
}

TEST_F(CodedStatement, LayoutTwoGoesOnToAFurtherPageAfterEighteenSlots) {
  AddDocument("2-00020", 20, U8("영수"));
  const QList<Seen> seen = Record("2");
  const Seen* spaced = Find(seen, 1, "1 2 3 - 4 5 - 6 7 8 9 0 ");
  if (!spaced)
    for (const Seen& s : seen) ADD_FAILURE() << s.page << " " << s.row << " " << s.column << " " << s.text.toStdString();
  ASSERT_TRUE(spaced);
  EXPECT_EQ(spaced->row, 3);
  EXPECT_EQ(spaced->column, 46);
  const Seen* mark = Find(seen, 1, "   ===");
  ASSERT_TRUE(mark);
  EXPECT_EQ(mark->row, 9);
  EXPECT_EQ(mark->column, 75);
  // Slots 1 to 18 from row 17 on page 1, then 19, 20 and the marker.
  for (int k = 1; k <= 21; ++k) {
    const int page = k <= 18 ? 1 : 2;
    const int row = 17 + (k - 1) % 18;
    const QString text = k <= 20 ? ItemName(k) : U8("       --- 이하여백 ---");
    const Seen* s = Find(seen, page, text);
    ASSERT_TRUE(s) << k;
    EXPECT_EQ(s->row, row) << k;
    EXPECT_EQ(s->column, 7) << k;
  }
  // The sums on the last page only.
  EXPECT_FALSE(Find(seen, 1, "       210,000"));
  const Seen* sum = nullptr;
  for (const Seen& s : seen)
    if (s.page == 2 && s.column == 54) sum = &s;
  ASSERT_TRUE(sum);
  EXPECT_EQ(sum->text.trimmed(), "210,000");
  EXPECT_EQ(sum->row, 17 + 17 + 3);
}

TEST_F(CodedStatement, LayoutOneOnThePdfWriterHoldsTheDocument) {
  AddDocument("1-00002", 2);
  set_.gForm = "1";
  messages_.answerNext(true);  // open the PDF
  Print("ButtonPrint");
  ASSERT_EQ(launcher_.requests().size(), 1);
  const QString pdf = launcher_.requests()[0].url.toLocalFile();
  const QStringList layout = PdfLayoutText(pdf);
  if (layout.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  const QString all = layout.join('\n');
  EXPECT_EQ(all.count('\f') <= 1, true) << "one page";
  for (const QString& want : {U8("한빛상사"), U8("밝은안경원"), ItemName(1), ItemName(2), U8("이하여백"), QString("3,000")})
    EXPECT_EQ(all.count(want), 2) << want.toStdString();  // both copies
}

}  // namespace

// A number wider than the places its layout prints it in would lose its
// leading digits on paper: the document is left out whole and the user is
// told which number of which document did not fit.
TEST_F(CodedStatement, ANumberWiderThanItsPlacesLeavesTheDocumentOutWithAMessage) {
  struct Case {
    const char* layout;
    qint64 price, quantity, supply, vat;
    const char* words;
  };
  const Case cases[] = {
      {"1", 1500000000, 1, 1500000000, 150000000, "1번째 줄의 단가(1500000000)이(가) 9칸보다"},
      {"2", 1000000, 1, 1000000, 100000, "1번째 줄의 단가(1000000)이(가) 6칸보다"},
      {"3", 150000000, 1, 150000000, 15000000, "세액 합계(15000000)이(가) 7칸보다"},
      {"4", 10, 12345, 123450, 12345, "1번째 줄의 수량(12345)이(가) 4칸보다"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    messages_.clear();
    const QString number = QStringLiteral("W-0000%1").arg(c.layout);
    taxtest::PutHeader(tax_, number, U8("청구"), [](Dataset&) {});
    taxtest::PutLine(lines_, number, {TaxDocs::TaxLineChar(1), "2026.11.01", ItemName(1), "S", c.price, c.quantity,
                                      c.supply, c.vat});
    bool found = false;
    ASSERT_TRUE(tax_.seekExact(number, &found).ok && found);
    set_.gForm = c.layout;
    PrintRecording rec;
    Print("ButtonPreview");
    for (const auto& t : rec.texts())
      EXPECT_FALSE(t.text.contains(ItemName(1)) || t.text.contains(U8("한빛상사")))
          << "printed: " << t.text.toStdString();
    ASSERT_EQ(messages_.texts().size(), 1);
    EXPECT_EQ(messages_.texts()[0], U8("문서번호 %1: %2 커서 거래명세서 양식에 인쇄할 수 없습니다.")
                                        .arg(number, U8(c.words)));
  }
}
