// The character grid of a printed page.
//
// A page is `linesPerPage` lines of `cellsPerLine` character cells, worked
// out from the printable area in printer dots and the report's lines per
// inch (LPI) and characters per inch (CPI). Margins count lines and cells.
//
// Lines and characters per inch come from settings the user can type;
// SanitizeSpacing() turns a value that would make the grid meaningless (0,
// negative, not a number) into a sane one and says so, so no computation
// here ever divides by zero.
//
// Pure values and functions, thread-safe.
#pragma once

#include <QString>

// The printable area of a page in printer dots and the printer's dots per
// inch.
struct PageMetrics {
  int height = 6744;
  int width = 4676;
  int dpiY = 600;
  int dpiX = 600;

  // The page used when no printer is installed: 6,744 x 4,676 dots at 600
  // dots per inch.
  static PageMetrics NoPrinter() { return {}; }
  bool valid() const { return height > 0 && width > 0 && dpiY > 0 && dpiX > 0; }
};

// Lines and characters per inch as the grid uses them, after correction.
struct Spacing {
  int lpi = 8;
  double cpi = 12.0;
  QString lpiText = QStringLiteral("8");
  QString cpiText = QStringLiteral("12");
  // One Korean sentence per corrected value; empty when both were sound.
  QString warning;
};

constexpr int kDefaultLpi = 8;
constexpr double kDefaultCpi = 12.0;
constexpr int kMaxLpi = 99;
constexpr double kMaxCpi = 99.0;

// Reads the typed LPI and CPI texts. The LPI is read leniently as a whole
// number ("8.5" is 8); one that is not above 0 becomes 8, a CPI that is not a decimal number above 0 becomes 12;
// values above 99 become 99. Leading and trailing blanks are ignored.
Spacing SanitizeSpacing(const QString& lpiText, const QString& cpiText);

struct PageGeometry {
  PageMetrics page;
  double linesPerPage = 0;  // real: page height / dpiY * LPI
  int cellsPerLine = 0;     // integer part of CPI * page width / dpiX

  // Grid of `page` at the given spacing. An invalid page is replaced by the
  // no-printer page.
  static PageGeometry Compute(PageMetrics page, const Spacing& spacing);
};

// Rounds to the nearest integer, halves to the even neighbour.
int RoundHalfEven(double value);

// Printer coordinates of a grid position. Row 0 is the line above row 1;
// column 0 the cell left of column 1. A grid of 0 lines or cells is taken
// as 1, so the functions are defined for every input.
int GridRowToY(int row, int topMargin, int linesPerPage, int pageHeight);
int GridColToX(int column, int leftMargin, int cellsPerLine, int pageWidth);
