// What the spreadsheet harnesses hold every reader to on arbitrary files:
// it reads or refuses (a refusal says why and gives no rows), and what it
// reads keeps within the sheet's limits.
#pragma once

#include <cstdint>
#include <cstdlib>

#include <QString>

#include "library/sheet/SheetData.h"
#include "tests/support/fuzz/FuzzFiles.h"

// `read(path, rows, maxColumns)` on the bytes written to the file `name`.
// Few columns: a sheet may declare 65,536 empty rows, each read cell by cell.
template <class Reader>
int FuzzSheetReader(Reader read, const char* name, const uint8_t* data, size_t size) {
  constexpr int kColumns = 16;
  SheetRows rows;
  const SheetOutcome outcome = read(QString::fromStdString(fuzzfiles::Write(name, data, size)), &rows, kColumns);
  if (!outcome.ok && (!rows.isEmpty() || outcome.message.isEmpty())) abort();
  for (const QStringList& row : rows) {
    if (row.size() > kColumns) abort();
    for (const QString& cell : row)
      if (cell.size() > SheetLimits::kMaxCellChars) abort();
  }
  return 0;
}
