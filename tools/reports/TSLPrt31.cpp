#include "tools/reports/TSLPrt31.h"

#include "library/data/Dataset.h"
#include "library/dates/Dates.h"
#include "library/report/DatasetReportCursor.h"
#include "library/report/PrintTemplate.h"
#include "library/report/TxDBReport.h"
#include "library/report/TxPrtOn.h"
#include "library/text/TextFill.h"
#include "platform/Clock.h"

void TSLPrt31::Run(const QString& title) {
  if (!Table) return;
  if (!xLoadPrintForm(xPrintFormPath(QStringLiteral("slprt#31.txt")), form_, 9)) return;
  title_ = title;
  DatasetReportCursor cursor(*Table);
  TxDBReport report;
  // The callbacks reach the printer through this pointer to a local object, so it is valid only
  // while Execute runs and is cleared afterwards.
  report_ = &report;
  report.Title = title;
  report.ReportName = QStringLiteral("SLPRT#31");
  report.FooterLines = 6;
  report.Table = &cursor;
  report.RangeOption = AllowFromStart;
  // Numbering starts afresh whenever the report starts.
  report.OnReportStart = [this] {
    page_ = 1;
    entry_ = 0;
  };
  report.OnPageHeader = [this] { PrintHeading(); };
  report.OnDetail = [this] { PrintEntry(); };
  report.OnPageFooter = [this] { PrintFoot(); };
  report.Execute();
  report_ = nullptr;
}

void TSLPrt31::Next(const QString& line) {
  TxPrtOn& prt = *report_->PrtOn;
  prt.PrintAt(prt.CurrentRow() + 1, 1, line);
}

void TSLPrt31::PrintHeading() {
  // The page number is padded to three places, so page 7 prints as "  7".
  const PrintTriples triples{{QStringLiteral(".DATE"), xDateToStr(Clock::Today()), QString()},
                             {QStringLiteral(".HEAD"), title_, QString()},
                             {QStringLiteral(".PG"), QStringLiteral("%1").arg(page_, 3), QString()}};
  for (int line = 0; line <= 5; ++line) report_->PrtOn->PrintAt(line + 1, 1, xFillForm(form_.value(line), triples));
  ++page_;
  heading_ = true;
}

void TSLPrt31::PrintEntry() {
  ++entry_;
  // Only this exact word counts as solar; an empty or other value prints as "*음".
  const bool solar = Table->text(QStringLiteral("SLMS03")).trimmed() == QStringLiteral("양");
  const PrintTriples triples{
      {QStringLiteral(".SEQ"), QStringLiteral("%1").arg(entry_, 3), QStringLiteral("순번")},
      {QStringLiteral(".S02"), Table->raw(QStringLiteral("SLMS02M")), QStringLiteral("기념일자")},
      {QStringLiteral(".S03"), solar ? QStringLiteral(" 양") : QStringLiteral("*음"), QStringLiteral("구분")},
      {QStringLiteral(".S04"), Table->raw(QStringLiteral("SLMS04")), QStringLiteral("기념내용")},
      // The remark of a yearly event holds at most 10 bytes; the field is
      // wider (it holds customers' names in their anniversaries).
      {QStringLiteral(".S06"), xPadRight(Table->text(QStringLiteral("SLMS06")).trimmed(), 10), QStringLiteral("고객성명")},
      {QStringLiteral(".S08"), Table->raw(QStringLiteral("SLMS08")), QStringLiteral("참고사항")}};
  if (!heading_) Next(form_.value(6));
  Next(xFillForm(form_.value(7), triples));
  report_->PrtOn->ExcelRow(triples);
  heading_ = false;
}

void TSLPrt31::PrintFoot() {
  Next(form_.value(8));
  Next(form_.value(9));
}
