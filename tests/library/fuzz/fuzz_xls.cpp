// The .xls reader on arbitrary files (FuzzSheet.h says what it must hold).
#include "library/sheet/XlsReader.h"
#include "tests/library/fuzz/FuzzSheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzSheetReader(ReadXlsFirstSheet, "fuzz.xls", data, size);
}
