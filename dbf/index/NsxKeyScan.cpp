#include "dbf/index/NsxKeyScan.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "dbf/io/PosixFile.h"
#include "dbf/io/ReadBuffer.h"

namespace dbf::nsx {

namespace {

// Neighbouring pages of a level are read together up to this many bytes;
// a gap of a few pages is read through rather than split.
constexpr uint64_t kWindow = 1u << 20;
constexpr uint64_t kGap = 4 * kPageSize;
constexpr uint32_t kNoPrev = 0xFFFFFFFFu;

// A page of a level and the key its first leaf key is compressed against
// (an index into the level's keys, or kNoPrev on the tree's left edge).
struct LevelPage {
  uint64_t offset;
  uint32_t prev;
};

// The bytes of a key before the fill bytes after it.
size_t Used(const uint8_t* key, size_t L, uint8_t trail) {
  while (L > 0 && key[L - 1] == trail) --L;
  return L;
}

// Decodes a leaf's entries one after another into one key buffer, each
// over the one before (its repeated bytes are there already), and hands
// each to `visit`. The checks are those of DecodeLeaf. *stopped when
// visit ended the walk.
Status VisitLeaf(const uint8_t* page, int L, uint8_t trail, const uint8_t* prev, const NsxFile& f, uint64_t offset,
                 const KeyVisitor& visit, uint8_t* key, bool* stopped) {
  auto bad = [&](const std::string& problem) { return Status::Corruption(f.What(offset) + ": " + problem); };
  const int r = page[1];
  const int n = Get16(page + 2);
  const int end = Get16(page + 4);
  if (r < 1 || r > 4) return bad("record-number width " + std::to_string(r));
  if (end < kLeafHeader || end > static_cast<int>(kPageSize)) return bad("end offset " + std::to_string(end));
  if (n > (end - kLeafHeader) / (r + 1)) return bad(std::to_string(n) + " keys cannot fit");
  // Bytes of the key buffer from `used` on are the fill byte.
  size_t used;
  if (prev) {
    std::memcpy(key, prev, L);
    used = Used(key, L, trail);
  } else {
    std::memset(key, trail, L);
    used = 0;
  }
  bool havePrev = prev != nullptr;
  int pos = kLeafHeader;
  for (int i = 0; i < n; ++i) {
    if (pos + r + 1 > end) return bad("key " + std::to_string(i + 1) + " runs past the end offset");
    uint32_t recno = 0;
    for (int b = 0; b < r; ++b) recno |= uint32_t(page[pos + b]) << (8 * b);
    int size = page[pos + r];
    if (size == 0) size = 256;
    if (size < r + 1 || pos + size > end) return bad("key " + std::to_string(i + 1) + " runs past the end offset");
    if (size == r + 1) {
      if (!havePrev) return bad(kNoKeyBefore);
    } else {
      const char* problem = nullptr;
      const int k = DecodeLeafEntryBytes(page + pos + r + 2, size - r - 2, page[pos + r + 1], L, havePrev, key,
                                         &problem);
      if (k < 0) return bad(LeafEntryProblem(problem, i));
      // The rest is the fill byte: what the key before held there goes.
      if (static_cast<size_t>(k) < used) std::memset(key + k, trail, used - k);
      used = static_cast<size_t>(k);
    }
    havePrev = true;
    pos += size;
    if (!visit(key, used, recno)) {
      *stopped = true;
      return Status::Ok();
    }
  }
  if (pos != end) return bad("end offset disagrees with the keys");
  return Status::Ok();
}

}  // namespace

Status ScanTagKeys(NsxFile& f, int tag, const KeyVisitor& visit) {
  if (f.writing() || f.inBatch()) return Status::InvalidArgument(f.path() + ": keys read inside an update");
  ReadScope scope(f);
  if (!scope.status().ok()) return scope.status();
  if (tag < 0 || static_cast<size_t>(tag) >= f.tags().size())
    return Status::InvalidArgument(f.path() + ": no tag " + std::to_string(tag + 1));
  const TagHeader& header = f.tags()[static_cast<size_t>(tag)];
  const int L = header.keyLength;
  const uint8_t trail = TrailByte(header.type);
  const AddressMode mode = f.mode();
  const uint64_t fileSize = f.root().fileSize;
  const uint64_t filePages = fileSize / kPageSize;

  std::vector<LevelPage> level{{header.root, kNoPrev}}, next;
  std::vector<uint8_t> prevs, nextPrevs;  // L bytes a key
  std::vector<uint32_t> order;
  io::ReadBuffer window;
  std::vector<uint8_t> key(L);
  uint64_t pagesRead = 0;

  for (int depth = 0; !level.empty(); ++depth) {
    if (depth > kMaxDepth) return Status::Corruption(f.What(level.front().offset) + ": tree deeper than possible (a loop)");
    pagesRead += level.size();
    if (pagesRead > filePages) return Status::Corruption(f.What(level.front().offset) + ": tree has more pages than the file");
    order.resize(level.size());
    for (uint32_t i = 0; i < order.size(); ++i) {
      const uint64_t offset = level[i].offset;
      if (offset < kPageSize || offset % kPageSize != 0 || offset + kPageSize > fileSize)
        return Status::Corruption(f.What(offset) + ": address outside the file");
      order[i] = i;
    }
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return level[a].offset < level[b].offset; });
    next.clear();
    nextPrevs.clear();
    const bool isRoot = depth == 0;
    const uint8_t leafId = isRoot ? kNodeRootLeaf : kNodeLeaf;
    const uint8_t branchId = isRoot ? kNodeRootBranch : kNodeBranch;

    for (size_t first = 0; first < order.size();) {
      const uint64_t start = level[order[first]].offset;
      size_t last = first;
      while (last + 1 < order.size()) {
        const uint64_t at = level[order[last + 1]].offset;
        if (at > level[order[last]].offset + kGap || at + kPageSize - start > kWindow) break;
        ++last;
      }
      const uint64_t end = level[order[last]].offset + kPageSize;
      window.Reserve(end - start);
      size_t got = 0;
      if (!io::PreadAll(f.fd(), window.data(), end - start, start, &got))
        return Status::IOError(f.path() + ": read: " + std::strerror(errno));
      if (got != end - start) return Status::Corruption(f.What(start) + ": beyond the end of the file");

      for (size_t k = first; k <= last; ++k) {
        const LevelPage& node = level[order[k]];
        const uint8_t* page = window.data() + (node.offset - start);
        const uint8_t* prev = node.prev == kNoPrev ? nullptr : prevs.data() + size_t(node.prev) * L;
        if (page[0] == leafId) {
          bool stopped = false;
          Status st = VisitLeaf(page, L, trail, prev, f, node.offset, visit, key.data(), &stopped);
          if (!st.ok() || stopped) return st;
          continue;
        }
        if (page[0] != branchId) {
          if (page[0] == kNodeFree) return Status::Corruption(f.What(node.offset) + ": free page inside a tag's tree");
          return Status::Corruption(f.What(node.offset) +
                                    (isRoot ? ": tag root is not a root page" : ": unexpected page kind"));
        }
        Status st = CheckBranch(page, L, f.What(node.offset));
        if (!st.ok()) return st;
        const int n = Get16(page + 2);
        // The lower page's first key follows the key before this page.
        const uint64_t lower = mode.ToOffset(Get32(page + 4));
        if (lower == 0) return Status::Corruption(f.What(node.offset) + ": branch points to no page");
        uint32_t lowerPrev = kNoPrev;
        if (prev) {
          lowerPrev = static_cast<uint32_t>(nextPrevs.size() / L);
          nextPrevs.insert(nextPrevs.end(), prev, prev + L);
        }
        next.push_back({lower, lowerPrev});
        for (int i = 0; i < n; ++i) {
          const uint8_t* slot = BranchSlot(page, L, i);
          const uint64_t child = mode.ToOffset(Get32(slot));
          if (child == 0) return Status::Corruption(f.What(node.offset) + ": branch points to no page");
          next.push_back({child, static_cast<uint32_t>(nextPrevs.size() / L)});
          nextPrevs.insert(nextPrevs.end(), slot + 8, slot + 8 + L);
        }
        for (int i = 0; i < n; ++i) {
          const uint8_t* branchKey = BranchSlot(page, L, i) + 8;
          if (!visit(branchKey, Used(branchKey, L, trail), Get32(branchKey - 4))) return Status::Ok();
        }
      }
      first = last + 1;
    }
    std::swap(level, next);
    std::swap(prevs, nextPrevs);
  }
  return Status::Ok();
}

}  // namespace dbf::nsx
