// The visit list ("접수현황 보고서"): the visits of the caller's dataset in its
// order and filter, two lines each with the visit's customer, laid out by
// the template "ANPRT#J0" (data folder's sys folder), landscape.
//
// Template lines: 1-7 page header (".TITLE" the title centred in the length
// of line 7 less 4, ".DATE", ".PG"), 8 separator between the visits of a
// page, 9-10 one visit, 11-12 page footer as they stand; lines 13-17 are read
// but not used. Placeholders of a visit: ".SEQ" (4 wide), the visit
// (ReportValues::VisitTriples) and its customer
// (ReportValues::CustomerListTriples, blank when the customer no longer
// exists). No totals.
//
// The caller sets VisitTable, RangeOption and FromStartOnly, calls
// Execute(title) and frees the object. User-interface thread only.
#pragma once

#include "customers/reports/VisitListReport.h"

class TANPrt3J : public VisitListReport {
 public:
  TANPrt3J();

 protected:
  PrintTriples DetailTriples(const QString& seq) override;
};
