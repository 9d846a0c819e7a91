// Copies and fills of a key's few bytes. A key is a few dozen bytes at
// most; a string instruction's start-up costs more than the bytes.
#pragma once

#include <cstdint>
#include <cstring>

namespace dbf::nsx {

inline void CopyShort(uint8_t* to, const uint8_t* from, int n) {
  if (n >= 8) {
    int j = 0;
    for (; j + 8 < n; j += 8) {
      uint64_t a;
      std::memcpy(&a, from + j, 8);
      std::memcpy(to + j, &a, 8);
    }
    uint64_t b;
    std::memcpy(&b, from + n - 8, 8);
    std::memcpy(to + n - 8, &b, 8);
    return;
  }
  for (int j = 0; j < n; ++j) to[j] = from[j];
}

inline void FillShort(uint8_t* to, uint8_t c, int n) {
  if (n >= 8) {
    const uint64_t a = 0x0101010101010101ULL * c;
    for (int j = 0; j + 8 < n; j += 8) std::memcpy(to + j, &a, 8);
    std::memcpy(to + n - 8, &a, 8);
    return;
  }
  for (int j = 0; j < n; ++j) to[j] = c;
}

}  // namespace dbf::nsx
