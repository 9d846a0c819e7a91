// TxDBReport2: the driver of form reports (one form per record, each on its
// own page: cards, receipts).
//
// A report object creates the driver, sets the fields and callbacks, calls
// Execute() and frees it. Execute() shows the print dialog as often as the
// user asks and runs the chosen range:
//   "처음부터"  every record from the first,
//   "현재위치"  the record the dataset stood on when Execute() began, alone,
//   "현재이하"  every record from that one on.
// Before every form but the run's very first (copies included) the driver
// breaks the page, unless DirectOutput is set (the callbacks then open and
// print their own output and the driver opens none).
// Cancel ends the walk before the next record; a write error ends the run
// with a message.
//
// User-interface thread only.
#pragma once

#include <functional>

#include <QString>

class ReportCursor;
class ReportRun;
class TxPrtOn;
class TFormPrtStat;

class TxDBReport2 {
 public:
  QString Title;
  QString ReportName;
  ReportCursor* DataSet = nullptr;
  bool Landscape = false;
  bool RangeOption = false;    // clear pins the range to "현재위치"
  bool FromStartOnly = false;  // pins it to "처음부터"
  bool NoPreview = false;      // the preview button is disabled
  bool DirectOutput = false;   // the driver opens no output
  QString FontName;
  int FontSize = 0;
  int LPI = 0;
  QString CPI;
  int LeftMargin = 0;
  int TopMargin = 0;
  int BottomMargin = 0;
  bool AutoStart = false;      // the dialog starts printing by itself

  std::function<void()> OnBeforeRecord;  // before each form
  std::function<void()> OnPrintRecord;   // prints the form of the current record

  // Set by the driver during Execute().
  QString WorkFile;
  TxPrtOn* PrtOn = nullptr;
  TFormPrtStat* PrtStat = nullptr;

  void Execute();

 private:
  void RunForms(TxPrtOn& prt, bool alone);
};
