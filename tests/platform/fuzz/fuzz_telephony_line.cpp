// The telephony gateway's line decoder on arbitrary bytes: what decodes
// encodes to a line without a line end that decodes to the same fields.
#include <cstdint>
#include <cstdlib>

#include "platform/telephony/TelephonyWire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray line(reinterpret_cast<const char*>(data), qsizetype(size));
  QStringList fields;
  if (!Telephony::DecodeLine(line, &fields)) return 0;
  if (fields.isEmpty()) abort();
  const QByteArray again = Telephony::EncodeLine(fields);
  if (again.contains('\n')) abort();
  QStringList back;
  if (!Telephony::DecodeLine(again, &back) || back != fields) abort();
  return 0;
}
