// The print settings of one report, as the print dialog shows and keeps
// them, without any widget.
//
// Every report keeps its settings in its own section (the report name) of
// SLPRINT.INI in the per-PC settings folder. A report may preset settings
// its layout needs; a preset overrides the stored value and pins the
// control (the dialog shows it greyed). The geometry step turns the chosen
// printer, orientation and spacing into the page grid the engine prints on.
//
// User-interface thread only (reads and writes the INI file).
#pragma once

#include <QString>
#include <QStringList>

#include "library/report/PageGeometry.h"

class PrinterCatalog;

// The three ranges of the range list, in list order.
inline const QString kRangeFromFirst = QStringLiteral("처음부터");
inline const QString kRangeCurrent = QStringLiteral("현재위치");
inline const QString kRangeFromCurrent = QStringLiteral("현재이하");
QStringList RangeItems();

// What a report presets (each one, when given, pins its control).
struct PrintPresets {
  QString reportName;
  bool autoStart = false;
  QString fontName;         // empty: none
  int fontSize = 0;         // 0: none
  int lpi = 0;              // 0: none
  QString cpi;              // a preset when, trimmed, it sorts after "0"
  int topMargin = 0;        // 0: none; -1 pins 0
  int leftMargin = 0;
  int bottomMargin = 0;
  bool landscape = false;   // pins landscape
  bool bold = false;        // pins bold print
  bool previewEnabled = true;
  bool excelEnabled = false;
  QString range;            // empty: the user chooses
};

// The stored settings (SLPRINT.INI keys in brackets).
struct PrintValues {
  int copies = 1;                                // DUPEPAGE
  int leftMargin = 2;                            // LEFTMARGIN, cells
  int leftOffset = 0;                            // LEFTMISE, dots
  int topMargin = 2;                             // TOPMARGIN, lines
  int topOffset = 0;                             // TOPMISE, dots
  int bottomMargin = 0;                          // BOTTOMMARGIN, lines
  QString lpi = QStringLiteral("8");             // LPI
  QString cpi = QStringLiteral("12");            // CPI
  int fontSize = 7;                              // FONTSIZE
  QString fontName = QStringLiteral("굴림체");    // FONTNAME
  int orientation = 1;                           // ORIENTATIONS: 1 portrait, else landscape
  int printerIndex = -1;                         // PRINTERINDEX: -1 default printer
  QString loopMenu = QStringLiteral("N");        // LOOPMENU
  QString fontBold = QStringLiteral("N");        // FONTBOLD
  QString targetMode = kRangeFromFirst;          // TARGETMODE

  bool landscape() const { return orientation != 1; }
};

// Controls a preset pinned.
struct PrintPins {
  bool lpi = false, cpi = false, fontName = false, fontSize = false;
  bool topMargin = false, leftMargin = false, bottomMargin = false;
  bool landscape = false, bold = false, range = false;
};

// The page as the geometry step found it.
struct PrintGeometry {
  PageGeometry grid;
  Spacing spacing;           // LPI and CPI as used (corrected when needed)
  bool noPrinter = true;     // no printer installed: the 600-dpi default page
  int printerIndex = -1;     // the printer used (resolved), -1 without printer
  QString printerName;
};

// Everything a report run takes from the dialog.
struct PrintChoice {
  QString target;            // "PRT", "SCR", "TXT", "EXC", "LOOP", "EXIT" or empty
  QString range;
  QString textFileName;
  QString printerName;
  int printerIndex = -1;
  bool landscape = false;
  int copies = 1;
  int leftMargin = 0, leftOffset = 0, topMargin = 0, topOffset = 0, bottomMargin = 0;
  double linesPerPage = 0;
  int cellsPerLine = 0;
  int pageHeight = 0, pageWidth = 0;
  int dpiY = 600, dpiX = 600;  // the printer's resolution
  bool repeat = false;
  bool bold = false;
  QString fontName;
  int fontSize = 0;
};

class PrintSettings {
 public:
  // An empty report name is taken as "vornik".
  explicit PrintSettings(const QString& reportName);

  // The report name as used: section of SLPRINT.INI and template name.
  const QString& reportName() const { return reportName_; }
  // The template file (<data folder>/sys/<name>[.TXT]) and whether it exists.
  QString templatePath() const;
  bool templateExists() const;
  // Path of SLPRINT.INI (the LOG folder is created when missing).
  static QString SettingsFile();

  // Reads every setting of the report's section (defaults for missing keys).
  void load();
  // Applies a report's presets: each given preset overrides its value and
  // pins it. A preset range must be one of RangeItems().
  void applyPresets(const PrintPresets& presets);
  // Writes the fifteen keys in their fixed order. False with *error set
  // when the file cannot be written.
  bool save(QString* error = nullptr) const;

  // The geometry step: resolves the printer (an index past the list becomes
  // -1, the default printer), sets the orientation of the chosen printer,
  // and computes the grid. LPI or CPI that would make the grid meaningless
  // are corrected here (values.lpi / values.cpi take the corrected text) and
  // geometry.spacing.warning says so.
  PrintGeometry computeGeometry(const PrinterCatalog& catalog);

  // The run's choice after the dialog closed with `target`.
  PrintChoice choice(const PrintGeometry& geometry, const QString& target, const QString& textFileName) const;

  PrintValues values;
  PrintPins pins;

 private:
  QString reportName_;
};

// "MaxLine" and "MaxChar" as the dialog shows them ("%4.0f Line").
QString FormatMaxLine(double linesPerPage);
QString FormatMaxChar(int cellsPerLine);
