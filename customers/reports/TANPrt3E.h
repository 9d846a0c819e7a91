// The receipt of a visit ("접수증"), one page per visit, laid out by the
// shop's template "ANPRT#E0.TXT" in the data folder's sys folder.
//
// The caller creates the object, sets VisitTable (an open ANS.DBF dataset
// standing on the visit) and RangeOption, calls Execute(title) and frees it.
// Execute shows the print dialog (report name "ANPRT#E0.TXT"): with
// RangeOption clear the range is pinned to the current visit, with it set
// the user chooses; one receipt per visit of the range.
//
// Template: every line up to the first one holding ".EOF" (at most 99
// lines); lines starting with "//" are notes and never print. Placeholders:
// the visit (ReportValues::VisitTriples), the visit's customer (".ANM01" ...
// ".SLM33", blank when the customer no longer exists), ".DATE" today,
// ".WDATE" today with its weekday ("2024.03.05 (화)"), ".LOGIN" the
// logged-in user (blank when no one logged in), ".UserName" the shop name
// (blank while it is not set).
//
// A missing template is reported (xLoadPrintForm) and nothing prints; a
// customer table that cannot be opened is reported and nothing prints.
// User-interface thread only.
#pragma once

#include <QString>
#include <QStringList>

class Dataset;
class TxDBReport2;

class TANPrt3E {
 public:
  Dataset* VisitTable = nullptr;
  bool RangeOption = false;
  // Filled by Execute: the shop name of the shop-name setting, trimmed.
  QString ShopName;

  void Execute(const QString& title);

  // The form callback: prints the receipt of the visit VisitTable stands on.
  void PrintRecord();

 private:
  QStringList form_;
  Dataset* customers_ = nullptr;
  TxDBReport2* report_ = nullptr;
};
