// The keys of a tag to be built, collected record by record and then sorted
// in key order (key bytes as unsigned bytes, then record number).
//
// Keys are kept in one flat buffer: adding a key allocates nothing once
// Reserve() has made room. Not shared between threads while being filled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "dbf/io/ReadBuffer.h"

namespace dbf {

class KeyList {
 public:
  explicit KeyList(uint16_t keyLength = 1) : L_(keyLength) {}

  uint16_t keyLength() const { return L_; }
  size_t size() const { return recnos_.size(); }
  void Reserve(size_t n);
  // REQUIRES: `key` holds keyLength() bytes.
  void Add(uint32_t recno, const uint8_t* key) {
    keys_.insert(keys_.end(), key, key + L_);
    recnos_.push_back(recno);
  }
  const uint8_t* Key(size_t i) const { return keys_.data() + i * L_; }
  uint32_t Recno(size_t i) const { return recnos_[i]; }
  // Drops the keys and keeps the room.
  void Clear() {
    keys_.clear();
    recnos_.clear();
  }
  // Gives the room back.
  void Release() {
    std::vector<uint8_t>().swap(keys_);
    std::vector<uint32_t>().swap(recnos_);
  }

  // Sorts by (key, record number). With `unique`, keeps only the first
  // record of every key value.
  void Sort(bool unique);

  // The key order without moving the keys: (*order)[i] is the index of the
  // i-th key in (key, record number) order. `order` and `scratch` are
  // reused (their room kept); the scratch holds at most ScratchBytesPerKey()
  // bytes per key while the sort runs.
  void SortedOrder(std::vector<uint32_t>* order, std::vector<std::byte>* scratch) const;
  // The same with the scratch in a buffer that is not zero-filled when it
  // grows (the sort writes every byte it reads).
  void SortedOrder(std::vector<uint32_t>* order, io::ReadBuffer* scratch) const;
  static constexpr size_t ScratchBytesPerKey() { return 48; }

 private:
  // SortedOrder with the scratch room given by grow(bytes).
  void SortedOrderIn(std::vector<uint32_t>* order, const std::function<std::byte*(size_t)>& grow) const;

  uint16_t L_;
  std::vector<uint8_t> keys_;
  std::vector<uint32_t> recnos_;
};

// Asks the kernel to back the large buffer [p, p + bytes) with huge pages
// where it can. A build touches tens of megabytes of new memory, and
// faulting it in page by page costs more than sorting it.
void AdviseHugePages(const void* p, size_t bytes);

}  // namespace dbf
