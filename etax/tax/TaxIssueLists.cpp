/*
 * Prints tax documents as lists over text templates, one list class per layout. Execute loads the
 * template, opens a table of its own, lets the subclass's Prepare put it in order, applies the
 * caller's condition and then hands control to the report driver, which calls back for report
 * start, page header, each record and page footer. The callbacks share the template, the row
 * position of the print object, the first-on-page flag and the running totals. Rows are printed
 * relative to the last one, so the order of the calls fixes the layout, and the helpers work only
 * while Execute has a report running.
 */
#include "etax/tax/TaxIssueLists.h"

#include <cmath>

#include "etax/tax/logic/TaxDocument.h"
#include "library/data/Openers.h"
#include "library/dates/Dates.h"
#include "library/report/DatasetReportCursor.h"
#include "library/report/TxDBReport.h"
#include "library/report/TxPrtOn.h"
#include "library/settings/Folders.h"
#include "library/text/Cp949.h"
#include "library/text/TextFill.h"
#include "library/text/TextMask.h"
#include "library/ui/Message.h"
#include "platform/Clock.h"

namespace {

const QString kMoney = QStringLiteral("99,999,999,999");
constexpr int kFooterLines = 8;

QString Money(qint64 value) { return xFormatMask(QString::number(value), kMoney); }
// Rounds to the nearest whole number, halves away from zero: 1234.5 becomes 1235. The totals of
// TSLPrt53, which are doubles, come through here.
QString Money(double value) { return Money(static_cast<qint64>(std::llround(value))); }
// Right-aligned in four columns; a longer number widens the field instead of being cut.
QString Count(int n) { return QStringLiteral("%1").arg(n, 4); }

}  // namespace

// ---- All three ----------------------------------------------------------------------------

bool TSLTaxList::Execute(const QString& title) {
  form_.clear();
  // The last argument is the highest slot, not the number of lines: 15 template lines fill slots 0
  // to 14.
  if (!xLoadPrintForm(xPrintFormPath(Name()), form_, TemplateLines() - 1)) return false;
  // Each step runs only if the one before succeeded, so r ends up holding the first failure.
  // Prepare has to follow the open because it sets the order on table_.
  DbResult r = OpenSLTAXTable(xDataPath(), table_, false, false);
  if (r) r = Prepare();
  if (r && !Condition.trimmed().isEmpty()) r = table_.setQuery(Condition);
  if (r) r = table_.first();
  if (!r) {
    xMessage(r.message.isEmpty() ? QStringLiteral("세금계산서 자료를 열 수 없어 발행내역을 인쇄하지 못했습니다.")
                                 : r.message);
    table_.close();
    return false;
  }
  title_ = title;
  DatasetReportCursor cursor(table_);
  TxDBReport report;
  // The report and its cursor live on this stack frame, so report_ is valid only inside the
  // callbacks and is cleared again below.
  report_ = &report;
  report.Title = title;
  report.ReportName = Name();
  report.FooterLines = kFooterLines;
  report.Table = &cursor;
  report.RangeOption = RangeOption != 0;
  // Page number and totals are reset here rather than before the run, so they start afresh
  // whenever the driver starts the report.
  report.OnReportStart = [this] {
    page_ = 1;
    ReportStart();
  };
  report.OnPageHeader = [this] { PageHeader(); };
  report.OnDetail = [this] { Detail(); };
  report.OnPageFooter = [this] { PageFooter(); };
  report.Execute();
  report_ = nullptr;
  table_.close();
  return true;
}

void TSLTaxList::PageHeader() {
  const PrintTriples triples{
      {QStringLiteral(".TITLE"), xCenterText(title_, static_cast<int>(Cp949::ByteLength(form_.value(3)))), QString()},
      {QStringLiteral(".DATE"), xDateToStr(Clock::Today()), QString()},
      {QStringLiteral(".PG"), QStringLiteral("%1").arg(page_, 3), QString()}};
  // The header goes to fixed rows 1 to 6; what follows is placed by Next, relative to the row
  // reached.
  for (int line = 1; line <= 6; ++line) report_->PrtOn->PrintAt(line, 1, xFillForm(form_.value(line - 1), triples));
  // Counted up after printing, so page_ now holds the number of the following page.
  ++page_;
  firstOnPage_ = true;
}

void TSLTaxList::Next(int line, const PrintTriples& triples) {
  TxPrtOn& prt = *report_->PrtOn;
  // Takes the row from the print object, so two calls can't overwrite each other. A line number
  // beyond the loaded template yields an empty row, because value() returns an empty string there.
  prt.PrintAt(prt.CurrentRow() + 1, 1, xFillForm(form_.value(line - 1), triples));
}

// Lets a page footer tell the end of the report from a mere page break.
bool TSLTaxList::AtEnd() const { return report_->Table->Eof(); }

void TSLTaxList::ExcelRow(const PrintTriples& triples) { report_->PrtOn->ExcelRow(triples); }

PrintTriples TSLTaxList::DocumentTriples(const QString& seq) const {
  const Dataset& t = table_;
  const auto text = [&](const char* field) { return t.text(QString::fromLatin1(field)); };
  const auto money = [&](const char* field) { return Money(t.integer(QString::fromLatin1(field))); };
  return {
      {QStringLiteral(".SEQ"), seq, QStringLiteral("순번")},
      {QStringLiteral(".TAX01"), text("SLTAX01"), QStringLiteral("문서번호")},
      {QStringLiteral(".TAX02"), text("SLTAX02"), QStringLiteral("발행일자")},
      {QStringLiteral(".TAX03"), text("SLTAX03"), QStringLiteral("업체번호")},
      {QStringLiteral(".TAX04"), text("SLTAX04"), QStringLiteral("사업자번호")},
      {QStringLiteral(".TAX05"), text("SLTAX05"), QStringLiteral("업체명")},
      {QStringLiteral(".TAX06"), text("SLTAX06"), QStringLiteral("대표자명")},
      {QStringLiteral(".TAX07"), text("SLTAX07"), QStringLiteral("주소1")},
      {QStringLiteral(".TAX08"), text("SLTAX08"), QStringLiteral("주소2")},
      {QStringLiteral(".TAX09"), text("SLTAX09"), QStringLiteral("업태")},
      {QStringLiteral(".TAX10"), text("SLTAX10"), QStringLiteral("종목")},
      {QStringLiteral(".TAX24"), text("SLTAX24"), QStringLiteral("담당자")},
      {QStringLiteral(".TAX25"), text("SLTAX25"), QStringLiteral("휴대폰")},
      {QStringLiteral(".TAX26"), text("SLTAX26"), QStringLiteral("이메일")},
      {QStringLiteral(".TAX13"), money("SLTAX13"), QStringLiteral("공급가액")},
      {QStringLiteral(".TAX14"), money("SLTAX14"), QStringLiteral("부가세액")},
      {QStringLiteral(".TAX15"), money("SLTAX15"), QStringLiteral("합계금액")},
      {QStringLiteral(".TAX16"), money("SLTAX16"), QStringLiteral("이전잔액")},
      {QStringLiteral(".TAX17"), money("SLTAX17"), QStringLiteral("입금금액")},
      {QStringLiteral(".TAX18"), money("SLTAX18"), QStringLiteral("최종잔액")},
      {QStringLiteral(".TAX19"), text("SLTAX19"), QStringLiteral("기타사항1")},
      {QStringLiteral(".TAX20"), text("SLTAX20"), QStringLiteral("기타사항2")},
  };
}

// ---- The period list ----------------------------------------------------------------------

DbResult TSLPrt51::Prepare() { return table_.setOrder(IndexOrder); }

void TSLPrt51::ReportStart() {
  count_ = 0;
  tot13_ = tot14_ = tot15_ = 0;
}

void TSLPrt51::Detail() {
  ++count_;
  const PrintTriples doc = DocumentTriples(QStringLiteral("%1").arg(count_, 3));
  tot13_ += table_.integer(QStringLiteral("SLTAX13"));
  tot14_ += table_.integer(QStringLiteral("SLTAX14"));
  tot15_ += table_.integer(QStringLiteral("SLTAX15"));
  if (!firstOnPage_) Next(7, doc);
  Next(8, doc);
  firstOnPage_ = false;
  ExcelRow(doc);
}

void TSLPrt51::PageFooter() {
  const PrintTriples sums{{QStringLiteral(".Tot13"), Money(tot13_), QString()},
                          {QStringLiteral(".Tot14"), Money(tot14_), QString()},
                          {QStringLiteral(".Tot15"), Money(tot15_), QString()}};
  if (AtEnd()) {
    Next(9, sums);
    Next(10, sums);
  }
  Next(11, sums);
  Next(12, sums);
}

// ---- The per-company list -----------------------------------------------------------------

namespace {
// Means that no document has been printed yet. An empty string would not do, since documents with
// a blank SLTAX04 form a group as well.
const QString kNoCompany = QStringLiteral("xxxxxx");
}

// Detail compares a document only with the one before it, so documents of one company must be
// adjacent, which this order ensures.
DbResult TSLPrt52::Prepare() { return table_.setOrder(QStringLiteral("SLTAX04")); }

void TSLPrt52::ReportStart() {
  total_ = company_ = 0;
  tot13_ = tot14_ = tot15_ = 0;
  sum13_ = sum14_ = sum15_ = 0;
  previous_ = kNoCompany;
  noSeparator_ = false;
}

PrintTriples TSLPrt52::Sums() const {
  return {{QStringLiteral(".Sum13"), Money(sum13_), QString()},  {QStringLiteral(".Sum14"), Money(sum14_), QString()},
          {QStringLiteral(".Sum15"), Money(sum15_), QString()},  {QStringLiteral(".SumSeq"), Count(company_), QString()},
          {QStringLiteral(".Tot13"), Money(tot13_), QString()},  {QStringLiteral(".Tot14"), Money(tot14_), QString()},
          {QStringLiteral(".Tot15"), Money(tot15_), QString()},  {QStringLiteral(".TotSeq"), Count(total_), QString()}};
}

void TSLPrt52::CloseCompany(bool thirdLine) {
  const PrintTriples sums = Sums();
  Next(9, sums);
  Next(10, sums);
  if (thirdLine) Next(11, sums);
}

void TSLPrt52::Detail() {
  ++total_;
  const QString number = table_.text(QStringLiteral("SLTAX04"));
  const bool sameCompany = number == previous_;
  // A change of company shows only when the next company's first document arrives, so the old
  // block is closed before this document is added. With 100 and 200 for one company and then 50
  // for another, the block shows a sum of 300 and a count of 2; afterwards the company sum is 50
  // and the total 350.
  if (!sameCompany && previous_ != kNoCompany) {
    --total_;  // the closing block counts the documents before this one
    CloseCompany(true);
    ++total_;
    company_ = 0;
    sum13_ = sum14_ = sum15_ = 0;
    noSeparator_ = true;
  }
  ++company_;
  const qint64 a = table_.integer(QStringLiteral("SLTAX13"));
  const qint64 b = table_.integer(QStringLiteral("SLTAX14"));
  const qint64 c = table_.integer(QStringLiteral("SLTAX15"));
  sum13_ += a;
  sum14_ += b;
  sum15_ += c;
  tot13_ += a;
  tot14_ += b;
  tot15_ += c;
  PrintTriples doc = DocumentTriples(Count(company_));
  // The number is blanked for the spreadsheet row too, as both use doc, and it stays blank when a
  // company runs on over a page break.
  if (sameCompany)
    for (PrintTriple& t : doc)
      if (t.Placeholder == QStringLiteral(".TAX04")) t.Value.clear();
  if (!noSeparator_ && !firstOnPage_) Next(7, doc);
  Next(8, doc);
  firstOnPage_ = false;
  noSeparator_ = false;
  ExcelRow(doc);
  previous_ = number;
}

void TSLPrt52::PageFooter() {
  if (AtEnd()) {
    // The last company is closed like every other (its subtotal lines),
    // whether one company or all were chosen.
    if (previous_ != kNoCompany) CloseCompany(false);
    const PrintTriples sums = Sums();
    Next(11, sums);
    Next(12, sums);
  }
  const PrintTriples sums = Sums();
  Next(13, sums);
  Next(14, sums);
}

// ---- The period list with item lines ------------------------------------------------------

DbResult TSLPrt53::Prepare() {
  DbResult r = table_.setOrder(IndexOrder);
  if (r) r = OpenSLTAXBTable(xDataPath(), lines_, false, false);
  // Detail asks for the lines belonging to one SLTAX01 value, hence the line table is ordered by
  // SLTAXB01.
  if (r) r = lines_.setOrder(QStringLiteral("SLTAXB01"));
  return r;
}

void TSLPrt53::ReportStart() {
  count_ = 0;
  tot13_ = tot14_ = tot15_ = 0;
}

PrintTriples TSLPrt53::Totals() const {
  return {{QStringLiteral(".Tot13"), Money(tot13_), QString()},
          {QStringLiteral(".Tot14"), Money(tot14_), QString()},
          {QStringLiteral(".Tot15"), Money(tot15_), QString()}};
}

void TSLPrt53::Detail() {
  ++count_;
  const PrintTriples doc = DocumentTriples(QStringLiteral("%1").arg(count_, 3));
  // The totals come from the document record, not from adding up its item lines.
  tot13_ += double(table_.integer(QStringLiteral("SLTAX13")));
  tot14_ += double(table_.integer(QStringLiteral("SLTAX14")));
  tot15_ += double(table_.integer(QStringLiteral("SLTAX15")));
  // A null line gives empty texts instead of zeros, so the placeholders are blanked.
  const auto items = [](const Dataset* line) -> PrintTriples {
    const auto money = [&](qint64 v) { return line ? Money(v) : QString(); };
    const qint64 supply = line ? line->integer(QStringLiteral("SLTAXB08")) : 0;
    const qint64 vat = line ? line->integer(QStringLiteral("SLTAXB10")) : 0;
    // With "Y" the amount in SLTAXB08 already contains the tax: 11,000 with tax 1,000 is shown as
    // 10,000, 1,000 and 11,000. Otherwise 10,000 with tax 1,000 is added up to the same three
    // figures.
    const bool included = line && line->text(QStringLiteral("SLTAXB09")) == QLatin1String("Y");
    return {
        {QStringLiteral(".B04"), line ? line->text(QStringLiteral("SLTAXB04")) : QString(), QStringLiteral("품목")},
        {QStringLiteral(".B05"), line ? line->text(QStringLiteral("SLTAXB05")) : QString(), QStringLiteral("규격")},
        {QStringLiteral(".B06"), money(line ? line->integer(QStringLiteral("SLTAXB06")) : 0), QStringLiteral("단가")},
        {QStringLiteral(".B07"),
         line ? xFormatMask(QString::number(line->integer(QStringLiteral("SLTAXB07"))), QStringLiteral("9,999,999"))
              : QString(),
         QStringLiteral("수량")},
        {QStringLiteral(".B08"), money(included ? supply - vat : supply), QStringLiteral("공급가액")},
        {QStringLiteral(".B10"), money(vat), QStringLiteral("부가세액")},
        {QStringLiteral(".B99"), money(included ? supply : supply + vat), QStringLiteral("합계금액")},
    };
  };
  PrintTriples last = doc + items(nullptr) + Totals();
  int n = 0;
  TaxDocs::ForEachLine(lines_, table_.raw(QStringLiteral("SLTAX01")), [&](const Dataset& line) {
    last = doc + items(&line) + Totals();
    if (n == 0 && !firstOnPage_) Next(7, last);
    Next(n == 0 ? 8 : 9, last);
    firstOnPage_ = false;
    ExcelRow(last);
    ++n;
  });
  Next(10, last);
  Next(11, last);
  firstOnPage_ = false;
}

void TSLPrt53::PageFooter() {
  if (AtEnd()) {
    Next(12, Totals());
    Next(13, Totals());
  }
  Next(14, Totals());
  Next(15, Totals());
}
