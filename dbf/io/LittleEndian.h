// Little-endian integers of a given width, as the journals of the index and
// memo files store them, and the checksum of their entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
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

// A 64-bit checksum of n bytes that reads them eight at a time in four
// independent lanes (FNV-1a above goes a byte at a time, each step
// waiting for the one before: some 4 cycles a byte). For the index
// journal's entries, which sum every sector of the pages an update
// changes. Words are read in the machine's order (little-endian here).
inline uint64_t FastSum(const uint8_t* p, size_t n) {
  constexpr uint64_t k1 = 0x9E3779B185EBCA87ULL, k2 = 0xC2B2AE3D27D4EB4FULL, k3 = 0x165667B19E3779F9ULL,
                     k4 = 0x85EBCA77C2B2AE63ULL, k5 = 0x27D4EB2F165667C5ULL;
  auto rotl = [](uint64_t x, int r) { return (x << r) | (x >> (64 - r)); };
  auto word = [](const uint8_t* q) {
    uint64_t w;
    std::memcpy(&w, q, 8);
    return w;
  };
  auto round = [&](uint64_t acc, uint64_t in) { return rotl(acc + in * k2, 31) * k1; };
  size_t i = 0;
  uint64_t h;
  if (n >= 32) {
    uint64_t a = k1 + k2, b = k2, c = 0, d = 0 - k1;
    for (; i + 32 <= n; i += 32) {
      a = round(a, word(p + i));
      b = round(b, word(p + i + 8));
      c = round(c, word(p + i + 16));
      d = round(d, word(p + i + 24));
    }
    h = rotl(a, 1) + rotl(b, 7) + rotl(c, 12) + rotl(d, 18);
    for (uint64_t lane : {a, b, c, d}) h = (h ^ round(0, lane)) * k1 + k4;
  } else {
    h = k5;
  }
  h += n;
  for (; i + 8 <= n; i += 8) h = rotl(h ^ round(0, word(p + i)), 27) * k1 + k4;
  for (; i < n; ++i) h = rotl(h ^ (p[i] * k5), 11) * k1;
  h ^= h >> 33;
  h *= k2;
  h ^= h >> 29;
  h *= k3;
  h ^= h >> 32;
  return h;
}

}  // namespace dbf::io
