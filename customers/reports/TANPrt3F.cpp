/*
 * Supplies what is special to a one-customer list, while VisitListReport does the printing. Start
 * prepares the header values and captions, which HeaderExtras and DetailTriples then use, so it
 * has to run before them.
 */
#include "customers/reports/TANPrt3F.h"

#include "customers/reports/ReportValues.h"
#include "customers/reports/VisitReportCaptions.h"
#include "library/data/Dataset.h"

TANPrt3F::TANPrt3F() : VisitListReport({QStringLiteral("ANPRT#F0"), 17, 9, 10, 11, 13, 10, 8, 0}) {}

void TANPrt3F::Start() {
  const Dataset* customer = FindCustomer(CustomerNo);
  captions_ = VisitCaptions::ReadVisitCaptions();
  // Emptied first, so a second run does not list the customer twice.
  customer_.clear();
  for (const char* f : {"SLM01", "SLM12", "SLM13", "SLM27", "SLM28"}) {
    const QString field = QLatin1String(f);
    customer_.append({QLatin1Char('.') + field, ReportValues::Stored(customer, field), QString()});
  }
}

PrintTriples TANPrt3F::DetailTriples(const QString& seq) {
  PrintTriples triples{{QStringLiteral(".SEQ"), seq, QStringLiteral("순번")}};
  triples += ReportValues::VisitTriples(VisitTable);
  // Comes after the last append, as the count passed must cover the whole list.
  SetVisitReportCaptions(triples, int(triples.size()), captions_);
  return triples;
}
