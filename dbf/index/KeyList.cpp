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

void KeyList::SortedOrder(std::vector<Order>* items) const {
  const size_t n = size();
  const size_t L = L_;
  items->resize(n);
  Order* it = items->data();
  const uint8_t* base = keys_.data();
  // Keys often come in key order already (numbers given in turn): then the
  // order is the list's own.
  bool inOrder = true;
  for (size_t i = 1; i < n && inOrder; ++i) {
    const int c = std::memcmp(base + (i - 1) * L, base + i * L, L);
    inOrder = c < 0 || (c == 0 && recnos_[i - 1] < recnos_[i]);
  }
  if (inOrder) {
    for (size_t i = 0; i < n; ++i) it[i] = Order{0, 0, recnos_[i], static_cast<uint32_t>(i)};
    return;
  }
  if (L >= 16) {
    for (size_t i = 0; i < n; ++i) {
      const uint8_t* k = base + i * L;
      it[i] = Order{BigEndian(k), BigEndian(k + 8), recnos_[i], static_cast<uint32_t>(i)};
    }
  } else {
    uint8_t pad[16] = {};
    for (size_t i = 0; i < n; ++i) {
      std::memcpy(pad, base + i * L, L);
      it[i] = Order{BigEndian(pad), BigEndian(pad + 8), recnos_[i], static_cast<uint32_t>(i)};
    }
  }
  if (L > 16) {
    std::sort(items->begin(), items->end(), [base, L](const Order& a, const Order& b) {
      if (a.head != b.head) return a.head < b.head;
      if (a.next != b.next) return a.next < b.next;
      const int c = std::memcmp(base + size_t(a.index) * L + 16, base + size_t(b.index) * L + 16, L - 16);
      if (c != 0) return c < 0;
      return a.recno < b.recno;
    });
  } else {
    std::sort(items->begin(), items->end(), [](const Order& a, const Order& b) {
      if (a.head != b.head) return a.head < b.head;
      if (a.next != b.next) return a.next < b.next;
      return a.recno < b.recno;
    });
  }
}

void KeyList::Sort(bool unique) {
  const size_t n = size();
  const size_t L = L_;
  std::vector<Order> items;
  SortedOrder(&items);
  const uint8_t* base = keys_.data();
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
