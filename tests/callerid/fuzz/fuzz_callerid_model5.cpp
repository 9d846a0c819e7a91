// The caller-ID parser of model "5" on arbitrary bytes.
#include "CallerIdFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return calleridfuzz::Run("5", data, size); }
