/*
 * Runs the report of one customer's visits over a period and checks its preview pages and its
 * spreadsheet rows. The visit table is first narrowed to the customer by a query, then the run
 * gets that table, the customer number for the page head and a ready-made title. The title is only
 * text: the query alone decides here which visits appear.
 */
#include "customers/reports/TANPrt3F.h"

#include "ReportShop.h"
#include "customers/reports/CustomerReports.h"
#include "library/settings/IniFile.h"

namespace {

const QString kDouble(124, QLatin1Char('='));

// Customer 1's visits, narrowed as the visit history narrows them.
void Narrow(Dataset& ans, const QString& number) {
  // The number goes between quotes with its padding, as in ANS01 = "         1"; it must match the
  // stored ten characters.
  ASSERT_TRUE(ans.setQuery(QStringLiteral("ANS01 = \"%1\"").arg(number)).ok);
}

}  // namespace

TEST(TANPrt3F, HeadsEveryPageWithTheCustomer) {
  ReportShop shop;
  Dataset ans;
  shop.open(ans, OpenVisitTable);
  Narrow(ans, "         1");
  ReportShop::answer("ButtonPreview");
  RunVisitPeriodReport(ans, "         1", U8("기간별 접수이력 ( 2023.01.01 ~ 2024.03.05 )"));
  ASSERT_EQ(shop.previews.size(), 1);
  // Nine heading lines, then two lines per visit with a dashed rule between visits and a double
  // rule after the last one.
  const QStringList expected = {
      U8("                                        기간별 접수이력 ( 2023.01.01 ~ 2024.03.05 )"),
      "",
      U8(" 고 객 명 : 홍길동                           휴 대 폰 : 010-1234-5678                                  출력일자 : 2024.03.05"),
      U8(" 전화번호 : 02-555-1234                                                                                         페이지 :   1"),
      kDouble,
      U8("순번 접수일자   찾는날짜   찾은날짜   제 품 명                                                 결제   완납"),
      U8("         합 계     할 인     선 금     잔 금  적립점수  사용점수 담 당 자   기타사항"),
      kDouble,
      "",
      U8("   1 2023.11.02                       단초점 렌즈                                              현금   완납"),
      U8("       250,000         0   250,000         0     2,500         0"),
      QString(124, QLatin1Char('-')),
      U8("   2 2024.02.20 2024.02.27            누진다초점 렌즈 + 티타늄테                               카드   미납"),
      U8("       405,000    20,000   320,000    65,000     3,850     1,000 이안경     코팅 추가"),
      kDouble,
      "",
  };
  EXPECT_EQ(shop.previews[0].pages.value(0), expected);
}

TEST(TANPrt3F, UnknownCustomerLeavesTheHeadBlank) {
  ReportShop shop;
  Dataset ans;
  shop.open(ans, OpenVisitTable);
  // Visits of customer 99 exist but the customer does not, so the run has rows to print and nobody
  // to name in the head.
  Narrow(ans, "        99");
  ReportShop::answer("ButtonPreview");
  RunVisitPeriodReport(ans, "        99", U8("일별 접수이력 ( 2024.03.04 )"));
  ASSERT_EQ(shop.previews.size(), 1);
  const QStringList page = shop.previews[0].pages.value(0);
  ASSERT_GE(page.size(), 10);
  // The labels keep their columns, with blanks filling the places of the name and the mobile
  // number.
  EXPECT_TRUE(page[2].startsWith(U8(" 고 객 명 :                                  휴 대 폰 :                ")));
  EXPECT_TRUE(page[9].contains(U8("안경 수리")));
}

TEST(TANPrt3F, SpreadsheetCaptionsFollowTheUserCaptions) {
  ReportShop shop;
  // The captions are stored before the run, which reads them for its first row. The 04 pair
  // renames the column after the pick-up date, and the 23 pair the one that holds ANS23.
  IniFile antype(xLocalSettingsFile("ANTYPE.INI"));
  ASSERT_TRUE(antype.writeString("DISP", "CHKS04", "Y"));
  ASSERT_TRUE(antype.writeString("DISP", "FLDS04", U8("출고일")));
  ASSERT_TRUE(antype.writeString("DISP", "CHKS23", "Y"));
  ASSERT_TRUE(antype.writeString("DISP", "FLDS23", U8("검안사")));
  Dataset ans;
  shop.open(ans, OpenVisitTable);
  Narrow(ans, "         1");
  ReportShop::answer("ButtonExcel");
  RunVisitPeriodReport(ans, "         1", U8("월별 접수이력 ( 2024.02 )"));
  ASSERT_EQ(shop.exports.size(), 1);
  EXPECT_EQ(shop.exports[0].first, "ANPRT#F0");
  const QList<QStringList>& rows = shop.exports[0].second;
  // One caption row and both visits of customer 1, although the title names only February 2024.
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0], (QStringList{U8("고객번호"), U8("접수일자"), U8("찾는날짜"), U8("출고일"), U8("제품명"),
                                  U8("합계"), U8("할인"), U8("선금"), U8("잔금"), U8("결제방법"), U8("완납"),
                                  U8("적립포인트"), U8("공제포인트"), U8("검안사"), U8("기타사항")}));
  EXPECT_EQ(rows[2][1], "2024.02.20");
  // Column 13 is the one captioned by FLDS23. The cell is trimmed so that padding around the name
  // does not matter.
  EXPECT_EQ(rows[2][13].trimmed(), U8("이안경"));
}
