/*
 * Runs the customer register and the unpaid customer list against a prepared shop and compares the
 * previewed pages line by line, or the exported rows cell by cell. Each test opens the customer
 * table through ReportShop, queues the button that will answer the print dialog, and only then
 * calls Run. The outcome is read from the shop's previews, exports or messages. Expected pages are
 * put together from the shared header, customer and total lines below, so a change in the printed
 * layout has to be made there as well.
 */
#include "customers/reports/CustomerListReport.h"

#include "ReportShop.h"

namespace {

const QString kDouble(90, QLatin1Char('='));
const QString kSingle(90, QLatin1Char('-'));

// Seven lines, with the page number added last so that it is the only difference between pages.
// The printed date is fixed, so the report has to run with its clock at 2024.03.05.
QStringList Header(const QString& title, int page) {
  return {title,
          "",
          U8(" 출력일자 : 2024.03.05                                                        페이지 :   ") +
              QString::number(page),
          kDouble,
          U8("순번 고객번호   고 객 명                       성별   고객분류   휴 대 폰       전화번호"),
          U8("    생년월일   양음  누적포인트  잔여포인트   판매횟수    총판매액    미수금액 최근거래일"),
          kDouble};
}

// Centred in 90 columns with each Hangul syllable counted as two: the title takes 17, which leaves
// 73, and 36 of those go in front. The trailing space passed to Run doesn't show in the expected
// line.
const QString kRegisterTitle = U8("                                    고 객 관 리 대 장");

const QStringList kHong = {
    U8("  1  1          홍길동                         남     일반       010-1234-5678  02-555-1234"),
    U8("    1980.05.01 양        15,000      12,000          2     635,000      65,000 2024.02.20")};
const QStringList kKim = {
    U8("  2  2          김영희                         여     VIP        010-9876-5432  031-777-8888"),
    U8("    1975.11.23 음        40,000      35,000          1   1,234,567   1,234,567 2024.03.01")};
// The running number 3 and the customer number 12 differ here, which shows the two columns aren't
// mixed up. Missing text leaves blanks, and the line ends at its last printed value, but missing
// amounts print as 0.
const QStringList kSmith = {U8("  3  12         Smith                          남     외국인     010-5555-0000"),
                            U8("                              0           0          0           0           0")};
// Sums of the three customers above, such as sales of 635,000 + 1,234,567 + 0 = 1,869,567 and
// unpaid amounts of 65,000 + 1,234,567 + 0 = 1,299,567.
const QString kTotal = U8("   합     계             55,000      47,000          3   1,869,567   1,299,567");

void RunReport(CustomerListReport& report, Dataset& anm, const QString& name, const QString& title) {
  report.DataSet = &anm;
  report.RangeOption = true;
  report.TemplateName = name;
  // Queued before Run, because Run doesn't return until the print dialog has been answered.
  ReportShop::answer("ButtonPreview");
  report.Run(title);
}

}  // namespace

TEST(CustomerListReport, RegisterSeparatesCustomersAndTotalsAtTheEnd) {
  ReportShop shop;
  Dataset anm;
  shop.open(anm, OpenCustomerTable);
  TANPrtR0 report;
  RunReport(report, anm, "ANPRT#R0", U8("고 객 관 리 대 장 "));
  ASSERT_EQ(shop.previews.size(), 1);
  ASSERT_EQ(shop.previews[0].pageCount, 1);
  // The single rule stands only between customers. After the last one the double rule of the
  // totals takes its place.
  const QStringList expected = Header(kRegisterTitle, 1) + kHong + QStringList{kSingle} + kKim +
                               QStringList{kSingle} + kSmith + QStringList{kDouble, kTotal, kDouble, "", ""};
  EXPECT_EQ(shop.previews[0].pages[0], expected);
}

TEST(CustomerListReport, NoLineOptionDropsTheSeparators) {
  ReportShop shop;
  Dataset anm;
  shop.open(anm, OpenCustomerTable);
  TANPrtM0 report;
  report.NoLine = "Y";
  RunReport(report, anm, "ANPRT#M0", U8("미 수 고 객 명 단 "));
  ASSERT_EQ(shop.previews.size(), 1);
  const QString title = U8("                                    미 수 고 객 명 단");  // ".TITLE" in this template
  const QStringList expected =
      Header(title, 1) + kHong + kKim + kSmith + QStringList{kDouble, kTotal, kDouble, "", ""};
  EXPECT_EQ(shop.previews[0].pages[0], expected);
}

TEST(CustomerListReport, PageFooterEveryPageTotalsOnTheLast) {
  ReportShop shop;
  // Portrait A4 of the PDF writer at 8 lines per inch has 90 lines; 20 usable
  // with 10 kept for the footer leaves room for two customers a page.
  const PageMetrics page = shop.pdf.page(0, false);
  const int lines = qRound(double(page.height) / page.dpiY * 8);
  // The bottom margin takes all but 20 of the page's lines, 90 - 20 = 70. Working it out from the
  // page metrics keeps the 20 usable lines if the page height or resolution changes.
  shop.printSettings("ANPRT#R0", QStringLiteral("LPI=8\nBOTTOMMARGIN=%1\n").arg(lines - 20));
  Dataset anm;
  shop.open(anm, OpenCustomerTable);
  TANPrtR0 report;
  RunReport(report, anm, "ANPRT#R0", U8("고 객 관 리 대 장 "));
  ASSERT_EQ(shop.previews.size(), 1);
  const ReportShop::Preview& p = shop.previews[0];
  ASSERT_EQ(p.pageCount, 2);
  // The page break replaces the separator after the second customer, and the foot is a double rule
  // with two blank lines but no totals.
  EXPECT_EQ(p.pages[0], (Header(kRegisterTitle, 1) + kHong + QStringList{kSingle} + kKim +
                         QStringList{kDouble, "", ""}));
  // The totals cover all three customers, not just the one on this page.
  EXPECT_EQ(p.pages[1], (Header(kRegisterTitle, 2) + kSmith + QStringList{kDouble, kTotal, kDouble, "", ""}));
}

TEST(CustomerListReport, SpreadsheetGetsOneRowPerCustomer) {
  ReportShop shop;
  Dataset anm;
  shop.open(anm, OpenCustomerTable);
  TANPrtR0 report;
  report.DataSet = &anm;
  report.RangeOption = true;
  report.TemplateName = "ANPRT#R0";
  // RunReport always queues the preview button, so this test sets the report up itself.
  ReportShop::answer("ButtonExcel");
  report.Run(U8("고 객 관 리 대 장 "));
  ASSERT_EQ(shop.exports.size(), 1);
  EXPECT_EQ(shop.exports[0].first, "ANPRT#R0");
  const QList<QStringList>& rows = shop.exports[0].second;
  // One heading row and three customers, so rows[2] is the second customer.
  ASSERT_EQ(rows.size(), 4);
  EXPECT_EQ(rows[0], (QStringList{U8("생년월일"), U8("양음"), U8("누적포인트"), U8("잔여포인트"), U8("판매횟수"),
                                  U8("총판매액"), U8("미수금액"), U8("최근거래일"), U8("고객성명"), U8("고객성별"),
                                  U8("고객분류"), U8("관리번호"), U8("등록일자"), U8("휴대폰"), "E-MAIL",
                                  U8("전화번호"), U8("우편번호"), U8("주소(시,구,동)"), U8("주소(번지,호)")}));
  // Column 6 is the unpaid amount, which keeps its commas and left padding. The customer number in
  // column 11 is exported without padding.
  EXPECT_EQ(rows[2][6], "  1,234,567");
  EXPECT_EQ(rows[2][11], "2");
}

TEST(CustomerListReport, UnknownTemplatePrintsNothingFromIt) {
  ReportShop shop;
  shop.writeTemplate("OTHER.TXT", ".HEAD\n.SEQ .SLM01\n");
  Dataset anm;
  shop.open(anm, OpenCustomerTable);
  TANPrtR0 report;
  RunReport(report, anm, "OTHER", U8("고 객 관 리 대 장 "));
  ASSERT_EQ(shop.previews.size(), 1);
  // The template exists, but the report doesn't print its lines. A preview is still produced, and
  // value(0) gives an empty list whether the first page is blank or there is no page.
  EXPECT_EQ(shop.previews[0].pages.value(0), QStringList());
}

TEST(CustomerListReport, MissingTemplateStopsBeforeThePrintDialog) {
  ReportShop shop;
  // Removed after the shop is built, since the other tests rely on the template being in place by
  // then.
  QFile::remove(shop.data.dataFile("sys/ANPRT#M0.TXT"));
  Dataset anm;
  shop.open(anm, OpenCustomerTable);
  TANPrtM0 report;
  RunReport(report, anm, "ANPRT#M0", U8("미 수 고 객 명 단 "));
  EXPECT_TRUE(shop.previews.isEmpty());
  // The answer queued by RunReport is still waiting, which proves that the print dialog never
  // opened.
  EXPECT_TRUE(TFormPrtPageSetUp::HasQueuedAnswer());
  ASSERT_EQ(shop.messages.texts().size(), 1);
  EXPECT_TRUE(shop.messages.texts()[0].contains("ANPRT#M0.txt"));
}
