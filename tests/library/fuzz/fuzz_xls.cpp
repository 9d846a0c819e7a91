// The .xls reader on arbitrary files: it reads or refuses, and what it
// reads keeps within the sheet's limits.
#include <cstdint>
#include <cstdlib>

#include "library/sheet/XlsReader.h"
#include "tests/library/fuzz/FuzzFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SheetRows rows;
  const SheetOutcome read = ReadXlsFirstSheet(fuzzfiles::Write("fuzz.xls", data, size), &rows, 100);
  if (!read.ok && (!rows.isEmpty() || read.message.isEmpty())) abort();
  for (const QStringList& row : rows) {
    if (row.size() > 100) abort();
    for (const QString& cell : row)
      if (cell.size() > SheetLimits::kMaxCellChars) abort();
  }
  return 0;
}
