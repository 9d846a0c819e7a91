/*
 * Supplies the triples of one visit to VisitListReport. The customer is looked up anew for each
 * visit, since neighbouring visits may belong to different customers.
 */
#include "customers/reports/TANPrt3J.h"

#include "customers/reports/ReportValues.h"
#include "library/data/Dataset.h"

TANPrt3J::TANPrt3J() : VisitListReport({QStringLiteral("ANPRT#J0"), 16, 7, 8, 9, 11, 9, 7, 4}) {}

PrintTriples TANPrt3J::DetailTriples(const QString& seq) {
  PrintTriples triples{{QStringLiteral(".SEQ"), seq, QStringLiteral("순번")}};
  triples += ReportValues::VisitTriples(VisitTable);
  triples += ReportValues::CustomerListTriples(FindCustomer(VisitTable->raw(QStringLiteral("ANS01"))), true);
  return triples;
}
