// The recording hook of the report engine: a template print read back by
// page, row and column, printer positions with margins and fine offsets,
// page breaks, and the grid cells of overlapping texts.
#include "library/report/PrintRecording.h"

#include "library/report/PageGeometry.h"
#include "library/text/Cp949.h"
#include "report/ReportFixture.h"

namespace {

QString RightTrimmed(QString text) {
  while (text.endsWith(u' ')) text.chop(1);
  return text;
}

TEST(PrintRecording, SeesTheCellsOfATemplatePrint) {
  ReportHome home;
  MemoryReportCursor customers = SampleCustomers();
  TestListReport report(customers);
  PrintRecording recording;
  ReportHome::answer("ButtonPrint");
  home.messages.answerNext(true);  // open the PDF
  ASSERT_TRUE(report.Execute());
  ASSERT_EQ(home.opened().size(), 1);  // the PDF, for the user's eyes

  // Every row of the list as the grid holds it.
  const QStringList expected = {
      U8("               고객 구매 현황"),
      U8("출력일자 : 2024.03.05           페이지 :   1"),
      U8("===================================="),
      U8("순번 고객성명   고객분류    구매금액"),
      U8("------------------------------------"),
      U8("  1  홍길동     일반고객   1,250,000"),
      U8("  2  김철수     VIP           98,000"),
      U8("  3  이영희     우수               0"),
      U8("  4  박민수     일반고객      15,300"),
      U8("  5  Smith      외국인         7,000"),
      U8("------------------------------------"),
      U8("합  계                     1,370,300"),
  };
  for (int row = 1; row <= expected.size(); ++row)
    EXPECT_EQ(RightTrimmed(recording.cells(1, row, 1, 50)), expected[row - 1]) << row;
  EXPECT_TRUE(recording.onPage(2).isEmpty());

  // Single cells: names from column 6, amounts right-aligned in 28 to 36.
  EXPECT_EQ(recording.cells(1, 6, 6, 6), U8("홍길동"));
  EXPECT_EQ(recording.cells(1, 6, 28, 9), "1,250,000");
  EXPECT_EQ(recording.cells(1, 7, 28, 9), "   98,000");
  EXPECT_EQ(recording.cells(1, 12, 28, 9), "1,370,300");

  // Printer positions: the grid of the stored settings (8 lines and 12
  // cells per inch, margins 2 and 2) on the PDF writer's page.
  const PageMetrics page = home.pdf.page(0, false);
  const int lines = RoundHalfEven(double(page.height) / page.dpiY * 8);
  const int cells = int(12.0 * page.width / page.dpiX);
  ASSERT_EQ(recording.texts().size(), 12);
  for (const PrintRecording::PlacedText& t : recording.texts()) {
    EXPECT_EQ(t.page, 1);
    EXPECT_EQ(t.column, 1);
    EXPECT_EQ(t.y, GridRowToY(t.row, 2, lines, page.height)) << t.row;
    EXPECT_EQ(t.x, GridColToX(1, 2, cells, page.width)) << t.row;
    EXPECT_EQ(t.fontName, U8("굴림체"));
    EXPECT_EQ(t.fontSize, 7);
    EXPECT_FALSE(t.bold);
  }
  // The total keeps its style runs as printed.
  const PrintRecording::PlacedText* total = recording.find("1,370,300");
  ASSERT_NE(total, nullptr);
  EXPECT_TRUE(total->text.contains("#B12"));
  EXPECT_EQ(total->row, 12);
}

TEST(PrintRecording, PreviewRunsAreRecordedAtTheSamePlaces) {
  ReportHome home;
  MemoryReportCursor customers = SampleCustomers();
  QList<PrintRecording::PlacedText> printed;
  {
    TestListReport report(customers);
    PrintRecording recording;
    ReportHome::answer("ButtonPrint");
    ASSERT_TRUE(report.Execute());
    printed = recording.texts();
  }
  TestListReport report(customers);
  PrintRecording recording;
  ReportHome::answer("ButtonPreview");
  ASSERT_TRUE(report.Execute());
  ASSERT_EQ(recording.texts().size(), printed.size());
  for (int i = 0; i < printed.size(); ++i) {
    EXPECT_EQ(recording.texts()[i].row, printed[i].row) << i;
    EXPECT_EQ(recording.texts()[i].y, printed[i].y) << i;
    EXPECT_EQ(recording.texts()[i].text, printed[i].text) << i;
  }
}

// An engine set up as the dialog leaves it: 90 lines of 6744 dots, 93 cells
// of 4676 dots, margins 2 and 3, fine offsets 12 down and 5 right, the last
// row for output 80.
void Prepare(TxPrtOn& prt) {
  PrintChoice c;
  c.target = "PRT";
  c.topMargin = 2;
  c.leftMargin = 3;
  c.topOffset = 12;
  c.leftOffset = 5;
  c.bottomMargin = 10;
  c.linesPerPage = 89.92;
  c.cellsPerLine = 93;
  c.pageHeight = 6744;
  c.pageWidth = 4676;
  c.fontName = U8("바탕체");
  c.fontSize = 9;
  c.bold = true;
  prt.ApplyChoice(c);
  prt.PageNo = 1;
}

TEST(PrintRecording, FineOffsetsAndPageBreaks) {
  TxPrtOn prt;
  Prepare(prt);
  PrintRecording recording;
  prt.PrintAt(5, 10, "A");
  prt.PrintAtOffset(5, 10, "B", 7, -3);
  prt.PrintAtCellOffset(6, 1, "C", 0.5, 0.25);
  prt.PrintAt(81, 1, "D");  // past the last row: a new page, row 0
  prt.NewPage();
  prt.PrintAt(1, 93, "E");

  struct Want {
    int page, row, column, down, right, y, x;
    const char* text;
  };
  const auto y = [&](int row) { return GridRowToY(row, 2, 90, 6744) + 12; };
  const auto x = [&](int column) { return GridColToX(column, 3, 93, 4676) + 5; };
  const Want want[] = {
      {1, 5, 10, 0, 0, y(5), x(10), "A"},
      {1, 5, 10, 7, -3, y(5) + 7, x(10) - 3, "B"},
      {1, 6, 1, 37, 12, y(6) + 37, x(1) + 12, "C"},  // half of 6744/90 dots, a quarter of 4676/93
      {2, 0, 1, 0, 0, y(0), x(1), "D"},
      {3, 1, 93, 0, 0, y(1), x(93), "E"},
  };
  ASSERT_EQ(recording.texts().size(), 5);
  for (int i = 0; i < 5; ++i) {
    const PrintRecording::PlacedText& t = recording.texts()[i];
    const Want& w = want[i];
    EXPECT_EQ(t.text, w.text);
    EXPECT_EQ(t.page, w.page) << w.text;
    EXPECT_EQ(t.row, w.row) << w.text;
    EXPECT_EQ(t.column, w.column) << w.text;
    EXPECT_EQ(t.down, w.down) << w.text;
    EXPECT_EQ(t.right, w.right) << w.text;
    EXPECT_EQ(t.y, w.y) << w.text;
    EXPECT_EQ(t.x, w.x) << w.text;
    EXPECT_EQ(t.fontName, U8("바탕체"));
    EXPECT_EQ(t.fontSize, 9);
    EXPECT_TRUE(t.bold);
  }
  // Texts with a fine offset stay out of the grid cells.
  EXPECT_EQ(recording.cells(1, 5, 9, 3), " A ");
  EXPECT_EQ(recording.onPage(2).size(), 1);
}

TEST(PrintRecording, LaterTextsCoverTheCellsOfEarlierOnes) {
  TxPrtOn prt;
  Prepare(prt);
  PrintRecording recording;
  prt.PrintAt(10, 1, "ABCDEF");
  prt.PrintAt(10, 3, U8("한"));  // two cells over C and D
  prt.PrintAt(11, 1, U8("가나"));
  prt.PrintAt(11, 2, "x");  // into the second cell of 가
  prt.PrintAt(12, 4, "#B12yes#L");
  EXPECT_EQ(recording.cells(1, 10, 1, 6), U8("AB한EF"));
  EXPECT_EQ(recording.cells(1, 11, 1, 4), U8(" x나"));
  EXPECT_EQ(recording.cells(1, 12, 1, 12), "       yes  ");
  EXPECT_EQ(recording.cells(2, 10, 1, 3), "   ");
}

TEST(PrintRecording, RecordingsNestAndStop) {
  TxPrtOn prt;
  Prepare(prt);
  PrintRecording outer;
  prt.PrintAt(1, 1, "one");
  {
    PrintRecording inner;
    prt.PrintAt(2, 1, "two");
    EXPECT_EQ(inner.texts().size(), 1);
  }
  prt.PrintAt(3, 1, "three");
  ASSERT_EQ(outer.texts().size(), 2);
  EXPECT_EQ(outer.texts()[1].text, "three");
}

}  // namespace

// Prints that lay out their own page choose the printer themselves and
// place texts by printer dots, each in its own font: the recording sees row
// and column -1 with the font given, the grid row stays, and the PDF holds
// the words where they were placed.
TEST(PrintRecording, TextsPlacedByPrinterDotsKeepTheirPositionAndFont) {
  ReportHome home;
  PrintRecording recording;
  TxPrtOn prt;
  prt.UsePrinter("DOTS", 7, false);  // past the list: the default printer
  EXPECT_EQ(prt.Target, "PRT");
  const PageMetrics page = home.pdf.page(0, false);
  EXPECT_EQ(prt.PageHeight, page.height);
  EXPECT_EQ(prt.PageWidth, page.width);
  ASSERT_TRUE(prt.BeginOutput("DM", QString())) << prt.error().toStdString();
  prt.PrintAtDots(1200, 600, U8("서울 종로구"), U8("굴림체"), 10);
  prt.PrintAtDots(2400, 1800, "0 6 2 3 6", U8("바탕체"), 12);
  EXPECT_EQ(prt.CurrentRow(), 0);
  ASSERT_TRUE(prt.EndOutput()) << prt.error().toStdString();
  EXPECT_TRUE(prt.PdfFileName().endsWith(".PDF"));

  ASSERT_EQ(recording.texts().size(), 2);
  const PrintRecording::PlacedText& first = recording.texts()[0];
  EXPECT_EQ(first.row, -1);
  EXPECT_EQ(first.column, -1);
  EXPECT_EQ(first.y, 1200);
  EXPECT_EQ(first.x, 600);
  EXPECT_EQ(first.fontName, U8("굴림체"));
  EXPECT_EQ(first.fontSize, 10);
  EXPECT_EQ(recording.texts()[1].fontSize, 12);
  EXPECT_EQ(recording.cells(0, -1, -1, 10).trimmed(), QString());  // not part of any grid row

  const QList<PdfWord> words = PdfWords(prt.PdfFileName());
  if (words.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  const PdfWord seoul = FindWord(words, U8("서울"));
  EXPECT_NEAR(seoul.xMin, DotsToPagePoints(600), 0.5);
  EXPECT_NEAR(seoul.yMin, DotsToPagePoints(1200), 1.0);
  const PdfWord zip = FindWord(words, "0");
  EXPECT_NEAR(zip.xMin, DotsToPagePoints(1800), 0.5);
  EXPECT_NEAR(zip.yMin, DotsToPagePoints(2400), 1.0);
}

// Words mixing Hangul with digits and Latin letters come back from the PDF
// whole and at their cells, whichever face draws each character (a digit
// after Hangul may come from another face than the Hangul): the first word
// starts where the text was placed and the second after the cells of what
// comes before it, in bold and underlined runs of the grid's fixed-pitch
// font and in texts of their own fonts, fixed-pitch and proportional.
TEST(PrintRecording, MixedWordsKeepTheirOrderAndCellsInThePdf) {
  struct Case {
    const char* text;   // two words
    const char* first;
    const char* second;
    int secondCell;     // CP949 bytes before the second word
  };
  const Case cases[] = {
      {"대표1  귀하", "대표1", "귀하", 7},
      {"1대표 A가B", "1대표", "A가B", 6},
      {"Lee가나9 끝", "Lee가나9", "끝", 9},
  };
  ReportHome home;
  PrintRecording recording;
  TxPrtOn prt;
  const PageMetrics page = home.pdf.page(0, false);
  PrintChoice choice;
  choice.target = "PRT";
  choice.printerIndex = 0;
  choice.pageHeight = page.height;
  choice.pageWidth = page.width;
  choice.dpiY = page.dpiY;
  choice.dpiX = page.dpiX;
  choice.linesPerPage = 60;
  choice.cellsPerLine = 120;
  choice.fontName = U8("굴림체");
  choice.fontSize = 10;
  prt.ApplyChoice(choice);
  ASSERT_TRUE(prt.BeginOutput("MIX", QString())) << prt.error().toStdString();
  // The runs from the top, then the texts in fonts of their own lower down.
  int row = 0;
  for (const char* run : {"#B10", "#U10"})
    for (const Case& c : cases) prt.PrintAt(row += 2, 4, U8(run) + U8(c.text) + "#L");
  int y = 3700;
  for (const char* font : {"굴림체", "굴림"})
    for (const Case& c : cases) prt.PrintAtDots(y += 300, 600, U8(c.text), U8(font), 10);
  ASSERT_TRUE(prt.EndOutput()) << prt.error().toStdString();
  ASSERT_EQ(recording.texts().size(), 12);

  const QList<PdfWord> words = PdfWords(prt.PdfFileName());
  if (words.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  for (int round = 0; round < 4; ++round) {
    for (int i = 0; i < 3; ++i) {
      const Case& c = cases[i];
      SCOPED_TRACE(std::string(c.text) + " round " + std::to_string(round));
      const PdfWord first = FindWord(words, U8(c.first), round);
      const PdfWord second = FindWord(words, U8(c.second), round);
      ASSERT_FALSE(first.text.isEmpty());
      ASSERT_FALSE(second.text.isEmpty());
      EXPECT_NEAR(first.xMin, DotsToPagePoints(recording.texts()[round * 3 + i].x), 0.5);
      EXPECT_NEAR(second.yMin, first.yMin, 0.5);
      const double cell = (first.xMax - first.xMin) / double(Cp949::ByteLength(U8(c.first)));
      EXPECT_NEAR(second.xMin - first.xMin, c.secondCell * cell, 0.5);
    }
  }
}
