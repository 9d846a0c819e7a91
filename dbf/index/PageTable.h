// The pages of an index file kept in memory, found by their file offset.
//
// Open addressing with linear probing over a power-of-two table: a lookup
// is one multiplication and, nearly always, one memory access, which
// matters because every step down a tree looks a page up.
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
  void erase(uint64_t offset) {
    if (size_ == 0) return;
    size_t i = Home(offset);
    while (slots_[i].offset != offset) {
      if (slots_[i].offset == 0) return;
      i = (i + 1) & mask_;
    }
    delete slots_[i].page;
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
  }

  void clear() {
    for (Slot& s : slots_) {
      delete s.page;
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

}  // namespace dbf::nsx
