// Export and import of a pick list (one or two columns of SLWITH.DBF) as a
// spreadsheet, for the list editor's buttons "엑셀저장하기" and
// "엑셀붙여넣기".
//
// Import: the n-th sheet row (from the first row, no heading skipped) goes to
// record n, its column A into the list column and, for a two-column list,
// its column B into the second column; only a blank first row (the empty
// caption row of the list's own export) is left out, so that an exported
// list reads back unchanged; missing records are appended and
// the entries after the imported ones are blanked, so the sheet replaces the
// whole list. Every value is checked before anything is written: a value
// too long for its column (CP949 bytes) or holding a character the table
// cannot store refuses the whole import with a message naming the rows.
// User-interface thread only.
#pragma once

#include "library/sheet/SheetData.h"
#include "library/sheet/SheetExport.h"

#include <memory>

class QWidget;
class SheetProgress;
class SheetTable;

namespace dbf {
class Table;
}

// Record-wise access to the pick-list table.
class PickListStore {
 public:
  virtual ~PickListStore() = default;
  virtual qint64 recordCount() = 0;
  // Width of a column in bytes; 0 when the table has no such column.
  virtual int fieldWidth(const QString& field) const = 0;
  // Appends one blank record.
  virtual SheetOutcome appendBlank() = 0;
  // Writes values into record `recno` (1-based): lock, assign, unlock, commit.
  virtual SheetOutcome write(qint64 recno, const QList<QPair<QString, QString>>& values) = 0;
};

// A PickListStore over an open table of the table engine (not owned).
std::unique_ptr<PickListStore> MakeDbfPickListStore(dbf::Table* table);

namespace PickListSheet {

// The fields the editor's export hands to TFormDBF2Excel (export name
// "TableData"): the list column, and the second column of a two-column
// list, each with an empty caption.
QList<ExportField> ExportFields(const QString& column, const QString& secondColumn = QString());

// The import itself (see above); `secondColumn` empty for a one-column list.
SheetOutcome Import(const SheetRows& rows, PickListStore* store, const QString& column,
                    const QString& secondColumn, SheetProgress* progress);

// Shows the export window for the list (mode "DBF", export name
// "TableData") over `table`.
void ShowExport(QWidget* parent, SheetTable* table, const QString& column, const QString& secondColumn);

// Asks for a sheet file and shows the import window for the list; returns
// true when rows were written.
bool ShowImport(QWidget* parent, PickListStore* store, const QString& column, const QString& secondColumn);

}  // namespace PickListSheet
