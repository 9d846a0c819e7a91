// The three issue lists of the tax documents over the shipped templates:
// the text file and the preview pages line by line (companies A, A, B, an
// empty selection, a period's last day, a document with and without item
// lines) and the spreadsheet rows with their captions.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>

#include "../../library/support/TempDataFolder.h"
#include "TaxRecords.h"
#include "etax/tax/TSLPrt51.h"
#include "etax/tax/TSLPrt52.h"
#include "etax/tax/TSLPrt53.h"
#include "etax/tax/logic/TaxDocument.h"
#include "etax/tax/logic/TaxList.h"
#include "library/data/Openers.h"
#include "library/report/PageFile.h"
#include "library/report/PrinterCatalog.h"
#include "library/report/ReportRun.h"
#include "library/report/windows/FormPrtPageSetUp.h"
#include "library/text/Cp949.h"
#include "library/ui/Message.h"
#include "platform/Clock.h"

namespace {

// The Korean literals in this source are UTF-8, so they become QStrings here before they meet
// table fields, dialog choices or file lines.
QString U8(const char* s) { return QString::fromUtf8(s); }

// Execute has three ways out and the fixture catches each: the text file on disk, the preview
// pages in preview_ and the spreadsheet rows in rows_. GoogleTest builds a new fixture for each
// test, so every test begins with its own data folder and empty captures.
class IssueLists : public ::testing::Test {
 protected:
  // The clock, printer catalog, viewers and dialog answers are set through static calls and
  // outlive a single test. Answers still queued from an earlier test are cleared first, since the
  // next dialog would otherwise take one of them.
  void SetUp() override {
    Clock::SetFixedForTesting(QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
    PrinterCatalog::SetCurrentForTesting(&pdf_);
    ReportViewers::SetPreview([this](const QString& file, int) { preview_ = ReadPreviewPages(file); });
    ReportViewers::SetSpreadsheetExport([this](const QString&, const QString& rows) { rows_ = ReadRowFile(rows); });
    TFormPrtPageSetUp::ClearAnswersForTesting();
    ASSERT_TRUE(OpenSLTAXTable(xDataPath(), tax_, false, false).ok);
    ASSERT_TRUE(OpenSLTAXBTable(xDataPath(), lines_, false, false).ok);
  }
  // The viewer hooks capture this and the catalog points at pdf_, so both must be unset before the
  // fixture object is destroyed.
  void TearDown() override {
    TFormPrtPageSetUp::ClearAnswersForTesting();
    ReportViewers::SetPreview({});
    ReportViewers::SetSpreadsheetExport({});
    PrinterCatalog::SetCurrentForTesting(nullptr);
    Clock::SetFixedForTesting(QDateTime());
  }

  // Documents of companies A (two) and B (one) and one "제외" document of A.
  void AddDocuments() {
    // Supply sums to 30000 for company A without the "제외" document, 35000 with it, and 30000 for
    // B. The company order A, B, A, A means grouping by company cannot come from the entry order.
    struct D {
      const char* number;
      const char* date;
      const char* bizNo;
      const char* name;
      qint64 supply;
      const char* purpose;
    } docs[] = {
        {"1000-00001", "2026.12.01", "123-45-67890", "가나상사", 10000, "청구"},
        {"1000-00002", "2026.12.02", "222-33-44444", "다라유통", 30000, "영수"},
        {"1000-00003", "2026.12.03", "123-45-67890", "가나상사", 20000, "청구"},
        {"1000-00004", "2026.12.03", "123-45-67890", "가나상사", 5000, "제외"},
    };
    for (const D& d : docs)
      taxtest::PutHeader(tax_, d.number, U8(d.purpose), [&](Dataset& t) {
        // Runs after PutHeader has filled its defaults and replaces the date, business number and
        // name; the representative's name stays the default. VAT is a tenth of the supply, so
        // 10000 gives 1000 and a total of 11000.
        t.setText("SLTAX02", d.date);
        t.setText("SLTAX04", d.bizNo);
        t.setText("SLTAX05", U8(d.name));
        t.setInteger("SLTAX13", d.supply);
        t.setInteger("SLTAX14", d.supply / 10);
        t.setInteger("SLTAX15", d.supply + d.supply / 10);
      });
  }

  // Queues the answer for one dialog, so call it before each Execute that gets as far as the print
  // dialog.
  static void Answer(const QString& button, const QString& file = QString()) {
    taxtest::AnswerPrintDialog(button, U8("처음부터"), file);
  }
  // The list run to the text file, its lines without trailing blanks.
  QStringList Text(TSLTaxList& list, const QString& title) {
    const QString file = data_.program().file("list.txt");
    // Removed first so that the lines of an earlier run cannot pass for this one's.
    QFile::remove(file);
    Answer("ButtonTextFile", file);
    EXPECT_TRUE(list.Execute(title));
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QString text = Cp949::Decode(f.readAll());
    // Drops the last CRLF; without this the split would add an empty line at the end and the line
    // counts would be one too high.
    text.chop(2);
    QStringList out;
    for (const QString& l : text.split("\r\n")) {
      // Only trailing blanks go. Leading ones stay, so the column positions are still compared.
      QString t = l;
      while (t.endsWith(' ')) t.chop(1);
      out << t;
    }
    return out;
  }
  // Builds the condition through the same TaxList call for all tests; the dates are passed as
  // "YYYY.MM.DD" text, the form stored in SLTAX02.
  static QString Condition(bool periodList, const char* from, const char* to, int issueOption = 1) {
    TaxList::IssueListRange range;
    range.periodList = periodList;
    range.kind = TaxList::kPeriod;
    range.from = from;
    range.to = to;
    range.issueOption = issueOption;
    return TaxList::IssueListCondition(range);
  }

  // Members are destroyed in reverse order, so the folder declared first outlives the tables
  // opened in it.
  TempDataFolder data_;
  PdfPrinterCatalog pdf_;
  MessageCapture messages_;
  QList<QStringList> preview_;
  QList<QStringList> rows_;
  Dataset tax_, lines_;
};

const QString kRule = QString(91, '-');
// The line that stands directly above the grand total, 91 characters wide.
const QString kDouble = QString(91, '=');

// The expected lines of a list (UTF-8, trailing blanks dropped).
QStringList Expected(const QString& name) {
  // Read from the source tree, not from the temporary data folder.
  QFile f(QStringLiteral(ORVANE_SOURCE_DIR "/tests/etax/data/") + name);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
  QString text = QString::fromUtf8(f.readAll());
  // Takes off the final newline, so the expected file must end with exactly one LF; without it the
  // last real character would be lost.
  text.chop(1);
  return text.split('\n');
}

TEST_F(IssueLists, PerCompanyListClosesEachCompanyWithItsSubtotal) {
  AddDocuments();
  TSLPrt52 list;
  list.Condition = Condition(false, "2026.12.01", "2026.12.03");
  const QString title = U8("업체별 세금계산서 발행내역");
  const QStringList out = Text(list, title);
  const QStringList want = Expected("list52-companies.txt");
  EXPECT_EQ(out, want) << out.join("\n").toStdString();
  // MissingTemplateStopsAfterTheLoadersMessage shows that a missing template is reported with this
  // word, so its absence means the template was found.
  for (const QString& m : messages_.texts()) EXPECT_FALSE(m.contains(U8("출력양식"))) << m.toStdString();
}

TEST_F(IssueLists, PeriodListTakesThePeriodsLastDayAndLeavesOutExcludedDocuments) {
  AddDocuments();
  TSLPrt51 list;
  // Two documents fall on the last day, 00003 and the excluded 00004. With option 3 the first
  // three remain: 60000 supply, 6000 VAT, 66000 in total.
  list.Condition = Condition(true, "2026.12.01", "2026.12.03", 3);
  const QString title = U8("기간별 발행내역서");
  const QStringList out = Text(list, title);
  const QStringList want = Expected("list51-period.txt");
  EXPECT_EQ(out, want) << out.join("\n").toStdString();
  // The preview shows the same lines on one page.
  Answer("ButtonPreview");
  ASSERT_TRUE(list.Execute(title));
  ASSERT_GE(preview_.size(), 1);
  QStringList page;
  // Taken by value because the trailing blanks are cut from the copy, as Text() does for the file.
  for (QString l : preview_[0]) {
    while (l.endsWith(' ')) l.chop(1);
    page << l;
  }
  EXPECT_EQ(page, want);
}

TEST_F(IssueLists, AnEmptySelectionPrintsHeaderAndZeroTotals) {
  AddDocuments();
  TSLPrt51 list;
  // No document is dated in January 2025, so the condition is valid but selects nothing.
  list.Condition = Condition(true, "2025.01.01", "2025.01.31");
  const QStringList out = Text(list, U8("빈 목록"));
  ASSERT_EQ(out.size(), 10);
  EXPECT_EQ(out[6], kDouble);
  // simplified() folds the column padding, so this checks the figures and not their positions.
  EXPECT_EQ(out[7].simplified(), U8("* 총 계 0 0 0"));
  TSLPrt52 perCompany;
  perCompany.Condition = list.Condition;
  const QStringList none = Text(perCompany, U8("빈 목록"));
  ASSERT_EQ(none.size(), 10);
  EXPECT_EQ(none[6], kDouble);
  // The per-company total has a document count as well, hence four zeros against three in the
  // period list.
  EXPECT_EQ(none[7].simplified(), U8("* 총 계 건수 0 0 0 0"));
}

TEST_F(IssueLists, ItemListPrintsEachLineAndClosesEveryDocument) {
  AddDocuments();
  for (int k = 1; k <= 3; ++k)
    taxtest::PutLine(lines_, "1000-00001",
                     {TaxDocs::TaxLineChar(k), "2026.12.01", U8("품목") + QString::number(k), "", 1000, k, 1000 * k, 100 * k,
                      k == 2});
  TSLPrt53 list;
  list.Condition = Condition(true, "2026.12.01", "2026.12.02");
  const QString title = U8("기간별 세부 발행내역");
  const QStringList out = Text(list, title);
  const QStringList want = Expected("list53-items.txt");
  EXPECT_EQ(out, want) << out.join("\n").toStdString();
  // Spreadsheet rows: one per item line, none for a document without lines.
  Answer("ButtonExcel");
  ASSERT_TRUE(list.Execute(title));
  // One caption row and three item rows. 1000-00002 lies in the period but has no lines, and
  // 1000-00003 is dated a day after it.
  ASSERT_EQ(rows_.size(), 4);
  EXPECT_EQ(rows_[0].mid(0, 3), QStringList({U8("문서번호"), U8("발행일자"), U8("업체번호")}));
  EXPECT_TRUE(rows_[0].contains(U8("품목")));
  EXPECT_TRUE(rows_[0].contains(U8("합계금액")));
  EXPECT_FALSE(rows_[0].contains(U8("순번")));
}

TEST_F(IssueLists, SpreadsheetRowsOfThePeriodAndCompanyListsCarryTheCaptions) {
  AddDocuments();
  // Both lists must export these 21 captions in this order; a column added to one list only fails
  // here.
  const QStringList captions = {U8("문서번호"), U8("발행일자"), U8("업체번호"), U8("사업자번호"), U8("업체명"),
                                U8("대표자명"), U8("주소1"),    U8("주소2"),    U8("업태"),       U8("종목"),
                                U8("담당자"),   U8("휴대폰"),   U8("이메일"),   U8("공급가액"),   U8("부가세액"),
                                U8("합계금액"), U8("이전잔액"), U8("입금금액"), U8("최종잔액"),   U8("기타사항1"),
                                U8("기타사항2")};
  TSLPrt51 period;
  period.Condition = Condition(true, "2026.12.01", "2026.12.03");
  Answer("ButtonExcel");
  ASSERT_TRUE(period.Execute(U8("기간별")));
  // The captions and four documents: the default issue option keeps the "제외" document that option
  // 3 leaves out.
  ASSERT_EQ(rows_.size(), 5);
  EXPECT_EQ(rows_[0], captions);
  TSLPrt52 perCompany;
  perCompany.Condition = period.Condition;
  // Emptied so that the period list's rows cannot satisfy the checks if the second export delivers
  // nothing.
  rows_.clear();
  Answer("ButtonExcel");
  ASSERT_TRUE(perCompany.Execute(U8("업체별")));
  ASSERT_EQ(rows_.size(), 5);
  EXPECT_EQ(rows_[0], captions);
}

TEST_F(IssueLists, MissingTemplateStopsAfterTheLoadersMessage) {
  QFile::remove(xPrintFormPath("SLPRT#52"));
  TSLPrt52 list;
  // No dialog answer is queued, because the run has to end before the print dialog is needed.
  EXPECT_FALSE(list.Execute(U8("업체별")));
  ASSERT_EQ(messages_.texts().size(), 1);
  EXPECT_TRUE(messages_.texts()[0].contains(U8("출력양식")));
}

}  // namespace
