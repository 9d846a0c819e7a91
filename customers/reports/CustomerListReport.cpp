/*
 * Prints a list of customers by handing callbacks to a TxDBReport, which walks the dataset and
 * calls them as it goes. Run loads the template and prepares the title; Header, Detail and Footer
 * then fill template lines with values and print them. Detail keeps the running sums that Footer
 * shows, and FirstOnPage tells it when to leave out the separator. report_ points to a local
 * object of Run, so the printing methods work only while Execute runs.
 */
#include "customers/reports/CustomerListReport.h"

#include "customers/reports/ReportValues.h"
#include "library/data/Dataset.h"
#include "library/report/DatasetReportCursor.h"
#include "library/report/TxDBReport.h"
#include "library/report/TxPrtOn.h"
#include "library/text/Cp949.h"
#include "library/text/TextFill.h"
#include "library/text/TextMask.h"

namespace {

// Same order as totals_, whose places 0 to 4 Footer reads as .Sum03 to .Sum07.
const char* const kTotalFields[] = {"ANM03", "ANM04", "ANM05", "ANM06", "ANM07"};

}  // namespace

void CustomerListReport::Run(const QString& title) {
  if (!DataSet) return;
  Title = title;
  if (!xLoadPrintForm(xPrintFormPath(TemplateName), form_, 14)) return;
  // With another template name no lines are printed, but customers are still counted and summed,
  // and their rows still go to ExcelRow.
  hasLines_ = TemplateName.compare(KnownTemplate(), Qt::CaseInsensitive) == 0;
  // The width is counted in CP949 bytes, where a Hangul syllable takes two, not in QChars.
  if (hasLines_) centred_ = xCenterText(Title, int(Cp949::ByteLength(Line(4))));

  DatasetReportCursor cursor(*DataSet);
  TxDBReport report;
  report_ = &report;
  report.Title = Title;
  report.ReportName = TemplateName;
  report.FooterLines = 10;
  report.Table = &cursor;
  report.RangeOption = RangeOption;
  report.FromStartOnly = FromStartOnly;
  // Reset at the start of the report rather than in Run, so a further copy begins again at page 1
  // with empty sums.
  report.OnReportStart = [this] {
    PageCounter = 1;
    RecordCounter = 0;
    totals_.fill(0);
  };
  report.OnPageHeader = [this] { Header(); };
  report.OnDetail = [this] { Detail(); };
  report.OnPageFooter = [this] { Footer(); };
  report.Execute();
  report_ = nullptr;
}

void CustomerListReport::Print(const QString& text) {
  TxPrtOn& prt = *report_->PrtOn;
  // Goes one row below the current one, so the order of the Print calls makes the layout.
  prt.PrintAt(prt.CurrentRow() + 1, 1, text);
}

void CustomerListReport::Header() {
  PrintTriples triples{{QStringLiteral(".HEAD"), centred_, QString()},
                       {QStringLiteral(".DATE"), ReportValues::Today(), QString()},
                       {QStringLiteral(".PG"), ReportValues::Counter(PageCounter, 3), QString()}};
  if (TitleInHeader()) triples.append({QStringLiteral(".TITLE"), centred_, QString()});
  if (hasLines_) {
    for (int line = 1; line <= 7; ++line) report_->PrtOn->PrintAt(line, 1, ReportValues::Fill(Line(line), triples));
  }
  // Raised after the header has used it, so the first page shows 1.
  ++PageCounter;
  FirstOnPage = true;
}

PrintTriples CustomerListReport::DetailTriples() const {
  const Dataset* c = DataSet;
  auto raw = [c](const char* placeholder, const char* field, const char* caption) {
    return PrintTriple{QLatin1String(placeholder), ReportValues::Stored(c, QLatin1String(field)),
                       QString::fromUtf8(caption)};
  };
  auto masked = [c](const char* placeholder, const char* field, const char* mask, const char* caption) {
    return PrintTriple{QLatin1String(placeholder), ReportValues::Amount(c, QLatin1String(field), QLatin1String(mask)),
                       QString::fromUtf8(caption)};
  };
  return {
      {QStringLiteral(".SEQ"), ReportValues::Counter(RecordCounter, 3), QStringLiteral("순번")},
      raw(".A01", "ANM01", "생년월일"),
      raw(".A02", "ANM02", "양음"),
      masked(".ANM03", "ANM03", "999,999,999", "누적포인트"),
      masked(".ANM04", "ANM04", "999,999,999", "잔여포인트"),
      masked(".ANM05", "ANM05", "99,999,999", "판매횟수"),
      masked(".ANM06", "ANM06", "999,999,999", "총판매액"),
      masked(".ANM07", "ANM07", "999,999,999", "미수금액"),
      raw(".ANM08", "ANM08", "최근거래일"),
      raw(".SLM01", "SLM01", "고객성명"),
      raw(".SLM03", "SLM03", "고객성별"),
      raw(".SLM04", "SLM04", "고객분류"),
      {QStringLiteral(".SLM05"), ReportValues::Stored(c, QStringLiteral("SLM05")).trimmed(), QStringLiteral("관리번호")},
      raw(".SLM07", "SLM07", "등록일자"),
      raw(".SLM12", "SLM12", "휴대폰"),
      raw(".SLM18", "SLM18", "E-MAIL"),
      raw(".SLM27", "SLM27", "전화번호"),
      raw(".SLM31", "SLM31", "우편번호"),
      raw(".SLM32", "SLM32", "주소(시,구,동)"),
      raw(".SLM33", "SLM33", "주소(번지,호)"),
  };
}

void CustomerListReport::Detail() {
  // Raised first, because DetailTriples reads it for .SEQ; the first customer gets 1.
  ++RecordCounter;
  const PrintTriples triples = DetailTriples();
  for (size_t i = 0; i < totals_.size(); ++i) totals_[i] += DataSet->integer(QLatin1String(kTotalFields[i]));
  if (hasLines_) {
    if (!FirstOnPage && NoLine == QStringLiteral("N")) Print(ReportValues::Fill(Line(8), triples));
    Print(ReportValues::Fill(Line(9), triples));
    Print(ReportValues::Fill(Line(10), triples));
  }
  report_->PrtOn->ExcelRow(triples);
  FirstOnPage = false;
}

void CustomerListReport::Footer() {
  if (!hasLines_) return;
  auto sum = [this](int i, const char* mask) {
    return xFormatMask(QString::number(totals_[size_t(i)]), QLatin1String(mask));
  };
  const PrintTriples triples{{QStringLiteral(".Sum03"), sum(0, "999,999,999"), QString()},
                             {QStringLiteral(".Sum04"), sum(1, "999,999,999"), QString()},
                             {QStringLiteral(".Sum05"), sum(2, "99,999,999"), QString()},
                             {QStringLiteral(".Sum06"), sum(3, "999,999,999"), QString()},
                             {QStringLiteral(".Sum07"), sum(4, "999,999,999"), QString()}};
  const int last = report_->Table->Eof() ? 13 : 11;
  for (int line = 11; line <= last; ++line) Print(ReportValues::Fill(Line(line), triples));
  Print(ReportValues::Fill(Line(14), triples));
  Print(ReportValues::Fill(Line(15), triples));
}
