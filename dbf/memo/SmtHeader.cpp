/*
 * Turns the 512 header bytes of a memo file into a next free block and a list of free runs, hands
 * out and takes back blocks on that value, and turns it into bytes again. Parse accepts consistent
 * bytes only; Repaired tries it first and rebuilds what it can when Parse or the file size check
 * objects. Free and Allocate change nothing but the value in memory, so their effect reaches a
 * file only through the bytes Serialize returns. Both count on free runs that lie below nextFree
 * and do not overlap.
 */
#include "dbf/memo/SmtHeader.h"

#include <algorithm>
#include <cstring>

namespace dbf::memo {

namespace {

// With its three closing zeros this fills bytes 8 to 17, right up to the free run count at byte
// 18.
const uint8_t kSignature[10] = {'S', 'I', 'x', 'M', 'e', 'm', 'o', 0, 0, 0};

uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void SortRuns(std::vector<FreeRun>* runs) {
  std::stable_sort(runs->begin(), runs->end(),
                   [](const FreeRun& a, const FreeRun& b) { return a.blocks < b.blocks; });
}

// Merges runs that touch each other, repeatedly, while the result fits.
void CoalesceAdjacent(std::vector<FreeRun>* runs) {
  bool merged = true;
  while (merged) {
    merged = false;
    for (size_t i = 0; i < runs->size() && !merged; ++i) {
      for (size_t j = 0; j < runs->size() && !merged; ++j) {
        if (i == j) continue;
        FreeRun& a = (*runs)[i];
        const FreeRun& b = (*runs)[j];
        if (a.start + a.blocks == b.start && a.blocks + b.blocks <= kMaxRunBlocks) {
          a.blocks += b.blocks;
          // The erase shifts the elements behind j and invalidates a and b, so the merged flag
          // ends both loops and the search starts over.
          runs->erase(runs->begin() + static_cast<long>(j));
          merged = true;
        }
      }
    }
  }
}

// Whichever run loses its place here is on no list afterwards: its blocks stay below nextFree and
// are not handed out again.
void AddRun(std::vector<FreeRun>* runs, FreeRun run) {
  if (runs->size() < kMaxFreeRuns) {
    runs->push_back(run);
    return;
  }
  // Full list: the new run replaces the smallest only when it is bigger.
  auto smallest = std::min_element(runs->begin(), runs->end(),
                                   [](const FreeRun& a, const FreeRun& b) { return a.blocks < b.blocks; });
  if (smallest != runs->end() && run.blocks > smallest->blocks) *smallest = run;
}

}  // namespace

// Rounds up so that no memo shares a block with the header: block size 64 gives 8, 1024 gives 1.
// The block size must not be 0.
uint32_t SmtHeader::FirstDataBlock() const {
  return static_cast<uint32_t>((kSmtHeaderSize + blockSize - 1) / blockSize);
}

uint32_t SmtHeader::BlocksFor(uint64_t bytes) const {
  return static_cast<uint32_t>((bytes + blockSize - 1) / blockSize);
}

void SmtHeader::Free(uint32_t start, uint32_t blocks) {
  if (blocks == 0) return;
  // A run ending at nextFree lowers it, and a listed run that then ends there is swallowed in
  // turn. With nextFree 20 and a run of 4 at block 8, freeing 8 blocks at 12 lowers nextFree to 12
  // and then to 8.
  if (start + blocks == nextFree) {
    nextFree = start;
    bool swallowed = true;
    while (swallowed) {
      swallowed = false;
      for (size_t i = 0; i < freeList.size(); ++i) {
        if (freeList[i].start + freeList[i].blocks == nextFree) {
          nextFree = freeList[i].start;
          freeList.erase(freeList.begin() + static_cast<long>(i));
          swallowed = true;
          break;
        }
      }
    }
    SortRuns(&freeList);
    return;
  }
  // Runs longer than one list entry can say are split.
  while (blocks > kMaxRunBlocks) {
    AddRun(&freeList, FreeRun{kMaxRunBlocks, start});
    start += kMaxRunBlocks;
    blocks -= kMaxRunBlocks;
  }
  bool merged = false;
  for (FreeRun& r : freeList) {
    if (r.start + r.blocks == start && r.blocks + blocks <= kMaxRunBlocks) {
      r.blocks += blocks;
      merged = true;
      break;
    }
    if (start + blocks == r.start && r.blocks + blocks <= kMaxRunBlocks) {
      r.start = start;
      r.blocks += blocks;
      merged = true;
      break;
    }
  }
  // The grown run may now touch another one. With runs of 5 at 10 and 5 at 20, freeing 5 at 15
  // first makes 10 at 10, which then joins the second as 15 at 10.
  if (merged)
    CoalesceAdjacent(&freeList);
  else
    AddRun(&freeList, FreeRun{blocks, start});
  SortRuns(&freeList);
}

// In a list sorted by length the first run that fits is also the smallest that does. The memo
// takes its front and the rest stays free: 5 blocks out of runs of 3 and 8 leave two runs of 3.
bool SmtHeader::Allocate(uint32_t blocks, uint32_t* first) {
  for (size_t i = 0; i < freeList.size(); ++i) {
    FreeRun& r = freeList[i];
    if (r.blocks >= blocks) {
      *first = r.start;
      r.start += blocks;
      r.blocks -= blocks;
      if (r.blocks == 0) freeList.erase(freeList.begin() + static_cast<long>(i));
      SortRuns(&freeList);
      return true;
    }
  }
  if (static_cast<uint64_t>(nextFree) + blocks > 0xFFFFFFFFull) return false;
  *first = nextFree;
  nextFree += blocks;
  return true;
}

Status SmtHeader::CheckFileSize(uint64_t fileSize, const std::string& name) const {
  // Rounds up so that a last block cut short still counts: 1000 bytes at block size 64 make 16
  // blocks, so nextFree 16 passes and 17 fails.
  const uint64_t blocksInFile = (fileSize + blockSize - 1) / blockSize;
  if (nextFree > FirstDataBlock() && nextFree > blocksInFile)
    return Status::Corruption(name + ": next free block " + std::to_string(nextFree) +
                              " lies beyond the end of the memo file (" + std::to_string(fileSize) + " bytes)")
        .With(Status::Cause::kMemoHeader);
  return Status::Ok();
}

Status SmtHeader::Repaired(const uint8_t* data, size_t size, uint64_t fileSize, const std::string& name,
                           SmtHeader* out, bool* changed) {
  *changed = false;
  Status s = Parse(data, size, name, out);
  if (s.ok() && out->CheckFileSize(fileSize, name).ok()) return s;
  // Without a sound signature and block size there is nothing to rebuild from, and the error of
  // Parse goes back as it is.
  if (size < kSmtHeaderSize || std::memcmp(data + 8, kSignature, sizeof kSignature) != 0) return s;
  SmtHeader h;
  h.blockSize = Le32(data + 4);
  if (h.blockSize == 0 || h.blockSize > 65536) return s;
  const uint32_t first = h.FirstDataBlock();
  const uint64_t blocksInFile = (fileSize + h.blockSize - 1) / h.blockSize;
  h.nextFree = Le32(data);
  // A plausible value is kept when only the free list was bad. Otherwise the whole file counts as
  // used: 1000 bytes at block size 64 give 16, so new memos land behind whatever texts the file
  // holds.
  if (h.nextFree < first || h.nextFree > blocksInFile)
    h.nextFree = static_cast<uint32_t>(std::clamp<uint64_t>(blocksInFile, first, 0xFFFFFFFFull));
  const unsigned count = std::min<unsigned>(static_cast<unsigned>(data[18] | (data[19] << 8)), kMaxFreeRuns);
  for (unsigned i = 0; i < count; ++i) {
    const uint8_t* e = data + 20 + 6 * i;
    FreeRun r{static_cast<uint32_t>(e[0] | (e[1] << 8)), Le32(e + 2)};
    // Parse refuses the whole header for such an entry; here just the entry is dropped. It is
    // measured against the nextFree settled above, which therefore has to come first.
    if (r.blocks == 0 || r.start < first || static_cast<uint64_t>(r.start) + r.blocks > h.nextFree) continue;
    bool overlaps = false;
    // Runs are half-open ranges, so two that merely touch are both kept. Of two that overlap, the
    // earlier entry stays.
    for (const FreeRun& o : h.freeList)
      if (r.start < o.start + o.blocks && o.start < r.start + r.blocks) overlaps = true;
    if (!overlaps) h.freeList.push_back(r);
  }
  SortRuns(&h.freeList);
  *out = std::move(h);
  *changed = true;
  return Status::Ok();
}

SmtHeader SmtHeader::Fresh(uint32_t blockSize) {
  SmtHeader h;
  h.blockSize = blockSize;
  h.nextFree = h.FirstDataBlock();
  return h;
}

// *out is assigned after the last check, so a failed parse leaves the caller's header as it was.
Status SmtHeader::Parse(const uint8_t* data, size_t size, const std::string& name, SmtHeader* out) {
  const std::string where = name + ": ";
  if (size < kSmtHeaderSize)
    return Status::Corruption(where + "memo file is shorter than its 512-byte header");
  if (std::memcmp(data + 8, kSignature, sizeof kSignature) != 0)
    return Status::Corruption(where + "not an SMT memo file (signature missing)");
  SmtHeader h;
  h.nextFree = Le32(data);
  h.blockSize = Le32(data + 4);
  if (h.blockSize == 0 || h.blockSize > 65536)
    return Status::Corruption(where + "memo block size " + std::to_string(h.blockSize) +
                              " is not valid");
  const uint32_t first = h.FirstDataBlock();
  if (h.nextFree < first)
    return Status::Corruption(where + "next free block " + std::to_string(h.nextFree) +
                              " lies inside the header")
        .With(Status::Cause::kMemoHeader);
  // Caps the used area at 2^40 bytes. As nextFree has 32 bits, only block sizes above 256 can
  // exceed this.
  if (static_cast<uint64_t>(h.nextFree) * h.blockSize > (uint64_t{1} << 40))
    return Status::Corruption(where + "next free block " + std::to_string(h.nextFree) +
                              " is out of range")
        .With(Status::Cause::kMemoHeader);
  const unsigned count = static_cast<unsigned>(data[18] | (data[19] << 8));
  // 82 entries of 6 bytes from byte 20 on end exactly at byte 512; a larger count would read past
  // the header.
  if (count > kMaxFreeRuns)
    return Status::Corruption(where + "free list holds " + std::to_string(count) + " entries");
  for (unsigned i = 0; i < count; ++i) {
    const uint8_t* e = data + 20 + 6 * i;
    FreeRun r{static_cast<uint32_t>(e[0] | (e[1] << 8)), Le32(e + 2)};
    if (r.blocks == 0 || r.start < first || static_cast<uint64_t>(r.start) + r.blocks > h.nextFree)
      return Status::Corruption(where + "free list entry " + std::to_string(i + 1) +
                                " lies outside the used blocks")
          .With(Status::Cause::kMemoHeader);
    h.freeList.push_back(r);
  }
  // Overlapping runs would hand the same blocks out twice.
  std::vector<FreeRun> byStart = h.freeList;
  std::sort(byStart.begin(), byStart.end(),
            [](const FreeRun& a, const FreeRun& b) { return a.start < b.start; });
  // Sorted by start, any overlap shows up between neighbours. The sort works on a copy because the
  // order of freeList decides which run Allocate takes.
  for (size_t i = 1; i < byStart.size(); ++i)
    if (byStart[i - 1].start + byStart[i - 1].blocks > byStart[i].start)
      return Status::Corruption(where + "free list entries overlap").With(Status::Cause::kMemoHeader);
  *out = std::move(h);
  return Status::Ok();
}

std::vector<uint8_t> SmtHeader::Serialize() const {
  std::vector<uint8_t> b(kSmtHeaderSize, 0);
  Put32(&b[0], nextFree);
  Put32(&b[4], blockSize);
  std::memcpy(&b[8], kSignature, sizeof kSignature);
  size_t n = std::min(freeList.size(), kMaxFreeRuns);
  b[18] = static_cast<uint8_t>(n);
  b[19] = static_cast<uint8_t>(n >> 8);
  for (size_t i = 0; i < n; ++i) {
    uint8_t* e = &b[20 + 6 * i];
    // Two bytes are enough because Free splits longer runs and no merge goes beyond kMaxRunBlocks.
    e[0] = static_cast<uint8_t>(freeList[i].blocks);
    e[1] = static_cast<uint8_t>(freeList[i].blocks >> 8);
    Put32(e + 2, freeList[i].start);
  }
  return b;
}

}  // namespace dbf::memo
