// Loads companies from a spreadsheet into SLC.DBF (the company register's
// pop-up item "엑셀을 붙여넣기").
//
// The import window TFormExcel2DBF opens the sheet (.xls or .xlsx), asks the
// mode ("skip", "over", "init") and hands every row to ImportRow, which maps
// the first 34 cells to company fields in the column order of the
// register's export with the memo text (read, not stored) before the
// mailing flag, converts them (dates normalised, telephones laid out, sales
// and employees as whole numbers, the two parts of each address joined and
// split again after the administrative words) and writes the company with
// its search texts SLM65 (date, name, representative, contact, then the
// business and head-office telephones, both mobiles and both faxes joined
// by "," without blanks and dashes) and SLM66 (the four address lines
// without blanks). SLM64, SLM99 and the fields not imported keep their
// values.
//
// Answers: "E" blank row (no number and no date), "D" number present (modes
// "skip" and "init"), "R" refused with its reason (a row with a date but no
// number, a value the field cannot hold), "N" written. A refused row writes
// nothing. One object per import; user-interface thread only.
#pragma once

#include <QStringList>

#include "library/sheet/NumberedImportStore.h"
#include "library/sheet/SheetImport.h"

class QWidget;

class TSLCimport {
 public:
  // The company table to import into; set by the caller.
  NumberedImportStore* Table = nullptr;

  // Shows the import window modally over `parent` and imports.
  void Execute(QWidget* parent = nullptr);

  // The row callback (cell 0 = column A).
  void ImportRow(const QString& mode, const QStringList& cells, RowAnswer& answer);

  static constexpr int kColumns = 34;

  // The store over the caller's open SLC.DBF with the companies' numbering
  // lock.
  static std::unique_ptr<NumberedImportStore> MakeStore(std::unique_ptr<dbf::Table>* table,
                                                        NumberedTableOpener opener = {});
};
