/*
 * Runs the visit list report in a ReportShop and compares its previewed pages and exported rows
 * with fixed expectations. A test builds the shop, writes any print settings, opens the visit
 * table, names the button to press and only then calls RunVisitListReport. The results are read
 * from shop.previews or shop.exports once that call returns. Expected pages are put together from
 * Header, the kVisit rows and the two rules, so a change of the report layout is made once in
 * those shared pieces.
 */
#include "customers/reports/TANPrt3J.h"

#include "ReportShop.h"
#include "customers/reports/CustomerReports.h"

namespace {

const QString kDouble(124, QLatin1Char('='));
const QString kSingle(124, QLatin1Char('-'));

// Seven rows, a count the paging and marked-visit tests rely on. Only the page number varies; the
// print date is fixed text, so the report has to take 2024.03.05 as its day.
QStringList Header(int page) {
  return {U8("                                                      접수현황 보고서"),
          "",
          U8(" 출력일자 : 2024.03.05                                                                                          페이지 :   ") +
              QString::number(page),
          kDouble,
          U8("순번 접수일자   고객번호   고 객 명                       휴 대 폰           합 계     할 인     선 금     잔 금 완납   결제"),
          U8("               찾는날짜   찾은날짜   제 품 명                                                 담 당 자    적립점수  사용점수"),
          kDouble};
}

const QStringList kVisit1 = {
    U8("   1 2023.11.02 1          홍길동                         010-1234-5678    250,000         0   250,000         0 완납   현금"),
    U8("                                     단초점 렌즈                                                             2,500         0")};
// The one visit here with all four amounts at work: 405,000 less the discount of 20,000 and the
// prepayment of 320,000 leaves the balance of 65,000.
const QStringList kVisit2 = {
    U8("   2 2024.02.20 1          홍길동                         010-1234-5678    405,000    20,000   320,000    65,000 미납   카드"),
    U8("               2024.02.27            누진다초점 렌즈 + 티타늄테                               이안경         3,850     1,000")};
const QStringList kVisit3 = {
    U8("   3 2024.03.01 2          김영희                         010-9876-5432  1,234,567         0         0 1,234,567 미납   외상"),
    U8("                                     콘택트렌즈 6개월분                                                          0         0")};
// The customer of the fourth visit no longer exists.
const QStringList kVisit4 = {
    U8("   4 2024.03.04                                                             10,000         0    10,000         0 완납   현금"),
    U8("                                     안경 수리                                                                 100         0")};

// The list on a page of `usable` lines: landscape A4 of the PDF writer at 8
// lines per inch has 62 lines.
void UsableLines(ReportShop& shop, int usable) {
  const PageMetrics page = shop.pdf.page(0, true);
  const int lines = qRound(double(page.height) / page.dpiY * 8);
  // The setting counts lines to leave free, not lines to use, so the wanted number is taken from
  // the page's total: with 62 lines, usable = 20 writes BOTTOMMARGIN=42. It has to be written
  // before the report runs.
  shop.printSettings("ANPRT#J0", QStringLiteral("LPI=8\nBOTTOMMARGIN=%1\n").arg(lines - usable));
}

}  // namespace

TEST(TANPrt3J, ListsEveryVisitWithItsCustomer) {
  ReportShop shop;
  Dataset ans;
  shop.open(ans, OpenVisitTable);
  ReportShop::answer("ButtonPreview");
  RunVisitListReport(true, false, ans);
  // An ASSERT, since the lines below index the first preview and must not run on an empty list.
  ASSERT_EQ(shop.previews.size(), 1);
  ASSERT_EQ(shop.previews[0].pageCount, 1);
  const QStringList expected = Header(1) + kVisit1 + QStringList{kSingle} + kVisit2 + QStringList{kSingle} + kVisit3 +
                               QStringList{kSingle} + kVisit4 + QStringList{kDouble, ""};
  EXPECT_EQ(shop.previews[0].pages[0], expected);
}

TEST(TANPrt3J, EveryPageStartsWithTheHeaderAndNoSeparator) {
  ReportShop shop;
  UsableLines(shop, 20);  // header 7 rows, 9 kept for the footer: two visits a page
  Dataset ans;
  shop.open(ans, OpenVisitTable);
  ReportShop::answer("ButtonPreview");
  RunVisitListReport(true, false, ans);
  ASSERT_EQ(shop.previews.size(), 1);
  const ReportShop::Preview& p = shop.previews[0];
  ASSERT_EQ(p.pageCount, 2);
  const QStringList footer{kDouble, ""};
  // The single rule stands only between two visits of one page. At a page break the footer takes
  // its place, so visit 2 is followed by the double rule and page 2 opens with visit 3 right under
  // its header.
  EXPECT_EQ(p.pages[0], Header(1) + kVisit1 + QStringList{kSingle} + kVisit2 + footer);
  // The running number goes on across pages.
  EXPECT_EQ(p.pages[1], Header(2) + kVisit3 + QStringList{kSingle} + kVisit4 + footer);
}

TEST(TANPrt3J, MarkedVisitsArePrintedFromTheFirst) {
  ReportShop shop;
  shop.printSettings("ANPRT#J0", U8("TARGETMODE=현재이하\n"));
  Dataset ans;
  shop.open(ans, OpenVisitTable);
  // Puts the table on its last visit. If the stored TARGETMODE still counted for marked visits,
  // the list would start here and hold one visit instead of four.
  ASSERT_TRUE(ans.last().ok);
  ReportShop::answer("ButtonPreview");
  RunVisitListReport(true, true, ans);  // marked: pinned to "처음부터"
  ASSERT_EQ(shop.previews.size(), 1);
  // Header of 7, four visits of two rows, three rules between them, then the closing rule and an
  // empty row: 20 in all.
  EXPECT_EQ(shop.previews[0].pages[0].size(), 7 + 4 * 2 + 3 + 2);
}

TEST(TANPrt3J, SpreadsheetRowsCarryVisitAndCustomerColumns) {
  ReportShop shop;
  Dataset ans;
  shop.open(ans, OpenVisitTable);
  // The number is compared in its stored form, padded with blanks to ten characters. One visit
  // matches, which gives the two rows expected below: captions and data.
  ASSERT_TRUE(ans.setQuery(QStringLiteral("ANS01 = \"         2\"")).ok);
  ReportShop::answer("ButtonExcel");
  RunVisitListReport(true, false, ans);
  ASSERT_EQ(shop.exports.size(), 1);
  EXPECT_EQ(shop.exports[0].first, "ANPRT#J0");
  const QList<QStringList>& rows = shop.exports[0].second;
  ASSERT_EQ(rows.size(), 2);
  const QStringList captions = {U8("고객번호"), U8("접수일자"), U8("찾는날짜"), U8("찾은날짜"), U8("제품명"),
                                U8("합계"), U8("할인"), U8("선금"), U8("잔금"), U8("결제방법"), U8("완납"),
                                U8("적립포인트"), U8("공제포인트"), U8("담당안경사"), U8("기타사항"),
                                U8("생년월일"), U8("양음"), U8("누적포인트"), U8("잔여포인트"), U8("판매횟수"),
                                U8("총판매액"), U8("미수금액"), U8("최근거래일"), U8("고객성명"), U8("고객분류"),
                                U8("소개처"), U8("고객성별"), U8("고객번호"), U8("등록일자"), U8("휴대폰"),
                                "E-MAIL", U8("전화번호"), U8("우편번호"), U8("주소(시,구,동)"),
                                U8("주소(번지,호)"), U8("실적횟수"), U8("실적금액")};
  EXPECT_EQ(rows[0], captions);
  // Guards the fixed indexes that follow. Columns are checked by position because a caption is no
  // unique key: the customer number heads both column 0 and column 27.
  ASSERT_EQ(rows[1].size(), captions.size());
  EXPECT_EQ(rows[1][1], "2024.03.01");
  EXPECT_EQ(rows[1][5], "1,234,567");
  EXPECT_EQ(rows[1][23].trimmed(), U8("김영희"));
  EXPECT_EQ(rows[1][27], "2");
  // The unpaid amount from the customer's columns keeps its leading blanks, while the visit's
  // total in column 5 comes without them.
  EXPECT_EQ(rows[1][21], "  1,234,567");
}
