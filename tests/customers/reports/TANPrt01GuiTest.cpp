/*
 * Runs the customer card report against the small shop and compares whole pages or chosen lines. A
 * test stores a memo or print settings if it needs them, opens the customer table, moves to a
 * customer, queues the dialog answer and then starts the run. The result is read from the captured
 * previews or, for the printer, from the text of the PDF. The expected lines follow from the rows
 * the shop fills in, so changing those rows means changing these lists too.
 */
#include "customers/reports/TANPrt01.h"

#include "ReportShop.h"
#include "customers/reports/CustomerReports.h"
#include "library/files/TextFiles.h"

namespace {

const QString kDouble(80, QLatin1Char('='));
const QString kSingle(80, QLatin1Char('-'));

// These 16 lines are right-trimmed like the captured pages. A memo block, if there is one, goes
// between them and kHongVisit, whose first line is the rule that closes that block.
const QStringList kHongHead = {
    kDouble,
    U8("                                 고  객  카  드"),
    kDouble,
    U8(" 고객번호 : 1            등록일자 : 2023.01.15   고객분류 : 일반"),
    U8(" 고 객 명 : 홍길동                           성    별 : 남"),
    U8(" 생년월일 : 1980.05.01 양      이 메 일 :"),
    U8(" 휴 대 폰 : 010-1234-5678    휴대폰 2:"),
    U8(" 전화번호 : 02-555-1234      전화번호2:"),
    U8(" 주    소 : (06236  ) 서울 강남구 역삼동"),
    U8("                      123-4"),
    kSingle,
    U8(" 누적포인트 : 15,000        잔여포인트 : 12,000"),
    U8(" 총 판매액  : 635,000       미수금액   : 65,000"),
    U8(" 판매횟수   : 2             최근거래일 : 2024.02.20"),
    kSingle,
    "",
};

// The latest of 홍길동's two visits, and the closing lines.
const QStringList kHongVisit = {
    kSingle,
    U8(" [ 최근 거래 ]"),
    U8(" 접수일자 : 2024.02.20   찾는날짜 : 2024.02.27   찾은날짜 :"),
    U8(" 제 품 명 : 누진다초점 렌즈 + 티타늄테"),
    U8(" 합    계 :   405,000    할    인 :    20,000    선    금 :   320,000"),
    U8(" 잔    금 :    65,000    결제방법 : 카드         담 당 자 : 이안경"),
    U8(" 적립점수 :      3,850   사용점수 :      1,000   비    고 : 코팅 추가"),
    U8(" [안    경]   SPH    CYL    AXIS   PRSM   BASE   ADD    P.D"),
    U8("   오른쪽(R)  -2.25  -0.50  180                  +1.50  32.0"),
    U8("   왼  쪽(L)  -2.00  -0.75  175                  +1.50  31.5"),
    U8(" [콘택트렌즈] SPH    CYL    AXIS   BASE"),
    U8("   오른쪽(R)  -2.50                8.6"),
    U8("   왼  쪽(L)  -2.25                8.6"),
    "",
    kDouble,
    "",
    "",
};

// The file name takes the number without padding, "ANM-1.TXT", whereas the table key of the same
// customer is padded to ten characters.
void Memo(ReportShop& shop, const QString& number, const QStringList& lines) {
  QString error;
  ASSERT_TRUE(xSaveLines(lines, shop.data.dataFile("MEMO/ANM-" + number + ".TXT"), &error))
      << error.toStdString();
}

// A key that is not there shows in `found` and not in the result, so both are checked. Pass the
// number padded as it is stored.
void OnCustomer(Dataset& anm, const QString& number) {
  bool found = false;
  ASSERT_TRUE(anm.seekExact(number, &found).ok);
  ASSERT_TRUE(found);
}

}  // namespace

TEST(TANPrt01, CardHoldsHeadMemoAndLatestVisit) {
  ReportShop shop;
  Memo(shop, "1", {U8("렌즈 교체 주기 6개월"), U8("가족: 아내 김영희 고객과 함께 방문"), "-"});
  Dataset anm;
  shop.open(anm, OpenCustomerTable);
  OnCustomer(anm, "         1");
  ReportShop::answer("ButtonPreview");
  RunCustomerCards(anm, false);  // the customer window: the current customer alone
  ASSERT_EQ(shop.previews.size(), 1);
  ASSERT_EQ(shop.previews[0].pageCount, 1);
  const QStringList memo = {U8(" [ 메   모 ]"), U8("   렌즈 교체 주기 6개월"), U8("   가족: 아내 김영희 고객과 함께 방문"),
                            "   -"};
  EXPECT_EQ(shop.previews[0].pages[0], kHongHead + memo + kHongVisit);
}

TEST(TANPrt01, WithoutMemoOnlyTheClosingLineOfTheMemoBlockPrints) {
  ReportShop shop;
  Dataset anm;
  shop.open(anm, OpenCustomerTable);
  OnCustomer(anm, "        12");
  ReportShop::answer("ButtonPreview");
  RunCustomerCards(anm, false);
  ASSERT_EQ(shop.previews.size(), 1);
  const QStringList page = shop.previews[0].pages.value(0);
  // 16 head lines plus the 17 of the visit part. With no memo the closing rule is at index 16, the
  // visit dates at 18 and the amounts at 20.
  ASSERT_EQ(page.size(), 16 + 17);
  EXPECT_EQ(page[3], U8(" 고객번호 : 12           등록일자 : 2024.02.01   고객분류 : 외국인"));
  EXPECT_EQ(page[11], U8(" 누적포인트 : 0             잔여포인트 : 0"));
  EXPECT_EQ(page[16], kSingle);
  // No visit: the visit lines print with blanks.
  EXPECT_EQ(page[18], U8(" 접수일자 :              찾는날짜 :              찾은날짜 :"));
  EXPECT_EQ(page[20], U8(" 합    계 :              할    인 :              선    금 :"));
}

TEST(TANPrt01, MemoLinesAreCutAt76BytesWithoutSplittingACharacter) {
  ReportShop shop;
  const QString korean = QString(50, QChar(0xAC00));  // "가" x 50: 100 bytes
  // A Hangul syllable takes two bytes in CP949, so 76 bytes hold 38 of them. After the "A" only 37
  // fit: 1 + 74 = 75 bytes, and one more would end at byte 77. The plain line keeps all 76
  // letters.
  Memo(shop, "2", {korean, "A" + korean, QString(100, QLatin1Char('x'))});
  Dataset anm;
  shop.open(anm, OpenCustomerTable);
  OnCustomer(anm, "         2");
  ReportShop::answer("ButtonPreview");
  RunCustomerCards(anm, false);
  ASSERT_EQ(shop.previews.size(), 1);
  const QStringList page = shop.previews[0].pages.value(0);
  ASSERT_GE(page.size(), 20);
  // Index 16 is the memo caption, so the three memo lines are at 17 to 19, each behind a
  // three-space indent.
  EXPECT_EQ(page[17], "   " + QString(38, QChar(0xAC00)));
  EXPECT_EQ(page[18], "   A" + QString(37, QChar(0xAC00)));
  EXPECT_EQ(page[19], "   " + QString(76, QLatin1Char('x')));
  EXPECT_EQ(page[20], kSingle);
}

TEST(TANPrt01, MarkedCustomersPrintFromTheFirstOnePerPage) {
  ReportShop shop;
  shop.printSettings("ANPRT#01", U8("TARGETMODE=현재위치\n"));
  Dataset anm;
  shop.open(anm, OpenCustomerTable);
  // The cursor stands on the last customer and the stored mode names the current position. Three
  // pages starting with customer 1 show that neither decides where a marked run begins.
  OnCustomer(anm, "        12");
  ReportShop::answer("ButtonPreview");
  RunCustomerCards(anm, true, true);  // the register with marked customers
  ASSERT_EQ(shop.previews.size(), 1);
  const ReportShop::Preview& p = shop.previews[0];
  ASSERT_EQ(p.pageCount, 3);
  EXPECT_EQ(p.pages[0][4], U8(" 고 객 명 : 홍길동                           성    별 : 남"));
  EXPECT_EQ(p.pages[1][4], U8(" 고 객 명 : 김영희                           성    별 : 여"));
  EXPECT_EQ(p.pages[2][4], U8(" 고 객 명 : Smith                            성    별 : 남"));
  // Customer 2 has no memo, so the amounts are at index 20. A stored zero prints as 0, unlike a
  // customer without a visit, whose amounts are blank.
  EXPECT_EQ(p.pages[1][20], U8(" 합    계 : 1,234,567    할    인 :         0    선    금 :         0"));
}

TEST(TANPrt01, CardGoesToThePrinterAsAPdfPage) {
  ReportShop shop;
  Memo(shop, "1", {U8("렌즈 교체 주기 6개월")});
  Dataset anm;
  shop.open(anm, OpenCustomerTable);
  OnCustomer(anm, "         1");
  ReportShop::answer("ButtonPrint");
  // Has to be queued before the run, because the question comes up while the run is going on.
  shop.messages.answerNext(true);  // open the PDF when told where it went
  RunCustomerCards(anm, false);
  ASSERT_EQ(shop.opened().size(), 1);
  const QString text = PdfLayoutText(shop.opened()[0]).join('\n');
  // An empty text counts as the tool being absent, and only the comparison of the words is
  // skipped.
  if (text.isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
  QStringList lines;
  for (const QString& line : text.split('\n'))
    if (!line.trimmed().isEmpty()) lines << line.simplified();
  // Both sides drop empty lines and shrink each run of spaces to one, because text taken from a
  // PDF does not keep the exact column gaps. This checks the words and their order; the preview
  // test checks the columns.
  QStringList expected;
  for (const QString& line : kHongHead + QStringList{U8(" [ 메   모 ]"), U8("   렌즈 교체 주기 6개월")} + kHongVisit)
    if (!line.trimmed().isEmpty()) expected << line.simplified();
  EXPECT_EQ(lines, expected);
}
