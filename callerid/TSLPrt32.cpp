#include "callerid/TSLPrt32.h"

#include "library/report/ReportCursor.h"
#include "library/report/TxDBReport2.h"
#include "library/report/TxPrtOn.h"
#include "library/text/TextMask.h"

namespace {

constexpr int kLastSlot = 97;  // 98 lines are read
// Lines 1 to 75 are printed at rows 1 to 75; line 0 names the form.
constexpr int kPrintedLines = 75;
const QString kCodes = QStringLiteral("123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");


}  // namespace

PrintTriples TSLPrt32::Placeholders(const YearCounts& counts, const QString& title) {
  PrintTriples triples;
  triples.reserve(12 * 32 + 2);
  for (int m = 1; m <= 12; ++m)
    for (int d = 1; d <= 32; ++d)
      triples.append({QStringLiteral("CELL") + kCodes.at(m - 1) + kCodes.at(d - 1),
                      CallVolume::CountText(counts.at(m, d)), QString()});
  triples.append({QStringLiteral(".HEAD"), title, QString()});
  triples.append(
      {QStringLiteral(".SUM"), xFormatMask(QString::number(counts.total()), QStringLiteral("999,999,999")).trimmed(),
       QString()});
  return triples;
}

void TSLPrt32::Execute(const QString& title) {
  if (!xLoadPrintForm(xPrintFormPath(QStringLiteral("SLPRT#32.txt")), form_, kLastSlot)) return;
  title_ = title;
  // The page stands on no record of a table: one row, printed once per copy.
  MemoryReportCursor page({QStringLiteral("PAGE")}, {{QStringLiteral("1")}});
  TxDBReport2 report;
  report_ = &report;
  report.Title = title;
  report.ReportName = QStringLiteral("SLPRT#32");
  report.DataSet = &page;
  report.RangeOption = RangeOption;
  report.OnPrintRecord = [this] { PrintPage(); };
  report.Execute();
  report_ = nullptr;
}

void TSLPrt32::PrintPage() {
  if (!report_ || !report_->PrtOn) return;
  const PrintTriples triples = Placeholders(Counts, title_);
  for (int i = 1; i <= kPrintedLines; ++i) report_->PrtOn->PrintAt(i, 1, xFillForm(form_.value(i), triples));
}
