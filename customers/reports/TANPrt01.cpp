/*
 * Prints customer cards by letting TxDBReport2 run over the customer dataset and call back
 * PrintRecord. Execute first loads the template and opens its own visit dataset, and stops if
 * either fails. PrintRecord then fills the template from the current customer, the memo file and
 * the last visit found. The visit dataset and the report pointer exist just for the length of
 * Execute.
 */
#include "customers/reports/TANPrt01.h"

#include "customers/data/CustomerTables.h"
#include "customers/reports/ReportValues.h"
#include "library/data/Openers.h"
#include "library/files/TextFiles.h"
#include "library/report/DatasetReportCursor.h"
#include "library/report/TxDBReport2.h"
#include "library/report/TxPrtOn.h"
#include "library/settings/Folders.h"
#include "library/text/Cp949.h"
#include "library/ui/Message.h"

namespace {

const QString kReportName = QStringLiteral("ANPRT#01");
constexpr int kLastLine = 39;  // 40 lines

}  // namespace

TANPrt01::TANPrt01() = default;
TANPrt01::~TANPrt01() = default;

void TANPrt01::Execute(const QString& title) {
  if (!CustomerTable) return;
  dataFolder_ = xDataPath();
  if (!xLoadPrintForm(xPrintFormPath(kReportName), form_, kLastLine)) return;

  visits_ = std::make_unique<Dataset>();
  const DbResult opened = OpenVisitTable(dataFolder_, *visits_, false, false);
  if (!opened) {
    visits_.reset();
    xMessage(opened.message);
    return;
  }
  // PrintRecord depends on this order: its scope uses the customer number as key.
  visits_->setOrder(QStringLiteral("ANS01"));

  DatasetReportCursor cursor(*CustomerTable);
  TxDBReport2 report;
  report_ = &report;
  report.Title = title;
  report.ReportName = kReportName;
  report.DataSet = &cursor;
  report.RangeOption = RangeOption;
  report.FromStartOnly = FromStartOnly;
  report.OnPrintRecord = [this] { PrintRecord(); };
  report.Execute();
  // The report is a local object, so the pointer is cleared before it goes; PrintRecord then
  // returns at its first test if called outside a run.
  report_ = nullptr;
  visits_.reset();
}

void TANPrt01::PrintRecord() {
  if (!report_ || !report_->PrtOn || !CustomerTable) return;
  TxPrtOn& prt = *report_->PrtOn;
  // Takes template line numbers counted from 1. value() gives empty text past the end of the list,
  // so a shorter template prints empty lines instead of failing.
  auto line = [this](int number) { return form_.value(number - 1); };
  auto next = [&prt](const QString& text) { prt.PrintAt(prt.CurrentRow() + 1, 1, text); };

  const PrintTriples customer = ReportValues::CardCustomerTriples(*CustomerTable);
  for (int i = 1; i <= 16; ++i) prt.PrintAt(i, 1, ReportValues::Fill(line(i), customer));

  // Taken untrimmed, since the same text serves as key for the visit scope below.
  const QString number = CustomerTable->raw(QStringLiteral("SLM05"));
  QStringList memo;
  if (xLoadList(&memo, Customers::MemoPath(dataFolder_, number))) {
    next(line(18));
    for (const QString& text : memo) {
      const PrintTriples memoLine{{QStringLiteral(".MEMO"), Cp949::LeftBytes(text, kMemoWidth), QString()}};
      next(ReportValues::Fill(line(19), memoLine));
    }
  }
  next(line(20));

  // The latest visit: the last one of the customer in number + date order.
  const Dataset* latest = nullptr;
  // The scope from number to number leaves this customer's visits, and last() picks the final one.
  // If any step fails, latest stays null and the visit lines print with empty values.
  if (visits_ && visits_->setScope(number, number) && visits_->last() && !visits_->eof()) latest = visits_.get();
  const PrintTriples visit = ReportValues::CardVisitTriples(latest);
  for (int i = 21; i <= 34; ++i) next(ReportValues::Fill(line(i), visit));
  // The values are already copied into the triples, so the scope can be lifted before the next
  // customer sets its own.
  if (visits_) visits_->clearScope();

  next(line(35));
  next(line(36));
}
