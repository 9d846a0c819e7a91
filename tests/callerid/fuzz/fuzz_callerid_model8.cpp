// The caller-ID parser of model "8" on arbitrary bytes.
#include "CallerIdFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return calleridfuzz::Run("8", data, size); }
