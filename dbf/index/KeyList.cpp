#include "dbf/index/KeyList.h"

#include <algorithm>
#include <cstring>

namespace dbf {

void KeyList::Sort(bool unique) {
  const size_t n = size();
  const size_t L = L_;
  const size_t head = std::min<size_t>(8, L);
  struct Item {
    uint64_t prefix;
    uint32_t recno;
    uint32_t index;
  };
  std::vector<Item> items(n);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* k = Key(i);
    uint64_t p = 0;
    for (size_t b = 0; b < 8; ++b) p = (p << 8) | (b < head ? k[b] : 0);
    items[i] = Item{p, recnos_[i], static_cast<uint32_t>(i)};
  }
  const uint8_t* base = keys_.data();
  auto less = [&](const Item& a, const Item& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    if (L > 8) {
      const int c = std::memcmp(base + size_t(a.index) * L + 8, base + size_t(b.index) * L + 8, L - 8);
      if (c != 0) return c < 0;
    }
    return a.recno < b.recno;
  };
  std::sort(items.begin(), items.end(), less);
  std::vector<uint8_t> keys;
  std::vector<uint32_t> recnos;
  keys.reserve(n * L);
  recnos.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* k = base + size_t(items[i].index) * L;
    if (unique && !recnos.empty() && std::memcmp(keys.data() + keys.size() - L, k, L) == 0) continue;
    keys.insert(keys.end(), k, k + L);
    recnos.push_back(items[i].recno);
  }
  keys_.swap(keys);
  recnos_.swap(recnos);
}

}  // namespace dbf
