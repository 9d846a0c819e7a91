// The yearly call volume on paper: one page laid out by the shop's template
// "SLPRT#32.txt" in the data folder's sys folder (lines 1 to 75 print).
//
// Placeholders: "CELL" + month code + day code for each count ("999,999"),
// the codes being the n-th character of "123456789ABC...Z" (months 1-9 "1"
// to "9", 10-12 "A" to "C"; days 10-31 "A" to "V"; day code "W" the
// month's total): CELL11 is 1 January, CELLCV 31 December, CELLCW
// December's total; ".HEAD" the title; ".SUM" the year's total
// ("999,999,999", trimmed).
//
// The caller creates the object, copies the counts in, calls
// Execute(title) and frees it. The print dialog's range is pinned to the
// one page. A missing template is reported and nothing prints.
// User-interface thread only.
#pragma once

#include <QString>
#include <QStringList>

#include "callerid/logic/CallVolume.h"
#include "library/report/PrintTemplate.h"

class TxDBReport2;

class TSLPrt32 {
 public:
  YearCounts Counts;
  bool RangeOption = false;

  void Execute(const QString& title);
  // The report's page callback.
  void PrintPage();

  // The placeholders of a page: 384 cells, ".HEAD", ".SUM".
  static PrintTriples Placeholders(const YearCounts& counts, const QString& title);

 private:
  QString title_;
  QStringList form_;
  TxDBReport2* report_ = nullptr;
};
