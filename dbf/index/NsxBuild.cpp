#include "dbf/index/NsxBuild.h"

#include <cstring>
#include <vector>

namespace dbf::nsx {

namespace {

class TreeBuilder {
 public:
  TreeBuilder(NsxFile& f, uint8_t trail, int r, KeySource& keys)
      : f_(f), keys_(keys), L_(keys.keyLength()), M_(MaxBranchKeys(keys.keyLength())), trail_(trail), r_(r) {
    ResetLeaf();
  }

  Status Run(uint64_t* root) {
    // The last two keys are kept: the previous one for the prefix
    // compression, both for the fix-up at the end.
    std::vector<uint8_t> prev(L_), prev2(L_);
    uint32_t prevRecno = 0, prev2Recno = 0;
    size_t n = 0;
    uint8_t entry[kMaxLeafEntry];
    bool lastWentUp = false;
    const uint8_t* key = nullptr;
    uint32_t recno = 0;
    while (keys_.Next(&key, &recno)) {
      const size_t size = EncodeLeafEntry(recno, r_, key, n > 0 ? prev.data() : nullptr, L_, trail_, entry);
      if (leafEnd_ + size <= kPageSize) {
        std::memcpy(leaf_ + leafEnd_, entry, size);
        leafLast_ = leafEnd_;
        leafEnd_ += size;
        ++leafCount_;
        lastWentUp = false;
      } else {
        CachedPage* written = nullptr;
        Status st = WriteLeaf(kNodeLeaf, &written);
        if (!st.ok()) return st;
        // Everything written before this leaf is final now; this leaf may
        // still give up its last key at the end.
        st = Settle(written->offset);
        if (!st.ok()) return st;
        lastFull_ = written->offset;
        lastFullLast_ = leafLast_;
        ResetLeaf();
        st = Carry(0, key, recno, written->offset);
        if (!st.ok()) return st;
        lastWentUp = true;
      }
      prev.swap(prev2);
      std::memcpy(prev.data(), key, L_);
      prev2Recno = prevRecno;
      prevRecno = recno;
      ++n;
    }
    if (!keys_.status().ok()) return keys_.status();
    if (lastWentUp) {
      // The last key went up and left the last leaf empty: the key before it
      // leaves its leaf for the branch slot, and the last key comes down.
      CachedPage* full = nullptr;
      Status st = f_.Modify(lastFull_, &full);
      if (!st.ok()) return st;
      Put16(full->bytes + 2, static_cast<uint16_t>(Get16(full->bytes + 2) - 1));
      Put16(full->bytes + 4, static_cast<uint16_t>(lastFullLast_));
      uint8_t* slot = BranchSlot(levels_[upLevel_].data(), L_, upSlot_);
      Put32(slot + 4, prev2Recno);
      std::memcpy(slot + 8, prev2.data(), L_);
      const size_t size = EncodeLeafEntry(prevRecno, r_, prev.data(), prev2.data(), L_, trail_, leaf_ + leafEnd_);
      leafEnd_ += size;
      leafCount_ = 1;
    }
    const size_t top = levels_.size();
    CachedPage* written = nullptr;
    Status st = WriteLeaf(top == 0 ? kNodeRootLeaf : kNodeLeaf, &written);
    if (!st.ok()) return st;
    uint64_t below = written->offset;
    for (size_t lv = 0; lv < top; ++lv) {
      uint8_t* b = levels_[lv].data();
      const int count = Get16(b + 2);
      Link(b, count, below);
      b[0] = lv + 1 == top ? kNodeRootBranch : kNodeBranch;
      b[1] = 4;
      st = WritePage(b, &written);
      if (!st.ok()) return st;
      below = written->offset;
    }
    *root = below;
    return Status::Ok();
  }

 private:
  void ResetLeaf() {
    std::memset(leaf_, 0, kPageSize);
    leafEnd_ = kLeafHeader;
    leafLast_ = kLeafHeader;
    leafCount_ = 0;
  }

  Status WritePage(const uint8_t* bytes, CachedPage** out) {
    Status st = f_.Allocate(true, out);
    if (!st.ok()) return st;
    std::memcpy((*out)->bytes, bytes, kPageSize);
    written_.push_back((*out)->offset);
    return Status::Ok();
  }

  // Hands every page written before `keep` to the file as final.
  Status Settle(uint64_t keep) {
    for (uint64_t off : written_) {
      if (off == keep) continue;
      Status st = f_.WriteBehind(off);
      if (!st.ok()) return st;
    }
    written_.clear();
    written_.push_back(keep);
    return Status::Ok();
  }

  Status WriteLeaf(uint8_t node, CachedPage** out) {
    leaf_[0] = node;
    leaf_[1] = static_cast<uint8_t>(r_);
    Put16(leaf_ + 2, static_cast<uint16_t>(leafCount_));
    Put16(leaf_ + 4, static_cast<uint16_t>(leafEnd_));
    return WritePage(leaf_, out);
  }

  // Makes `child` the lower page (no keys yet) or the page after the last key.
  void Link(uint8_t* b, int count, uint64_t child) {
    const uint32_t stored = f_.mode().ToStored(child);
    if (count == 0)
      Put32(b + 4, stored);
    else
      Put32(BranchSlot(b, L_, count - 1), stored);
  }

  Status Carry(size_t level, const uint8_t* key, uint32_t recno, uint64_t child) {
    if (level == levels_.size()) levels_.emplace_back(kPageSize, 0);
    uint8_t* b = levels_[level].data();
    const int count = Get16(b + 2);
    Link(b, count, child);
    if (count == 0 || count < M_) {
      uint8_t* slot = BranchSlot(b, L_, count);
      Put32(slot, 0);
      Put32(slot + 4, recno);
      std::memcpy(slot + 8, key, L_);
      Put16(b + 2, static_cast<uint16_t>(count + 1));
      upLevel_ = level;
      upSlot_ = count;
      return Status::Ok();
    }
    b[0] = kNodeBranch;
    b[1] = 4;
    CachedPage* written = nullptr;
    Status st = WritePage(b, &written);
    if (!st.ok()) return st;
    std::memset(b, 0, kPageSize);
    return Carry(level + 1, key, recno, written->offset);
  }

  NsxFile& f_;
  KeySource& keys_;
  const int L_;
  const int M_;
  const uint8_t trail_;
  const int r_;
  uint8_t leaf_[kPageSize];
  size_t leafEnd_ = kLeafHeader;
  size_t leafLast_ = kLeafHeader;  // start of the open leaf's last entry
  int leafCount_ = 0;
  uint64_t lastFull_ = 0;          // the leaf written last, and its last entry
  size_t lastFullLast_ = 0;
  std::vector<std::vector<uint8_t>> levels_;  // open branch page per level
  size_t upLevel_ = 0;             // where the key carried up last sits
  int upSlot_ = 0;
  std::vector<uint64_t> written_;  // pages written since the last full leaf
};


}  // namespace

Status BuildTree(NsxFile& file, uint8_t trail, int r, KeySource& sorted, uint64_t* root) {
  TreeBuilder b(file, trail, r, sorted);
  return b.Run(root);
}

Status BuildTree(NsxFile& file, uint8_t trail, int r, const KeyList& sorted, uint64_t* root) {
  KeyListSource source(sorted);
  return BuildTree(file, trail, r, source, root);
}

}  // namespace dbf::nsx
