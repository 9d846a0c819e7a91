// The cash book's spreadsheet import ("&2. 엑셀을 붙여넣기"): drives the
// common import window with a row handler of its own over the open month
// table.
//
// Sheet columns, the order of the cash book's export: day, description,
// remark, expense, income, balance, VAT amount, other notes, memo. An entry
// is identified by description (12 characters) + remark (26) + day (2), the
// key of the description order, compared over its whole width. Modes:
// "skip" leaves rows whose key exists ("D"), "over" overwrites the entry
// with that key, "init" appends every row to the emptied table. A row with
// neither day nor description is blank ("E"). The balance column is not
// read: once the rows are in, the month's balances are recomputed from its
// entries in day order. The VAT mark is neither exported nor imported.
//
// User-interface thread only.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "library/sheet/SheetImport.h"
#include "library/sheet/SheetTable.h"

class Dataset;
class QWidget;
class TFormExcel2DBF;

// Empties an open Dataset for the mode "init": closed, opened exclusively
// and emptied, then opened shared again at its first record.
class DatasetImportTable : public ImportTable {
 public:
  explicit DatasetImportTable(Dataset& table) : table_(table) {}
  SheetOutcome emptyExclusive() override;

 private:
  Dataset& table_;
};

class TSLCoinImport {
 public:
  Dataset* Table = nullptr;

  // Shows the import window over `parent`; the table keeps its order.
  void Run(QWidget* parent);
  // The row handler (importer: this object).
  static void ImportRow(void* importer, const QString& mode, const QStringList& cells, RowAnswer& answer);
  void importRow(const QString& mode, const QStringList& cells, RowAnswer& answer);

  // Tests prepare the window before it is shown (file and mode choosers).
  std::function<void(TFormExcel2DBF&)> OnPrepare;

  // The cells of the row being imported.
  QString Day, Description, Remark, Expense, Income, Balance, Vat, Other, Memo;
};
