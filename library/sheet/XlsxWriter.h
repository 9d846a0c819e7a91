// Writes rows of texts as the first sheet of a new .xlsx file.
//
// The file is written beside its final name and renamed into place only
// when complete, so a failed or interrupted write leaves no half-written
// spreadsheet (and an older file of the same name untouched). Memory stays
// flat however many rows are written. Not thread-safe per file.
#pragma once

#include "library/sheet/SheetCells.h"
#include "library/sheet/SheetData.h"

#include <functional>

struct XlsxWriteOptions {
  // Column i (0 = A) is written as a number where its text is a plain
  // decimal number without leading zeros (so "0101" stays text); all other
  // cells are text. Columns beyond the list are text.
  QList<bool> numericColumns;
  // Called after each written row with the count so far.
  std::function<void(qint64 rowsWritten)> progress;
};

// REQUIRES: rows.size() <= SheetLimits::kMaxRows, no row wider than
// SheetLimits::kMaxColumns (checked: a clear message otherwise).
// Texts longer than a cell holds are cut to SheetLimits::kMaxCellChars.
// The folder of `path` must exist.
SheetOutcome WriteXlsx(const QString& path, const SheetRows& rows,
                       const XlsxWriteOptions& options = {});

// The same for `count` rows handed over one at a time (row 0 first), so a
// long list need not be held as texts all at once.
using SheetRowSource = std::function<QStringList(qsizetype row)>;
SheetOutcome WriteXlsx(const QString& path, qsizetype count, const SheetRowSource& rowAt,
                       const XlsxWriteOptions& options = {});

// The same for rows held as UTF-8 cells, written as they stand.
SheetOutcome WriteXlsxCells(const QString& path, const SheetCells& cells, const XlsxWriteOptions& options = {});
