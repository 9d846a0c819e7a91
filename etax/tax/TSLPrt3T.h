// The transaction statement print of the tax document list (거래명세서
// 인쇄): the documents of the list's table, one statement each, in the
// layout chosen by SGS_GFORM:
//   "1"  statement paper with two copies a page, values placed by row and
//        column with fine offsets, 14 lines a copy;
//   "2"  continuous statement paper, 18 lines a page;
//   "3"  the template "SLPRT#T4.TXT" in landscape, 15 lines a page;
//   "4"  the template "SLPRT#T5.TXT", 15 lines a page.
// A document with more lines than a page holds goes on over further pages;
// every page shows its page mark, the sums are the whole document's.
//
// The caller creates the object, sets the fields, calls Execute and frees
// it. User-interface thread only.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "etax/tax/logic/TaxPrintDoc.h"
#include "library/data/SharedRecords.h"

class Dataset;
class TxPrtOn;

class TSLPrt3T {
 public:
  Dataset* Table = nullptr;      // the list's SLTAX.DBF, walked by the report
  Dataset* LineTable = nullptr;  // the open SLTAXB.DBF
  int RangeOption = 1;
  TSGSet SGSet;
  QString FormFile;  // set by Execute from SGS_GFORM

  // Runs the print dialog and the print; false when nothing could run (no
  // table, an unknown layout, a missing template).
  bool Execute(const QString& title);

  // The template (and report) name of a layout, empty for an unknown one.
  static QString FormFileFor(const QString& gForm);
  // Pages of a document of `slots` slots in layout "1" (14 a page), "2"
  // (18) or "3"/"4" (15); at least one.
  static int PagesFor(const QString& gForm, int slots);

 private:
  void BeforeRecord();
  void PrintRecord();
  void ReadDocument();
  void PrintLayoutT2(int page, int pages, double dx, double dy, int rowStep, int firstSlot);
  void PrintLayoutT3(int page, int pages, int firstSlot);
  void PrintTemplatePage(int page, int pages, int firstSlot);
  void PrintPage(int page, int pages, int firstSlot);
  void Out(int row, int column, const QString& text, double dy, double dx = 0);
  void At(int row, int column, const QString& text);
  // `value` through `mask`; in the first pass the first value the mask
  // would cut is kept in wide_ under `name`.
  QString Amount(qint64 value, const QString& mask, const QString& name);
  static QString LineName(int slot, const char* what);
  aTaxPrintLine SlotAt(int n) const;  // 1-based; empty past the last

  TxPrtOn* prt_ = nullptr;
  QStringList form_;
  QString layout_;
  double copyDx_ = 0, copyDy_ = 0;

  // The current document.
  QString docNo_, name_, ceo_, addr1_, addr2_, kind_, item_, purpose_, date_;
  QString bizNo_, buyerSpaced_, supplierSpaced_;
  qint64 unpaid_ = 0, balance_ = 0;
  QList<aTaxPrintLine> slots_;
  bool dry_ = false;       // the first pass of a document: nothing printed
  QString wide_;           // what the first pass found cut
  QStringList refusals_;   // documents left out, told after the print
  qint64 supplySum_ = 0, taxSum_ = 0, totalSum_ = 0;
};
