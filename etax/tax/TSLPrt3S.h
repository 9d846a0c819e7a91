// The tax-invoice print on pre-printed paper (세금계산서 인쇄) for the
// paper kinds "1" to "4" of SGS_SFORM:
//   "1"  the A4 form paper, two copies a sheet      report "SLPRT#S2.TXT"
//   "2"  continuous two-part paper, one copy         report "SLPRT#S3.TXT"
//   "3"  single sheets of 183 mm × 133 mm, two copies report "SLPRT#S4.TXT"
//   "4"  single sheets of 182 mm × 128 mm, two copies report "SLPRT#S5.TXT"
// Only values print, each at its row and column of the character grid with
// the fine offsets that put it into the paper's boxes (fractions of a line
// and a cell; printer dots on paper "3"). Each document is prepared by
// LoadTaxPrintDoc and takes one page.
//
// The caller creates the object, sets the fields, calls Execute and frees
// it. User-interface thread only.
#pragma once

#include <QString>

#include "etax/tax/logic/TaxPrintDoc.h"
#include "library/data/SharedRecords.h"

class Dataset;
class TxPrtOn;

class TSLPrt3S {
 public:
  Dataset* Table = nullptr;      // the list's SLTAX.DBF, walked by the report
  Dataset* LineTable = nullptr;  // the open SLTAXB.DBF
  int RangeOption = 1;
  bool FromStartFixed = false;   // marked documents: all from the first
  TSGSet SGSet;
  QString FormFile;              // set by Execute from SGS_SFORM

  // Runs the print dialog and the print; false when nothing could run (no
  // table, a paper kind without layout).
  bool Execute(const QString& title);

  // The report name of a paper kind, empty for others.
  static QString FormFileFor(const QString& sForm);

 private:
  void PrintRecord();
  void PrintPaper();
  // `value` through `mask`; in the first pass the first value the mask
  // would cut is kept in wide_ under `name` (a row's: "<n>번째 줄의 <what>").
  QString Amount(qint64 value, const QString& mask, const QString& name);
  QString Amount(qint64 value, const QString& mask, const aTaxPrintLine& line, const char* what);
  void PrintPaper1(int start, double dx, double dy, bool twoTypeRows);
  void PrintPaper3(int start);
  void PrintPaper4(int start, double dy);
  void Out(int row, int column, const QString& text, double dy = 0, double dx = 0);
  void Dots(int row, int column, const QString& text, int dy = 0, int dx = 0);
  // Whether a row's quantity and unit price, supply and tax print.
  bool ShowQuantity(const aTaxPrintLine& line, qint64 value, bool noDans) const;
  bool ShowAmounts(const aTaxPrintLine& line) const;
  bool HideTotals() const;

  TxPrtOn* prt_ = nullptr;
  aTaxPrintDoc doc_;
  QString paper_;
  int last_ = 0;  // row of the last placement
  double copyDx_ = 0, copyDy_ = 0;
  bool dry_ = false;      // the first pass of a document: nothing printed
  QString wide_;          // what the first pass found cut
  QStringList refusals_;  // documents left out, told after the print
};
