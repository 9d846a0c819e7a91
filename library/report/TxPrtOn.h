// TxPrtOn: the output object behind every report.
//
// A report prints texts at (row, column) of a character grid; the engine
// sends them to the target the user chose in the print dialog:
//   "PRT"  the printer (or the PDF writer): a text starts at the grid
//          position of (row, column); within it each CP949 byte takes one
//          half-width cell of the report font, so columns line up whatever
//          glyphs the font has;
//   "SCR"  the preview page file (one record per output, call order);
//   "TXT"  a text file (one CP949 line per output, CR LF, call order);
//   "EXC"  the spreadsheet row file, written by ExcelRow only.
// Texts may carry inline style runs (see StyleRuns.h): the printer prints
// them, the preview and the text file show blanks in place of the codes.
//
// Life: a report driver creates the engine, sets the presets (the fields
// from FontName to ExcelEnabled), calls Setup() to show the print dialog,
// then BeginOutput() / the print operations / EndOutput() around each run.
//
// Failures: writes to the page file or the text file stop at the first
// error; failed() then turns true and error() holds one Korean sentence
// naming the file. The drivers test it after every record.
//
// User-interface thread only.
#pragma once

#include <functional>
#include <memory>

#include <QFont>
#include <QString>

#include "library/report/PageFile.h"
#include "library/report/PrintSettings.h"
#include "library/report/PrintTemplate.h"

class GridTextPainter;
class PdfOutput;
class QImage;
class QPainter;
class QPrinter;
class QFile;

class TxPrtOn {
 public:
  TxPrtOn();
  ~TxPrtOn();
  TxPrtOn(const TxPrtOn&) = delete;
  TxPrtOn& operator=(const TxPrtOn&) = delete;

  // ---- Fields -------------------------------------------------------------
  int Row = 0;                 // row of the last output on the page; 0 after a break
  QString PrinterName;         // printer chosen in the dialog
  bool AutoStart = false;      // preset: the dialog starts printing by itself
  QString FontName;            // preset font name (empty: none)
  int FontSize = 0;            // preset font size in points (0: none)
  int LPI = 0;                 // preset lines per inch (0: none)
  QString CPI;                 // preset characters per inch (empty or "0": none)
  int TopMargin = 0;           // lines (as a preset: 0 none, -1 pins 0)
  int LeftMargin = 0;          // cells (preset as above)
  int BottomMargin = 0;        // lines (preset as above)
  QString Target;              // "PRT", "SCR", "TXT", "EXC", "LOOP", "EXIT" or empty
  QString RangeKind;           // "ALL" list reports, "ONE" form reports
  QString Range;               // "처음부터", "현재위치", "현재이하"
  QString TextFileName;        // file of target "TXT"
  int Copies = 0;              // 인쇄매수
  int LeftOffset = 0;          // fine horizontal offset in printer dots
  int TopOffset = 0;           // fine vertical offset in printer dots
  int PageHeight = 0;          // printable height in printer dots
  int PageWidth = 0;           // printable width in printer dots
  int DpiY = 600;              // the printer's resolution, dots per inch
  int DpiX = 600;
  int CharsPerLine = 0;
  int LinesPerPage = 0;
  int UsableLines = 0;         // LinesPerPage - BottomMargin: last row for output
  QString RepeatDialog;        // "Y": show the dialog again after each run
  bool Landscape = false;      // preset: landscape, pinned
  bool RangeOption = false;    // preset: clear pins the range
  bool Bold = false;           // 굵은문자
  int PageNo = 0;              // current page number
  bool FromStartOnly = false;  // preset: the range is pinned to "처음부터"
  bool NoPreview = false;      // preset: no preview button
  bool ExcelEnabled = false;   // preset: the Excel button is enabled

  // ---- Dialog -------------------------------------------------------------
  // Shows the print dialog for `reportName` with the presets and takes the
  // user's choices into the fields. Always true.
  bool Setup(const QString& reportName);
  // The presets as the dialog receives them.
  PrintPresets Presets(const QString& reportName) const;
  // Takes a dialog's choice into the fields (what Setup does after the
  // dialog closed).
  void ApplyChoice(const PrintChoice& choice);

  // The function that shows the dialog; tests replace it (an empty
  // function restores the print dialog window).
  using DialogRunner = std::function<PrintChoice(const PrintPresets&)>;
  static void SetDialogRunnerForTesting(DialogRunner runner);

  // Prints that choose their printer in a dialog of their own (labels and
  // envelopes) call this instead of Setup: target "PRT" on printer `index`
  // of the catalog (-1 or an index past the list: the default printer) in
  // the given orientation, the page size taken from the catalog.
  // `reportName` names the PDF file when the printer is the PDF writer.
  void UsePrinter(const QString& reportName, int index, bool landscape);

  // ---- Recording --------------------------------------------------------------
  // One text as a print operation placed it, whatever the target: the page
  // (PageNo), the grid row (0 after the break it caused) and column, the fine
  // offset in printer dots, the printer position in dots (margins and
  // offsets included), the text as given (style runs included) and the
  // report font of the run. A text placed by printer position
  // (PrintAtDots) has row and column -1 and its own font.
  struct PlacedText {
    int page = 0;
    int row = 0;
    int column = 0;
    int down = 0;
    int right = 0;
    int y = 0;
    int x = 0;
    QString text;
    QString fontName;
    int fontSize = 0;
    bool bold = false;
  };
  // Every placed text also goes to `recorder` (an empty function stops
  // it); tests check fixed-layout prints by position this way
  // (PrintRecording.h).
  using PlacementRecorder = std::function<void(const PlacedText&)>;
  static void SetRecorderForTesting(PlacementRecorder recorder);

  // ---- Output around a run ---------------------------------------------------
  // Opens the output of Target: "PRT" begins the printer document titled
  // `title` (false when the printer cannot be used), "SCR" creates the page
  // file `workFile` with ".TopPage", "TXT" creates TextFileName, "EXC"
  // creates the page file without a marker. False with error() set.
  bool BeginOutput(const QString& title, const QString& workFile);
  // Closes it: "PRT" ends the document (the printer prints; a PDF is
  // checked whole and only then takes its name, see PdfOutput.h), "SCR"
  // writes ".EndPage". False when a write failed (error() says which).
  bool EndOutput();
  // For the PDF writer, the file the document went to (empty again when
  // EndOutput found it could not be written whole); else empty.
  QString PdfFileName() const { return pdfFile_; }

  bool failed() const { return !error_.isEmpty(); }
  QString error() const { return error_; }
  // True when a text held a character CP949 cannot store; it was written
  // as "?" to the page file or text file.
  bool hadUnmappable() const;

  // ---- Printing -------------------------------------------------------------
  void PrintAt(int row, int column, const QString& text);
  // As PrintAt, moved down and right by whole printer dots; no style runs.
  void PrintAtOffset(int row, int column, const QString& text, int down, int right);
  // As PrintAtOffset with the offsets in dots at 600 per inch, scaled to
  // the printer's resolution: a pre-printed form lands alike on every
  // printer.
  void PrintAtFormDots(int row, int column, const QString& text, int down, int right);
  // As PrintAt, moved down by a fraction of a line and right by a fraction
  // of a cell.
  void PrintAtCellOffset(int row, int column, const QString& text, double down, double right);
  // Target "EXC" only: one spreadsheet row of the triples whose placeholder
  // is not empty and holds neither "_" nor ".SEQ" and whose caption is not
  // empty; before the first row, the caption row.
  void ExcelRow(const PrintTriples& triples);
  // Prints laying out their own page: `text` with its top left corner at
  // printer position (y, x) in dots from the printable area's corner, in
  // the report font for `fontName` at `fontSize` points; outside the
  // character grid (no page break, Row unchanged), no style runs.
  void PrintAtDots(int y, int x, const QString& text, const QString& fontName, int fontSize);
  // Target "PRT" only: `image` fitted into the printable area (its shape
  // kept) at its top left corner, outside the character grid. Recorded as
  // the text "[그림 <width>x<height>]" at the printer position (0, 0).
  void PrintImage(const QImage& image);
  void NewPage();
  int CurrentRow() const { return Row; }

  int RowToY(int row) const;
  int ColToX(int column) const;
  static bool HasStyleRun(const QString& text);
  static QChar StyleRunKind(const QString& text);
  static QString StripStyleRuns(const QString& text);
  // Draws a line with its style runs at printer position (y, x).
  void PrintStyled(int y, int x, const QString& text);

 private:
  bool BreakIfPastPage(int row);
  void Record(int row, int column, int down, int right, int y, int x, const QString& text) const;
  void Record(PlacedText placed) const;
  void Emit(int y, int x, const QString& text, bool styled);
  void DrawPlain(double x, int y, const QString& text, const QFont& font);
  void WriteLine(const QString& text);
  void Fail(const QString& message);

  QString reportName_;
  PrintChoice choice_;
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QPainter> painter_;
  QFont font_;
  PageFileWriter pageFile_;
  std::unique_ptr<QFile> textFile_;
  bool textUnmappable_ = false;
  QString pdfFile_;
  std::unique_ptr<PdfOutput> pdfOut_;
  QString error_;
  // The fonts measured on the printer of the current run.
  std::unique_ptr<GridTextPainter> glyphs_;
};
