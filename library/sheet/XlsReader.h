// Reads the first sheet of an old .xls workbook (BIFF5/BIFF8, as written by
// Excel 97-2003 and by other programs) as rows of texts, with the same
// cell rules as ReadXlsxFirstSheet. Thread-safe (no shared state).
#pragma once

#include "library/sheet/SheetData.h"

// Reads at most `maxColumns` columns (A onward) of every row. On failure
// *rows is left empty and the message names the file.
SheetOutcome ReadXlsFirstSheet(const QString& path, SheetRows* rows, int maxColumns);
