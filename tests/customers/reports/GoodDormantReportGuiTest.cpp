/*
 * Checks the good customer and dormant customer lists, which print whatever records the dataset's
 * current filter lets through under a range text supplied by the caller. Only the print dialog
 * needs an answer, queued before the call. The good customer list ends with totals over all
 * customers, and the dormant list has none. Pages are compared line by line from the shop's
 * previews, and spreadsheet rows from its exports.
 */
#include "customers/reports/GoodDormantReport.h"

#include "ReportShop.h"
#include "customers/reports/CustomerReports.h"

namespace {

const QString kDouble(90, QLatin1Char('='));
const QString kSingle(90, QLatin1Char('-'));
// Stops just before the page number, which each expectation adds itself.
const QString kDatePage = U8(" 출력일자 : 2024.03.05                                                        페이지 :   ");
const QString kHead9 = U8("순번 고객번호   고 객 명                       성별   고객분류   휴 대 폰       전화번호");
const QString kHong9 = U8("  1  1          홍길동                         남     일반       010-1234-5678  02-555-1234");
const QString kKim9 = U8("  2  2          김영희                         여     VIP        010-9876-5432  031-777-8888");
const QString kSmith9 = U8("  3  12         Smith                          남     외국인     010-5555-0000");

// Portrait A4 of the PDF writer at 8 lines per inch has 90 lines.
void UsableLines(ReportShop& shop, const QString& report, int usable) {
  const PageMetrics page = shop.pdf.page(0, false);
  // Page height in dots divided by dots per inch gives inches, and 8 lines fit in each. The margin
  // set below takes everything beyond the usable lines, so this has to run before the report.
  const int lines = qRound(double(page.height) / page.dpiY * 8);
  shop.printSettings(report, QStringLiteral("LPI=8\nBOTTOMMARGIN=%1\n").arg(lines - usable));
}

}  // namespace

TEST(GoodDormantReport, GoodCustomersWithResultsAndTotals) {
  ReportShop shop;
  Dataset anm;
  shop.open(anm, OpenCustomerTable);
  ReportShop::answer("ButtonPreview");
  // The spaces around the range are dropped: the expected title has a single space between the
  // name and the dates.
  RunGoodListReport(anm, U8("  2024.01.01 ~ 2024.03.05  "));
  ASSERT_EQ(shop.previews.size(), 1);
  // The total line follows this list's own column order, with the unpaid amount before the
  // remaining points. The last two columns add up the results: 2 + 1 + 0 = 3 visits and 635,000 +
  // 1,234,567 + 0 = 1,869,567.
  const QStringList expected = {
      U8("                           우수고객명단 2024.01.01 ~ 2024.03.05"),
      "",
      kDatePage + "1",
      kDouble,
      kHead9,
      U8("    최근거래일   판매횟수    총판매액    미수금액  잔여포인트   실적횟수    실적금액"),
      kDouble,
      kHong9,
      U8("    2024.02.20          2     635,000      65,000      12,000          2     635,000"),
      kSingle,
      kKim9,
      U8("    2024.03.01          1   1,234,567   1,234,567      35,000          1   1,234,567"),
      kSingle,
      kSmith9,
      U8("                        0           0           0           0          0           0"),
      kDouble,
      U8("   합     계            3   1,869,567   1,299,567      47,000          3   1,869,567"),
      kDouble,
      "",
      "",
  };
  EXPECT_EQ(shop.previews[0].pages.value(0), expected);
}

TEST(GoodDormantReport, TotalsOnlyOnTheLastPageFooterOnEvery) {
  ReportShop shop;
  UsableLines(shop, "ANPRT#60", 18);  // 8 rows kept: two customers a page
  Dataset anm;
  shop.open(anm, OpenCustomerTable);
  ReportShop::answer("ButtonPreview");
  RunGoodListReport(anm, U8("2024년"));
  ASSERT_EQ(shop.previews.size(), 1);
  const ReportShop::Preview& p = shop.previews[0];
  ASSERT_EQ(p.pageCount, 2);
  // Header, first customer, separator, second customer and two blank footer lines make 14. Unlike
  // in the customer register, no double rule closes a page that isn't the last, because here it
  // belongs to the totals.
  ASSERT_EQ(p.pages[0].size(), 7 + 2 + 1 + 2 + 2);
  EXPECT_EQ(p.pages[0][2], kDatePage + "1");
  EXPECT_EQ(p.pages[0].mid(12), (QStringList{"", ""}));
  // Header, one customer, the totals between their two rules, and the footer. That puts the total
  // line at index 7 + 2 + 1 = 10.
  ASSERT_EQ(p.pages[1].size(), 7 + 2 + 3 + 2);
  EXPECT_EQ(p.pages[1][2], kDatePage + "2");
  EXPECT_EQ(p.pages[1][7], kSmith9);  // no separator under the header
  EXPECT_EQ(p.pages[1][10], U8("   합     계            3   1,869,567   1,299,567      47,000          3   1,869,567"));
}

TEST(GoodDormantReport, DormantCustomersWithoutTotals) {
  ReportShop shop;
  Dataset anm;
  shop.open(anm, OpenCustomerTable);
  // Customer numbers are stored right-aligned in ten characters, so the value compared needs its
  // nine leading spaces. With customer 2 left out, Smith gets running number 2 but keeps customer
  // number 12.
  ASSERT_TRUE(anm.setQuery(QStringLiteral("SLM05 <> \"         2\"")).ok);
  ReportShop::answer("ButtonPreview");
  RunDormantListReport(anm, U8("2023.03.05 이전 "));
  ASSERT_EQ(shop.previews.size(), 1);
  // The list closes with one double rule and one blank line, with no total line between.
  const QStringList expected = {
      U8("                               휴면고객명단 2023.03.05 이전"),
      "",
      kDatePage + "1",
      kDouble,
      kHead9,
      U8("    생년월일   양음 최근거래일   판매횟수    총판매액    미수금액  잔여포인트"),
      kDouble,
      kHong9,
      U8("    1980.05.01 양   2024.02.20          2     635,000      65,000      12,000"),
      kSingle,
      U8("  2  12         Smith                          남     외국인     010-5555-0000"),
      U8("                                        0           0           0           0"),
      kDouble,
      "",
  };
  EXPECT_EQ(shop.previews[0].pages.value(0), expected);
}

TEST(GoodDormantReport, SpreadsheetRowsWithoutTheRunningNumber) {
  ReportShop shop;
  Dataset anm;
  shop.open(anm, OpenCustomerTable);
  ReportShop::answer("ButtonExcel");
  RunDormantListReport(anm, U8("2023.03.05 이전"));
  ASSERT_EQ(shop.exports.size(), 1);
  EXPECT_EQ(shop.exports[0].first, "ANPrt#61");
  const QList<QStringList>& rows = shop.exports[0].second;
  // No filter is set here, so a heading row and all three customers are exported.
  ASSERT_EQ(rows.size(), 4);
  EXPECT_EQ(rows[0].value(0), U8("생년월일"));
  EXPECT_EQ(rows[0].size(), 20);
  // This heading belongs to the good customer list and must not appear among the 20 columns of the
  // dormant one.
  EXPECT_FALSE(rows[0].contains(U8("실적금액")));
  EXPECT_EQ(rows[3][12], "12");  // the number trimmed
}
