// Reads the first sheet of an .xlsx workbook as rows of texts.
//
// Cells come as the shop typed them: shared and inline strings as they
// stand, numbers without a trailing ".0", cells formatted as dates as
// "YYYY.MM.DD" and as times of day as "HH:MM", formula cells as their last
// computed value. The sheet's first row is row 0; empty rows inside the
// sheet are kept (as empty lists), trailing empty cells and rows are not.
// Thread-safe (no shared state).
#pragma once

#include "library/sheet/SheetData.h"

// Reads at most `maxColumns` columns (A onward) of every row. On failure
// *rows is left empty and the message names the file.
SheetOutcome ReadXlsxFirstSheet(const QString& path, SheetRows* rows, int maxColumns);
