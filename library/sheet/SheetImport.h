// The spreadsheet import behind TFormExcel2DBF: hands every data row of a
// sheet to the caller's row callback and counts the answers.
//
// The sheet's first row holds the column headings and is never passed. The
// callback gets the mode ("skip": a row whose key exists is left out,
// "over": it overwrites the record, "init": the table was emptied and every
// row is appended) and 101 cells: the row's first 100 cells in column order
// (cell 0 is column A) and an always empty cell 100. It answers
//   "E"  the row is blank (its key cells are empty), nothing written;
//   "D"  a duplicate was left out;
//   "R"  the row was refused (a value that does not fit, a date that does
//        not exist, text the tables cannot hold), nothing written; the
//        reason says why in one short Korean phrase;
//   any other code (importers answer "N"): the row was written.
// A refused row writes nothing of itself; rows already written stay.
// User-interface thread only.
#pragma once

#include "library/sheet/SheetData.h"

#include <functional>

class ImportTable;
class LinkedView;
class SheetProgress;

struct RowAnswer {
  QString code = QStringLiteral("N");
  QString reason;  // for "R"
};

using RowCallback =
    std::function<void(void* importer, const QString& mode, const QStringList& cells, RowAnswer& answer)>;

struct ImportSummary {
  qint64 total = 0;       // data rows of the sheet (heading row not counted)
  qint64 blank = 0;
  qint64 duplicate = 0;
  qint64 refused = 0;
  qint64 written = 0;
  qint64 notReached = 0;  // rows left when the user cancelled
  bool cancelled = false;
  QStringList refusals;   // "5행: <reason>", in row order (sheet row numbers)

  // The closing message of the import.
  QString message() const;
};

namespace SheetImport {

constexpr int kCells = 101;
constexpr int kPassedColumns = 100;

// The 101 cells handed to the callback for one sheet row.
QStringList CellsOf(const QStringList& row);

// Runs the callback over rows 1 .. last of `rows` (row 0 = headings).
// `progress` may be null; when the user cancels, the rows not reached are
// counted in notReached.
ImportSummary Run(const SheetRows& rows, const QString& mode, void* importer, const RowCallback& onRow,
                  SheetProgress* progress);

// Fails with a message naming both counts when no row of the sheet has
// `minimum` columns (a sheet of another layout).
SheetOutcome CheckColumns(const SheetRows& rows, int minimum);

// Empties the table for the mode "init": closes the linked view (may be
// null) when open, empties the table exclusively and reopens the view.
// Fails with the in-use message when the table cannot be emptied.
SheetOutcome EmptyForInit(ImportTable* table, LinkedView* linked);

// Texts of the window.
QString InitQuestion();      // asked before emptying
QString InitDoneMessage();   // after emptying
QString InUseMessage();      // when the table cannot be emptied

}  // namespace SheetImport
