// The pages of an index file kept in memory, found by their file offset.
//
// Open addressing with linear probing over a power-of-two table: a lookup
// is one multiplication and, nearly always, one memory access, which
// matters because every step down a tree looks a page up.
//
// PageOrder keeps pages in the order they were last used (a list through
// the pages themselves), so that a full cache gives up its least recently
// used page, one at a time.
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
      const Slot& s = slots_[i];
      if (s.offset == offset) return s.page;
      if (s.offset == 0) return nullptr;
    }
  }

  // Keeps `page` at `offset`, replacing (and freeing) a page kept there.
  Page* put(uint64_t offset, std::unique_ptr<Page> page) {
    if ((size_ + 1) * 2 > slots_.size()) Grow();
    size_t i = Home(offset);
    while (slots_[i].offset != 0 && slots_[i].offset != offset) i = (i + 1) & mask_;
    Slot& s = slots_[i];
    if (s.offset == offset) {
      delete s.page;
    } else {
      s.offset = offset;
      ++size_;
    }
    s.page = page.release();
    return s.page;
  }

  // Frees the page at `offset`, if any.
  void erase(uint64_t offset) { take(offset).reset(); }

  // Gives up the page at `offset` without freeing it (null if none).
  std::unique_ptr<Page> take(uint64_t offset) {
    if (size_ == 0) return nullptr;
    size_t i = Home(offset);
    while (slots_[i].offset != offset) {
      if (slots_[i].offset == 0) return nullptr;
      i = (i + 1) & mask_;
    }
    std::unique_ptr<Page> page(slots_[i].page);
    slots_[i] = Slot{};
    --size_;
    // Moves later entries of the probe run back so no lookup stops early.
    for (size_t j = (i + 1) & mask_; slots_[j].offset != 0; j = (j + 1) & mask_) {
      const size_t home = Home(slots_[j].offset);
      const bool between = i <= j ? (home > i && home <= j) : (home > i || home <= j);
      if (between) continue;
      slots_[i] = slots_[j];
      slots_[j] = Slot{};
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
    for (Slot& s : slots_) {
      if (s.page) keep(std::unique_ptr<Page>(s.page));
      s = Slot{};
    }
    size_ = 0;
  }

 private:
  struct Slot {
    uint64_t offset = 0;
    Page* page = nullptr;
  };

  size_t Home(uint64_t offset) const {
    return static_cast<size_t>((offset * 0x9E3779B97F4A7C15ULL) >> shift_) & mask_;
  }

  void Grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    const size_t capacity = old.empty() ? 256 : old.size() * 2;
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
    shift_ = 64 - static_cast<unsigned>(__builtin_ctzll(capacity));
    for (const Slot& s : old) {
      if (s.offset == 0) continue;
      size_t i = Home(s.offset);
      while (slots_[i].offset != 0) i = (i + 1) & mask_;
      slots_[i] = s;
    }
  }

  std::vector<Slot> slots_;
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

}  // namespace dbf::nsx
