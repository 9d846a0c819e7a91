#include "dbf/index/NsxKeyScan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dbf/io/PosixFile.h"
#include "dbf/io/ReadBuffer.h"

namespace dbf::nsx {

namespace {

// Neighbouring pages of a level are read together up to this many bytes;
// a gap of a few pages is read through rather than split.
constexpr uint64_t kWindow = 1u << 20;
constexpr uint64_t kGap = 4 * kPageSize;
constexpr uint32_t kNoPrev = 0xFFFFFFFFu;

// A page of a level and the key its first leaf key is compressed against:
// where its bytes before the fill begin among the level's key bytes and
// how many they are (kNoPrev on the tree's left edge).
struct LevelPage {
  uint64_t offset;
  uint32_t prev;
  uint32_t prevUsed;
};

template <class T>
using Array = std::vector<T, io::HugePageAllocator<T>>;

// The bytes of a key before the fill bytes after it.
size_t Used(const uint8_t* key, size_t L, uint8_t trail) {
  while (L > 0 && key[L - 1] == trail) --L;
  return L;
}

// The block of one page's keys being put together: room for the most keys
// a page holds, each with its gap.
struct BlockOut {
  io::ReadBuffer text;
  std::vector<uint32_t> starts, recnos;

  void Ready(int L) {
    const size_t most = std::max<size_t>((kPageSize - kLeafHeader) / 2, static_cast<size_t>(MaxBranchKeys(L)));
    text.Reserve(most * (static_cast<size_t>(L) + KeyBlock::kGap));
    if (starts.size() < most + 1) starts.resize(most + 1);
    if (recnos.size() < most) recnos.resize(most);
  }
  KeyBlock Block(size_t count) const { return KeyBlock{text.data(), starts.data(), recnos.data(), count}; }
};

// The working memory of a scan. One set is kept between the scans of the
// process: a fresh block costs a fault at the first touch of each of its
// pages (on a virtual machine tens of microseconds a small page, up to
// milliseconds a huge one), and a tag of a million keys touches about six
// megabytes. A scan while another holds the kept set (one inside another's
// visit, or on another thread) works in a set of its own.
struct ScanMemory {
  io::ReadBuffer window;
  Array<LevelPage> levels[2];  // the level being read and the level below
  Array<uint8_t> prevs[2];     // their keys' bytes before the fill, one after another
  BlockOut out;

  size_t Bytes() const {
    return window.capacity() + (levels[0].capacity() + levels[1].capacity()) * sizeof(LevelPage) +
           prevs[0].capacity() + prevs[1].capacity() + out.text.capacity();
  }
};

// More than this is not kept (a tag of several million keys).
constexpr size_t kKeepAtMost = size_t{64} << 20;

struct KeptMemory {
  std::mutex mutex;
  std::condition_variable warmUpEnded;
  int warmUps = 0;  // holding a set
  std::unique_ptr<ScanMemory> memory;
  std::atomic<uint64_t> scansBegun{0};
};

KeptMemory& Kept() {
  static KeptMemory* const kept = new KeptMemory();  // never destroyed: a scan may end after exit began
  return *kept;
}

// The kept set while a scan or warm-up uses it, or a fresh one; kept again
// after. A scan that begins stops a warm-up under way and takes what it
// readied: the warm-up stops at its next step (a read, or two megabytes
// touched), and beside the scan it would only slow it down.
class MemoryLoan {
 public:
  explicit MemoryLoan(bool warmUp = false) : warmUp_(warmUp) {
    KeptMemory& kept = Kept();
    if (!warmUp) kept.scansBegun.fetch_add(1, std::memory_order_relaxed);
    std::unique_lock<std::mutex> lock(kept.mutex);
    scansBegun_ = kept.scansBegun.load(std::memory_order_relaxed);
    if (warmUp)
      ++kept.warmUps;
    else
      kept.warmUpEnded.wait(lock, [&] { return kept.warmUps == 0; });
    memory_ = std::move(kept.memory);
    if (!memory_) memory_ = std::make_unique<ScanMemory>();
  }
  ~MemoryLoan() {
    KeptMemory& kept = Kept();
    std::lock_guard<std::mutex> lock(kept.mutex);
    if (memory_->Bytes() <= kKeepAtMost && !kept.memory) kept.memory = std::move(memory_);
    if (warmUp_ && --kept.warmUps == 0) kept.warmUpEnded.notify_all();
  }
  MemoryLoan(const MemoryLoan&) = delete;
  MemoryLoan& operator=(const MemoryLoan&) = delete;
  ScanMemory& operator*() const { return *memory_; }
  // For a warm-up: whether a scan has begun since it took the memory.
  bool ScanBegun() const { return Kept().scansBegun.load(std::memory_order_relaxed) != scansBegun_; }

 private:
  bool warmUp_;
  uint64_t scansBegun_ = 0;
  std::unique_ptr<ScanMemory> memory_;
};

// What a walk needs of the file, taken under its read lock.
struct TreeView {
  int fd;
  std::string path;
  uint64_t fileSize;
  AddressMode mode;
  uint64_t root;
  int keyLength;
  uint8_t trail;

  std::string What(uint64_t offset) const { return PageWhat(path, offset); }
};

// Copies the few bytes of a key part: a string instruction's start-up
// costs more than such a copy.
inline void CopyBytes(uint8_t* to, const uint8_t* from, size_t n) {
#if defined(__SSE2__)
  if (n >= 16) {
    for (size_t j = 0; j + 16 < n; j += 16)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + j), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + j)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + n - 16),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + n - 16)));
    return;
  }
#endif
  if (n >= 8) {
    uint64_t a, b;
    std::memcpy(&a, from, 8);
    std::memcpy(&b, from + n - 8, 8);
    std::memcpy(to, &a, 8);
    std::memcpy(to + n - 8, &b, 8);
  } else if (n >= 4) {
    uint32_t a, b;
    std::memcpy(&a, from, 4);
    std::memcpy(&b, from + n - 4, 4);
    std::memcpy(to, &a, 4);
    std::memcpy(to + n - 4, &b, 4);
  } else {
    for (size_t j = 0; j < n; ++j) to[j] = from[j];
  }
}

// Whether an entry's bytes hold the 0xFF that opens a run.
inline bool HoldsRunMark(const uint8_t* data, int m) {
  int j = 0;
#if defined(__SSE2__)
  const __m128i mark = _mm_set1_epi8(static_cast<char>(0xFF));
  for (; j + 16 <= m; j += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + j));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(v, mark)) != 0) return true;
  }
#endif
  for (; j < m; ++j)
    if (data[j] == 0xFF) return true;
  return false;
}

inline void EndKey(uint8_t* key, size_t used) {
  for (size_t g = 0; g < KeyBlock::kGap; ++g) key[used + g] = 0;
}

// Decodes a leaf's entries one after another into `out`, each over the
// one before it (its repeated bytes copied from there, those past the
// key before's used bytes being the fill byte), and returns the number
// of keys. `prev` (null on the left edge) is the key before the leaf,
// `prevUsed` bytes of it before its fill. The checks are those of
// DecodeLeaf.
Status LeafBlock(const uint8_t* page, int L, uint8_t trail, const uint8_t* prev, size_t prevUsed, const TreeView& f,
                 uint64_t offset, BlockOut& out, size_t* count) {
  auto bad = [&](const std::string& problem) { return Status::Corruption(f.What(offset) + ": " + problem); };
  const int r = page[1];
  const int n = Get16(page + 2);
  const int end = Get16(page + 4);
  if (r < 1 || r > 4) return bad("record-number width " + std::to_string(r));
  if (end < kLeafHeader || end > static_cast<int>(kPageSize)) return bad("end offset " + std::to_string(end));
  if (n > (end - kLeafHeader) / (r + 1)) return bad(std::to_string(n) + " keys cannot fit");
  uint8_t* const text = out.text.data();
  uint32_t* const starts = out.starts.data();
  uint32_t* const recnos = out.recnos.data();
  // The key before: its bytes and how many of them come before the fill.
  const uint8_t* before = prev;
  size_t beforeUsed = prev ? prevUsed : 0;
  bool havePrev = prev != nullptr;
  uint32_t at = 0;
  int pos = kLeafHeader;
  for (int i = 0; i < n; ++i) {
    if (pos + r + 1 > end) return bad("key " + std::to_string(i + 1) + " runs past the end offset");
    uint32_t recno = 0;
    for (int b = 0; b < r; ++b) recno |= uint32_t(page[pos + b]) << (8 * b);
    int size = page[pos + r];
    if (size == 0) size = 256;
    if (size < r + 1 || pos + size > end) return bad("key " + std::to_string(i + 1) + " runs past the end offset");
    uint8_t* key = text + at;
    size_t used;
    if (size == r + 1) {
      if (!havePrev) return bad(kNoKeyBefore);
      CopyBytes(key, before, beforeUsed);
      used = beforeUsed;
    } else {
      const int d = page[pos + r + 1];
      if (havePrev && d <= L) {
        const size_t kept = std::min(static_cast<size_t>(d), beforeUsed);
        CopyBytes(key, before, kept);
        if (static_cast<size_t>(d) > kept) std::memset(key + kept, trail, d - kept);
      }
      const uint8_t* data = page + pos + r + 2;
      const int m = size - r - 2;
      int k = d + m;
      if ((havePrev || d == 0) && k <= L && (k == L || !HoldsRunMark(data, m))) {
        CopyBytes(key + d, data, m);  // the bytes as they are (the common case, here without a call)
      } else {
        const char* problem = nullptr;
        k = DecodeLeafEntryBytes(data, m, d, L, havePrev, key, &problem);
        if (k < 0) return bad(LeafEntryProblem(problem, i));
      }
      used = Used(key, static_cast<size_t>(k), trail);
    }
    EndKey(key, used);
    starts[i] = at;
    recnos[i] = recno;
    at += static_cast<uint32_t>(used + KeyBlock::kGap);
    before = key;
    beforeUsed = used;
    havePrev = true;
    pos += size;
  }
  if (pos != end) return bad("end offset disagrees with the keys");
  starts[n] = at;
  *count = static_cast<size_t>(n);
  return Status::Ok();
}

// Reads the tree level by level in `m`, handing each page's keys to
// `visit`. `warmUp` (null for a scan): stops at the first leaf met, the
// level of leaves laid out (what readies the memory of the scans after
// it), or as soon as a scan begins.
Status Walk(const TreeView& f, ScanMemory& m, const KeyBlockVisitor& visit, const MemoryLoan* warmUp) {
  const int L = f.keyLength;
  const uint8_t trail = f.trail;
  const AddressMode mode = f.mode;
  const uint64_t fileSize = f.fileSize;
  const uint64_t filePages = fileSize / kPageSize;
  // A branch page's children at most.
  const size_t fanOut = static_cast<size_t>(MaxBranchKeys(L)) + 1;

  // Each level swaps the arrays of a pair; they are put back in their
  // places at the end, so that every walk of a tag gives each level the
  // same array, sized by the walk before.
  Array<LevelPage>& level = m.levels[0];
  Array<LevelPage>& next = m.levels[1];
  Array<uint8_t>& prevs = m.prevs[0];
  Array<uint8_t>& nextPrevs = m.prevs[1];
  struct PutBack {
    ScanMemory& m;
    int swaps = 0;
    ~PutBack() {
      if (swaps % 2 == 0) return;
      std::swap(m.levels[0], m.levels[1]);
      std::swap(m.prevs[0], m.prevs[1]);
    }
  } putBack{m};
  level.clear();
  level.push_back({f.root, kNoPrev, 0});
  prevs.clear();
  io::ReadBuffer& window = m.window;
  window.Reserve(std::min<uint64_t>(kWindow, std::max<uint64_t>(fileSize, kPageSize)), io::ReadBuffer::kOneOfAKind);
  BlockOut& out = m.out;
  out.Ready(L);
  uint64_t pagesRead = 0;

  for (int depth = 0; !level.empty(); ++depth) {
    if (depth > kMaxDepth) return Status::Corruption(f.What(level.front().offset) + ": tree deeper than possible (a loop)");
    pagesRead += level.size();
    if (pagesRead > filePages) return Status::Corruption(f.What(level.front().offset) + ": tree has more pages than the file");
    for (const LevelPage& page : level) {
      const uint64_t offset = page.offset;
      if (offset < kPageSize || offset % kPageSize != 0 || offset + kPageSize > fileSize)
        return Status::Corruption(f.What(offset) + ": address outside the file");
    }
    std::sort(level.begin(), level.end(), [](const LevelPage& a, const LevelPage& b) { return a.offset < b.offset; });
    next.clear();
    nextPrevs.clear();
    const bool isRoot = depth == 0;
    const uint8_t leafId = isRoot ? kNodeRootLeaf : kNodeLeaf;
    const uint8_t branchId = isRoot ? kNodeRootBranch : kNodeBranch;

    for (size_t first = 0; first < level.size();) {
      if (warmUp && warmUp->ScanBegun()) return Status::Ok();
      const uint64_t start = level[first].offset;
      size_t last = first;
      while (last + 1 < level.size()) {
        const uint64_t at = level[last + 1].offset;
        if (at > level[last].offset + kGap || at + kPageSize - start > kWindow) break;
        ++last;
      }
      const uint64_t end = level[last].offset + kPageSize;
      window.Reserve(end - start, io::ReadBuffer::kOneOfAKind);
      size_t got = 0;
      if (!io::PreadAll(f.fd, window.data(), end - start, start, &got))
        return Status::IOError(f.path + ": read: " + std::strerror(errno));
      if (got != end - start) return Status::Corruption(f.What(start) + ": beyond the end of the file");

      for (size_t k = first; k <= last; ++k) {
        const LevelPage& node = level[k];
        const uint8_t* page = window.data() + (node.offset - start);
        const uint8_t* prev = node.prev == kNoPrev ? nullptr : prevs.data() + node.prev;
        if (page[0] == leafId) {
          if (warmUp) return Status::Ok();
          size_t count = 0;
          Status st = LeafBlock(page, L, trail, prev, node.prevUsed, f, node.offset, out, &count);
          if (!st.ok()) return st;
          if (count > 0 && !visit(out.Block(count))) return Status::Ok();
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
        // Room for the level below once, as large as this level's pages
        // can make it (only what is filled is touched).
        if (next.empty()) {
          next.reserve(level.size() * fanOut);
          nextPrevs.reserve(level.size() * fanOut * static_cast<size_t>(L));
        }
        // The lower page's first key follows the key before this page.
        const uint64_t lower = mode.ToOffset(Get32(page + 4));
        if (lower == 0) return Status::Corruption(f.What(node.offset) + ": branch points to no page");
        uint32_t lowerPrev = kNoPrev;
        if (prev) {
          lowerPrev = static_cast<uint32_t>(nextPrevs.size());
          nextPrevs.insert(nextPrevs.end(), prev, prev + node.prevUsed);
        }
        next.push_back({lower, lowerPrev, node.prevUsed});
        uint8_t* const text = out.text.data();
        uint32_t at = 0;
        for (int i = 0; i < n; ++i) {
          const uint8_t* slot = BranchSlot(page, L, i);
          const uint64_t child = mode.ToOffset(Get32(slot));
          if (child == 0) return Status::Corruption(f.What(node.offset) + ": branch points to no page");
          const size_t used = Used(slot + 8, L, trail);
          next.push_back({child, static_cast<uint32_t>(nextPrevs.size()), static_cast<uint32_t>(used)});
          nextPrevs.insert(nextPrevs.end(), slot + 8, slot + 8 + used);
          std::memcpy(text + at, slot + 8, used);
          EndKey(text + at, used);
          out.starts[i] = at;
          out.recnos[i] = Get32(slot + 4);
          at += static_cast<uint32_t>(used + KeyBlock::kGap);
        }
        out.starts[n] = at;
        if (n > 0 && !visit(out.Block(n))) return Status::Ok();
      }
      first = last + 1;
    }
    std::swap(level, next);
    std::swap(prevs, nextPrevs);
    ++putBack.swaps;
  }
  return Status::Ok();
}

// Writes a byte in each small page of a block, so that the kernel gives
// it its pages now.
void TouchPages(uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; i += 4096) static_cast<volatile uint8_t*>(p)[i] = 0;
}

// The view of a tag taken under the file's read lock.
Status View(NsxFile& f, int tag, TreeView* view) {
  if (tag < 0 || static_cast<size_t>(tag) >= f.tags().size())
    return Status::InvalidArgument(f.path() + ": no tag " + std::to_string(tag + 1));
  const TagHeader& header = f.tags()[static_cast<size_t>(tag)];
  *view = TreeView{f.fd(), f.path(), f.root().fileSize, f.mode(), header.root, header.keyLength,
                   TrailByte(header.type)};
  return Status::Ok();
}

// The file open at fd opened again, read-only and on a description of its
// own; -1 when it cannot be, or its name now leads to another file.
int OpenAgain(int fd, const std::string& path) {
  struct stat at;
  if (::fstat(fd, &at) != 0) return -1;
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (const std::string* name : {&self, &path}) {
    const int d = ::open(name->c_str(), O_RDONLY | O_CLOEXEC);
    if (d < 0) continue;
    struct stat got;
    if (::fstat(d, &got) == 0 && got.st_dev == at.st_dev && got.st_ino == at.st_ino) return d;
    ::close(d);
  }
  return -1;
}

}  // namespace

Status ScanTagKeyBlocks(NsxFile& f, int tag, const KeyBlockVisitor& visit) {
  if (f.writing() || f.inBatch()) return Status::InvalidArgument(f.path() + ": keys read inside an update");
  ReadScope scope(f);
  if (!scope.status().ok()) return scope.status();
  TreeView view;
  Status s = View(f, tag, &view);
  if (!s.ok()) return s;
  MemoryLoan memory;
  return Walk(view, *memory, visit, nullptr);
}

Status ScanMemoryWarmUp(NsxFile& f, int tag, std::function<void()>* work) {
  *work = nullptr;
  if (f.writing() || f.inBatch()) return Status::Ok();
  TreeView view;
  {
    ReadScope scope(f);
    if (!scope.status().ok()) return scope.status();
    Status s = View(f, tag, &view);
    if (!s.ok()) return s;
  }
  // A descriptor of its own: the file may be closed before the work runs.
  // Not a duplicate: that would share the open file's locks (the index's
  // share of the file, an exclusive hold) and keep them after it closed.
  view.fd = OpenAgain(f.fd(), f.path());
  if (view.fd < 0) return Status::Ok();  // the scans make their memory themselves
  struct Closes {
    explicit Closes(int d) : fd(d) {}
    Closes(const Closes&) = delete;
    Closes& operator=(const Closes&) = delete;
    ~Closes() { ::close(fd); }
    int fd;
  };
  auto closes = std::make_shared<Closes>(view.fd);
  *work = [view, closes] {
    // Read without the file's lock: pages another process rewrites
    // meanwhile leave the memory sized less well at worst (a tree that
    // reads as no sound tree ends the walk where it is found so).
    MemoryLoan memory(true);
    ScanMemory& m = *memory;
    // What a scan touches first, whose size is known before the walk.
    m.window.Reserve(std::min<uint64_t>(kWindow, std::max<uint64_t>(view.fileSize, kPageSize)),
                     io::ReadBuffer::kOneOfAKind);
    m.out.Ready(view.keyLength);
    for (io::ReadBuffer* b : {&m.out.text, &m.window}) {
      for (size_t at = 0; at < b->capacity() && !memory.ScanBegun(); at += io::kHugePageBytes)
        TouchPages(b->data() + at, std::min(io::kHugePageBytes, b->capacity() - at));
    }
    if (!memory.ScanBegun()) (void)Walk(view, m, [](const KeyBlock&) { return true; }, &memory);
  };
  return Status::Ok();
}

Status ScanTagKeys(NsxFile& f, int tag, const KeyVisitor& visit) {
  // One key with its fill; `shown` of its bytes are not the fill byte.
  std::vector<uint8_t> key;
  uint8_t trail = 0;
  size_t shown = 0;
  return ScanTagKeyBlocks(f, tag, [&](const KeyBlock& keys) {
    if (key.empty()) {  // under the read lock: the tag is there
      const TagHeader& header = f.tags()[static_cast<size_t>(tag)];
      trail = TrailByte(header.type);
      key.assign(header.keyLength, trail);
    }
    for (size_t i = 0; i < keys.count; ++i) {
      const size_t used = keys.end(i) - keys.start(i);
      std::memcpy(key.data(), keys.text + keys.start(i), used);
      if (used < shown) std::memset(key.data() + used, trail, shown - used);
      shown = used;
      if (!visit(key.data(), used, keys.recnos[i])) return false;
    }
    return true;
  });
}

}  // namespace dbf::nsx
