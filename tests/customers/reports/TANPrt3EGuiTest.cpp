#include "customers/reports/TANPrt3E.h"

#include "ReportShop.h"
#include "customers/reports/CustomerReports.h"
#include "library/settings/IniFile.h"

namespace {

// The receipt of the visit of 2024.02.20 (customer 홍길동) on the shipped
// template, lines right-trimmed.
const QStringList kHongReceipt = {
    "========================================================================",
    U8("                             접    수    증"),
    "========================================================================",
    U8(" 상    호 : 밝은안경원                       발 행 일 : 2024.03.05 (화)"),
    U8(" 고객번호 :          1   고 객 명 : 홍길동"),
    U8(" 휴 대 폰 : 010-1234-5678    전화번호 : 02-555-1234"),
    U8(" 접수일자 : 2024.02.20   찾는날짜 : 2024.02.27   찾은날짜 :"),
    "------------------------------------------------------------------------",
    U8(" 제 품 명 : 누진다초점 렌즈 + 티타늄테"),
    "------------------------------------------------------------------------",
    U8(" [안    경]   SPH    CYL    AXIS   PRSM   BASE   ADD    P.D"),
    U8("   오른쪽(R)  -2.25  -0.50  180                  +1.50  32.0"),
    U8("   왼  쪽(L)  -2.00  -0.75  175                  +1.50  31.5"),
    U8(" [콘택트렌즈] SPH    CYL    AXIS   BASE"),
    U8("   오른쪽(R)  -2.50                8.6"),
    U8("   왼  쪽(L)  -2.25                8.6"),
    "------------------------------------------------------------------------",
    U8(" 합    계 :   405,000 원     할    인 :    20,000 원"),
    U8(" 선    금 :   320,000 원     잔    금 :    65,000 원"),
    U8(" 결제방법 : 카드             결제상태 : 미납"),
    U8(" 적립점수 :     3,850 점     사용점수 :     1,000 점"),
    U8(" 담 당 자 : 이안경           비    고 : 코팅 추가"),
    "========================================================================",
    U8(" 잔여점수 :     12,000 점    미 수 금 :     65,000 원"),
    U8(" 이용해 주셔서 감사합니다.                       발행 : 김점장"),
};

// The visits in receipt-number order: 2023.11.02, 2024.02.20, 2024.03.01,
// 2024.03.04 (customer 99, not in the customer table).
void OnVisit(Dataset& ans, int index) {
  ASSERT_TRUE(ans.setOrder("ANS60").ok);
  ASSERT_TRUE(ans.first().ok);
  for (int i = 0; i < index; ++i) ASSERT_TRUE(ans.next().ok);
}

// Asks the visit history for the receipt of the visit of 2024.02.20, the
// print dialog answered with its preview.
void PreviewHongVisit(ReportShop& shop) {
  Dataset ans;
  shop.open(ans, OpenVisitTable);
  OnVisit(ans, 1);
  ReportShop::answer("ButtonPreview");
  RunVisitReceipt(ans, false, U8("접수증인쇄"));
}

}  // namespace

TEST(TANPrt3E, HistoryPrintsTheCurrentVisitAlone) {
  ReportShop shop;
  shop.printSettings("ANPRT#E0.TXT", U8("TARGETMODE=처음부터\n"));  // the pin wins
  PreviewHongVisit(shop);
  ASSERT_EQ(shop.previews.size(), 1);
  EXPECT_EQ(shop.previews[0].pageCount, 1);
  EXPECT_EQ(shop.previews[0].pages.value(0), kHongReceipt);
  EXPECT_TRUE(shop.messages.texts().isEmpty());
}

TEST(TANPrt3E, AllVisitsListPrintsOneReceiptPerVisitOfTheRange) {
  ReportShop shop;
  shop.printSettings("ANPRT#E0.TXT", U8("TARGETMODE=현재이하\n"));
  Dataset ans;
  shop.open(ans, OpenVisitTable);
  OnVisit(ans, 1);
  ReportShop::answer("ButtonPreview");
  RunVisitReceipt(ans, true, U8("접수증 인쇄"));
  ASSERT_EQ(shop.previews.size(), 1);
  const ReportShop::Preview& p = shop.previews[0];
  ASSERT_EQ(p.pageCount, 3);
  EXPECT_EQ(p.pages[0], kHongReceipt);
  EXPECT_EQ(p.pages[1][4], U8(" 고객번호 :          2   고 객 명 : 김영희"));
  EXPECT_EQ(p.pages[1][17], U8(" 합    계 : 1,234,567 원     할    인 :         0 원"));
  // The customer of the last visit no longer exists: blanks in their place.
  EXPECT_EQ(p.pages[2][4], U8(" 고객번호 :         99   고 객 명 :"));
  EXPECT_EQ(p.pages[2][5], U8(" 휴 대 폰 :                  전화번호 :"));
  EXPECT_EQ(p.pages[2][8], U8(" 제 품 명 : 안경 수리"));
  EXPECT_EQ(p.pages[2][23], U8(" 잔여점수 :") + QString(12, QLatin1Char(' ')) + U8("점    미 수 금 :") + QString(12, QLatin1Char(' ')) + U8("원"));
}

TEST(TANPrt3E, TemplateEndsAtTheEndMarkAndSkipsNotes) {
  ReportShop shop;
  shop.writeTemplate("ANPRT#E0.TXT", U8("// 메모: 인쇄되지 않음 .SLM01\n"
                                        "[.ANS02] .SLM01 .WDATE\n"
                                        "  .CSP_R/.SP_R  .date\n"
                                        "// 끝\n"
                                        "끝 .EOF\n"
                                        "인쇄되지 않는 줄\n"));
  PreviewHongVisit(shop);
  ASSERT_EQ(shop.previews.size(), 1);
  // ".WDATE" and ".CSP_R" are filled as a whole, not through the shorter
  // ".DATE" and ".SP_R" they hold; ".date" matches ".DATE".
  EXPECT_EQ(shop.previews[0].pages.value(0),
            (QStringList{U8("[2024.02.20] 홍길동                         2024.03.05 (화)"),
                         U8("  -2.50 /-2.25  2024.03.05")}));
}

TEST(TANPrt3E, MissingTemplateIsReportedAndNothingPrints) {
  ReportShop shop;
  QFile::remove(shop.data.dataFile("sys/ANPRT#E0.TXT"));
  PreviewHongVisit(shop);
  EXPECT_TRUE(shop.previews.isEmpty());
  EXPECT_TRUE(TFormPrtPageSetUp::HasQueuedAnswer());  // no print dialog was shown
  ASSERT_EQ(shop.messages.texts().size(), 1);
  EXPECT_TRUE(shop.messages.texts()[0].startsWith(U8("출력양식이 존재하지않습니다")));
}

TEST(TANPrt3E, PrinterTargetWritesTheReceiptToAPdf) {
  ReportShop shop;
  Dataset ans;
  shop.open(ans, OpenVisitTable);
  OnVisit(ans, 1);
  ReportShop::answer("ButtonPrint");
  shop.messages.answerNext(true);  // open the PDF when told where it went
  RunVisitReceipt(ans, false, U8("접수증인쇄"));
  ASSERT_EQ(shop.opened().size(), 1);
  const QString text = PdfLayoutText(shop.opened()[0]).join('\n');
  if (text.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  QStringList lines;
  for (const QString& line : text.split('\n'))
    if (!line.trimmed().isEmpty()) lines << line.simplified();
  QStringList expected;
  for (const QString& line : kHongReceipt) expected << line.simplified();
  EXPECT_EQ(lines, expected);
}

TEST(TANPrt3E, AShopAndUserNeverNamedPrintEmptyLinesNotTheMarkOfAMissingName) {
  // A fresh shop: the shop's name never entered (it reads "_"), and no one
  // logged in (no name stored: not the default "사용자" either), or the
  // user's name the "_" of a name not set.
  for (bool loginStoredNoName : {false, true}) {
    SCOPED_TRACE(loginStoredNoName ? "NAME=_" : "no NAME");
    ReportShop shop;
    ASSERT_TRUE(xWriteShopName(QString()));
    if (loginStoredNoName) ASSERT_TRUE(xWriteString("PASS", "NAME", "_"));
    else ASSERT_TRUE(IniFile(xLocalSettingsFile("SLSTRING.INI")).removeKey("PASS", "NAME"));
    ASSERT_EQ(xShopName(), "_");
    PreviewHongVisit(shop);
    ASSERT_EQ(shop.previews.size(), 1);
    const QStringList& page = shop.previews[0].pages.value(0);
    ASSERT_GT(page.size(), 24);
    EXPECT_EQ(page[3].left(page[3].indexOf(U8("발 행 일"))).trimmed(), U8("상    호 :"));
    EXPECT_EQ(page[24].trimmed(), U8("이용해 주셔서 감사합니다.                       발행 :"));
    for (const QString& line : page) {
      EXPECT_FALSE(line.contains(QLatin1Char('_'))) << line.toStdString();
      EXPECT_FALSE(line.contains(U8("사용자"))) << line.toStdString();
    }
  }
}
