// Reads the first sheet of a spreadsheet file, whichever of the two Excel
// formats it is in (.xlsx, or the old .xls), judged by the file's content
// rather than its name. Thread-safe (no shared state).
#pragma once

#include "library/sheet/SheetData.h"

// The sheet's first row is row 0. A file that is not a spreadsheet, cannot
// be read or holds no cell gives a clear message and leaves *rows empty.
SheetOutcome ReadFirstSheet(const QString& path, SheetRows* rows, int maxColumns);
