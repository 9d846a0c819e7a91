/*
 * Prints visit receipts: TxDBReport2 runs over the visit dataset and calls back PrintRecord, which
 * merges visit, customer and general values into one list and fills each template line with it.
 * Execute must load the template and open the customer table first, because PrintRecord looks up
 * the customer of each visit there. The pointers to the customer table and the report refer to
 * locals of Execute and are cleared at its end.
 */
#include "customers/reports/TANPrt3E.h"

#include "customers/reports/ReportValues.h"
#include "library/data/Openers.h"
#include "library/dates/Dates.h"
#include "library/report/DatasetReportCursor.h"
#include "library/report/TxDBReport2.h"
#include "library/report/TxPrtOn.h"
#include "library/settings/Folders.h"
#include "library/settings/Rights.h"
#include "library/settings/ShopName.h"
#include "library/ui/Message.h"
#include "platform/Clock.h"

namespace {

const QString kReportName = QStringLiteral("ANPRT#E0.TXT");
constexpr int kLastLine = 98;  // 99 lines

}  // namespace

void TANPrt3E::Execute(const QString& title) {
  if (!VisitTable) return;
  if (!xLoadPrintForm(xPrintFormPath(kReportName), form_, kLastLine)) return;
  ShopName = xNameOrBlank(xShopName().trimmed());  // never the "_" of a name not set

  Dataset customers;
  const DbResult opened = OpenCustomerTable(xDataPath(), customers, false, false);
  if (!opened) {
    xMessage(opened.message);
    return;
  }
  // The lookup by customer number in PrintRecord needs this order.
  customers.setOrder(QStringLiteral("SLM05"));
  customers_ = &customers;

  DatasetReportCursor cursor(*VisitTable);
  TxDBReport2 report;
  report_ = &report;
  report.Title = title;
  report.ReportName = kReportName;
  report.DataSet = &cursor;
  report.RangeOption = RangeOption;
  report.OnPrintRecord = [this] { PrintRecord(); };
  report.Execute();
  report_ = nullptr;
  customers_ = nullptr;
}

void TANPrt3E::PrintRecord() {
  if (!report_ || !report_->PrtOn) return;
  TxPrtOn& prt = *report_->PrtOn;

  PrintTriples triples = ReportValues::VisitTriples(VisitTable);
  bool found = false;
  if (customers_) {
    customers_->seekExact(VisitTable->raw(QStringLiteral("ANS01")), &found);
  }
  // When the lookup fails, nullptr is passed so that the customer placeholders become blank;
  // otherwise the values would come from whatever record the table stands on.
  triples += ReportValues::ReceiptCustomerTriples(found ? customers_ : nullptr);
  // Read once, so ".DATE" and ".WDATE" on a receipt cannot differ around midnight.
  const QDate today = Clock::Today();
  triples += PrintTriples{
      {QStringLiteral(".DATE"), xDateToStr(today), QString()},
      {QStringLiteral(".LOGIN"), xLoginName(), QString()},
      {QStringLiteral(".UserName"), ShopName, QString()},
      {QStringLiteral(".WDATE"), xDateToStr(today) + QStringLiteral(" (") + xWeekdayName(today) + QLatin1Char(')'),
       QString()},
  };

  for (const QString& line : form_) {
    // Tested before the note check, so a line such as "// .EOF" also ends the template.
    if (line.contains(QLatin1String(".EOF"))) break;
    if (line.startsWith(QLatin1String("//"))) continue;
    prt.PrintAt(prt.CurrentRow() + 1, 1, ReportValues::Fill(line, triples));
  }
}
