// The approval server's answer line on arbitrary bytes: the first byte
// picks the buffer (approval or merchant check), the rest is the line.
#include <cstdint>
#include <cstring>

#include "platform/ktauth/KtAuthComm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int bufferSize = (data[0] & 1) ? ktauth::kMerchantSize : ktauth::kAnswerSize;
  char out[ktauth::kAnswerSize + 16];
  std::memset(out, 'Z', sizeof out);
  const QByteArray line(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
  const int status = ktauth::ReadAnswerLine(line, out, bufferSize);
  if (status > 0) __builtin_trap();
  for (size_t i = static_cast<size_t>(bufferSize); i < sizeof out; ++i)
    if (out[i] != 'Z') __builtin_trap();  // never beyond the buffer
  if (status == 0 && !line.startsWith("OK\t")) __builtin_trap();
  return 0;
}
