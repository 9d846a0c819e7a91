// The pages of an index file kept in memory, found by their file offset.
//
// Open addressing with linear probing over a power-of-two table of page
// pointers: a lookup is one multiplication and, nearly always, one memory
// access besides the page itself, which matters because every step down a
// tree looks a page up. A page holds its own file offset (`offset`).
//
// PageOrder keeps pages in the order they were last used (a list through
// the pages themselves), so that a full cache gives up its least recently
// used page, one at a time. PageClock approximates that order for a large
// cache without touching any other page on a use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace dbf::nsx {

template <typename Page>
class PageTable {
 public:
  PageTable() = default;
  PageTable(const PageTable&) = delete;
  PageTable& operator=(const PageTable&) = delete;
  ~PageTable() { clear(); }

  size_t size() const { return size_; }

  // The page at `offset`, or null. `offset` is never 0.
  Page* find(uint64_t offset) const {
    if (size_ == 0) return nullptr;
    for (size_t i = Home(offset);; i = (i + 1) & mask_) {
      Page* p = slots_[i];
      if (!p || p->offset == offset) return p;
    }
  }

  // Keeps `page` at its offset (page->offset), replacing (and freeing) a
  // page kept there.
  Page* put(std::unique_ptr<Page> page) {
    if ((size_ + 1) * 2 > slots_.size()) Grow();
    const uint64_t offset = page->offset;
    size_t i = Home(offset);
    while (slots_[i] && slots_[i]->offset != offset) i = (i + 1) & mask_;
    if (slots_[i])
      delete slots_[i];
    else
      ++size_;
    slots_[i] = page.release();
    return slots_[i];
  }

  // Frees the page at `offset`, if any.
  void erase(uint64_t offset) { take(offset).reset(); }

  // Gives up the page at `offset` without freeing it (null if none).
  std::unique_ptr<Page> take(uint64_t offset) {
    if (size_ == 0) return nullptr;
    size_t i = Home(offset);
    while (!slots_[i] || slots_[i]->offset != offset) {
      if (!slots_[i]) return nullptr;
      i = (i + 1) & mask_;
    }
    std::unique_ptr<Page> page(slots_[i]);
    slots_[i] = nullptr;
    --size_;
    // Moves later entries of the probe run back so no lookup stops early.
    for (size_t j = (i + 1) & mask_; slots_[j]; j = (j + 1) & mask_) {
      const size_t home = Home(slots_[j]->offset);
      const bool between = i <= j ? (home > i && home <= j) : (home > i || home <= j);
      if (between) continue;
      slots_[i] = slots_[j];
      slots_[j] = nullptr;
      i = j;
    }
    return page;
  }

  void clear() {
    clear([](std::unique_ptr<Page>) {});
  }

  // Empties the table, handing every page to keep(std::unique_ptr<Page>).
  template <typename Keep>
  void clear(Keep&& keep) {
    for (Page*& s : slots_) {
      if (s) keep(std::unique_ptr<Page>(s));
      s = nullptr;
    }
    size_ = 0;
  }

 private:

  size_t Home(uint64_t offset) const {
    return static_cast<size_t>((offset * 0x9E3779B97F4A7C15ULL) >> shift_) & mask_;
  }

  void Grow() {
    std::vector<Page*> old;
    old.swap(slots_);
    const size_t capacity = old.empty() ? 256 : old.size() * 2;
    slots_.assign(capacity, nullptr);
    mask_ = capacity - 1;
    shift_ = 64 - static_cast<unsigned>(__builtin_ctzll(capacity));
    for (Page* s : old) {
      if (!s) continue;
      size_t i = Home(s->offset);
      while (slots_[i]) i = (i + 1) & mask_;
      slots_[i] = s;
    }
  }

  // The pages themselves, each at its home or after it: a lookup compares
  // the offset the page holds, whose first bytes its reader wants anyway,
  // so the table is half the size it would be with the offsets in it.
  std::vector<Page*> slots_;
  size_t mask_ = 0;
  unsigned shift_ = 64;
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
