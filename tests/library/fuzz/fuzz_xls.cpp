// The .xls reader on arbitrary files (FuzzSheet.h says what it must hold).
#include "library/sheet/XlsReader.h"
#include "tests/library/fuzz/FuzzSheet.h"

// The system's FreeXL 1.0.6 keeps a few bytes when it gives up on a damaged
// workbook; leaks whose stack passes through it are not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfreexl.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzSheetReader(ReadXlsFirstSheet, "fuzz.xls", data, size);
}
