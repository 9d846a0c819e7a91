/*
 * Runs a report over Table by tying a local cursor and TxDBReport to the subclass's hooks, which
 * print through Next, PrintHeader and PrintRecord. These three need report_, which is set only
 * while RunReport executes.
 */
#include "library/report/DatasetTemplateReport.h"

#include "library/report/DatasetReportCursor.h"
#include "library/report/TxDBReport.h"
#include "library/report/TxPrtOn.h"

void DatasetTemplateReport::RunReport(const QString& title, const Setup& setup) {
  if (!Table) return;
  title_ = title;
  DatasetReportCursor cursor(*Table);
  TxDBReport report;
  report_ = &report;
  report.Title = title;
  report.ReportName = setup.reportName;
  report.FooterLines = setup.footerLines;
  report.Table = &cursor;
  report.RangeOption = setup.rangeOption;
  report.FromStartOnly = setup.fromStartOnly;
  report.Landscape = setup.landscape;
  report.OnReportStart = [this] {
    page_ = 1;
    // Only reset here; this class never raises it, so counting is left to the subclass.
    entry_ = 0;
  };
  report.OnPageHeader = [this] { PageHeader(); };
  report.OnDetail = [this] { Detail(); };
  report.OnPageFooter = [this] { PageFooter(); };
  report.Execute();
  // The report is a local of this call, so the pointer would dangle after the return.
  report_ = nullptr;
}

void DatasetTemplateReport::Next(const QString& line) {
  TxPrtOn& prt = *report_->PrtOn;
  prt.PrintAt(prt.CurrentRow() + 1, 1, line);
}

void DatasetTemplateReport::PrintHeader(const QStringList& lines, const PrintTriples& triples) {
  for (int i = 0; i < lines.size(); ++i) report_->PrtOn->PrintAt(i + 1, 1, xFillForm(lines[i], triples));
  // Raised once the header is printed, so a footer reading page_ on page 1 gets 2.
  ++page_;
  firstOnPage_ = true;
}

void DatasetTemplateReport::PrintRecord(const QString& separator, const QStringList& lines,
                                        const PrintTriples& triples) {
  // Three records of two lines on one page print 2 + 3 + 3 lines.
  if (!firstOnPage_) Next(separator);
  for (const QString& line : lines) Next(xFillForm(line, triples));
  report_->PrtOn->ExcelRow(triples);
  firstOnPage_ = false;
}
