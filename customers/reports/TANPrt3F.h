// One customer's visits over a period ("기간별 접수이력"): the caller's visit
// dataset, already narrowed to the customer and the period, laid out by the
// template "ANPRT#F0" (data folder's sys folder), landscape, the customer's
// name and telephones at the head of every page.
//
// Template lines: 1-9 page header (".TITLE" the title centred in the length
// of line 8, ".DATE", ".PG", and the customer's ".SLM01", ".SLM12",
// ".SLM13", ".SLM27", ".SLM28", blank when there is no such customer), 10
// separator between the visits of a page, 11-12 one visit, 13-14 page footer
// as they stand; lines 15-18 are read but not used. Placeholders of a visit:
// ".SEQ" (4 wide) and the visit (ReportValues::VisitTriples); their
// spreadsheet column captions follow the user's captions (ANTYPE.INI).
//
// The caller sets VisitTable, CustomerNo and RangeOption (clear: the print
// dialog pins "처음부터"), calls Execute(title) and frees the object.
// User-interface thread only.
#pragma once

#include <QString>

#include "customers/logic/VisitCaptions.h"
#include "customers/reports/VisitListReport.h"

class TANPrt3F : public VisitListReport {
 public:
  TANPrt3F();

  QString CustomerNo;  // as SLM05 holds it

 protected:
  void Start() override;
  PrintTriples HeaderExtras() const override { return customer_; }
  PrintTriples DetailTriples(const QString& seq) override;

 private:
  PrintTriples customer_;
  THeader2ANS captions_;
};
