// The two issue lists of the paper tax documents printed to the preview and
// the spreadsheet rows over the shipped templates: the order of their
// sections, the amounts of VAT-included lines, the columns of the rows and
// the refusal of totals too large for their columns.
#include <gtest/gtest.h>

#include "../../library/support/TempDataFolder.h"
#include "companies/paper/PaperIssueLists.h"
#include "companies/paper/PaperPrinter.h"
#include "library/data/Openers.h"
#include "library/report/PageFile.h"
#include "library/report/PrintRecording.h"
#include "library/report/PrinterCatalog.h"
#include "library/report/ReportRun.h"
#include "library/report/windows/FormPrtPageSetUp.h"
#include "library/text/Cp949.h"
#include "library/ui/Message.h"
#include "platform/Clock.h"

namespace {

QString U8(const char* s) { return QString::fromUtf8(s); }

// Strips trailing spaces but keeps the leading ones, because Sections tells an indented rule from
// a full-width one by how the line starts.
QString Trimmed(QString line) {
  while (!line.isEmpty() && line.back() == QLatin1Char(' ')) line.chop(1);
  return line;
}

// One record of the lines table as AddLines stores it. With `included` "Y" the price and supply
// contain the VAT: 22000 with a VAT of 2000 is listed as 20,000 plus 2,000. With "N" they are net,
// so 15000 and 1500 make 16,500.
struct LineRow {
  const char* buyer;
  const char* doc;
  const char* date;  // YYYY.MM.DD
  const char* item;
  qint64 price, quantity, supply, vat;
  const char* included;
};

// Opens the buyers and lines tables in a folder of their own, redirects the preview and the
// spreadsheet export into members, and prints through PaperPrinter. A test adds lines, calls Print
// and then reads preview_, rows_ or messages_.
class PaperIssueLists : public ::testing::Test {
 protected:
  void SetUp() override {
    // The list header prints this date, and a test looks for 2024.03.05 there.
    Clock::SetFixedForTesting(QDateTime(QDate(2024, 3, 5), QTime(10, 30)));
    PrinterCatalog::SetCurrentForTesting(&pdf_);
    // Lines are appended, with the pages run together, so a test that prints more than once must
    // clear preview_ between runs.
    ReportViewers::SetPreview([this](const QString& file, int pageCount) {
      const QList<QStringList> pages = ReadPreviewPages(file);
      for (int i = 0; i < pageCount && i < pages.size(); ++i)
        for (const QString& line : pages[i]) preview_ << Trimmed(line);
    });
    // Unlike the preview, each export replaces rows_ as a whole.
    ReportViewers::SetSpreadsheetExport([this](const QString&, const QString& rowFile) { rows_ = ReadRowFile(rowFile); });
    TFormPrtPageSetUp::ClearAnswersForTesting();
    ASSERT_TRUE(OpenASDOCTable(data_.data(), buyers_, false, false).ok);
    ASSERT_TRUE(OpenASDOCLSTTable(data_.data(), lines_, false, false).ok);
    // Buyer numbers are right-aligned in ten characters, and the `buyer` of a LineRow is written
    // with the same padding.
    AddBuyer("         1", "밝은상사", "김사장", "1234567890");
    AddBuyer("         2", "푸른유통", "이대표", "2223334444");
  }
  void TearDown() override {
    TFormPrtPageSetUp::ClearAnswersForTesting();
    // Both callbacks capture `this` and the catalog points at the member pdf_, so they have to be
    // taken back before the fixture is destroyed.
    ReportViewers::SetPreview({});
    ReportViewers::SetSpreadsheetExport({});
    PrinterCatalog::SetCurrentForTesting(nullptr);
    Clock::SetFixedForTesting(QDateTime());
  }

  void AddBuyer(const char* no, const char* name, const char* owner, const char* bizNo) {
    ASSERT_TRUE(buyers_.appendBlank().ok);
    buyers_.setText("ASDOC01", U8(no));
    buyers_.setText("ASDOC03", U8(name));
    buyers_.setText("ASDOC04", U8(owner));
    buyers_.setText("ASDOC12", U8(bizNo));
    ASSERT_TRUE(buyers_.unlockRecord().ok && buyers_.commit().ok);
  }
  void AddLines(std::initializer_list<LineRow> rows) {
    for (const LineRow& r : rows) {
      ASSERT_TRUE(lines_.appendBlank().ok);
      const QString date = U8(r.date);
      lines_.setText("LST01", U8(r.buyer));
      lines_.setText("LST02", U8(r.doc));
      // The date is cut by position: "2024.03.01" gives "2024", "03" and "01". A date without
      // two-digit month and day would be split wrongly.
      lines_.setText("LST10", date.left(4));
      lines_.setText("LST11", date.mid(5, 2));
      lines_.setText("LST12", date.mid(8, 2));
      lines_.setText("LST13", U8(r.item));
      lines_.setInteger("LST15", r.price);
      lines_.setInteger("LST16", r.quantity);
      lines_.setInteger("LST17", r.supply);
      lines_.setInteger("LST18", 10);
      lines_.setInteger("LST19", r.vat);
      lines_.setText("LST20", U8(r.included));
      ASSERT_TRUE(lines_.unlockRecord().ok && lines_.commit().ok);
    }
  }
  // Prints the list of the whole table in the list's order through the
  // installed printer; the dialog is answered with `button`.
  void Print(bool byBuyer, const QString& mode, bool allBuyers, const char* button = "ButtonPreview") {
    // The order is set before first(), so that the list starts at the first record of that order
    // and not of the order in which the lines were added.
    ASSERT_TRUE(lines_.setOrder(QLatin1String(byBuyer ? "LST01" : "LST02")).ok);
    lines_.first();
    // The answer has to be queued before PrintIssueList runs, as the page setup dialog takes it
    // from the queue during that call.
    TFormPrtPageSetUp::QueueAnswerForTesting({QString::fromLatin1(button), QString(), {}});
    PaperPrints::IssueListJob job;
    job.byBuyer = byBuyer;
    job.title = U8("발행내역");
    job.subtotalMode = mode;
    job.allBuyers = allBuyers;
    // The job holds plain pointers to the fixture's tables. It is used within this call alone,
    // while both tables are open.
    job.buyers = &buyers_;
    job.lines = &lines_;
    PaperPrinter().PrintIssueList(job);
  }
  // The kind of each printed line after the header, by what it shows.
  QStringList Sections(int headerLines) const {
    QStringList kinds;
    // The header is skipped once for the whole run, not once per page, so the expected sections
    // assume a list that fits on one page.
    for (int i = headerLines; i < preview_.size(); ++i) {
      const QString& l = preview_[i];
      // The list by date writes this caption with two blanks between the syllables, the list by
      // buyer with four.
      if (l.contains(U8("총  계")) || l.contains(U8("총    계")))
        kinds << "total";
      else if (l.contains(U8("소계")))
        kinds << "sub";
      else if (l.startsWith(QLatin1String("===")))
        kinds << "=";
      else if (l.trimmed().startsWith(QLatin1String("- -")))
        kinds << "doc-";
      else if (l.trimmed().startsWith(QLatin1String("---")))
        kinds << (l.startsWith(QLatin1String("---")) ? "-" : "sub-");
      else if (l.contains(QLatin1String("2024.")))
        kinds << "line";
      else if (!l.isEmpty())
        kinds << l;
    }
    return kinds;
  }

  // Declared before the tables, so it is destroyed after them and the folder outlives the open
  // files.
  TempDataFolder data_;
  PdfPrinterCatalog pdf_;
  MessageCapture messages_;
  Dataset buyers_, lines_;
  QStringList preview_;
  QList<QStringList> rows_;
};

// Without VAT the supplies are 20,000 + 15,000 + 100,000 + 4,000 = 139,000 and the VAT 2,000 +
// 1,500 + 10,000 + 400 = 13,900, together 152,900.
const std::initializer_list<LineRow> kTwoDocuments = {
    {"         1", "A001", "2024.03.01", "안경테", 11000, 2, 22000, 2000, "Y"},
    {"         1", "A001", "2024.03.01", "렌즈", 5000, 3, 15000, 1500, "N"},
    {"         2", "A002", "2024.03.02", "보청기", 100000, 1, 100000, 10000, "N"},
    {"         2", "A002", "2024.03.02", "건전지", 1000, 4, 4000, 400, "N"},
};

TEST_F(PaperIssueLists, ByDateListsSubtotalsPerDocumentOnlyInTheirMode) {
  AddLines(kTwoDocuments);
  struct Case {
    QString mode;
    QStringList sections;
  } cases[] = {
      {"1", {"line", "-", "line", "sub-", "sub", "-", "line", "-", "line", "sub-", "sub", "-", "total", "="}},
      {"2", {"line", "-", "line", "-", "line", "-", "line", "-", "total", "="}},
  };
  for (const Case& c : cases) {
    preview_.clear();
    Print(false, c.mode, true);
    // The list by date has six header lines, so its first detail line is at index 6; the list by
    // buyer has five.
    EXPECT_EQ(Sections(6), c.sections) << c.mode.toStdString();
  }
  // The VAT-included line lists its amounts without the VAT; the totals are
  // of all four lines.
  const QString first = preview_.value(6);
  EXPECT_TRUE(first.contains(QLatin1String("10,000"))) << first.toStdString();
  EXPECT_TRUE(first.contains(QLatin1String("20,000")));
  EXPECT_TRUE(first.contains(QLatin1String("2,000")));
  EXPECT_TRUE(first.contains(QLatin1String("22,000")));
  EXPECT_TRUE(first.contains(U8("밝은상사")) && first.contains(U8("김사장")));
  const QString total = preview_.filter(U8("총  계")).value(0);
  EXPECT_TRUE(total.contains(QLatin1String("139,000")) && total.contains(QLatin1String("13,900")) &&
              total.contains(QLatin1String("152,900")))
      << total.toStdString();
  EXPECT_TRUE(preview_.value(2).contains(QLatin1String("2024.03.05")));
  EXPECT_TRUE(preview_.value(0).contains(U8("발행내역")));
}

TEST_F(PaperIssueLists, ByBuyerShowsTheBuyerAndDocumentOnTheirFirstLinesAndItsSubtotalWithAllBuyers) {
  AddLines(kTwoDocuments);
  // Added last but listed third: in buyer order it joins the other lines of buyer 1, ahead of
  // buyer 2.
  AddLines({{"         1", "A003", "2024.03.04", "케이스", 2000, 1, 2000, 200, "N"}});
  // The mode stays "2" in both cases, so the difference comes from allBuyers. Without it the last
  // buyer's subtotal is left out before the grand total, while the subtotal at the change of buyer
  // remains.
  struct Case {
    bool allBuyers;
    QStringList sections;
  } cases[] = {
      {true, {"-", "line", "line", "doc-", "line", "sub-", "sub", "-", "line", "line", "sub-", "sub", "=", "total", "="}},
      {false, {"-", "line", "line", "doc-", "line", "sub-", "sub", "-", "line", "line", "=", "total", "="}},
  };
  for (const Case& c : cases) {
    preview_.clear();
    Print(true, "2", c.allBuyers);
    EXPECT_EQ(Sections(5), c.sections) << c.allBuyers;
  }
  QStringList details = preview_.filter(QLatin1String("2024.03."));
  // The header line with the print date also contains "2024.03." and would otherwise count as a
  // detail line.
  details.removeIf([](const QString& l) { return l.contains(U8("출력일자")); });
  ASSERT_EQ(details.size(), 5);
  // Buyer 1: A001 (two lines), A003; buyer 2: A002 (two lines).
  EXPECT_TRUE(details[0].contains(U8("밝은상사")) && details[0].contains(QLatin1String("1234567890")) &&
              details[0].contains(QLatin1String("A001")));
  EXPECT_FALSE(details[1].contains(U8("밝은상사")) || details[1].contains(QLatin1String("A001")));
  EXPECT_TRUE(details[2].contains(QLatin1String("A003")) && !details[2].contains(U8("밝은상사")));
  // The number before the document counts the documents within a buyer: A003 is the second of
  // buyer 1, and the count starts again at 1 for buyer 2.
  EXPECT_TRUE(details[2].trimmed().startsWith(QLatin1String("2 A003"))) << details[2].toStdString();
  EXPECT_TRUE(details[3].contains(U8("푸른유통")) && details[3].trimmed().startsWith(QLatin1String("1 A002")));
  // Buyer 1 has 20,000 + 15,000 + 2,000 = 37,000 and VAT of 2,000 + 1,500 + 200 = 3,700. The count
  // after the colon is of documents, not lines: two here for three lines, and three in the grand
  // total for five lines.
  const QString sub = preview_.filter(U8("거래처 소계")).value(0);
  EXPECT_TRUE(sub.contains(QLatin1String("37,000")) && sub.contains(QLatin1String("3,700")) &&
              sub.contains(QLatin1String("40,700")) && sub.contains(QLatin1String(":   2")))
      << sub.toStdString();
  EXPECT_TRUE(preview_.filter(U8("총    계")).value(0).contains(QLatin1String(":   3")));
}

// On the paper: every amount of a detail line and of the end lines ends in
// the column where its heading ends, as the shipped templates lay them out.
TEST_F(PaperIssueLists, AmountsAndTotalsPrintUnderTheirHeadingsOnThePaper) {
  AddLines(kTwoDocuments);
  for (const bool byBuyer : {false, true}) {
    SCOPED_TRACE(byBuyer ? "by buyer" : "by date");
    // A recording for each list, created before printing, so that find cannot return text placed
    // by the previous list.
    PrintRecording rec;
    Print(byBuyer, "2", true, "ButtonPrint");
    // The grid row that shows `part`, read cell by cell.
    const auto rowWith = [&](const QString& part) {
      // Text that was not placed gives an empty row, which the assertion below turns into a
      // failure.
      const PrintRecording::PlacedText* t = rec.find(part);
      return t ? rec.cells(t->page, t->row, 1, 250) : QString();
    };
    // The cell just past `text` in `row` (each CP949 byte takes a cell).
    const auto endOf = [](const QString& row, const QString& text) {
      const qsizetype at = row.indexOf(text);
      // Counts cells, not characters: a Hangul syllable is two bytes in CP949, so the four
      // syllables of a heading take eight cells. Text that is missing gives -1, which can never
      // equal the heading's end, asserted to be above 0.
      return at < 0 ? -1 : Cp949::ByteLength(row.left(at + text.size()));
    };
    const QString heading = rowWith(U8("합계금액"));
    const QString detail = rowWith(U8("렌즈"));
    // Tries the caption of the list by date first and falls back to the one of the list by buyer.
    const QString total = rowWith(U8("총  계")).isEmpty() ? rowWith(U8("총    계")) : rowWith(U8("총  계"));
    ASSERT_FALSE(heading.isEmpty() || detail.isEmpty() || total.isEmpty());
    struct Column {
      const char* heading;
      const char* detail;  // the second line's amount
      const char* total;
    } columns[] = {{"공급가액", "15,000", "139,000"}, {"부가세액", "1,500", "13,900"}, {"합계금액", "16,500", "152,900"}};
    for (const Column& c : columns) {
      const qsizetype end = endOf(heading, U8(c.heading));
      ASSERT_GT(end, 0) << c.heading;
      EXPECT_EQ(endOf(detail, QLatin1String(c.detail)), end) << c.heading << "\n" << detail.toStdString();
      EXPECT_EQ(endOf(total, QLatin1String(c.total)), end) << c.heading << "\n" << total.toStdString();
    }
  }
}

TEST_F(PaperIssueLists, SpreadsheetRowsCarryTheListsCaptions) {
  AddLines(kTwoDocuments);
  struct Case {
    bool byBuyer;
    QStringList captions;
    QStringList firstRow;
  } cases[] = {
      {false,
       {"문서번호", "년월일", "품목", "규격", "단가", "수량", "공급가액", "부가세액", "합계금액", "상호", "성명"},
       {"A001", "2024.03.01", "안경테", "", "10,000", "2", "20,000", "2,000", "22,000", "밝은상사", "김사장"}},
      {true,
       {"적요일자", "고객번호", "년월일", "품목", "규격", "단가", "수량", "공급가액", "부가세액", "합계금액", "상호",
        "등록번호"},
       {"A001", "1", "2024.03.01", "안경테", "", "10,000", "2", "20,000", "2,000", "22,000", "밝은상사", "1234567890"}},
  };
  for (const Case& c : cases) {
    rows_.clear();
    Print(c.byBuyer, "1", true, "ButtonExcel");
    // One row of captions and one for each of the four lines. Subtotals and totals add no rows,
    // even though the mode is "1".
    ASSERT_EQ(rows_.size(), 5) << c.byBuyer;
    EXPECT_EQ(rows_[0], c.captions);
    QStringList first;
    // Values may arrive padded to their column width, as the buyer number does, so they are
    // trimmed before the comparison; the captions must match as they are.
    for (const QString& v : rows_[1]) first << v.trimmed();
    EXPECT_EQ(first, c.firstRow);
  }
}

TEST_F(PaperIssueLists, TotalsTooLargeForTheirColumnsAreRefusedBeforeAnythingPrints) {
  // Fifty lines of 2,100,000,000 add up to a supply of 105,000,000,000 and a VAT of
  // 10,500,000,000, or 115,500,000,000 together.
  for (int i = 0; i < 50; ++i)
    AddLines({{"         1", "A001", "2024.03.01", "설비", 2100000000, 1, 2100000000, 210000000, "N"}});
  Print(false, "1", true);
  // An empty preview shows that the totals are checked before the first page is handed over, not
  // when the total line is reached.
  EXPECT_TRUE(preview_.isEmpty());
  ASSERT_EQ(messages_.texts().size(), 1);
  EXPECT_TRUE(messages_.texts()[0].contains(U8("인쇄할 수 없습니다"))) << messages_.texts()[0].toStdString();
}

}  // namespace
