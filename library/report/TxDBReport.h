// TxDBReport: the driver of list reports (a page header, one detail block
// per record, page footers at page breaks, a final footer).
//
// A report object creates the driver, sets the fields and callbacks, calls
// Execute() and frees it. Execute() shows the print dialog as often as the
// user asks (반복표시), walks Table for each run and calls the callbacks,
// which print through PrtOn (PrintAt, CurrentRow, ExcelRow, NewPage) and read
// the record through the cursor they gave.
//
// Runs: range "처음부터" walks from the first record, "현재이하" from the
// record the table stood on when Execute() began. A list report does not
// print the current record alone: for "현재위치" (and when no range is
// chosen) the user is told so and nothing is printed.
// Cancel in the print-status window ends the walk before the next record;
// the output is then closed normally. A write error ends the run with a
// message. After the run the table stays where the walk left it.
//
// User-interface thread only.
#pragma once

#include <functional>

#include <QString>

class ReportCursor;
class TxPrtOn;
class TFormPrtStat;
class ReportRun;

class TxDBReport {
 public:
  QString Title;            // print-job title
  QString ReportName;       // SLPRINT.INI section, template name, export name
  int FooterLines = 0;      // rows kept free at the page bottom for the footer
  ReportCursor* Table = nullptr;
  bool Landscape = false;
  bool RangeOption = false;    // clear pins the range to "처음부터"
  bool FromStartOnly = false;
  QString FontName;
  int FontSize = 0;
  int LPI = 0;
  QString CPI;
  int LeftMargin = 0;
  int TopMargin = 0;
  int BottomMargin = 0;

  std::function<void()> OnReportStart;  // start of every copy
  std::function<void()> OnPageHeader;   // start of every copy and after every page break
  std::function<void()> OnDetail;       // once per record
  std::function<void()> OnPageFooter;   // before every page break and at the end of the table
  // When set: at the end of the table, true goes on with the table's first
  // record (the report switched it to its next table); false ends the copy
  // without the footer.
  std::function<bool()> OnNextTable;

  // Set by the driver during Execute().
  QString WorkFile;
  TxPrtOn* PrtOn = nullptr;
  TFormPrtStat* PrtStat = nullptr;

  void Execute();

 private:
  void RunList(TxPrtOn& prt, bool fromFirst, qint64 startRecord);
  void WalkCopy(TxPrtOn& prt, ReportRun& run, bool fromFirst, qint64 startRecord);
};
