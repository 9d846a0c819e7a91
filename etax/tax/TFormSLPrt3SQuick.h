// The official tax-invoice form print (세금계산서 양식 인쇄, paper kind "5"):
// one A4 page per document with the buyer's and the supplier's copy of the
// official form (OfficialTaxForm.h), shown in a print preview from which
// the user prints with a printer choice or to PDF.
//
// The caller sets the fields and calls Preview. With WalkMarked the run
// starts at the table's first record and takes RecordCount documents in the
// table's order (the list window has narrowed it to the marked ones);
// otherwise it prints the current document. The pages are prepared before
// the preview opens, so the preview may redraw them as often as it likes.
//
// User-interface thread only.
#pragma once

#include <QList>

#include <functional>

#include "etax/tax/OfficialTaxForm.h"
#include "library/data/SharedRecords.h"

class Dataset;
class QPrinter;
class QWidget;

class TFormSLPrt3SQuick {
 public:
  explicit TFormSLPrt3SQuick(QWidget* parent = nullptr) : parent_(parent) {}

  Dataset* Table = nullptr;
  Dataset* LineTable = nullptr;
  bool WalkMarked = false;
  int RecordCount = 1;
  TSGSet SGSet;

  // Prepares the pages and shows the preview until it is closed; false when
  // there was no document to print.
  bool Preview();

  // The values of every page of the run, walking the table as the print
  // does.
  QList<OfficialFormValues> Pages();
  // Draws the pages on `printer` (set up as A4 portrait on the whole paper).
  static void PrintPages(QPrinter& printer, const QList<OfficialFormValues>& pages);
  // An A4 portrait printer whose drawing origin is the paper's corner.
  static void SetUpPrinter(QPrinter& printer);
  // DOC/세금계산서-YY-MM-DD.pdf, the file proposed on a PC without a printer.
  static QString ProposedPdfFile();

  // Tests replace the preview window: `runner` receives the printer and the
  // function that draws the pages on it (an empty runner restores the
  // preview window).
  using PreviewRunner = std::function<void(QPrinter&, const std::function<void(QPrinter*)>&)>;
  static void SetPreviewRunnerForTesting(PreviewRunner runner);

 private:
  QWidget* parent_ = nullptr;
};
