#include <QApplication>
#include <QComboBox>
#include <QPushButton>

#include "library/report/windows/FormPrtStat.h"
#include "report/ReportFixture.h"

namespace {

// A receipt as the template lays it out: values shorter than their
// placeholder are padded to its width, longer ones take the blanks after it.
QStringList Receipt(const char* name, const char* kind, const char* amount) {
  return {U8("      [ 접수증 ]"), U8("고 객 명 : ") + U8(name), U8("고객분류 : ") + U8(kind),
          U8("구매금액 : ") + U8(amount) + U8("   원"), U8("발 행 일 : 2024.03.05")};
}

const QStringList kHong = Receipt("홍길동", "일반고객", "1,250,000");
const QStringList kKim = Receipt("김철수", "VIP   ", "   98,000");
const QStringList kLee = Receipt("이영희", "우수  ", "        0");
const QStringList kPark = Receipt("박민수", "일반고객", "   15,300");
const QStringList kSmith = Receipt("Smith ", "외국인", "    7,000");

// The pages a preview run produced (without the empty entry after the end).
QList<QStringList> Pages(const ReportHome::Preview& p) { return p.pages.mid(0, p.pageCount); }

}  // namespace

TEST(ReportForm, EveryRecordOnItsOwnPageForEveryCopy) {
  ReportHome home;
  home.settings("TESTFORM", "DUPEPAGE=2\n");
  MemoryReportCursor customers = SampleCustomers();
  customers.SetRows({{U8("홍길동"), U8("일반고객"), "1250000"},
                     {U8("김철수"), "VIP", "98000"},
                     {U8("이영희"), U8("우수"), "0"}});
  TestFormReport report(customers);
  ReportHome::answer("ButtonPreview");
  ASSERT_TRUE(report.Execute());
  ASSERT_EQ(home.previews.size(), 1);
  EXPECT_EQ(home.previews[0].pageCount, 6);
  EXPECT_EQ(Pages(home.previews[0]), (QList<QStringList>{kHong, kKim, kLee, kHong, kKim, kLee}));
  EXPECT_EQ(report.formsPrinted, 6);
}

TEST(ReportForm, CurrentRecordAloneIsPinnedWithoutRangeOption) {
  ReportHome home;
  home.settings("TESTFORM", U8("TARGETMODE=처음부터\n"));  // the pin wins over the stored range
  MemoryReportCursor customers = SampleCustomers();
  customers.GoTo(2);
  TestFormReport report(customers);
  report.rangeOption = false;
  ReportHome::answer("ButtonPreview");
  ASSERT_TRUE(report.Execute());
  ASSERT_EQ(home.previews.size(), 1);
  EXPECT_EQ(Pages(home.previews[0]), QList<QStringList>{kKim});
}

TEST(ReportForm, FromCurrentWalksOnFromTheStartRecord) {
  ReportHome home;
  home.settings("TESTFORM", U8("TARGETMODE=현재이하\n"));
  MemoryReportCursor customers = SampleCustomers();
  customers.GoTo(4);
  TestFormReport report(customers);
  ReportHome::answer("ButtonPreview");
  ASSERT_TRUE(report.Execute());
  ASSERT_EQ(home.previews.size(), 1);
  EXPECT_EQ(Pages(home.previews[0]), (QList<QStringList>{kPark, kSmith}));
}

TEST(ReportForm, CurrentRecordAfterAWalkIsStillTheRecordTheWindowStoodOn) {
  ReportHome home;
  home.settings("TESTFORM", "LOOPMENU=Y\n");
  MemoryReportCursor customers = SampleCustomers();
  customers.GoTo(3);
  TestFormReport report(customers);
  ReportHome::answer("ButtonPreview", "");  // range 처음부터 (stored default)
  TFormPrtPageSetUp::QueueAnswerForTesting({"ButtonPreview", "", [](TFormPrtPageSetUp& dialog) {
                                              dialog.findChild<QComboBox*>("ComboBoxRange")->setCurrentIndex(1);
                                            }});
  ReportHome::answer("ButtonCancel");
  ASSERT_TRUE(report.Execute());
  ASSERT_EQ(home.previews.size(), 2);
  EXPECT_EQ(home.previews[0].pageCount, 5);
  EXPECT_EQ(Pages(home.previews[1]), QList<QStringList>{kLee});
}

TEST(ReportForm, TextFileHoldsTheFormsWithoutPageMarks) {
  ReportHome home;
  MemoryReportCursor customers = SampleCustomers();
  customers.SetRows({{U8("홍길동"), U8("일반고객"), "1250000"}, {"Smith", U8("외국인"), "7000"}});
  TestFormReport report(customers);
  report.fromStartOnly = true;
  ReportHome::answer("ButtonTextFile", home.home.file("forms.txt"));
  ASSERT_TRUE(report.Execute());
  EXPECT_EQ(home.home.read("forms.txt"), Cp949::Encode((kHong + kSmith).join("\r\n") + "\r\n"));
}

TEST(ReportForm, PrinterTargetPutsEachFormOnAPdfPage) {
  ReportHome home;
  MemoryReportCursor customers = SampleCustomers();
  TestFormReport report(customers);
  ReportHome::answer("ButtonPrint");
  home.messages.answerNext(true);  // open the PDF
  ASSERT_TRUE(report.Execute());
  ASSERT_EQ(home.opened().size(), 1);
  const QString pdf = home.opened()[0];
  const QStringList layout = PdfLayoutText(pdf);
  if (layout.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  const QStringList pages = layout.join('\n').split('\f');
  ASSERT_GE(pages.size(), 5);
  const QList<QStringList> receipts = {kHong, kKim, kLee, kPark, kSmith};
  for (int i = 0; i < 5; ++i) {
    QStringList lines;
    for (const QString& line : pages[i].split('\n'))
      if (!line.trimmed().isEmpty()) lines << line.simplified();
    QStringList expected;
    for (const QString& line : receipts[i]) expected << line.simplified();
    EXPECT_EQ(lines, expected) << i;
  }
}

TEST(ReportForm, SpreadsheetIsNotOfferedForForms) {
  ReportHome home;
  MemoryReportCursor customers = SampleCustomers();
  TestFormReport report(customers);
  ReportHome::answer("ButtonExcel");  // disabled: the window is closed instead
  ASSERT_TRUE(report.Execute());
  EXPECT_EQ(report.formsPrinted, 0);
  EXPECT_TRUE(home.previews.isEmpty());
  EXPECT_TRUE(home.exports.isEmpty());
}

TEST(ReportForm, AutoStartPrintsWithoutTheUser) {
  ReportHome home;
  MemoryReportCursor customers = SampleCustomers();
  customers.GoTo(5);
  int printed = 0;
  TxDBReport2 report;
  report.ReportName = "TESTFORM";
  report.DataSet = &customers;
  report.AutoStart = true;
  report.OnPrintRecord = [&] {
    ++printed;
    report.PrtOn->PrintAt(1, 1, customers.FieldText("SLM01"));
  };
  home.messages.answerNext(true);  // open the PDF when told where it went
  report.Execute();  // the dialog runs its own loop and presses "인쇄시작[F5]"
  EXPECT_EQ(printed, 1);
  ASSERT_EQ(home.opened().size(), 1);
  EXPECT_TRUE(home.opened()[0].endsWith(".PDF"));
}

TEST(ReportForm, DirectOutputLeavesPrintingToTheCallbacks) {
  ReportHome home;
  MemoryReportCursor customers = SampleCustomers();
  QStringList seen;
  TxDBReport2 report;
  report.ReportName = "DIRECT";
  report.DataSet = &customers;
  report.RangeOption = true;
  report.DirectOutput = true;
  report.OnBeforeRecord = [&] { seen << "before"; };
  report.OnPrintRecord = [&] { seen << customers.FieldText("SLM01"); };
  ReportHome::answer("ButtonPreview");
  report.Execute();
  EXPECT_EQ(seen, (QStringList{"before", U8("홍길동"), "before", U8("김철수"), "before", U8("이영희"), "before",
                               U8("박민수"), "before", "Smith"}));
  EXPECT_TRUE(home.previews.isEmpty());  // no output was opened by the driver
}

TEST(ReportForm, CancelEndsTheWalkBeforeTheNextForm) {
  ReportHome home;
  MemoryReportCursor customers = SampleCustomers();
  TxDBReport2 report;
  report.ReportName = "CANCEL";
  report.DataSet = &customers;
  report.RangeOption = true;
  report.OnPrintRecord = [&] {
    report.PrtOn->PrintAt(1, 1, customers.FieldText("SLM01"));
    if (customers.RecNo() == 2) report.PrtStat->findChild<QPushButton*>("ButtonCancel")->click();
  };
  ReportHome::answer("ButtonPreview");
  report.Execute();
  ASSERT_EQ(home.previews.size(), 1);
  EXPECT_EQ(Pages(home.previews[0]), (QList<QStringList>{{U8("홍길동")}, {U8("김철수")}}));
}

TEST(ReportForm, CommentLinesAndTheEndMarkAreNotPrinted) {
  ReportHome home;
  MemoryReportCursor customers = SampleCustomers();
  customers.GoTo(1);
  TestFormReport report(customers);
  report.rangeOption = false;
  ReportHome::answer("ButtonPreview");
  ASSERT_TRUE(report.Execute());
  const QStringList page = home.previews.value(0).pages.value(0);
  EXPECT_EQ(page, kHong);
  for (const QString& line : page) {
    EXPECT_FALSE(line.startsWith("//"));
    EXPECT_FALSE(line.contains(U8("인쇄되지 않습니다")));
  }
}
