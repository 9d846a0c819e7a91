// The memo block allocator driven by arbitrary sequences of allocations and
// frees, against a plain model of the memos alive: a run handed out never
// overlaps a living memo or the header, the end of the used area never
// wraps past the last block number nor falls below a living memo, the free
// list stays inside the used area, and the header survives a write and a
// read. Damaged headers rebuilt from a file size are sound afterwards.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

#include "tests/support/fuzz/FuzzFiles.h"
#include "dbf/memo/SmtHeader.h"

namespace {

using dbf::memo::SmtHeader;

void Require(bool ok) {
  if (!ok) abort();
}

uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

void CheckInvariants(const SmtHeader& h, const std::map<uint32_t, uint32_t>& alive) {
  const uint32_t first = h.FirstDataBlock();
  Require(h.nextFree >= first);
  for (const auto& [start, blocks] : alive) Require(static_cast<uint64_t>(start) + blocks <= h.nextFree);
  for (const auto& r : h.freeList) {
    Require(r.blocks > 0 && r.start >= first && static_cast<uint64_t>(r.start) + r.blocks <= h.nextFree);
    auto it = alive.upper_bound(r.start);
    if (it != alive.begin()) {
      auto before = std::prev(it);
      Require(static_cast<uint64_t>(before->first) + before->second <= r.start);
    }
    if (it != alive.end()) Require(static_cast<uint64_t>(r.start) + r.blocks <= it->first);
  }
  Require(h.freeList.size() <= dbf::memo::kMaxFreeRuns);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  static const uint32_t kSizes[] = {32, 64, 512, 1};
  SmtHeader h = SmtHeader::Fresh(kSizes[data[0] % 4]);
  // Sometimes start just below the last block number.
  if (data[1] & 1) h.nextFree = 0xFFFFFFFFu - (Le32(data + 2) & 0xFFFF);
  const uint32_t startNextFree = h.nextFree;
  std::map<uint32_t, uint32_t> alive;  // first block -> blocks
  size_t i = 6;
  for (; i + 2 < size && i < 6 + 3 * 400; i += 3) {
    const uint8_t op = data[i];
    const uint32_t n = 1 + (data[i + 1] | (data[i + 2] << 8)) % (op & 0x80 ? 0x1FFFF : 40);
    if ((op & 3) != 0 || alive.empty()) {
      const uint32_t before = h.nextFree;
      uint32_t first = 0;
      if (h.Allocate(n, &first)) {
        Require(first >= h.FirstDataBlock());
        Require(static_cast<uint64_t>(first) + n <= 0xFFFFFFFFull);
        Require(h.nextFree >= before);
        auto it = alive.upper_bound(first);
        if (it != alive.begin()) Require(static_cast<uint64_t>(std::prev(it)->first) + std::prev(it)->second <= first);
        if (it != alive.end()) Require(static_cast<uint64_t>(first) + n <= it->first);
        alive[first] = n;
      } else {
        Require(h.nextFree == before);
        Require(static_cast<uint64_t>(before) + n > 0xFFFFFFFFull);
      }
    } else {
      auto it = alive.begin();
      std::advance(it, n % alive.size());
      h.Free(it->first, it->second);
      alive.erase(it);
    }
    CheckInvariants(h, alive);
    Require(h.nextFree >= std::min(startNextFree, h.FirstDataBlock()));
  }
  // The header as written reads back the same.
  const std::vector<uint8_t> bytes = h.Serialize();
  SmtHeader back;
  if (h.blockSize <= 65536 && dbf::memo::SmtHeader::Parse(bytes.data(), bytes.size(), "FUZZ.SMT", &back).ok()) {
    Require(back.nextFree == h.nextFree && back.freeList == h.freeList);
  }
  // The rest of the input as a damaged header on a file of some size: what
  // comes back from a rebuild is sound for that file.
  if (size - i >= 8) {
    std::vector<uint8_t> head(data + i, data + size);
    head.resize(std::max<size_t>(head.size(), dbf::memo::kSmtHeaderSize), 0);
    const uint8_t sig[10] = {'S', 'I', 'x', 'M', 'e', 'm', 'o', 0, 0, 0};
    if (data[i] & 1) std::copy(sig, sig + 10, head.begin() + 8);
    const uint64_t fileSize = Le32(data + i + 4) & 0xFFFFFF;
    SmtHeader fixed;
    bool changed = false;
    if (SmtHeader::Repaired(head.data(), head.size(), fileSize, "FUZZ.SMT", &fixed, &changed).ok()) {
      const std::vector<uint8_t> out = fixed.Serialize();
      SmtHeader again;
      Require(SmtHeader::Parse(out.data(), out.size(), "FUZZ.SMT", &again).ok());
      Require(again.CheckFileSize(std::max<uint64_t>(fileSize, dbf::memo::kSmtHeaderSize), "FUZZ.SMT").ok() ||
              fileSize < dbf::memo::kSmtHeaderSize);
      uint32_t first = 0;
      const uint32_t end = again.nextFree;
      if (again.Allocate(4, &first)) Require(again.nextFree >= end);
    }
  }
  return 0;
}
