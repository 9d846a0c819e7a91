// What both report drivers do around one run: open the engine's output,
// show the print-status window, and after the walk close the output and
// show its result (the preview, the text-file notice, the spreadsheet
// export, the PDF file). Also the hooks that let tests and the spreadsheet
// export take over the windows shown after a run.
//
// User-interface thread only.
#pragma once

#include <functional>
#include <memory>

#include <QString>

#include "library/report/TxPrtOn.h"

class TFormPrtStat;

namespace ReportViewers {

// Shows the preview of a finished "SCR" run.
using Preview = std::function<void(const QString& pageFile, int pageCount)>;
// Turns the row file of an "EXC" run into a spreadsheet (mode "SDF").
using SpreadsheetExport = std::function<void(const QString& exportName, const QString& rowFile)>;

// An empty function restores the preview window.
void SetPreview(Preview preview);
// Installed by the spreadsheet export; while none is installed an "EXC"
// run ends with a message saying the export is not available.
void SetSpreadsheetExport(SpreadsheetExport exporter);

void ShowPreview(const QString& pageFile, int pageCount);
void ShowSpreadsheetExport(const QString& exportName, const QString& rowFile);

}  // namespace ReportViewers

// The notice shown after a "TXT" run, followed by the file name.
QString TextFileNotice(const QString& fileName);
// The line after a print to the PDF writer: where the file is, and the
// question whether to open it now.
QString PdfFileNotice(const QString& fileName);

// Hands a report driver's page settings (font, lines and characters per
// inch, margins, orientation, the range dialog's pins) to the engine.
template <class Report>
void TakePageSettings(TxPrtOn& prt, const Report& report) {
  prt.FontName = report.FontName;
  prt.FontSize = report.FontSize;
  prt.LPI = report.LPI;
  prt.CPI = report.CPI;
  prt.LeftMargin = report.LeftMargin;
  prt.TopMargin = report.TopMargin;
  prt.BottomMargin = report.BottomMargin;
  prt.Landscape = report.Landscape;
  prt.RangeOption = report.RangeOption;
  prt.FromStartOnly = report.FromStartOnly;
}

class ReportRun {
 public:
  ReportRun(TxPrtOn& prt, QString title, QString reportName, QString workFile);
  ~ReportRun();

  // Opens the output of prt.Target. On failure shows the reason and
  // returns false (nothing was printed).
  bool OpenOutput();
  // Creates and shows the print-status window, its cancel flag clear.
  void ShowStatus();
  // "현재 인쇄중인 페이지 : <page>", letting window messages run.
  void UpdateStatus();
  bool Cancelled() const;
  // Hides and frees the status window.
  void CloseStatus();
  // Closes the output and shows its result; a write error or characters
  // CP949 cannot store are reported in a message.
  void CloseOutput();

  TFormPrtStat* Status() const { return status_.get(); }

 private:
  TxPrtOn& prt_;
  QString title_;
  QString reportName_;
  QString workFile_;
  std::unique_ptr<TFormPrtStat> status_;
};
