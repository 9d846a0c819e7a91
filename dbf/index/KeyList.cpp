#include "dbf/index/KeyList.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>

namespace dbf {

void AdviseHugePages(const void* p, size_t bytes) {
#ifdef MADV_HUGEPAGE
  constexpr uintptr_t kHuge = uintptr_t{2} << 20;
  if (bytes < 2 * kHuge) return;
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(p) + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(kHuge - 1);
  // Only advice: where it is refused, the pages stay small.
  if (end > begin) (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)p;
  (void)bytes;
#endif
}

void KeyList::Reserve(size_t n) {
  keys_.reserve(n * L_);
  recnos_.reserve(n);
  AdviseHugePages(keys_.data(), keys_.capacity());
  AdviseHugePages(recnos_.data(), recnos_.capacity() * sizeof(uint32_t));
}

namespace {

void GrowScratch(std::vector<std::byte>* scratch, size_t bytes) {
  if (scratch->size() >= bytes) return;
  if (scratch->capacity() < bytes) {
    scratch->reserve(bytes);
    AdviseHugePages(scratch->data(), bytes);
  }
  scratch->resize(bytes);
}

uint64_t BigEndian(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return __builtin_bswap64(v);
}

}  // namespace

// Keys are compared as unsigned big-endian words taken from their first
// bytes (zeros past the key), so most comparisons never touch the keys
// themselves. Keys are added in record order, so among equal keys the one
// added first has the lower record number and the list position breaks
// ties; a list filled in another order is sorted the long way.
void KeyList::SortedOrder(std::vector<uint32_t>* order, std::vector<std::byte>* scratch) const {
  SortedOrderIn(order, [scratch](size_t bytes) {
    GrowScratch(scratch, bytes);
    return scratch->data();
  });
}

void KeyList::SortedOrder(std::vector<uint32_t>* order, io::ReadBuffer* scratch) const {
  SortedOrderIn(order, [scratch](size_t bytes) {
    scratch->Reserve(bytes);
    return reinterpret_cast<std::byte*>(scratch->data());
  });
}

void KeyList::SortedOrderIn(std::vector<uint32_t>* order, const std::function<std::byte*(size_t)>& grow) const {
  const size_t n = size();
  const size_t L = L_;
  if (order->capacity() < n) {
    order->reserve(n);
    AdviseHugePages(order->data(), n * sizeof(uint32_t));
  }
  order->resize(n);
  uint32_t* out = order->data();
  const uint8_t* base = keys_.data();
  bool rising = true;
  for (size_t i = 1; i < n && rising; ++i) rising = recnos_[i - 1] < recnos_[i];
  if (!rising) {
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint32_t>(i);
    std::sort(out, out + n, [this, base, L](uint32_t a, uint32_t b) {
      const int c = std::memcmp(base + size_t(a) * L, base + size_t(b) * L, L);
      return c != 0 ? c < 0 : recnos_[a] < recnos_[b];
    });
    return;
  }
  // Keys often come in key order already (numbers given in turn): then the
  // order is the list's own.
  bool inOrder = true;
  for (size_t i = 1; i < n && inOrder; ++i) inOrder = std::memcmp(base + (i - 1) * L, base + i * L, L) <= 0;
  if (inOrder) {
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint32_t>(i);
    return;
  }
  uint8_t pad[16] = {};
  const size_t head = std::min<size_t>(L, 16);
  auto words = [&](size_t i, uint64_t* w0, uint64_t* w1) {
    const uint8_t* k = base + i * L;
    if (L >= 16) {
      *w0 = BigEndian(k);
      *w1 = BigEndian(k + 8);
    } else {
      std::memcpy(pad, k, head);
      *w0 = BigEndian(pad);
      *w1 = BigEndian(pad + 8);
    }
  };
  if (L <= 12) {
    // The whole key and the position in one 128-bit word, sorted by its key
    // bytes from the last to the first, one counting pass per byte. Each
    // pass keeps the order of equal bytes, so equal keys stay in list
    // order. Bytes that every key shares (fixed parts of dates, blanks,
    // signs) need no pass.
    using Item = unsigned __int128;
    Item* items = reinterpret_cast<Item*>(grow(2 * n * sizeof(Item)));
    Item* other = items + n;
    uint32_t counts[12][256] = {};
    for (size_t i = 0; i < n; ++i) {
      uint64_t w0, w1;
      words(i, &w0, &w1);
      const Item item = (Item(w0) << 64) | (w1 & 0xFFFFFFFF00000000ULL) | i;
      items[i] = item;
      for (size_t b = 0; b < L; ++b) ++counts[b][static_cast<uint8_t>(item >> (120 - 8 * b))];
    }
    for (size_t b = L; b-- > 0;) {
      const unsigned shift = static_cast<unsigned>(120 - 8 * b);
      uint32_t* count = counts[b];
      if (count[static_cast<uint8_t>(items[0] >> shift)] == n) continue;
      uint32_t at = 0;
      for (size_t v = 0; v < 256; ++v) {
        uint32_t& c = count[v];
        const uint32_t k = c;
        c = at;
        at += k;
      }
      for (size_t i = 0; i < n; ++i) other[count[static_cast<uint8_t>(items[i] >> shift)]++] = items[i];
      std::swap(items, other);
    }
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint32_t>(items[i]);
    return;
  }
  // Longer keys: their first sixteen bytes as two words and the position.
  // The items are first dealt into buckets by their first two bytes (a
  // counting pass, keeping list order), then each bucket is sorted on its
  // own: Korean names and numbers spread over thousands of buckets, which
  // saves most of the comparisons.
  struct Item {
    uint64_t w0, w1, index;
  };
  static_assert(2 * sizeof(Item) <= ScratchBytesPerKey());
  // Few keys are sorted straight away.
  constexpr size_t kDealFrom = 4096;
  Item* items = reinterpret_cast<Item*>(grow((n >= kDealFrom ? 2 : 1) * n * sizeof(Item)));
  Item* dealt = items + n;
  for (size_t i = 0; i < n; ++i) {
    words(i, &items[i].w0, &items[i].w1);
    items[i].index = i;
  }
  std::vector<uint32_t> ends;
  if (n >= kDealFrom) {
    ends.assign(size_t{1} << 16, 0);
    for (size_t i = 0; i < n; ++i) ++ends[items[i].w0 >> 48];
    uint32_t at = 0;
    for (uint32_t& e : ends) {
      const uint32_t k = e;
      e = at;
      at += k;
    }
    for (size_t i = 0; i < n; ++i) dealt[ends[items[i].w0 >> 48]++] = items[i];
    // ends[v] is now where bucket v ends.
    items = dealt;
  } else {
    ends.assign(1, static_cast<uint32_t>(n));
  }
  auto sortBuckets = [&](auto less) {
    uint32_t begin = 0;
    for (const uint32_t end : ends) {
      if (end - begin > 1) std::sort(items + begin, items + end, less);
      begin = end;
    }
  };
  if (L > 16) {
    sortBuckets([base, L](const Item& a, const Item& b) {
      if (a.w0 != b.w0) return a.w0 < b.w0;
      if (a.w1 != b.w1) return a.w1 < b.w1;
      const int c = std::memcmp(base + a.index * L + 16, base + b.index * L + 16, L - 16);
      return c != 0 ? c < 0 : a.index < b.index;
    });
  } else {
    sortBuckets([](const Item& a, const Item& b) {
      if (a.w0 != b.w0) return a.w0 < b.w0;
      if (a.w1 != b.w1) return a.w1 < b.w1;
      return a.index < b.index;
    });
  }
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint32_t>(items[i].index);
}

void KeyList::Sort(bool unique) {
  const size_t n = size();
  const size_t L = L_;
  std::vector<uint32_t> order;
  std::vector<std::byte> scratch;
  SortedOrder(&order, &scratch);
  const uint8_t* base = keys_.data();
  std::vector<uint8_t> keys;
  std::vector<uint32_t> recnos;
  keys.reserve(n * L);
  recnos.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* k = base + size_t(order[i]) * L;
    if (unique && !recnos.empty() && std::memcmp(keys.data() + keys.size() - L, k, L) == 0) continue;
    keys.insert(keys.end(), k, k + L);
    recnos.push_back(recnos_[order[i]]);
  }
  keys_.swap(keys);
  recnos_.swap(recnos);
}

}  // namespace dbf
