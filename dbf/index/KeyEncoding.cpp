#include "dbf/index/KeyEncoding.h"

#include <bit>
#include <cstring>

namespace dbf::nsx {

void EncodeNumberKey(double value, uint8_t out[8]) {
  uint64_t bits = value == 0.0 ? 0 : std::bit_cast<uint64_t>(value);
  if (bits >> 63)
    bits = ~bits;
  else
    bits ^= uint64_t(1) << 63;
  for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
}

double DecodeNumberKey(const uint8_t key[8]) {
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits = (bits << 8) | key[i];
  if (bits >> 63)
    bits ^= uint64_t(1) << 63;
  else
    bits = ~bits;
  return std::bit_cast<double>(bits);
}

}  // namespace dbf::nsx
