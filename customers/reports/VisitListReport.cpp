/*
 * Prints a list of visits from a line template. Execute loads the template, opens a private
 * customer dataset and hands VisitTable to the driver, which calls back into Header, Detail and
 * Footer for the rows. The driver is a local of Execute and the customer dataset is released at
 * its end, so the callbacks and whatever FindCustomer returns are valid only while Execute runs.
 */
#include "customers/reports/VisitListReport.h"

#include "customers/reports/ReportValues.h"
#include "library/data/Openers.h"
#include "library/report/DatasetReportCursor.h"
#include "library/report/TxDBReport.h"
#include "library/report/TxPrtOn.h"
#include "library/settings/Folders.h"
#include "library/text/Cp949.h"
#include "library/text/TextFill.h"
#include "library/ui/Message.h"

void VisitListReport::Execute(const QString& title) {
  if (!VisitTable) return;
  if (!xLoadPrintForm(xPrintFormPath(layout_.reportName), form_, layout_.lastIndex)) return;
  customers_ = std::make_unique<Dataset>();
  const DbResult opened = OpenCustomerTable(xDataPath(), *customers_, false, false);
  if (!opened) {
    customers_.reset();
    xMessage(opened.message);
    return;
  }
  customers_->setOrder(QStringLiteral("SLM05"));

  // Template lines count from 1 and form_ from 0, hence the minus one. The width is in CP949
  // bytes, where a Hangul syllable counts as two: a 130-byte line with a trim of 10 centres the
  // title in 120.
  const int width = int(Cp949::ByteLength(form_.value(layout_.titleLine - 1))) - layout_.titleTrim;
  title_ = xCenterText(title, width);

  DatasetReportCursor cursor(*VisitTable);
  TxDBReport report;
  report_ = &report;
  report.Title = title;
  report.ReportName = layout_.reportName;
  report.FooterLines = layout_.footerRows;
  report.Table = &cursor;
  report.Landscape = true;
  report.RangeOption = RangeOption;
  report.FromStartOnly = FromStartOnly;
  report.OnReportStart = [this] {
    page_ = 1;
    seq_ = 0;
    firstOnPage_ = true;
    Start();
  };
  report.OnPageHeader = [this] { Header(); };
  report.OnDetail = [this] { Detail(); };
  report.OnPageFooter = [this] { Footer(); };
  report.Execute();
  report_ = nullptr;
  customers_.reset();
}

VisitListReport::VisitListReport(Layout layout) : layout_(std::move(layout)) {}
VisitListReport::~VisitListReport() = default;

// Moves the one shared customer dataset, so the result shows this customer only until the next
// seek.
Dataset* VisitListReport::FindCustomer(const QString& number) const {
  bool found = false;
  if (!customers_ || !customers_->seekExact(number, &found) || !found) return nullptr;
  return customers_.get();
}

void VisitListReport::Print(const QString& text) {
  TxPrtOn& prt = *report_->PrtOn;
  prt.PrintAt(prt.CurrentRow() + 1, 1, text);
}

void VisitListReport::Header() {
  PrintTriples triples{{QStringLiteral(".TITLE"), title_, QString()},
                       {QStringLiteral(".DATE"), ReportValues::Today(), QString()},
                       {QStringLiteral(".PG"), ReportValues::Counter(page_, 3), QString()}};
  triples += HeaderExtras();
  for (int line = 1; line <= layout_.headerLast; ++line)
    report_->PrtOn->PrintAt(line, 1, ReportValues::Fill(form_.value(line - 1), triples));
  // Counted up after the lines are filled, so the first page prints 1.
  ++page_;
  firstOnPage_ = true;
}

void VisitListReport::Detail() {
  ++seq_;
  const PrintTriples triples = DetailTriples(ReportValues::Counter(seq_, 4));
  if (!firstOnPage_) Print(form_.value(layout_.separator - 1));
  Print(ReportValues::Fill(form_.value(layout_.detailFirst - 1), triples));
  // The second line of the block: with detailFirst 8 the two lines are form_ entries 7 and 8.
  Print(ReportValues::Fill(form_.value(layout_.detailFirst), triples));
  report_->PrtOn->ExcelRow(triples);
  firstOnPage_ = false;
}

void VisitListReport::Footer() {
  Print(form_.value(layout_.footerFirst - 1));
  Print(form_.value(layout_.footerFirst));
}
