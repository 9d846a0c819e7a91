// One-pass build of a tag's tree from sorted keys, page for page as the
// other engines build it: leaves filled as far as they go, keys carried up
// as leaves and branches fill, pages numbered in the order they are written.
#pragma once

#include <cstdint>

#include "dbf/Status.h"
#include "dbf/index/KeyList.h"
#include "dbf/index/NsxFile.h"

namespace dbf::nsx {

// Keys in key order, one at a time.
class KeySource {
 public:
  virtual ~KeySource() = default;
  virtual uint16_t keyLength() const = 0;
  // The next (key, record) pair; false at the end or on an error (status()).
  // The key bytes stay valid until the next call.
  virtual bool Next(const uint8_t** key, uint32_t* recno) = 0;
  virtual Status status() const { return Status::Ok(); }
};

// The keys of a sorted KeyList.
class KeyListSource final : public KeySource {
 public:
  explicit KeyListSource(const KeyList& keys) : keys_(keys) {}
  uint16_t keyLength() const override { return keys_.keyLength(); }
  bool Next(const uint8_t** key, uint32_t* recno) override {
    if (i_ >= keys_.size()) return false;
    *key = keys_.Key(i_);
    *recno = keys_.Recno(i_);
    ++i_;
    return true;
  }

 private:
  const KeyList& keys_;
  size_t i_ = 0;
};

// Writes the tree of the keys `sorted` gives (in key order) and returns its
// root page. `r` is the record-number width of the leaves. Pages come from
// the free list first, then from the end of the file; new pages are written
// out as soon as they are final, so a large tag needs little memory.
// REQUIRES: the file is in an update; sorted.keyLength() is the tag's.
Status BuildTree(NsxFile& file, uint8_t trail, int r, KeySource& sorted, uint64_t* root);
Status BuildTree(NsxFile& file, uint8_t trail, int r, const KeyList& sorted, uint64_t* root);

}  // namespace dbf::nsx
