// Updating side of TagTree: inserting and deleting keys the way the other
// engines do, page split for page split, so that a file changed by either
// engine stays what the other would have written.
#include <algorithm>

#include "dbf/index/NsxTree.h"

namespace dbf::nsx {

namespace {
// A split leaves the keys that start before this offset in the left page.
constexpr int kLeafSplitOffset = 592;
// Room for a leaf that has outgrown its page: the new entries are encoded here in full first, and
// only then is it decided whether they fit or the leaf must split.
constexpr size_t kLeafScratch = 4096;
}  // namespace

Status TagTree::Insert(const uint8_t* key, uint32_t recno) { return InsertKey(key, recno, nullptr); }

// Descends to the one leaf where the entry belongs, builds the leaf's new entry list and leaves
// the writing, with splits, to StoreLeaf. The list holds pointers, so `key` must stay valid until
// the call returns.
Status TagTree::InsertKey(const uint8_t* key, uint32_t recno, const uint8_t* decodePrev) {
  std::vector<TreeFrame> path;
  uint64_t offset = f_.tags()[tag_].root;
  CachedPage* p = nullptr;
  for (;;) {
    bool leaf = false;
    Status st = NodeAtDepth(offset, path.size(), &p, &leaf);
    if (!st.ok()) return st;
    if (leaf) break;
    // Counts the branch keys not after the new entry. With three keys and an entry between keys 0
    // and 1, lo ends at 1 and child 0 is taken; an entry before key 0 gives lo = 0 and child -1,
    // the lower page.
    int lo = 0, hi = Get16(p->bytes + 2);
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      const uint8_t* s = BranchSlot(p->bytes, L_, mid);
      if (CompareEntry(s + 8, Get32(s + 4), key, recno, L_) > 0)
        hi = mid;
      else
        lo = mid + 1;
    }
    // A branch key is an entry itself, not a copy of one in a leaf, so a duplicate may show up
    // here and has to be looked for at each level.
    if (lo > 0) {
      const uint8_t* s = BranchSlot(p->bytes, L_, lo - 1);
      if (CompareEntry(s + 8, Get32(s + 4), key, recno, L_) == 0)
        return Status::InvalidArgument(f_.path() + ": key of record " + std::to_string(recno) + " already in the tag");
    }
    path.push_back({offset, lo - 1});
    st = Child(p, lo - 1, &offset);
    if (!st.ok()) return st;
  }
  path.push_back({offset, 0});
  const uint8_t* prev = decodePrev;
  // With `decodePrev` the branch key is already gone, so PrevKeyOf would give a different key from
  // the one the leaf's bytes were compressed against, and decoding would yield wrong keys.
  Status st = decodePrev ? Status::Ok() : PrevKeyOf(path, &prev);
  if (!st.ok()) return st;
  const LeafKeys* cached = nullptr;
  st = Leaf(p, prev, &cached);
  if (!st.ok()) return st;
  // The decoded keys stay in place while the leaf is rewritten: storing it
  // reads and changes only branch pages and new pages.
  const LeafKeys& lk = *cached;
  int q = 0;
  {
    int lo = 0, hi = lk.count;
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      if (CompareEntry(lk.Key(mid), lk.recnos[mid], key, recno, L_) > 0)
        hi = mid;
      else
        lo = mid + 1;
    }
    q = lo;
  }
  // q counts the entries not after the new one, so an equal entry can only stand at q - 1.
  if (q > 0 && CompareEntry(lk.Key(q - 1), lk.recnos[q - 1], key, recno, L_) == 0)
    return Status::InvalidArgument(f_.path() + ": key of record " + std::to_string(recno) + " already in the tag");
  std::vector<KeyRef> keys;
  keys.reserve(lk.count + 1);
  for (int i = 0; i < lk.count; ++i) {
    if (i == q) keys.push_back({key, recno});
    keys.push_back({lk.Key(i), lk.recnos[i]});
  }
  if (q == lk.count) keys.push_back({key, recno});
  // One record number width r serves the whole leaf. If the leaf uses 2 bytes and the new number
  // needs 3, each entry changes size and encoding restarts at 0; otherwise the entries before q
  // keep their bytes.
  const int r = std::max(lk.r, RecnoBytes(recno));
  return StoreLeaf(path, keys, r != lk.r ? 0 : q, lk.starts, r);
}

// Writes `keys` as the new content of the leaf at the end of `path`. Entries before `from` must be
// unchanged, with the same width r and the same preceding key, because their old bytes and offsets
// are reused.
Status TagTree::StoreLeaf(std::vector<TreeFrame>& path, const std::vector<KeyRef>& keys, int from,
                          const std::vector<uint16_t>& oldStarts, int r) {
  CachedPage* p = nullptr;
  Status st = f_.Modify(path.back().page, &p);
  if (!st.ok()) return st;
  const uint8_t* prev = nullptr;
  // Looked up afresh, since the branch key before the leaf may differ from the one it was decoded
  // with; the first entry must be compressed against the key that stands there now.
  st = PrevKeyOf(path, &prev);
  if (!st.ok()) return st;
  const int n = static_cast<int>(keys.size());
  uint8_t tmp[kLeafScratch];
  std::memcpy(tmp, p->bytes, kPageSize);
  std::memset(tmp + kPageSize, 0, sizeof tmp - kPageSize);
  std::vector<int> starts(n + 1);
  for (int i = 0; i < from; ++i) starts[i] = oldStarts[i];
  // When appending, `from` equals the old entry count, so oldStarts needs one element more than
  // there are entries: the end of the last one.
  size_t pos = from == 0 ? kLeafHeader : oldStarts[from];
  for (int i = from; i < n; ++i) {
    // Checked before each entry is encoded, so the scratch buffer cannot overrun; the leaf's own
    // bytes are still untouched at this point.
    if (pos + kMaxLeafEntry > sizeof tmp)
      return Status::NotSupported(f_.What(p->offset) + ": leaf keys too long to split");
    const uint8_t* pk = i == 0 ? prev : keys[i - 1].key;
    starts[i] = static_cast<int>(pos);
    pos += EncodeLeafEntry(keys[i].recno, r, keys[i].key, pk, L_, trail_, tmp + pos);
  }
  starts[n] = static_cast<int>(pos);
  if (pos <= kPageSize) {
    std::memcpy(p->bytes, tmp, kPageSize);
    p->bytes[1] = static_cast<uint8_t>(r);
    Put16(p->bytes + 2, static_cast<uint16_t>(n));
    Put16(p->bytes + 4, static_cast<uint16_t>(pos));
    return Status::Ok();
  }
  // Split: keys starting before the split offset stay, the next one goes up.
  int h = 0;
  while (starts[h] < kLeafSplitOffset) ++h;
  // Exact, not an estimate: entry h + 1 was already encoded against entry h, which is also its
  // preceding key in the right page. If entries start at 560, 580 and 600, the one at 600 goes up
  // and those after it go right.
  const size_t rightBytes = kLeafHeader + (pos - starts[h + 1]);
  if (h + 1 >= n || rightBytes > kPageSize)
    return Status::NotSupported(f_.What(p->offset) + ": leaf keys too long to split");
  // The page takes the re-encoded bytes up to its end, except for the
  // entry that runs over the end: if it starts too late for even a minimal
  // entry nothing of it is written, otherwise all but its size byte. Bytes
  // not written stay as they were.
  int crossing = 0;
  while (starts[crossing + 1] <= static_cast<int>(kPageSize)) ++crossing;
  const size_t c = starts[crossing];
  // With r = 2 the smallest entry takes 3 bytes. One starting 2 bytes before the page end is left
  // out; one starting 3 bytes before it is written except for its size byte, which line by line
  // below is taken from the old page.
  if (c + r + 1 > kPageSize) {
    std::memcpy(p->bytes, tmp, c);
  } else {
    tmp[c + r] = p->bytes[c + r];
    std::memcpy(p->bytes, tmp, kPageSize);
  }
  // Also drops the root mark when the leaf was the root, as a new root is about to be put above
  // it.
  p->bytes[0] = kNodeLeaf;
  p->bytes[1] = static_cast<uint8_t>(r);
  Put16(p->bytes + 2, static_cast<uint16_t>(h));
  Put16(p->bytes + 4, static_cast<uint16_t>(starts[h]));
  const KeyRef sep = keys[h];
  CachedPage* right = nullptr;
  st = f_.Allocate(true, &right);
  if (!st.ok()) return st;
  uint8_t* rb = right->bytes;
  rb[0] = kNodeLeaf;
  rb[1] = static_cast<uint8_t>(r);
  size_t rpos = kLeafHeader;
  for (int i = h + 1; i < n; ++i) {
    // The first right entry is compressed against the separator, which becomes the branch key just
    // before this page, where PrevKeyOf will look for it.
    const uint8_t* pk = i == h + 1 ? sep.key : keys[i - 1].key;
    rpos += EncodeLeafEntry(keys[i].recno, r, keys[i].key, pk, L_, trail_, rb + rpos);
  }
  Put16(rb + 2, static_cast<uint16_t>(n - h - 1));
  Put16(rb + 4, static_cast<uint16_t>(rpos));
  // The parent is the second last frame; for a leaf that was the root this gives level -1, which
  // asks for a new root.
  return InsertIntoBranch(path, static_cast<int>(path.size()) - 2, sep.key, sep.recno, right->offset);
}

// Adds `key`, with `child` as the page after it, to the branch page at `level` of the path. A full
// page splits and passes one key up by recursion, at most until a new root is made.
Status TagTree::InsertIntoBranch(std::vector<TreeFrame>& path, int level, const uint8_t* key, uint32_t recno,
                                 uint64_t child) {
  const size_t S = BranchSlotSize(L_);
  const AddressMode mode = f_.mode();
  if (level < 0) {
    // The root split: a new root above it takes the key.
    CachedPage* old = nullptr;
    Status st = f_.Modify(path[0].page, &old);
    if (!st.ok()) return st;
    // Clears the root mark, since the page now hangs below another one.
    old->bytes[0] &= static_cast<uint8_t>(~1u);
    CachedPage* nr = nullptr;
    st = f_.Allocate(true, &nr);
    if (!st.ok()) return st;
    uint8_t* b = nr->bytes;
    b[0] = kNodeRootBranch;
    b[1] = 4;
    Put16(b + 2, 1);
    // The old root holds the entries before the key and becomes the lower page; the new page
    // follows the key.
    Put32(b + 4, mode.ToStored(path[0].page));
    uint8_t* s = BranchSlot(b, L_, 0);
    Put32(s, mode.ToStored(child));
    Put32(s + 4, recno);
    std::memcpy(s + 8, key, L_);
    return f_.SetTagRoot(tag_, nr->offset);
  }
  CachedPage* p = nullptr;
  Status st = f_.Modify(path[level].page, &p);
  if (!st.ok()) return st;
  uint8_t* b = p->bytes;
  const int n = Get16(b + 2);
  // The new page goes right after the child that split: child -1 puts its slot at 0, child 2 at 3.
  const int at = path[level].pos + 1;
  uint8_t slot[kMaxKeyLength + 8];
  Put32(slot, mode.ToStored(child));
  Put32(slot + 4, recno);
  std::memcpy(slot + 8, key, L_);
  if (n < maxBranch_) {
    std::memmove(BranchSlot(b, L_, at + 1), BranchSlot(b, L_, at), (n - at) * S);
    std::memcpy(BranchSlot(b, L_, at), slot, S);
    Put16(b + 2, static_cast<uint16_t>(n + 1));
    return Status::Ok();
  }
  // Split the full branch page around its middle.
  std::vector<uint8_t> seq((n + 1) * S);
  std::memcpy(seq.data(), BranchSlot(b, L_, 0), at * S);
  std::memcpy(seq.data() + at * S, slot, S);
  std::memcpy(seq.data() + (at + 1) * S, BranchSlot(b, L_, at), (n - at) * S);
  // Chooses the slot that goes up. With n = 4 it is slot 2, but slot 3 if the new key stands
  // there, so that the new key itself goes up. For at = 4, h rises to 3 and `up` falls back to 2.
  int h = (n + 1) / 2;
  if (h < at) ++h;
  const int up = h < at ? h - 1 : h;
  std::memcpy(BranchSlot(b, L_, 0), seq.data(), up * S);
  Put16(b + 2, static_cast<uint16_t>(up));
  CachedPage* right = nullptr;
  st = f_.Allocate(true, &right);
  if (!st.ok()) return st;
  uint8_t* rb = right->bytes;
  rb[0] = kNodeBranch;
  rb[1] = 4;
  Put16(rb + 2, static_cast<uint16_t>(n - up));
  const uint8_t* upSlot = seq.data() + up * S;
  // The page after the key that goes up holds the entries following that key, so it becomes the
  // right page's lower page.
  std::memcpy(rb + 4, upSlot, 4);
  std::memcpy(BranchSlot(rb, L_, 0), upSlot + S, (n - up) * S);
  uint8_t upKey[kMaxKeyLength];
  std::memcpy(upKey, upSlot + 8, L_);
  return InsertIntoBranch(path, level - 1, upKey, Get32(upSlot + 4), right->offset);
}

// A key found in a leaf is simply taken out. One found in a branch page still has to divide its
// children, so its successor replaces it and is taken out of its leaf instead.
Status TagTree::Delete(const uint8_t* key, uint32_t recno) {
  std::vector<TreeFrame> path;
  uint64_t offset = f_.tags()[tag_].root;
  CachedPage* p = nullptr;
  int hit = -1;  // level of the branch page holding the key
  for (;;) {
    bool leaf = false;
    Status st = NodeAtDepth(offset, path.size(), &p, &leaf);
    if (!st.ok()) return st;
    if (leaf) break;
    int lo = 0, hi = Get16(p->bytes + 2);
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      const uint8_t* s = BranchSlot(p->bytes, L_, mid);
      if (CompareEntry(s + 8, Get32(s + 4), key, recno, L_) < 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    if (lo < Get16(p->bytes + 2)) {
      const uint8_t* s = BranchSlot(p->bytes, L_, lo);
      if (CompareEntry(s + 8, Get32(s + 4), key, recno, L_) == 0) {
        // Records the child after the key, not the one before it, because the successor is the
        // smallest entry under that child.
        path.push_back({offset, lo});
        hit = static_cast<int>(path.size()) - 1;
        st = Child(p, lo, &offset);
        if (!st.ok()) return st;
        // The successor: first key of the leftmost leaf to the right.
        for (;;) {
          st = NodeAtDepth(offset, path.size(), &p, &leaf);
          if (!st.ok()) return st;
          if (leaf) break;
          path.push_back({offset, -1});
          st = Child(p, -1, &offset);
          if (!st.ok()) return st;
        }
        break;
      }
    }
    path.push_back({offset, lo - 1});
    Status cs = Child(p, lo - 1, &offset);
    if (!cs.ok()) return cs;
  }
  path.push_back({offset, 0});
  const LeafKeys* cached = nullptr;
  // Must come before the branch key is overwritten below: on a hit, this leaf's first key is
  // compressed against that very key.
  Status st = LeafAt(p, path, &cached);
  if (!st.ok()) return st;
  const LeafKeys lk = *cached;
  int q = 0;
  if (hit >= 0) {
    if (lk.count == 0) return Status::Corruption(f_.What(p->offset) + ": empty leaf inside the tree");
    CachedPage* hp = nullptr;
    // Done before the leaf is rewritten, so that StoreLeaf finds the successor as the preceding
    // key and compresses the remaining entries against it. q stays 0, the entry that moved up.
    st = f_.Modify(path[hit].page, &hp);
    if (!st.ok()) return st;
    uint8_t* s = BranchSlot(hp->bytes, L_, path[hit].pos);
    Put32(s + 4, lk.recnos[0]);
    std::memcpy(s + 8, lk.Key(0), L_);
  } else {
    int lo = 0, hi = lk.count;
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      if (CompareEntry(lk.Key(mid), lk.recnos[mid], key, recno, L_) < 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    if (lo == lk.count || CompareEntry(lk.Key(lo), lk.recnos[lo], key, recno, L_) != 0)
      return Status::NotFound(f_.path() + ": key of record " + std::to_string(recno) + " not in tag " +
                              f_.root().tags[tag_].name);
    q = lo;
  }
  return RemoveFromLeaf(path, lk, q);
}

// Takes entry q out of the leaf. When it was the only one, the leaf is freed along with branch
// pages left without children, and the nearest branch page with a key gives one up, which is
// inserted again.
Status TagTree::RemoveFromLeaf(std::vector<TreeFrame>& path, const LeafKeys& lk, int q) {
  if (lk.count > 1) {
    std::vector<KeyRef> keys;
    keys.reserve(lk.count - 1);
    for (int i = 0; i < lk.count; ++i)
      if (i != q) keys.push_back({lk.Key(i), lk.recnos[i]});
    // Encoding restarts at q because the entry after the removed one now has a different
    // predecessor.
    return StoreLeaf(path, keys, q, lk.starts, lk.r);
  }
  auto emptyRoot = [&](uint64_t page) -> Status {
    CachedPage* rp = nullptr;
    Status st = f_.Modify(page, &rp);
    if (!st.ok()) return st;
    // A former branch page is zeroed, while a root that was already a leaf keeps its old bytes
    // behind the empty header.
    if (rp->bytes[0] == kNodeRootBranch) std::memset(rp->bytes, 0, kPageSize);
    rp->bytes[0] = kNodeRootLeaf;
    rp->bytes[1] = 2;
    Put16(rp->bytes + 2, 0);
    Put16(rp->bytes + 4, kLeafHeader);
    return Status::Ok();
  };
  if (path.size() == 1) return emptyRoot(path[0].page);
  Status st = f_.Free(path.back().page);
  if (!st.ok()) return st;
  int lv = static_cast<int>(path.size()) - 2;
  for (;;) {
    CachedPage* bp = nullptr;
    st = f_.Read(path[lv].page, &bp);
    if (!st.ok()) return st;
    // A branch page without keys had only its lower page, which has just been freed, so it must go
    // too. If this reaches the root, the tag is empty.
    if (Get16(bp->bytes + 2) > 0) break;
    if (lv == 0) return emptyRoot(path[0].page);
    st = f_.Free(path[lv].page);
    if (!st.ok()) return st;
    --lv;
  }
  CachedPage* a = nullptr;
  st = f_.Modify(path[lv].page, &a);
  if (!st.ok()) return st;
  uint8_t* b = a->bytes;
  const size_t S = BranchSlotSize(L_);
  const int n = Get16(b + 2);
  const int c = path[lv].pos;
  // For c = 2, key 2 leaves along with its freed page. For c = -1 the lower page was freed, so key
  // 0 leaves and its page takes over that place. After a branch hit this may be the successor
  // Delete has just stored there.
  const int gone = c < 0 ? 0 : c;  // the key that leaves the branch
  uint8_t moved[kMaxKeyLength];
  const uint8_t* s = BranchSlot(b, L_, gone);
  const uint32_t movedRecno = Get32(s + 4);
  // Copied out because the shift below overwrites the slot.
  std::memcpy(moved, s + 8, L_);
  if (c < 0) std::memcpy(b + 4, s, 4);  // its subtree becomes the lower page
  std::memmove(BranchSlot(b, L_, gone), BranchSlot(b, L_, gone + 1), (n - 1 - gone) * S);
  Put16(b + 2, static_cast<uint16_t>(n - 1));
  // A former key 0 goes back as the first key of the leftmost leaf under it,
  // whose keys are still compressed against it.
  return InsertKey(moved, movedRecno, c < 0 ? moved : nullptr);
}

}  // namespace dbf::nsx
