// The cash book's reports printed to the text file and the spreadsheet row
// file: a period over a year end with missing months, the filters and both
// summary switches, totals and details by description.
#include <QDir>
#include <QFile>

#include "../../library/report/QtPrint.h"
#include "CoinShop.h"
#include "library/report/PageFile.h"
#include "library/report/PrintRecording.h"
#include "library/report/PrinterCatalog.h"
#include "library/report/ReportRun.h"
#include "library/report/windows/FormPrtPageSetUp.h"
#include "library/text/Cp949.h"
#include "library/ui/Message.h"
#include "platform/Clock.h"
#include "tools/coin/CoinReports.h"

namespace {

// Each test starts with three month tables and none for December 2023. A report is run with a
// queued answer in place of the page setup window, and its output comes back either as text lines
// through ToText or as rows collected in exports. The clock, printer catalog, export handler and
// answers are set through static calls and outlive a test object, so TearDown has to reset them.
class CoinReports : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reports print this date in their heading, so the expected pages hold only while the
    // clock stands still.
    Clock::SetFixedForTesting(QDateTime(QDate(2024, 3, 5), QTime(10, 30)));
    PrinterCatalog::SetCurrentForTesting(&pdf);
    // The handler captures this and reads the row file at once, keeping the rows rather than the
    // path. It must be replaced before the fixture is destroyed.
    ReportViewers::SetSpreadsheetExport([this](const QString& name, const QString& rowFile) {
      exports.append({name, ReadRowFile(rowFile)});
    });
    // An answer left over from an earlier test would be taken by the first report here.
    TFormPrtPageSetUp::ClearAnswersForTesting();
    // Rows give income before expense. The running balances of this month are 50,000, then
    // -280,000 after the rent, then -170,000; the expected pages below print these figures.
    Fill({2023, 11}, {{"10", "매출", 50000, 0, "현금"},
                      {"20", "임대료", 0, 330000, "본점", true, 30000},
                      {"25", "매출", 110000, 0, "카드", true, 10000}});
    Fill({2024, 1}, {{"05", "소모품", 0, 22000, "문구", true, 2000}});
    // Each month's balance starts from zero: these two entries end at 70,000 and 71,000, with
    // nothing carried over from January's -22,000.
    Fill({2024, 2}, {{"03", "매출", 70000, 0, "현금"}, {"15", "매출", 1000, 0, "현금"}});
  }
  void TearDown() override {
    TFormPrtPageSetUp::ClearAnswersForTesting();
    ReportViewers::SetSpreadsheetExport({});
    // The catalog holds the address of the member pdf, so it is cleared here, while that member
    // still exists.
    PrinterCatalog::SetCurrentForTesting(nullptr);
    Clock::SetFixedForTesting(QDateTime());
  }

  // The local Dataset is gone when this returns, so the reports find the tables written and not
  // held open by the fixture. OpenMonth creates the table in the fresh folder. A failed ASSERT
  // leaves just this function; the test itself goes on.
  void Fill(CoinBook::Month m, std::initializer_list<CoinRow> rows) {
    Dataset month;
    ASSERT_TRUE(CoinBook::OpenMonth(xDataPath(), month, m).ok);
    AddEntries(month, rows);
  }

  // Runs `print` with the text-file target; the file's lines, right-trimmed.
  template <class F>
  QStringList ToText(F print) {
    const QString file = data.program().file("out.txt");
    // Tests call this several times with the same path. Without the removal, a report that wrote
    // nothing would be judged by the previous page.
    QFile::remove(file);
    // The answer must be queued before print runs, because the report asks for its target during
    // the run.
    TFormPrtPageSetUp::QueueAnswerForTesting({QStringLiteral("ButtonTextFile"), file, {}});
    print();
    QFile f(file);
    // A marker line makes a missing file fail the comparison visibly instead of looking like an
    // empty report.
    if (!f.open(QIODevice::ReadOnly)) return {QStringLiteral("<no file>")};
    QStringList lines = Cp949::Decode(f.readAll()).split(QStringLiteral("\r\n"));
    // The line break that ends the file leaves one empty piece after the split. Just that one is
    // dropped, so blank lines that belong to the page still count.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    // The expected literals carry no trailing blanks, so the padding of the report lines has to
    // go. A line of blanks becomes an empty one.
    for (QString& l : lines)
      while (l.endsWith(QLatin1Char(' '))) l.chop(1);
    return lines;
  }

  // Sorted by name, so the result can be compared with a fixed list whatever order the file system
  // gives. The tests use it to show that running a report created no month table.
  static QStringList CoinFiles() {
    return QDir(xDataPath() + QStringLiteral("/COIN")).entryList({QStringLiteral("*.DBF")}, QDir::Files, QDir::Name);
  }

  TempDataFolder data;
  PdfPrinterCatalog pdf;
  MessageCapture messages;
  // One pair of export name and row file contents for each spreadsheet export, in the order they
  // happened.
  QList<std::pair<QString, QList<QStringList>>> exports;
};

}  // namespace

// Expected report lines, one per line of the text (the leading line break
// of the literal is not part of it).
QStringList Lines(const char* text) { return QString::fromUtf8(text).mid(1).split(QLatin1Char('\n')); }

TEST_F(CoinReports, PeriodOverTheYearEndWalksOnlyExistingMonths) {
  TSLPrt91 report;
  report.FromDate = QStringLiteral("2023.11.15");
  report.ToDate = QStringLiteral("2024.02.10");
  // The period cuts off November 10 and February 15, leaving four entries. The balance column
  // shows the month's stored balance, so the first line has -280,000 although the 50,000 it
  // includes is not listed. The closing balance is worked out from the listed entries: 180,000 -
  // 352,000 = -172,000. Both lists of subtotals follow the first appearance of each text, not the
  // alphabet. VAT is 30,000 + 2,000 on expenses, less 10,000 on income, giving 22,000.
  EXPECT_EQ(ToText([&] { report.Run(U8("기간별 금전관리")); }), Lines(R"(

                                                    금  전  관  리 ( 기간별  )
 출력일자 : 2024.03.05    기간: 2023.11.15 ~ 2024.02.10                                                               페이지 :   1
===================================================================================================================================
 순번 적요일자   적    요     비    고                   기타사항                        지  출      수  입      잔  액      부가세
-----------------------------------------------------------------------------------------------------------------------------------
   1  2023.11.20 임대료       본점                                                      330,000           0    -280,000      30,000

   2  2023.11.25 매출         카드                                                            0     110,000    -170,000      10,000

   3  2024.01.05 소모품       문구                                                       22,000           0     -22,000       2,000

   4  2024.02.03 매출         현금                                                            0      70,000      70,000
===================================================================================================================================
 [적요별 소계]  임대료                      건수 :       1   수입 :           0   지출 :     330,000
                매출                        건수 :       2   수입 :     180,000   지출 :           0
                소모품                      건수 :       1   수입 :           0   지출 :      22,000
-----------------------------------------------------------------------------------------------------------------------------------
 [비고별 소계]  본점                        건수 :       1   수입 :           0   지출 :     330,000
                카드                        건수 :       1   수입 :     110,000   지출 :           0
                문구                        건수 :       1   수입 :           0   지출 :      22,000
                현금                        건수 :       1   수입 :      70,000   지출 :           0
===================================================================================================================================
 합    계  건수 :       4   수입합계 :     180,000   지출합계 :     352,000   잔액(수입-지출) :    -172,000
-----------------------------------------------------------------------------------------------------------------------------------
 부 가 세  지출분 :      32,000   수입분 :      10,000   차감(지출분-수입분) :      22,000
===================================================================================================================================
)"));
  // December lies within the period but has no table. Opening it the way Fill does would have
  // created one, which would show up here as DB202312.DBF.
  EXPECT_EQ(CoinFiles(), (QStringList{"DB202311.DBF", "DB202401.DBF", "DB202402.DBF"}));
}

TEST_F(CoinReports, VatChoiceFiltersAndSummarySwitches) {
  struct Case {
    // "1" keeps entries with VAT, "2" those without, and "3" does not filter; the first two also
    // add their wording to the title.
    const char* vat;
    // An empty description or remark sets no filter. When both are given, as in the second case,
    // an entry has to meet both.
    const char* description;
    const char* remark;
    const char* noTotals;
    // "Y" blanks the balance in the entry lines and also behind the closing totals, where the
    // caption stays.
    const char* noBalance;
    QStringList expected;
  } const cases[] = {
      {"2", "", "", "Y", "Y", Lines(R"(

                                     금  전  관  리 ( 기간별 / 부가세가 포함되지 않은 자료만 )
 출력일자 : 2024.03.05    기간: 2023.11.01 ~ 2024.02.29                                                               페이지 :   1
===================================================================================================================================
 순번 적요일자   적    요     비    고                   기타사항                        지  출      수  입      잔  액      부가세
-----------------------------------------------------------------------------------------------------------------------------------
   1  2023.11.10 매출         현금                                                            0      50,000

   2  2024.02.03 매출         현금                                                            0      70,000

   3  2024.02.15 매출         현금                                                            0       1,000
===================================================================================================================================
 합    계  건수 :       3   수입합계 :     121,000   지출합계 :           0   잔액(수입-지출) :
===================================================================================================================================
)")},
      {"1", "매출", "카드", "N", "N", Lines(R"(

                                        금  전  관  리 ( 기간별 / 부가세가 포함된 자료만 )
 출력일자 : 2024.03.05    기간: 2023.11.01 ~ 2024.02.29                                                               페이지 :   1
===================================================================================================================================
 순번 적요일자   적    요     비    고                   기타사항                        지  출      수  입      잔  액      부가세
-----------------------------------------------------------------------------------------------------------------------------------
   1  2023.11.25 매출         카드                                                            0     110,000    -170,000      10,000
===================================================================================================================================
 [적요별 소계]  매출                        건수 :       1   수입 :     110,000   지출 :           0
-----------------------------------------------------------------------------------------------------------------------------------
 [비고별 소계]  카드                        건수 :       1   수입 :     110,000   지출 :           0
===================================================================================================================================
 합    계  건수 :       1   수입합계 :     110,000   지출합계 :           0   잔액(수입-지출) :     110,000
-----------------------------------------------------------------------------------------------------------------------------------
 부 가 세  지출분 :           0   수입분 :      10,000   차감(지출분-수입분) :     -10,000
===================================================================================================================================
)")},
      {"3", "", "현금", "N", "N", Lines(R"(

                                                    금  전  관  리 ( 기간별  )
 출력일자 : 2024.03.05    기간: 2023.11.01 ~ 2024.02.29                                                               페이지 :   1
===================================================================================================================================
 순번 적요일자   적    요     비    고                   기타사항                        지  출      수  입      잔  액      부가세
-----------------------------------------------------------------------------------------------------------------------------------
   1  2023.11.10 매출         현금                                                            0      50,000      50,000

   2  2024.02.03 매출         현금                                                            0      70,000      70,000

   3  2024.02.15 매출         현금                                                            0       1,000      71,000
===================================================================================================================================
 [적요별 소계]  매출                        건수 :       3   수입 :     121,000   지출 :           0
-----------------------------------------------------------------------------------------------------------------------------------
 [비고별 소계]  현금                        건수 :       3   수입 :     121,000   지출 :           0
===================================================================================================================================
 합    계  건수 :       3   수입합계 :     121,000   지출합계 :           0   잔액(수입-지출) :     121,000
-----------------------------------------------------------------------------------------------------------------------------------
 부 가 세  지출분 :           0   수입분 :           0   차감(지출분-수입분) :           0
===================================================================================================================================
)")}};
  // A new report for each case keeps the settings of one from reaching the next. In the second
  // case the line shows -170,000, the balance of the whole month, while the closing balance of
  // 110,000 counts just the one entry that passed the filters.
  for (const Case& c : cases) {
    TSLPrt91 report;
    report.FromDate = QStringLiteral("2023.11.01");
    report.ToDate = QStringLiteral("2024.02.29");
    report.VatChoice = QLatin1String(c.vat);
    report.DescriptionFilter = U8(c.description);
    report.RemarkFilter = U8(c.remark);
    // One value drives both switches, so the two lists of subtotals appear or vanish together.
    report.NoDescriptionTotals = report.NoRemarkTotals = QLatin1String(c.noTotals);
    report.NoBalance = QLatin1String(c.noBalance);
    EXPECT_EQ(ToText([&] { report.Run(U8("기간별 금전관리")); }), c.expected) << c.vat << c.remark;
  }
}

TEST_F(CoinReports, TheSummaryStartsANewPageWhenAListItWantsDoesNotFit) {
  // One description and as many remarks as entries: the remark list is the
  // long one. Whatever row the entries end on, each list of totals stands
  // whole on one page.
  const int counts[] = {18, 22, 26, 30};
  // The fixture's data ends in February 2024, so each count gets an unused month from March to
  // June and its report sees no entries but its own.
  int month = 3;
  for (int n : counts) {
    Dataset table;
    ASSERT_TRUE(CoinBook::OpenMonth(xDataPath(), table, {2024, month}).ok);
    // CoinRow holds bare char pointers, so these arrays must own the texts until the entries have
    // been saved.
    std::vector<QByteArray> days, remarks;
    for (int i = 1; i <= n; ++i) {
      // Days run from 01 to 28 and so exist in every month. With 30 entries, i = 1 gives 02, 27
      // gives 28, 28 gives 01 and 30 gives 03.
      days.push_back(QByteArray::number(i % 28 + 1).rightJustified(2, '0'));
      // Two digits keep the remarks from containing one another; unpadded, a search for number 2
      // would also hit 22.
      remarks.push_back(QStringLiteral("비고%1").arg(i, 2, 10, QLatin1Char('0')).toUtf8());
    }
    for (int i = 0; i < n; ++i) {
      const CoinRow row{days[size_t(i)].constData(), "매출", 1000, 0, remarks[size_t(i)].constData()};
      ASSERT_TRUE(CoinBook::SaveEntry(table, true, EntryOf(row)).ok);
    }
    TSLPrt91 report;
    report.FromDate = QStringLiteral("2024.%1.01").arg(month, 2, 10, QLatin1Char('0'));
    // Day 31 is used for each month, also for April and June. It serves as an upper bound, and the
    // entries end at day 28.
    report.ToDate = QStringLiteral("2024.%1.31").arg(month, 2, 10, QLatin1Char('0'));
    // Created before the run it has to record, and anew in each pass, so that page numbers of
    // different counts do not mix.
    PrintRecording recording;
    // The returned lines are not needed. ToText is used because it answers the page setup window.
    ToText([&] { report.Run(U8("기간별 금전관리")); });
    const PrintRecording::PlacedText* descriptions = recording.find(U8("[적요별 소계]"));
    const PrintRecording::PlacedText* remarksHead = recording.find(U8("[비고별 소계]"));
    // Stops before the pointers are used, should either heading not have been printed.
    ASSERT_TRUE(descriptions && remarksHead) << n;
    // No page has this number, so the comparison below fails if the last remark is not found.
    int lastRemarkPage = -1;
    // The last remark is printed twice, in its entry line and again in the list of totals. Letting
    // later hits replace earlier ones leaves the page of the one in the list, which follows the
    // entries.
    for (const auto& t : recording.texts())
      if (t.text.contains(U8("비고%1").arg(n, 2, 10, QLatin1Char('0')))) lastRemarkPage = t.page;
    // The heading opens the list and the remark numbered n closes it, so equal pages mean that the
    // list was not split.
    EXPECT_EQ(remarksHead->page, lastRemarkPage) << n << " entries: the remark list is split";
    // The description list has a single line, and it has to move to the new page along with the
    // remark list rather than stay behind.
    EXPECT_EQ(descriptions->page, remarksHead->page) << n;
    ++month;
  }
}

TEST_F(CoinReports, PeriodWithoutMonthTablesPrintsHeadingsAndZeroTotals) {
  TSLPrt91 report;
  report.FromDate = QStringLiteral("2022.01.01");
  report.ToDate = QStringLiteral("2022.12.31");
  // With no entries, the two lists of subtotals shrink to the rules around them, while the totals
  // and the VAT line are still printed with zeros.
  EXPECT_EQ(ToText([&] { report.Run(U8("기간별 금전관리")); }), Lines(R"(

                                                    금  전  관  리 ( 기간별  )
 출력일자 : 2024.03.05    기간: 2022.01.01 ~ 2022.12.31                                                               페이지 :   1
===================================================================================================================================
 순번 적요일자   적    요     비    고                   기타사항                        지  출      수  입      잔  액      부가세
-----------------------------------------------------------------------------------------------------------------------------------
===================================================================================================================================
-----------------------------------------------------------------------------------------------------------------------------------
===================================================================================================================================
 합    계  건수 :       0   수입합계 :           0   지출합계 :           0   잔액(수입-지출) :           0
-----------------------------------------------------------------------------------------------------------------------------------
 부 가 세  지출분 :           0   수입분 :           0   차감(지출분-수입분) :           0
===================================================================================================================================
)"));
  // None of the twelve months of 2022 has a table, and the report must not have created one while
  // looking for them.
  EXPECT_EQ(CoinFiles(), (QStringList{"DB202311.DBF", "DB202401.DBF", "DB202402.DBF"}));
}

TEST_F(CoinReports, MonthReportsByDescriptionRestoreOrderAndRecord) {
  Dataset month;
  ASSERT_TRUE(CoinBook::OpenMonth(xDataPath(), month, {2023, 11}).ok);
  // Gives the rent a second entry, so that both descriptions have two to add up.
  AddEntries(month, {{"28", "임대료", 0, 50000, "창고"}});
  // An order by neither day nor description, chosen so that a report which sets its own order and
  // does not put it back is noticed.
  month.setOrder(QStringLiteral("SLB03"));
  ASSERT_TRUE(SeekEntry(month, "매출"));
  // SeekEntry leaves the table on the first match in the current order. The record number
  // identifies that entry whatever order is active later.
  const quint32 at = month.recNo();
  TSLPrt92 totals;
  // This report works on the caller's open table instead of opening months from a period, which is
  // why it has to leave order and record as it found them.
  totals.Table = &month;
  // The sums are 50,000 + 110,000 = 160,000 for sales and 330,000 + 50,000 = 380,000 for rent.
  EXPECT_EQ(ToText([&] { totals.Run(U8("해당년월: 2023년 11월")); }), Lines(R"(

              적  요  별  집  계  현  황  표
 출력일자 : 2024.03.05  해당년월: 2023년 11월       페이지 :   1
================================================================
 순번 적    요        건수         수  입          지  출
----------------------------------------------------------------
   1  매출               2        160,000               0

   2  임대료             2              0         380,000
----------------------------------------------------------------
 합    계                4        160,000         380,000
================================================================
)"));
  EXPECT_EQ(month.orderName(), QStringLiteral("SLB03"));
  EXPECT_EQ(month.recNo(), at);
  TSLPrt97 details;
  details.Table = &month;
  // The description is printed on the first line of its group only. Within a group the entries are
  // not in day order: the 25th stands before the 10th. The last line gives income less expense,
  // 160,000 - 380,000 = -220,000.
  EXPECT_EQ(ToText([&] { details.Run(U8("해당년월: 2023년 11월")); }), Lines(R"(

                                적  요  별  세  부  내  역  서
 출력일자 : 2024.03.05  해당년월: 2023년 11월                                       페이지 :   1
================================================================================================
 적    요     일   비    고                   기타사항                        지  출      수  입
------------------------------------------------------------------------------------------------
 매출         25   카드                                                            0     110,000

              10   현금                                                            0      50,000
                   [소    계]                                                      0     160,000

------------------------------------------------------------------------------------------------
 임대료       20   본점                                                      330,000           0

              28   창고                                                       50,000           0
                   [소    계]                                                380,000           0

================================================================================================
 [합    계]      수입-지출 :    -220,000                                     380,000     160,000
================================================================================================
)"));
  // Checked again because the second report started from the state the first one had restored, and
  // must restore it too.
  EXPECT_EQ(month.orderName(), QStringLiteral("SLB03"));
  EXPECT_EQ(month.recNo(), at);
}

TEST_F(CoinReports, RowFileCarriesTheCaptions) {
  TSLPrt91 report;
  report.FromDate = QStringLiteral("2024.01.01");
  report.ToDate = QStringLiteral("2024.01.31");
  // The answer has no file name; the rows arrive through the export handler set in SetUp.
  TFormPrtPageSetUp::QueueAnswerForTesting({QStringLiteral("ButtonExcel"), QString(), {}});
  report.Run(U8("기간별 금전관리"));
  // An ASSERT, since the next line indexes the list and would be out of range without an export.
  ASSERT_EQ(exports.size(), 1);
  const QList<QStringList>& rows = exports[0].second;
  // The caption row and the one entry of January.
  ASSERT_EQ(rows.size(), 2);
  // The captions begin with the date: the running number that opens each line of the printed page
  // is not among the columns.
  EXPECT_EQ(rows[0], (QStringList{U8("적요일"), U8("적요"), U8("비고"), U8("기타사항"), U8("지출"), U8("수입"),
                                  U8("잔액"), U8("부가세")}));
  EXPECT_EQ(rows[1].value(0), QStringLiteral("2024.01.05"));
  EXPECT_EQ(rows[1].value(1).trimmed(), U8("소모품"));
  // Amounts arrive as formatted text with a thousands separator. Cells may be padded, hence the
  // trimming, and value() gives an empty string for a missing column instead of failing on the
  // index.
  EXPECT_EQ(rows[1].value(4).trimmed(), QStringLiteral("22,000"));
}
