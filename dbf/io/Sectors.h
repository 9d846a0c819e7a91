// What a write of a region left on the disk, told sector by sector.
//
// A power cut can keep any subset of the 512-byte sectors of writes that
// were not synced yet, so a region a stopped write covered holds, sector by
// sector, either the bytes from before it or the bytes it wrote. Anything
// else in a sector was written by someone else since.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "dbf/io/LittleEndian.h"

namespace dbf::io {

inline constexpr size_t kSectorSize = 512;

// How a region compares with the bytes from before a write and the bytes
// the write put there.
enum class Held : uint8_t {
  kBefore,  // every sector as before (or the write changed nothing)
  kAfter,   // every sector as the write left it
  kMixed,   // each sector one or the other: the write was stopped part-way
  kOther,   // some sector holds neither: written by someone else since
};

// Adds one sector's finding to a region's.
class HeldTally {
 public:
  void Add(bool before, bool after) {
    if (before && after) return;
    if (!before && !after) {
      other_ = true;
    } else if (before) {
      before_ = true;
    } else {
      after_ = true;
    }
  }
  void Add(Held h) {
    switch (h) {
      case Held::kBefore: before_ = true; break;
      case Held::kAfter: after_ = true; break;
      case Held::kMixed: before_ = after_ = true; break;
      case Held::kOther: other_ = true; break;
    }
  }
  Held result() const {
    if (other_) return Held::kOther;
    if (before_ && after_) return Held::kMixed;
    return after_ ? Held::kAfter : Held::kBefore;
  }

 private:
  bool before_ = false, after_ = false, other_ = false;
};

// The file's bytes `now` of a region starting at file offset `at`, against
// the bytes before and after a write, compared sector by sector (sectors of
// the file, so a region need not start on a boundary).
inline Held HeldBySectors(uint64_t at, const uint8_t* now, const uint8_t* before, const uint8_t* after, size_t n) {
  HeldTally t;
  for (size_t i = 0; i < n;) {
    const size_t end = std::min(n, i + (kSectorSize - (at + i) % kSectorSize));
    bool b = true, a = true;
    for (size_t k = i; k < end; ++k) {
      b = b && now[k] == before[k];
      a = a && now[k] == after[k];
    }
    t.Add(b, a);
    i = end;
  }
  return t.result();
}

// A checksum of bytes (Fnv1a, FastSum).
using SumOf = uint64_t (*)(const uint8_t* p, size_t n);

// Checksums of the sectors of an aligned region (n a multiple of a sector).
inline void PutSectorSums(std::vector<uint8_t>& out, const uint8_t* bytes, size_t n, SumOf sum = Fnv1a) {
  for (size_t i = 0; i < n; i += kSectorSize) PutLe(out, sum(bytes + i, kSectorSize), 8);
}

// The same, when only the checksums of the bytes after the write are kept.
inline Held HeldBySums(const uint8_t* now, const uint8_t* before, const uint8_t* afterSums, size_t n,
                       SumOf sum = Fnv1a) {
  HeldTally t;
  for (size_t i = 0; i < n; i += kSectorSize) {
    const bool b = std::memcmp(now + i, before + i, kSectorSize) == 0;
    const bool a = sum(now + i, kSectorSize) == GetLe(afterSums + 8 * (i / kSectorSize), 8);
    t.Add(b, a);
  }
  return t.result();
}

}  // namespace dbf::io
