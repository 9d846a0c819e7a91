// Little-endian integers of a given width, as the journals of the index and
// memo files store them, and the checksum of their entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dbf::io {

// Appends the low `bytes` bytes of v, lowest first.
inline void PutLe(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Reads `bytes` bytes at p, lowest first.
inline uint64_t GetLe(const uint8_t* p, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// 64-bit FNV-1a of n bytes.
inline uint64_t Fnv1a(const uint8_t* p, size_t n) {
  uint64_t h = 1469598103934665603ULL;
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ULL;
  }
  return h;
}

}  // namespace dbf::io
