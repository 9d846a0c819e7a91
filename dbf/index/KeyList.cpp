#include "dbf/index/KeyList.h"

#include <algorithm>
#include <cstring>

namespace dbf {

namespace {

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
  const size_t n = size();
  const size_t L = L_;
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
    // The whole key and the position in one 128-bit word.
    using Item = unsigned __int128;
    if (scratch->size() < n * sizeof(Item)) scratch->resize(n * sizeof(Item));
    Item* items = reinterpret_cast<Item*>(scratch->data());
    for (size_t i = 0; i < n; ++i) {
      uint64_t w0, w1;
      words(i, &w0, &w1);
      items[i] = (Item(w0) << 64) | (w1 & 0xFFFFFFFF00000000ULL) | i;
    }
    std::sort(items, items + n);
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint32_t>(items[i]);
    return;
  }
  struct Item {
    uint64_t w0, w1, index;
  };
  static_assert(sizeof(Item) == ScratchBytesPerKey());
  if (scratch->size() < n * sizeof(Item)) scratch->resize(n * sizeof(Item));
  Item* items = reinterpret_cast<Item*>(scratch->data());
  for (size_t i = 0; i < n; ++i) {
    words(i, &items[i].w0, &items[i].w1);
    items[i].index = i;
  }
  if (L > 16) {
    std::sort(items, items + n, [base, L](const Item& a, const Item& b) {
      if (a.w0 != b.w0) return a.w0 < b.w0;
      if (a.w1 != b.w1) return a.w1 < b.w1;
      const int c = std::memcmp(base + a.index * L + 16, base + b.index * L + 16, L - 16);
      return c != 0 ? c < 0 : a.index < b.index;
    });
  } else {
    std::sort(items, items + n, [](const Item& a, const Item& b) {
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
