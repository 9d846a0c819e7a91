/*
 * Prints the two customer lists, with a layout per class deciding the template, the title's
 * placeholder and width, and whether sums are kept. Print loads the template and lets TxDBReport
 * call Header, Detail and Footer while it walks the table. Detail adds to totals_, which Footer
 * prints, and firstLine_ passes from Header to Detail to hold back the separator at the top of a
 * page. report_ is set only while Execute runs, and these methods depend on it.
 */
#include "customers/reports/GoodDormantReport.h"

#include "customers/reports/ReportValues.h"
#include "library/data/Dataset.h"
#include "library/report/DatasetReportCursor.h"
#include "library/report/TxDBReport.h"
#include "library/report/TxPrtOn.h"
#include "library/text/Cp949.h"
#include "library/text/TextFill.h"
#include "library/text/TextMask.h"

namespace {

// Summed fields in the order of the totals.
const char* const kTotalFields[] = {"ANM03", "ANM04", "ANM05", "ANM06", "ANM07", "ANM15", "ANM14"};

}  // namespace

TANPrt60::TANPrt60() : GoodDormantReport({QStringLiteral("ANPRT#60"), 14, QStringLiteral(".HEAD"), 4, true}) {}

TANPrt61::TANPrt61() : GoodDormantReport({QStringLiteral("ANPrt#61"), 11, QStringLiteral(".TITLE"), 0, false}) {}

void GoodDormantReport::Print(const QString& title) {
  if (!Table) return;
  if (!xLoadPrintForm(xPrintFormPath(layout_.reportName), form_, layout_.lastIndex)) return;
  title_ = xCenterText(title, int(Cp949::ByteLength(Line(4))) - layout_.titleTrim);

  DatasetReportCursor cursor(*Table);
  TxDBReport report;
  report_ = &report;
  report.Title = title;
  report.ReportName = layout_.reportName;
  report.FooterLines = 8;
  report.Table = &cursor;
  report.RangeOption = RangeOption;
  report.OnReportStart = [this] {
    page_ = 1;
    seq_ = 0;
    totals_.fill(0);
  };
  report.OnPageHeader = [this] { Header(); };
  report.OnDetail = [this] { Detail(); };
  report.OnPageFooter = [this] { Footer(); };
  report.Execute();
  report_ = nullptr;
}

void GoodDormantReport::Next(const QString& text) {
  TxPrtOn& prt = *report_->PrtOn;
  prt.PrintAt(prt.CurrentRow() + 1, 1, text);
}

void GoodDormantReport::Header() {
  const PrintTriples triples{{layout_.titlePlaceholder, title_, QString()},
                             {QStringLiteral(".DATE"), ReportValues::Today(), QString()},
                             {QStringLiteral(".PG"), ReportValues::Counter(page_, 3), QString()}};
  for (int line = 1; line <= 7; ++line) report_->PrtOn->PrintAt(line, 1, ReportValues::Fill(Line(line), triples));
  ++page_;
  firstLine_ = true;
}

void GoodDormantReport::Detail() {
  ++seq_;
  PrintTriples triples{{QStringLiteral(".SEQ"), ReportValues::Counter(seq_, 3), QStringLiteral("순번")}};
  triples += ReportValues::CustomerListTriples(Table, layout_.totals);
  if (layout_.totals) {
    // Footer picks the sums by place, so the field list and its indexes must keep one order: ANM15
    // is place 5 and ANM14 place 6.
    for (size_t i = 0; i < totals_.size(); ++i) totals_[i] += Table->integer(QLatin1String(kTotalFields[i]));
  }
  if (!firstLine_) Next(Line(8));
  Next(ReportValues::Fill(Line(9), triples));
  Next(ReportValues::Fill(Line(10), triples));
  report_->PrtOn->ExcelRow(triples);
  firstLine_ = false;
}

void GoodDormantReport::Footer() {
  // Without sums the same two closing lines end every page, the last one included.
  if (!layout_.totals) {
    Next(Line(11));
    Next(Line(12));
    return;
  }
  auto sum = [this](int i, const char* mask) {
    return xFormatMask(QString::number(totals_[size_t(i)]), QLatin1String(mask));
  };
  const PrintTriples triples{{QStringLiteral(".Sum03"), sum(0, "999,999,999"), QString()},
                             {QStringLiteral(".Sum04"), sum(1, "999,999,999"), QString()},
                             {QStringLiteral(".Sum05"), sum(2, "99,999,999"), QString()},
                             {QStringLiteral(".Sum06"), sum(3, "999,999,999"), QString()},
                             {QStringLiteral(".Sum07"), sum(4, "999,999,999"), QString()},
                             {QStringLiteral(".Sum15"), sum(5, "999,999,999"), QString()},
                             {QStringLiteral(".Sum14"), sum(6, "99,999,999"), QString()}};
  if (report_->Table->Eof()) {
    for (int line = 11; line <= 13; ++line) Next(ReportValues::Fill(Line(line), triples));
  }
  Next(ReportValues::Fill(Line(14), triples));
  Next(ReportValues::Fill(Line(15), triples));
}
