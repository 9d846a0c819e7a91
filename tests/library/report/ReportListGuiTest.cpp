#include <QApplication>
#include <QPushButton>

#include "report/ReportFixture.h"
#include "library/data/Openers.h"
#include "library/report/DatasetReportCursor.h"
#include "library/report/windows/FormPrtStat.h"
#include "tests/support/FullDisk.h"
#include "library/settings/Folders.h"
#include "support/TempDataFolder.h"

namespace {

const QStringList kHeader = {
    U8("               고객 구매 현황"),
    U8("출력일자 : 2024.03.05           페이지 :   1"),
    U8("===================================="),
    U8("순번 고객성명   고객분류    구매금액"),
    U8("------------------------------------"),
};

const QStringList kDetails = {
    U8("  1  홍길동     일반고객   1,250,000 "),
    U8("  2  김철수     VIP           98,000 "),
    U8("  3  이영희     우수               0 "),
    U8("  4  박민수     일반고객      15,300 "),
    U8("  5  Smith      외국인         7,000 "),
};

const QString kRule = U8("------------------------------------");
const QString kTotal = U8("합  계                     1,370,300  ");

QStringList Header(int page) {
  QStringList h = kHeader;
  h[1] = U8("출력일자 : 2024.03.05           페이지 : %1").arg(page, 3);
  return h;
}

}  // namespace

TEST(ReportList, PreviewHoldsTheWholeListInColumns) {
  ReportHome home;
  MemoryReportCursor customers = SampleCustomers();
  TestListReport report(customers);
  ReportHome::answer("ButtonPreview");
  ASSERT_TRUE(report.Execute());

  ASSERT_EQ(home.previews.size(), 1);
  EXPECT_EQ(home.previews[0].file, home.work());
  EXPECT_EQ(home.previews[0].pageCount, 1);
  const QStringList expected = kHeader + kDetails + QStringList{kRule, kTotal};
  ASSERT_EQ(home.previews[0].pages.size(), 2);  // page 1 and the empty rest after ".EndPage"
  EXPECT_EQ(home.previews[0].pages[0], expected);
  PageFileReader reader;
  ASSERT_TRUE(reader.open(home.work()));
  EXPECT_EQ(reader.firstStrings().first(), ".TopPage");
  EXPECT_EQ(reader.firstStrings().last(), ".EndPage");
  EXPECT_EQ(home.messages.count(), 0);
}

TEST(ReportList, PageBreaksKeepTheFooterRowsFree) {
  ReportHome home;
  home.settings("TESTLIST", "BOTTOMMARGIN=80\n");  // 90 lines, 10 usable
  MemoryReportCursor customers = SampleCustomers();
  TestListReport report(customers);
  ReportHome::answer("ButtonPreview");
  ASSERT_TRUE(report.Execute());

  ASSERT_EQ(home.previews.size(), 1);
  const ReportHome::Preview& p = home.previews[0];
  EXPECT_EQ(p.pageCount, 2);
  // Details on rows 6-9; the fifth would start past row 10 - 2.
  const QStringList page1 = Header(1) + kDetails.mid(0, 4) + QStringList{kRule};
  const QStringList page2 = Header(2) + kDetails.mid(4) + QStringList{kRule, kTotal};
  EXPECT_EQ(p.pages[0], page1);
  EXPECT_EQ(p.pages[1], page2);
}

TEST(ReportList, TextFileHoldsTheLinesInCp949) {
  ReportHome home;
  MemoryReportCursor customers = SampleCustomers();
  TestListReport report(customers);
  const QString file = home.home.file("out/list.txt");
  QDir().mkpath(home.home.file("out"));
  ReportHome::answer("ButtonTextFile", file);
  ASSERT_TRUE(report.Execute());

  const QStringList lines = kHeader + kDetails + QStringList{kRule, kTotal};
  EXPECT_EQ(home.home.read("out/list.txt"), Cp949::Encode(lines.join("\r\n") + "\r\n"));
  EXPECT_TRUE(home.previews.isEmpty());
  ASSERT_EQ(home.messages.count(), 1);
  EXPECT_TRUE(home.messages.texts()[0].startsWith(U8("보고서가 텍스트 화일로 생성되었습니다.")));
  EXPECT_TRUE(home.messages.texts()[0].endsWith(file));
}

TEST(ReportList, CancelledFileChoiceShowsTheDialogAgain) {
  ReportHome home;
  MemoryReportCursor customers = SampleCustomers();
  TestListReport report(customers);
  ReportHome::answer("ButtonTextFile", "");  // save dialog cancelled: "LOOP"
  ReportHome::answer("ButtonCancel");
  ASSERT_TRUE(report.Execute());
  EXPECT_FALSE(TFormPrtPageSetUp::HasQueuedAnswer());
  EXPECT_EQ(report.pages, 0);
}

TEST(ReportList, SpreadsheetRowFileHoldsCaptionsAndValues) {
  ReportHome home;
  MemoryReportCursor customers = SampleCustomers();
  TestListReport report(customers);
  ReportHome::answer("ButtonExcel");
  ASSERT_TRUE(report.Execute());

  ASSERT_EQ(home.exports.size(), 1);
  EXPECT_EQ(home.exports[0].first, "TESTLIST");
  const QList<QStringList> expected = {
      {U8("고객성명"), U8("고객분류"), U8("구매금액")},
      {U8("홍길동"), U8("일반고객"), "  1,250,000"},
      {U8("김철수"), "VIP", "     98,000"},
      {U8("이영희"), U8("우수"), "          0"},
      {U8("박민수"), U8("일반고객"), "     15,300"},
      {"Smith", U8("외국인"), "      7,000"},
  };
  EXPECT_EQ(home.exports[0].second, expected);
  // No page markers in a row file.
  PageFileReader reader;
  ASSERT_TRUE(reader.open(home.work()));
  EXPECT_EQ(reader.recordCount(), 6);
}

TEST(ReportList, APdfPrintedAgainTheSameDayNeverWritesOverTheEarlierOne) {
  ReportHome home;
  QStringList files;
  QList<QByteArray> contents;
  for (int run = 0; run < 3; ++run) {
    MemoryReportCursor customers = SampleCustomers();
    TestListReport report(customers);
    report.title = QStringLiteral("run %1").arg(run);
    ReportHome::answer("ButtonPrint");
    home.messages.answerNext(true);  // open it
    ASSERT_TRUE(report.Execute());
    ASSERT_EQ(home.opened().size(), run + 1);
    files << home.opened().last();
    // One line says where it went, and the desktop's opener was a click away.
    ASSERT_EQ(home.messages.count(), run + 1);
    EXPECT_EQ(home.messages.shown().last().text.section('\r', 0, 0), "PDF 파일로 저장하였습니다: " + files.last());
    EXPECT_TRUE(home.messages.shown().last().question);
    QFile f(files.last());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    contents << f.readAll();
  }
  EXPECT_TRUE(files[0].endsWith("DOC/VORNIK-TESTLIST-24-03-05.PDF")) << files[0].toStdString();
  EXPECT_TRUE(files[1].endsWith("DOC/VORNIK-TESTLIST-24-03-05-2.PDF")) << files[1].toStdString();
  EXPECT_TRUE(files[2].endsWith("DOC/VORNIK-TESTLIST-24-03-05-3.PDF")) << files[2].toStdString();
  for (int i = 0; i < 3; ++i) {  // each file still holds its own print
    QFile f(files[i]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), contents[i]) << i;
  }
}

TEST(ReportList, APdfNotOpenedStaysWhereTheLineSaid) {
  ReportHome home;
  MemoryReportCursor customers = SampleCustomers();
  TestListReport report(customers);
  ReportHome::answer("ButtonPrint");
  home.messages.answerNext(false);
  ASSERT_TRUE(report.Execute());
  EXPECT_TRUE(home.opened().isEmpty());
  ASSERT_EQ(home.messages.count(), 1);
  const QString file = home.messages.texts()[0].section('\r', 0, 0).section(": ", 1);
  EXPECT_TRUE(file.endsWith("DOC/VORNIK-TESTLIST-24-03-05.PDF")) << file.toStdString();
  EXPECT_TRUE(QFileInfo::exists(file));
}

TEST(ReportList, PrinterTargetWritesThePdfWithAlignedColumns) {
  ReportHome home;
  MemoryReportCursor customers = SampleCustomers();
  TestListReport report(customers);
  ReportHome::answer("ButtonPrint");
  home.messages.answerNext(true);  // open the PDF
  ASSERT_TRUE(report.Execute());

  ASSERT_EQ(home.opened().size(), 1);
  const QString pdf = home.opened()[0];
  EXPECT_TRUE(pdf.endsWith("DOC/VORNIK-TESTLIST-24-03-05.PDF")) << pdf.toStdString();
  const QStringList layout = PdfLayoutText(pdf);
  if (layout.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";

  // The text, line by line (pdftotext spaces words its own way).
  QStringList lines;
  for (const QString& line : layout)
    if (!line.trimmed().isEmpty()) lines << line.simplified();
  const QStringList expected = {
      U8("고객 구매 현황"),
      U8("출력일자 : 2024.03.05 페이지 : 1"),
      QString(36, u'='),
      U8("순번 고객성명 고객분류 구매금액"),
      QString(36, u'-'),
      U8("1 홍길동 일반고객 1,250,000"),
      U8("2 김철수 VIP 98,000"),
      U8("3 이영희 우수 0"),
      U8("4 박민수 일반고객 15,300"),
      U8("5 Smith 외국인 7,000"),
      QString(36, u'-'),
      U8("합 계"),
      U8("1,370,300"),  // the bold 12-point run sits lower than the 7-point line
  };
  EXPECT_EQ(lines, expected);

  // Positions: the first line of the header starts at the grid position of
  // row 4, column 1 (margins 2 and 2), rows follow at the line pitch, and
  // every column of the template lines up.
  const QList<PdfWord> words = PdfWords(pdf);
  const PageMetrics page = home.pdf.page(0, false);
  const int lines90 = RoundHalfEven(double(page.height) / page.dpiY * 8);
  const int cells = int(12.0 * page.width / page.dpiX);
  const PdfWord seq = FindWord(words, U8("순번"));
  EXPECT_NEAR(seq.xMin, DotsToPagePoints(GridColToX(1, 2, cells, page.width)), 0.5);
  EXPECT_NEAR(seq.yMin, DotsToPagePoints(GridRowToY(4, 2, lines90, page.height)), 0.5);
  const double pitch = double(page.height) / lines90 / 600.0 * 72.0;
  const QStringList names = {U8("홍길동"), U8("김철수"), U8("이영희"), U8("박민수"), "Smith"};
  const QStringList amounts = {"1,250,000", "98,000", "0", "15,300", "7,000"};
  const PdfWord amountHead = FindWord(words, U8("구매금액"));
  const PdfWord classHead = FindWord(words, U8("고객분류"));
  const PdfWord nameHead = FindWord(words, U8("고객성명"));
  for (int i = 0; i < 5; ++i) {
    const PdfWord name = FindWord(words, names[i]);
    const PdfWord amount = FindWord(words, amounts[i]);
    EXPECT_NEAR(name.xMin, nameHead.xMin, 0.05) << i;
    EXPECT_NEAR(amount.xMax, amountHead.xMax, 0.05) << i;
    EXPECT_NEAR(name.yMin, seq.yMin + (i + 2) * pitch, 0.3) << i;
    EXPECT_NEAR(amount.yMin, name.yMin, 0.05) << i;
  }
  EXPECT_NEAR(FindWord(words, U8("일반고객")).xMin, classHead.xMin, 0.05);
  EXPECT_NEAR(FindWord(words, "VIP").xMin, classHead.xMin, 0.05);
  // The bold total starts in its opener's column of the grid (21 cells of
  // 12 an inch after the line's start), plus its own two leading blanks in
  // the run's 12-point font.
  const double grid = double(page.width) / cells / 600.0 * 72.0;
  const PdfWord total = FindWord(words, "1,370,300");
  EXPECT_GT(total.xMin, seq.xMin + 21 * grid);
  EXPECT_LT(total.xMin, seq.xMin + 21 * grid + 3 * 12 * 0.6);
}

// On paper a style run moves the line on by whole grid cells, not by the
// width of its own (larger) font: the text after a run starts where a plain
// line puts the same column, even with cells wider than the font's.
TEST(ReportList, TextAfterAStyleRunStartsAtItsGridColumn) {
  ReportHome home;
  const PageMetrics page = home.pdf.page(0, false);
  PrintChoice choice;
  choice.target = "PRT";
  choice.printerIndex = 0;
  choice.pageWidth = page.width;
  choice.pageHeight = page.height;
  choice.cellsPerLine = int(5.0 * page.width / page.dpiX);  // 5 cells an inch, the font's are narrower
  choice.linesPerPage = double(page.height) / page.dpiY * 6;
  choice.fontSize = 10;
  TxPrtOn prt;
  prt.ApplyChoice(choice);
  ASSERT_TRUE(prt.BeginOutput("style runs", QString())) << prt.error().toStdString();
  prt.PrintAt(1, 1, "AB #B20CD#L  EF");
  prt.PrintAt(3, 6, "  GH");  // where the grid puts the text after the run
  prt.PrintAt(5, 4, "XY");    // and the run
  ASSERT_TRUE(prt.EndOutput()) << prt.error().toStdString();
  const QList<PdfWord> words = PdfWords(prt.PdfFileName());
  if (words.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  const PdfWord run = FindWord(words, "CD");
  const PdfWord after = FindWord(words, "EF");
  const PdfWord plain = FindWord(words, "GH");
  ASSERT_GT(plain.xMin, 0) << "the plain line is missing";
  ASSERT_GT(after.xMin, 0) << "the text after the run is missing (drawn over the run?)";
  // "AB " is three cells, the run two: the run starts in column 4 and the
  // text after it in column 6.
  EXPECT_NEAR(run.xMin, FindWord(words, "XY").xMin, 0.5);
  EXPECT_NEAR(after.xMin, plain.xMin, 0.5);
  EXPECT_GT(after.xMin, run.xMax) << "the text after the run is printed over it";
}

TEST(ReportList, CopiesStartOnANewPageWithTheCountersReset) {
  ReportHome home;
  home.settings("TESTLIST", "DUPEPAGE=2\n");
  MemoryReportCursor customers = SampleCustomers();
  TestListReport report(customers);
  ReportHome::answer("ButtonPreview");
  ASSERT_TRUE(report.Execute());
  ASSERT_EQ(home.previews.size(), 1);
  const ReportHome::Preview& p = home.previews[0];
  EXPECT_EQ(p.pageCount, 2);
  const QStringList copy = kHeader + kDetails + QStringList{kRule, kTotal};
  EXPECT_EQ(p.pages[0], copy);
  EXPECT_EQ(p.pages[1], copy);
}

TEST(ReportList, FromCurrentStartsAtTheRecordTheTableStoodOn) {
  ReportHome home;
  home.settings("TESTLIST", U8("TARGETMODE=현재이하\n"));
  MemoryReportCursor customers = SampleCustomers();
  customers.GoTo(4);
  TestListReport report(customers);
  ReportHome::answer("ButtonPreview");
  ASSERT_TRUE(report.Execute());
  ASSERT_EQ(home.previews.size(), 1);
  const QStringList page = home.previews[0].pages[0];
  ASSERT_EQ(page.size(), 5 + 2 + 2);
  EXPECT_TRUE(page[5].contains(U8("박민수")));
  EXPECT_TRUE(page[6].contains("Smith"));
  EXPECT_TRUE(customers.Eof());  // the table stays where the walk left it
}

TEST(ReportList, CurrentRecordAloneIsRefusedWithAMessage) {
  ReportHome home;
  home.settings("TESTLIST", U8("TARGETMODE=현재위치\n"));
  MemoryReportCursor customers = SampleCustomers();
  TestListReport report(customers);
  ReportHome::answer("ButtonPreview");
  ASSERT_TRUE(report.Execute());
  EXPECT_TRUE(home.previews.isEmpty());
  EXPECT_EQ(report.pages, 0);
  ASSERT_EQ(home.messages.count(), 1);
  EXPECT_TRUE(home.messages.texts()[0].contains(U8("현재위치")));
}

TEST(ReportList, RepeatShowsTheDialogAgainUntilEsc) {
  ReportHome home;
  home.settings("TESTLIST", "LOOPMENU=Y\n");
  MemoryReportCursor customers = SampleCustomers();
  TestListReport report(customers);
  ReportHome::answer("ButtonPreview");
  ReportHome::answer("ButtonPreview");
  ReportHome::answer("ButtonCancel");
  ASSERT_TRUE(report.Execute());
  EXPECT_EQ(home.previews.size(), 2);
  EXPECT_FALSE(TFormPrtPageSetUp::HasQueuedAnswer());
}

TEST(ReportList, EmptyTablePrintsHeaderAndFinalFooter) {
  ReportHome home;
  MemoryReportCursor none({"SLM01", "SLM04", "ANM06"}, {});
  TestListReport report(none);
  ReportHome::answer("ButtonPreview");
  ASSERT_TRUE(report.Execute());
  ASSERT_EQ(home.previews.size(), 1);
  const QStringList expected = kHeader + QStringList{kRule, U8("합  계                             0  ")};
  EXPECT_EQ(home.previews[0].pages[0], expected);
}

namespace {

// Presses the print-status window's cancel button when the walk moves past
// the second record.
class CancellingCursor : public MemoryReportCursor {
 public:
  using MemoryReportCursor::MemoryReportCursor;
  QString statusAtCancel;
  void Next() override {
    MemoryReportCursor::Next();
    if (RecNo() != 3) return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* status = qobject_cast<TFormPrtStat*>(w);
      if (!status || !status->isVisible()) continue;
      status->findChild<QPushButton*>("ButtonCancel")->click();
      statusAtCancel = status->Status();
    }
  }
};

}  // namespace

TEST(ReportList, CancelStopsBeforeTheNextRecordAndKeepsWhatWasPrinted) {
  ReportHome home;
  MemoryReportCursor sample = SampleCustomers();
  QList<QStringList> rows;
  for (sample.First(); !sample.Eof(); sample.Next())
    rows << QStringList{sample.FieldText("SLM01"), sample.FieldText("SLM04"), sample.FieldText("ANM06")};
  CancellingCursor customers({"SLM01", "SLM04", "ANM06"}, rows);
  TestListReport report(customers);
  ReportHome::answer("ButtonPreview");
  ASSERT_TRUE(report.Execute());
  EXPECT_EQ(customers.statusAtCancel, U8("인쇄가 취소되었습니다."));
  ASSERT_EQ(home.previews.size(), 1);
  EXPECT_EQ(home.previews[0].pages[0], kHeader + kDetails.mid(0, 2));
}

TEST(ReportList, NextTableContinuesOrEndsWithoutFooter) {
  ReportHome home;
  MemoryReportCursor customers = SampleCustomers();
  int switches = 0;
  QStringList printed;
  TxDBReport report;
  report.ReportName = "NEXT";
  report.Table = &customers;
  report.OnDetail = [&] {
    report.PrtOn->PrintAt(report.PrtOn->CurrentRow() + 1, 1, customers.FieldText("SLM01"));
  };
  report.OnPageFooter = [&] { report.PrtOn->PrintAt(report.PrtOn->CurrentRow() + 1, 1, "footer"); };
  report.OnNextTable = [&] {
    if (switches++ > 0) return false;
    customers.SetRows({{U8("다음표"), "", "1"}});
    return true;
  };
  ReportHome::answer("ButtonPreview");
  report.Execute();
  ASSERT_EQ(home.previews.size(), 1);
  EXPECT_EQ(home.previews[0].pages[0],
            (QStringList{U8("홍길동"), U8("김철수"), U8("이영희"), U8("박민수"), "Smith", U8("다음표")}));
}

TEST(ReportList, UnwritableWorkFileIsReportedAndNothingIsShown) {
  ReportHome home;
  QDir().mkpath(home.work());  // a folder where the work file should be
  MemoryReportCursor customers = SampleCustomers();
  TestListReport report(customers);
  ReportHome::answer("ButtonPreview");
  ASSERT_TRUE(report.Execute());
  EXPECT_TRUE(home.previews.isEmpty());
  ASSERT_EQ(home.messages.count(), 1);
  EXPECT_TRUE(home.messages.texts()[0].contains("VORNIK.TXT"));
}

TEST(ReportList, MissingTemplateStopsTheReport) {
  ReportHome home;
  QFile::remove(home.home.file("sys/TESTLIST.TXT"));
  MemoryReportCursor customers = SampleCustomers();
  TestListReport report(customers);
  EXPECT_FALSE(report.Execute());
  ASSERT_EQ(home.messages.count(), 1);
  EXPECT_TRUE(home.messages.texts()[0].startsWith(U8("출력양식이 존재하지않습니다: ")));
}

TEST(ReportList, WalksACustomerTableOfTheDataFolder) {
  ReportHome home;
  TempDataFolder folder;  // a program folder of its own, naming its DATA folder
  // The data folder of this test is not the program folder: its templates
  // live in its own sys folder.
  QDir().mkpath(folder.dataFile("sys"));
  QFile::copy(home.home.file("sys/TESTLIST.TXT"), folder.dataFile("sys/TESTLIST.TXT"));
  Dataset ds;
  ASSERT_TRUE(OpenCustomerTable(xDataPath(), ds, false, false));
  MemoryReportCursor sample = SampleCustomers();
  int no = 0;
  for (sample.First(); !sample.Eof(); sample.Next()) {
    ASSERT_TRUE(ds.appendBlank());
    ASSERT_TRUE(ds.setText("SLM05", QString::number(++no).rightJustified(10)));
    ASSERT_TRUE(ds.setText("SLM01", sample.FieldText("SLM01")));
    ASSERT_TRUE(ds.setText("SLM04", sample.FieldText("SLM04")));
    ASSERT_TRUE(ds.setInteger("ANM06", sample.FieldText("ANM06").toLongLong()));
    ASSERT_TRUE(ds.unlockRecord());
    ASSERT_TRUE(ds.commit());
  }
  DatasetReportCursor customers(ds);
  TestListReport report(customers);
  ReportHome::answer("ButtonPreview");
  ASSERT_TRUE(report.Execute());
  ASSERT_EQ(home.previews.size(), 1);
  const QStringList expected = kHeader + kDetails + QStringList{kRule, kTotal};
  EXPECT_EQ(home.previews[0].pages[0], expected);
  EXPECT_TRUE(ds.eof());  // the window's table stands where the walk ended
}

// A PDF the disk has no room for, or room for a part of: the run says the
// disk is full and never announces the file; the day's earlier print stays
// as it was and nothing is left beside it.
TEST(ReportList, APdfTheDiskCannotHoldIsToldNeverAnnouncedAndTheEarlierOneStays) {
  ReportHome home;
  const auto print = [&home] {
    MemoryReportCursor customers = SampleCustomers();
    TestListReport report(customers);
    ReportHome::answer("ButtonPrint");
    home.messages.answerNext(false);
    return report.Execute();
  };
  ASSERT_TRUE(print());
  const QString earlier = home.home.file("DOC/VORNIK-TESTLIST-24-03-05.PDF");
  QFile f(earlier);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  f.close();
  const QStringList listing = QDir(home.home.file("DOC")).entryList(QDir::Files);
  for (const qint64 room : {qint64(0), qint64(bytes.size() / 2)}) {
    SCOPED_TRACE(room);
    const int before = home.messages.count();
    {
      const FullDisk full(home.home.file("DOC"), room);
      print();
    }
    ASSERT_EQ(home.messages.count(), before + 1);
    const MessageCapture::Shown& said = home.messages.shown().last();
    EXPECT_FALSE(said.question);
    EXPECT_FALSE(said.text.contains(U8("PDF 파일로 저장하였습니다"))) << said.text.toStdString();
    EXPECT_TRUE(said.text.contains(U8("디스크 공간이 부족합니다"))) << said.text.toStdString();
    EXPECT_TRUE(home.opened().isEmpty());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll() == bytes);
    f.close();
    // VORNIK.TXT aside, the folder holds the earlier print alone.
    const QStringList now = QDir(home.home.file("DOC")).entryList(QDir::Files);
    EXPECT_EQ(now.join(" | ").toStdString(), listing.join(" | ").toStdString());
  }
}
