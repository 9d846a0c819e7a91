// Loads customers from a spreadsheet into ANM.DBF (the register's pop-up
// item "엑셀을 붙여넣기").
//
// The import window TFormExcel2DBF opens the sheet, asks the mode and hands
// every row to ImportRow, which maps the first 23 cells to customer fields
// in the column order of the register's export (so an exported register
// can be edited and read back), converts them and writes the customer.
// Every customer it writes keeps its own birthday row in SLMS.DBF beside
// the table, as the customer window's save keeps it (OwnBirthday): made or
// rewritten for a birth date, taken away for a cleared one.
// Overwriting a customer that exists (mode "over") leaves its running
// totals (ANM03 to ANM08), which follow its visits, as they are.
// A row whose values do not fit (too long for a field, a date that does
// not exist, text the table cannot hold, a number too large), or whose
// customer or birthday row another user holds, is refused as a whole and
// named in the import's summary.
// One object per import; user-interface thread only.
#pragma once

#include "library/sheet/SheetImport.h"

#include <QStringList>

#include "customers/import/CustomerImportStore.h"
#include "library/data/Dataset.h"
class QWidget;

class TANMimport {
 public:
  // The customer table to import into; set by the caller.
  CustomerImportStore* Table = nullptr;

  // Shows the import window modally over `parent` and imports.
  void Execute(QWidget* parent = nullptr);

  // The row callback: mode "skip", "over" or "init"; cells as the import
  // window passes them (cell 0 = column A). Answers "E" (blank row), "D"
  // (duplicate left out), "R" (refused, with the reason) or "N" (written).
  void ImportRow(const QString& mode, const QStringList& cells, RowAnswer& answer);

  // The fields of columns A to W, in order.
  static const QStringList& ColumnFields();
  // The register's captions of those fields, in the same order.
  static const QStringList& ColumnCaptions();

 private:
  QString nameSearch_;     // SLM65 of the row being written
  QString addressSearch_;  // SLM66 of the row being written
  QStringList cells_;      // cells 1 to 23 of the row being written
  Dataset anniversaries_;  // SLMS.DBF of the table's folder, opened at the first row
};
