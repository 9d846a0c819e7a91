// The printers a report may print on.
//
// The list is the printers installed on this PC (as Qt's print support
// sees them) followed by the PDF writer, which "prints" A4 pages at 600 dots
// per inch into a PDF file, so a shop without a printer can still print and
// keep the page. Settings store a printer as its index in this list; -1
// stands for the system's default printer (the PDF writer when there is no
// installed printer).
//
// Tests install their own catalog with SetCurrentForTesting (for example a
// PdfPrinterCatalog, or an empty one for "no printer installed").
// Used on the user-interface thread only.
#pragma once

#include <memory>

#include <QString>
#include <QStringList>

#include "library/report/PageGeometry.h"

class QPrinter;
class QWidget;

class PrinterCatalog {
 public:
  virtual ~PrinterCatalog() = default;

  // Printer names in index order; empty when no printer at all is present.
  virtual QStringList names() const = 0;
  // The index that the stored index -1 stands for; -1 when names() is empty.
  virtual int defaultIndex() const = 0;
  // The printable area and resolution of printer `index` (a valid index).
  virtual PageMetrics page(int index, bool landscape) const = 0;
  // True when printer `index` writes a PDF file.
  virtual bool isPdf(int index) const = 0;
  // A printer set up for one document on printer `index`; for the PDF
  // writer the document goes to `pdfFile`. The caller owns it.
  virtual std::unique_ptr<QPrinter> open(int index, bool landscape, const QString& pdfFile) const = 0;
  // The system's printer-setup dialog, starting on printer `*index`. On
  // confirmation *index and *landscape take the user's choice and the
  // result is true; false when cancelled.
  virtual bool setup(QWidget* parent, int* index, bool* landscape) = 0;

  bool empty() const { return names().isEmpty(); }
  // `index` made valid: -1 or an index past the list gives defaultIndex().
  int resolve(int index) const;

  // The catalog in use (the system's unless a test installed another).
  static PrinterCatalog& Current();
  // Installs `catalog` (not owned; nullptr returns to the system's).
  static void SetCurrentForTesting(PrinterCatalog* catalog);
};

// Only the PDF writer.
class PdfPrinterCatalog : public PrinterCatalog {
 public:
  QStringList names() const override;
  int defaultIndex() const override { return 0; }
  PageMetrics page(int index, bool landscape) const override;
  bool isPdf(int) const override { return true; }
  std::unique_ptr<QPrinter> open(int index, bool landscape, const QString& pdfFile) const override;
  bool setup(QWidget* parent, int* index, bool* landscape) override;

  // The name the PDF writer is listed under.
  static QString WriterName();
  // A PDF printer (A4, 600 dots per inch, 6 mm margins) writing `pdfFile`.
  static std::unique_ptr<QPrinter> MakePdfPrinter(bool landscape, const QString& pdfFile);
};

// No printer at all.
class EmptyPrinterCatalog : public PrinterCatalog {
 public:
  QStringList names() const override { return {}; }
  int defaultIndex() const override { return -1; }
  PageMetrics page(int, bool) const override { return PageMetrics::NoPrinter(); }
  bool isPdf(int) const override { return false; }
  std::unique_ptr<QPrinter> open(int, bool, const QString&) const override;
  bool setup(QWidget*, int*, bool*) override { return false; }
};
