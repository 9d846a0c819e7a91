// The .xlsx reader on arbitrary files (FuzzSheet.h says what it must hold).
#include "library/sheet/XlsxReader.h"
#include "tests/library/fuzz/FuzzSheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzSheetReader(ReadXlsxFirstSheet, "fuzz.xlsx", data, size);
}
