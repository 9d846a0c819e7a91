#include "dbf/Cp949.h"

#include <cstring>

namespace dbf::cp949 {

size_t CutLength(const uint8_t* p, size_t n, size_t max) {
  if (n <= max) return n;
  size_t i = 0;
  while (i < max) {
    size_t step = IsLeadByte(p[i]) && i + 1 < n ? 2 : 1;
    if (i + step > max) break;
    i += step;
  }
  return i;
}

bool IsBoundary(const uint8_t* p, size_t n, size_t pos) {
  size_t i = 0;
  while (i < pos && i < n) i += IsLeadByte(p[i]) ? 2 : 1;
  return i == pos;
}

void UpperInPlace(uint8_t* p, size_t n) {
  size_t i = 0;
  while (i < n) {
    if (IsLeadByte(p[i])) {
      i += 2;
      continue;
    }
    if (p[i] >= 'a' && p[i] <= 'z') p[i] = static_cast<uint8_t>(p[i] - 32);
    ++i;
  }
}

size_t Find(const uint8_t* hay, size_t n, const uint8_t* needle, size_t m) {
  if (m == 0) return 0;
  if (m > n) return npos;
  const uint8_t first = needle[0];
  // Candidates from memchr; boundaries are tracked forward so that the
  // whole scan stays linear in n.
  size_t boundary = 0;  // a known character start <= every candidate
  size_t pos = 0;
  const size_t last = n - m;
  while (pos <= last) {
    const void* hit = std::memchr(hay + pos, first, last - pos + 1);
    if (!hit) return npos;
    size_t c = static_cast<size_t>(static_cast<const uint8_t*>(hit) - hay);
    while (boundary < c) boundary += IsLeadByte(hay[boundary]) ? 2 : 1;
    if (boundary == c && std::memcmp(hay + c, needle, m) == 0) return c;
    pos = c + 1;
  }
  return npos;
}

}  // namespace dbf::cp949
