#include "dbf/Cp949.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

namespace {

// True when position c begins a character; *boundary is a known character
// start <= c and moves forward, so repeated calls stay linear.
inline bool AtBoundary(const uint8_t* hay, size_t c, size_t* boundary) {
  size_t b = *boundary;
  while (b < c) b += IsLeadByte(hay[b]) ? 2 : 1;
  *boundary = b;
  return b == c;
}

}  // namespace

size_t Find(const uint8_t* hay, size_t n, const uint8_t* needle, size_t m) {
  if (m == 0) return 0;
  if (m > n) return npos;
  size_t boundary = 0;
  size_t i = 0;
#if defined(__SSE2__)
  // Sixteen start positions at a time: compare the first and the last byte
  // of the needle, then check the candidates whole. The boundary is worked
  // out only for a full match.
  if (m > 1) {
    const __m128i first = _mm_set1_epi8(static_cast<char>(needle[0]));
    const __m128i lastb = _mm_set1_epi8(static_cast<char>(needle[m - 1]));
    // The start positions left after whole blocks are looked at in one
    // more block, ending at the last one (it looks at some again, which
    // held no match).
    const size_t starts = n - m + 1;
    while (i < starts && starts >= 16) {
      if (i + 16 > starts) i = starts - 16;
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + i + m - 1));
      unsigned mask = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, lastb))));
      while (mask) {
        const size_t c = i + static_cast<size_t>(__builtin_ctz(mask));
        if (std::memcmp(hay + c + 1, needle + 1, m - 2) == 0 && AtBoundary(hay, c, &boundary))
          return c;
        mask &= mask - 1;
      }
      i += 16;
    }
  }
#endif
  const uint8_t first = needle[0];
  for (; i + m <= n; ++i) {
    if (hay[i] == first && std::memcmp(hay + i, needle, m) == 0 && AtBoundary(hay, i, &boundary))
      return i;
  }
  return npos;
}

}  // namespace dbf::cp949
