// The pages of an index file kept in memory, found by their file offset.
//
// The page objects live in an arena of 2 MiB blocks that the table never
// gives back while it lives: a page given up becomes a spare object, handed
// out again by make(). The blocks after the first are asked of the kernel
// as huge pages, so that a seek through a cache of tens of thousands of
// pages does not miss the processor's address translation on every page.
//
// A page is found through an array indexed by page number (offset / 1024)
// holding the page's place in the arena: a lookup is one read from an
// array of four bytes per page of the file, small enough to stay in the
// processor's cache for a tag of millions of keys, and no comparison with
// the page itself. A page holds its own file offset (`offset`, 0 while
// spare) and its place in the arena (`place`, set by the table); a caller
// that kept the place may find the page there again (atPlace) without the
// array.
//
// PageOrder keeps pages in the order they were last used (a list through
// the pages themselves), so that a full cache gives up its least recently
// used page, one at a time. PageClock approximates that order for a large
// cache without touching any other page on a use.
#pragma once

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

namespace dbf::nsx {

// The 2 MiB blocks of page tables that were closed, kept for the next ones
// of the process (the table opened again): memory the process has touched
// costs nothing to touch again, where fresh memory costs a fault for each
// small page the first time (tens of microseconds on a virtual machine, as
// much as a dozen system calls). First blocks (small pages) and the others
// (huge pages) are kept apart, a few of each; the rest go back to the
// kernel.
class KeptBlocks {
 public:
  static void* Take(bool huge) {
    std::lock_guard<std::mutex> lock(Mutex());
    std::vector<void*>& kept = Kept(huge);
    if (kept.empty()) return nullptr;
    void* block = kept.back();
    kept.pop_back();
    return block;
  }
  // False when enough are kept already: the caller unmaps the block.
  static bool Keep(void* block, bool huge) {
    std::lock_guard<std::mutex> lock(Mutex());
    std::vector<void*>& kept = Kept(huge);
    if (kept.size() >= kMost) return false;
    kept.push_back(block);
    return true;
  }

 private:
  static constexpr size_t kMost = 4;
  // Never destroyed: tables closed while the process ends still keep theirs.
  static std::mutex& Mutex() {
    static std::mutex* m = new std::mutex;
    return *m;
  }
  static std::vector<void*>& Kept(bool huge) {
    static std::vector<void*>* kept = new std::vector<void*>[2];
    return kept[huge ? 1 : 0];
  }
};

template <typename Page>
class PageTable {
 public:
  // Pages are 1024 bytes: offset >> kPageShift is the page number.
  static constexpr unsigned kPageShift = 10;

  PageTable() = default;
  PageTable(const PageTable&) = delete;
  PageTable& operator=(const PageTable&) = delete;
  ~PageTable() {
    for (uint32_t i = 0; i < made_; ++i) At(i)->~Page();
    for (size_t i = 0; i < blocks_.size(); ++i)
      if (!KeptBlocks::Keep(blocks_[i], i > 0 || hugeFirst_)) ::munmap(blocks_[i], kBlockBytes);
  }

  // Page objects a block holds.
  static constexpr uint32_t kPagesPerBlock = static_cast<uint32_t>((size_t{2} << 20) / sizeof(Page));

  // The first block on huge pages too, for a table that will likely hold
  // more pages than it: fresh small pages cost a fault each on first touch
  // (tens of microseconds on a virtual machine), a huge page about what a
  // few of them cost. Before the first make().
  void HugePagesFromTheFirstBlock() { hugeFirst_ = true; }

  // Pages in the table.
  size_t size() const { return size_; }
  // Page objects made so far (in the table, spare, or out with a caller).
  size_t made() const { return made_; }

  // The page at `offset`, or null. `offset` is never 0.
  Page* find(uint64_t offset) const {
    const uint64_t n = offset >> kPageShift;
    if (n >= places_.size()) return nullptr;
    const uint32_t place = places_[n];
    return place ? At(place - 1) : nullptr;
  }

  // The page object at a place in the arena (null past the last made),
  // whatever it holds: a page kept at its offset, or a spare one (offset
  // 0). An object holding an offset other than 0 is the table's page there
  // (but between make() and put(), which its caller does not leave), so a
  // caller that remembers where a page was finds it again by checking the
  // object's own offset, without a lookup through the array (for a page
  // not used for a while, a miss of the processor's caches before the
  // page's own). `place` is the page's `place` member.
  Page* atPlace(uint32_t place) const { return place < made_ ? At(place) : nullptr; }

  // A page object for `offset`, not in the table yet: a spare one (its
  // other members as they were left) or a new one.
  Page* make(uint64_t offset) {
    uint32_t place;
    if (!spare_.empty()) {
      place = spare_.back();
      spare_.pop_back();
    } else {
      if (made_ == blocks_.size() * kPerBlock) AddBlock();
      place = made_++;
      new (At(place)) Page();
      At(place)->place = place;
    }
    Page* p = At(place);
    p->offset = offset;
    return p;
  }

  // Keeps a page from make() at its offset. REQUIRES: no page is kept
  // there (take it first).
  void put(Page* p) {
    const uint64_t n = p->offset >> kPageShift;
    if (n >= places_.size()) places_.resize(std::max<size_t>(n + 1, places_.size() * 2), 0);
    places_[n] = p->place + 1;
    ++size_;
  }

  // Takes the page at `offset` out of the table (null if none); the caller
  // gives it back with release().
  Page* take(uint64_t offset) {
    Page* p = find(offset);
    if (p) {
      places_[offset >> kPageShift] = 0;
      --size_;
    }
    return p;
  }

  // Makes a page not in the table a spare object.
  void release(Page* p) {
    p->offset = 0;
    spare_.push_back(p->place);
  }

  void clear() {
    clear([](Page*) {});
  }

  // Empties the table, handing every page to tidy(Page*) before it
  // becomes a spare object.
  template <typename Tidy>
  void clear(Tidy&& tidy) {
    if (size_ == 0) return;
    for (uint32_t& place : places_) {
      if (!place) continue;
      Page* p = At(place - 1);
      place = 0;
      tidy(p);
      release(p);
    }
    size_ = 0;
  }

 private:
  static constexpr size_t kBlockBytes = size_t{2} << 20;
  static constexpr uint32_t kPerBlock = kPagesPerBlock;
  static_assert(kPerBlock > 0, "a page larger than a block");

  Page* At(uint32_t place) const { return blocks_[place / kPerBlock] + place % kPerBlock; }

  // A block aligned to 2 MiB. The first stays in small pages (unless told
  // otherwise), so that a file of a few pages takes only what it touches;
  // the others, made when the cache holds thousands of pages, are asked
  // for as huge pages.
  void AddBlock() {
    if (void* kept = KeptBlocks::Take(!blocks_.empty() || hugeFirst_)) {
      blocks_.push_back(static_cast<Page*>(kept));
      return;
    }
    const size_t span = 2 * kBlockBytes;
    void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + kBlockBytes - 1) & ~(uintptr_t{kBlockBytes} - 1);
    if (aligned > start) ::munmap(raw, aligned - start);
    if (aligned + kBlockBytes < start + span)
      ::munmap(reinterpret_cast<void*>(aligned + kBlockBytes), start + span - aligned - kBlockBytes);
    void* block = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
    if (!blocks_.empty() || hugeFirst_) ::madvise(block, kBlockBytes, MADV_HUGEPAGE);
#endif
    blocks_.push_back(static_cast<Page*>(block));
  }

  std::vector<Page*> blocks_;
  bool hugeFirst_ = false;
  uint32_t made_ = 0;
  std::vector<uint32_t> spare_;   // places of spare page objects
  std::vector<uint32_t> places_;  // by page number: place + 1, or 0
  size_t size_ = 0;
};

// Pages in the order of their last use, linked through their `older` and
// `newer` members. Holds no page: the caller adds every page it keeps and
// removes every page it gives up.
template <typename Page>
class PageOrder {
 public:
  Page* oldest() const { return oldest_; }

  // Adds a page as the most recently used.
  void add(Page* p) {
    p->older = newest_;
    p->newer = nullptr;
    (newest_ ? newest_->newer : oldest_) = p;
    newest_ = p;
  }

  void remove(Page* p) {
    (p->older ? p->older->newer : oldest_) = p->newer;
    (p->newer ? p->newer->older : newest_) = p->older;
    p->older = p->newer = nullptr;
  }

  // Marks a page the most recently used.
  void touch(Page* p) {
    if (p == newest_) return;
    remove(p);
    add(p);
  }

  // Forgets every page (all given up at once).
  void reset() { oldest_ = newest_ = nullptr; }

 private:
  Page* oldest_ = nullptr;
  Page* newest_ = nullptr;
};

// Pages in a ring swept by a hand (the clock algorithm): a use only sets
// the page's own `used` flag, so it writes to no other page (a list in the
// order of use relinks two neighbours on every use, which for a cache much
// larger than the processor's costs a miss each). When the cache is full the
// hand sweeps on from where it stopped: a page used since its last pass
// loses its flag and stays, the first one not used is given up. Each page
// holds its place in the ring (`slot`). Holds no page, as PageOrder.
template <typename Page>
class PageClock {
 public:
  size_t size() const { return size_; }

  // Adds a page, counted as used.
  void add(Page* p) {
    p->used = true;
    if (holes_.empty()) {
      p->slot = static_cast<uint32_t>(ring_.size());
      ring_.push_back(p);
    } else {
      p->slot = holes_.back();
      holes_.pop_back();
      ring_[p->slot] = p;
    }
    ++size_;
  }

  void remove(Page* p) {
    ring_[p->slot] = nullptr;
    holes_.push_back(p->slot);
    --size_;
  }

  static void touch(Page* p) { p->used = true; }

  // The page to give up next: the first the hand finds unused since its
  // last pass and not kept by keep(p); null when every page is kept. The
  // page stays in the ring until removed.
  template <typename Keep>
  Page* victim(Keep&& keep) {
    for (size_t n = 2 * ring_.size(); n > 0; --n) {
      if (hand_ >= ring_.size()) hand_ = 0;
      Page* p = ring_[hand_++];
      if (!p || keep(p)) continue;
      if (p->used) {
        p->used = false;
        continue;
      }
      return p;
    }
    return nullptr;
  }

  // Forgets every page (all given up at once).
  void reset() {
    ring_.clear();
    holes_.clear();
    hand_ = 0;
    size_ = 0;
  }

 private:
  std::vector<Page*> ring_;
  std::vector<uint32_t> holes_;
  size_t hand_ = 0;
  size_t size_ = 0;
};

}  // namespace dbf::nsx
