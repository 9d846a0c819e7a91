// Reading side of TagTree: descent, stepping, seeking and counting.
#include "dbf/index/NsxTree.h"

namespace dbf::nsx {

namespace {

// How many keys of a branch page come before `t` (binary search: the keys
// ascend).
int BranchKeysBefore(const uint8_t* page, int keyLength, const Target& t) {
  // A slot holds the child right of its key in bytes 0 to 3, the record number from 4 and the key
  // from 8. For keys 10, 20, 30 and target 25 the search tries 20, then 30, and returns 2.
  int lo = 0, hi = Get16(page + 2);
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    const uint8_t* s = BranchSlot(page, keyLength, mid);
    if (t.Before(s + 8, Get32(s + 4)))
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

// How many of the first `hi` keys of a decoded leaf come before `t`.
int DecodedKeysBefore(const LeafKeys& lk, int hi, const Target& t) {
  // hi must not exceed the number of decoded keys, as entries past it have not been filled in.
  int lo = 0;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (t.Before(lk.Key(mid), lk.recnos[mid]))
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

}  // namespace

TagTree::TagTree(NsxFile& file, int tag)
    : f_(file),
      tag_(tag),
      L_(file.tags()[tag].keyLength),
      trail_(TrailByte(file.tags()[tag].type)),
      maxBranch_(MaxBranchKeys(file.tags()[tag].keyLength)) {}

// Fetches a page and tells branch from leaf by its first byte. Roots have kinds of their own, so a
// root met further down, or an inner page met as root, is corruption. Branches are checked here
// each time, leaves only when Leaf decodes them.
Status TagTree::Node(uint64_t offset, bool isRoot, CachedPage** out, bool* isLeaf, uint32_t place) {
  Status st = f_.Read(offset, out, true, place);
  if (!st.ok()) return st;
  const uint8_t id = (*out)->bytes[0];
  const uint8_t branch = isRoot ? kNodeRootBranch : kNodeBranch;
  const uint8_t leaf = isRoot ? kNodeRootLeaf : kNodeLeaf;
  if (id == leaf) {
    *isLeaf = true;
    return Status::Ok();
  }
  if (id == branch) {
    *isLeaf = false;
    // The page's name is spelled out only for a message.
    Status st = CheckBranch((*out)->bytes, L_, std::string());
    return st.ok() ? st : CheckBranch((*out)->bytes, L_, f_.What(offset));
  }
  if (id == kNodeFree) return Status::Corruption(f_.What(offset) + ": free page inside a tag's tree");
  return Status::Corruption(f_.What(offset) + (isRoot ? ": tag root is not a root page" : ": unexpected page kind"));
}

Status TagTree::NodeAtDepth(uint64_t offset, size_t depth, CachedPage** out, bool* isLeaf, uint32_t place) {
  // Damaged pointers can form a circle; the depth limit makes each descent end in an error instead
  // of running forever.
  if (depth > static_cast<size_t>(kMaxDepth))
    return Status::Corruption(f_.What(offset) + ": tree deeper than possible (a loop)");
  return Node(offset, depth == 0, out, isLeaf, place);
}

// Remembers in the branch where each child was found, as a hint for the next read. Hints are
// stored as place + 1, so 0 means unknown, and child -1 uses element 0.
Status TagTree::ChildNode(CachedPage* branch, int child, uint64_t offset, size_t depth, CachedPage** out,
                          bool* isLeaf) {
  const int k = child + 1;
  const bool kept = k < CachedPage::kChildPlaces;
  Status st = NodeAtDepth(offset, depth, out, isLeaf, kept ? branch->childPlaces[k] : 0);
  if (!st.ok()) return st;
  const uint32_t place = (*out)->place + 1;
  // A place too large for 16 bits is not stored, since a shortened value would point elsewhere;
  // that child is just read without a new hint.
  if (kept && place <= UINT16_MAX && branch->childPlaces[k] != place) branch->childPlaces[k] = static_cast<uint16_t>(place);
  return Status::Ok();
}

// A branch with n keys has n + 1 children: -1 is the leftmost, kept in the page head, and child i
// lies to the right of key i.
Status TagTree::Child(const CachedPage* branch, int pos, uint64_t* out) {
  const uint32_t raw = pos < 0 ? Get32(branch->bytes + 4) : Get32(BranchSlot(branch->bytes, L_, pos));
  *out = f_.mode().ToOffset(raw);
  if (*out == 0) return Status::Corruption(f_.What(branch->offset) + ": branch points to no page");
  return Status::Ok();
}

Status TagTree::PrevKeyOf(const std::vector<TreeFrame>& path, const uint8_t** out) {
  *out = nullptr;
  // Starts above the last frame, which is the leaf itself. With positions 2 and -1 above the leaf,
  // the lower branch has no key to the left, so key 2 of the upper one is the answer. For the
  // leftmost leaf the result stays null.
  for (size_t i = path.size() - 1; i-- > 0;) {
    if (path[i].pos >= 0) {
      CachedPage* p = nullptr;
      Status st = FramePage(path[i], &p);
      if (!st.ok()) return st;
      *out = BranchSlot(p->bytes, L_, path[i].pos) + 8;
      return Status::Ok();
    }
  }
  return Status::Ok();
}

Status TagTree::LeafAt(CachedPage* page, const std::vector<TreeFrame>& path, const LeafKeys** out, int want) {
  const uint8_t* prev = nullptr;
  Status st = PrevKeyOf(path, &prev);
  if (!st.ok()) return st;
  return Leaf(page, prev, out, want);
}

// Decodes lazily: want is how many keys the caller needs, and 0 reads the head only. The decoded
// form is kept with the page and extended on later calls.
Status TagTree::Leaf(CachedPage* page, const uint8_t* prev, const LeafKeys** out, int want) {
  DecodedLeaf* d = f_.LeafOf(page);
  // Decoding starts from the key before the leaf, so the kept result holds only while that key is
  // unchanged. The key is copied because prev points into another page.
  const bool same = d->valid && d->keys.keyLength == L_ &&
                    (prev == nullptr ? !d->hasPrev : d->hasPrev && std::memcmp(d->prev.data(), prev, L_) == 0);
  if (!same) {
    d->valid = false;
    Status st = DecodeLeafHead(page->bytes, L_, std::string(), &d->keys);
    if (!st.ok()) return DecodeLeafHead(page->bytes, L_, f_.What(page->offset), &d->keys);
    d->hasPrev = prev != nullptr;
    if (prev) d->prev.assign(prev, prev + L_);
    d->valid = true;
  }
  if (d->keys.decoded < std::min(want, d->keys.count)) {
    Status st = DecodeLeafKeys(page->bytes, trail_, d->hasPrev ? d->prev.data() : nullptr, std::string(), want, &d->keys);
    if (!st.ok()) {
      // Decoded again from the start, for the message.
      d->valid = false;
      LeafKeys whole;
      st = DecodeLeaf(page->bytes, L_, trail_, prev, f_.What(page->offset), &whole);
      // If the thorough decoding finds nothing wrong after the quick one failed, the leaf is still
      // reported as damaged and never used.
      return st.ok() ? Status::Corruption(f_.What(page->offset) + ": damaged leaf") : st;
    }
  }
  *out = &d->keys;
  return Status::Ok();
}

Status TagTree::LeafKeysBefore(CachedPage* page, const uint8_t* prev, const Target& t, int* before, int* count) {
  // A few entries at a time, until one does not come before the target.
  constexpr int kStep = 8;
  const LeafKeys* lk = nullptr;
  Status st = Leaf(page, prev, &lk, 0);
  if (!st.ok()) return st;
  *count = lk->count;
  for (;;) {
    const int k = lk->decoded;
    // Once the last decoded key is not before the target, the answer lies among the decoded ones.
    // With 20 keys of which 10 come before, a fresh leaf is decoded to 8, then 16, and the search
    // over 16 gives 10.
    if (k == lk->count || (k > 0 && !t.Before(lk->Key(k - 1), lk->recnos[k - 1]))) {
      *before = DecodedKeysBefore(*lk, k, t);
      return Status::Ok();
    }
    st = Leaf(page, prev, &lk, k + kStep);
    if (!st.ok()) return st;
  }
}

// Goes to the first or last key under a page and appends to pos->path, which must already hold the
// frames above that page.
Status TagTree::DescendEdge(uint64_t offset, bool leftmost, TreePosition* pos, bool* ok) {
  pos->onBranch = false;
  // The branch page above and the child taken there (none above the
  // page the descent starts from).
  CachedPage* above = nullptr;
  int taken = 0;
  for (;;) {
    CachedPage* p = nullptr;
    bool leaf = false;
    Status st = above ? ChildNode(above, taken, offset, pos->path.size(), &p, &leaf)
                      : NodeAtDepth(offset, pos->path.size(), &p, &leaf);
    if (!st.ok()) return st;
    if (!leaf) {
      const int n = Get16(p->bytes + 2);
      const int c = leftmost ? -1 : n - 1;
      // A branch frame's pos is the child taken and also the number of the key just left of it.
      // Next, Prev and the Up methods rely on this double meaning.
      pos->path.push_back({offset, c, p->place + 1});
      st = Child(p, c, &offset);
      if (!st.ok()) return st;
      above = p;
      taken = c;
      continue;
    }
    // The leaf's frame goes in before LeafAt, because PrevKeyOf skips the last frame and would
    // otherwise pass over the parent.
    pos->path.push_back({offset, 0, p->place + 1});
    const LeafKeys* lk = nullptr;
    st = LeafAt(p, pos->path, &lk, 0);
    if (!st.ok()) return st;
    // An empty leaf has no key to stand on, so the nearest key in a branch above is taken.
    if (lk->count == 0) return leftmost ? UpForward(pos, ok) : UpBackward(pos, ok);
    pos->path.back().pos = leftmost ? 0 : lk->count - 1;
    *ok = true;
    return Status::Ok();
  }
}

// After child c comes key c + 1 of the same branch; when there is none, the search goes one level
// up. With 3 keys, leaving child 0 stops at key 1 and leaving child 2 goes higher. At the end the
// path is empty and the position invalid.
Status TagTree::UpForward(TreePosition* pos, bool* ok) {
  pos->onBranch = false;
  pos->path.pop_back();
  while (!pos->path.empty()) {
    TreeFrame& fr = pos->path.back();
    CachedPage* p = nullptr;
    Status st = FramePage(fr, &p);
    if (!st.ok()) return st;
    if (fr.pos + 1 < Get16(p->bytes + 2)) {
      ++fr.pos;
      pos->onBranch = true;
      *ok = true;
      return Status::Ok();
    }
    pos->path.pop_back();
  }
  *ok = false;
  return Status::Ok();
}

Status TagTree::UpBackward(TreePosition* pos, bool* ok) {
  pos->onBranch = false;
  pos->path.pop_back();
  while (!pos->path.empty()) {
    // The key before child c is key c itself, so pos stays as it is and no page has to be read;
    // only child -1 sends the search higher.
    if (pos->path.back().pos >= 0) {
      pos->onBranch = true;
      *ok = true;
      return Status::Ok();
    }
    pos->path.pop_back();
  }
  *ok = false;
  return Status::Ok();
}

Status TagTree::First(TreePosition* pos, bool* ok) {
  pos->path.clear();
  return DescendEdge(f_.tags()[tag_].root, true, pos, ok);
}

Status TagTree::Last(TreePosition* pos, bool* ok) {
  pos->path.clear();
  return DescendEdge(f_.tags()[tag_].root, false, pos, ok);
}

// Asks for the leaves a walk is about to enter, beginning with child and going in its direction.
// It is only a help to speed: any failure ends it silently, and the walk meets the error itself
// when it reads the page.
void TagTree::ReadAheadLeaves(const CachedPage* p, int child, int from, bool forward, int leaves) {
  const int n = Get16(p->bytes + 2);
  if (leaves < 2 || from < -1 || from >= n) return;
  // The children of a page all lie at one depth: they are leaves when the
  // one the walk leaves is (cached, as the walk has just read it).
  uint64_t offset = 0;
  CachedPage* left = nullptr;
  if (!Child(p, from, &offset).ok() || !f_.Read(offset, &left).ok() || left->bytes[0] != kNodeLeaf) return;
  ahead_.clear();
  for (int c = child; c >= -1 && c < n && static_cast<int>(ahead_.size()) < leaves; c += forward ? 1 : -1) {
    if (!Child(p, c, &offset).ok()) break;
    ahead_.push_back(offset);
  }
  f_.ReadAhead(ahead_);
}

// From an invalid position this starts at the first key, so a caller must stop when ok is false or
// the walk begins anew.
Status TagTree::Next(TreePosition* pos, bool* ok, int leaves) {
  if (!pos->valid()) return First(pos, ok);
  TreeFrame& fr = pos->path.back();
  CachedPage* p = nullptr;
  Status st = FramePage(fr, &p);
  if (!st.ok()) return st;
  // From key i of a branch the next entry is the first one under child i, and the child just left
  // is i - 1.
  if (pos->onBranch) {
    if (leaves > 1) ReadAheadLeaves(p, fr.pos, fr.pos - 1, true, leaves);
    uint64_t child = 0;
    st = Child(p, fr.pos, &child);
    if (!st.ok()) return st;
    return DescendEdge(child, true, pos, ok);
  }
  // The count comes from the page head, so stepping within a leaf decodes nothing; Current does
  // that when the key is wanted.
  if (fr.pos + 1 < Get16(p->bytes + 2)) {
    ++fr.pos;
    *ok = true;
    return Status::Ok();
  }
  return UpForward(pos, ok);
}

Status TagTree::Prev(TreePosition* pos, bool* ok, int leaves) {
  if (!pos->valid()) return Last(pos, ok);
  TreeFrame& fr = pos->path.back();
  if (pos->onBranch) {
    CachedPage* p = nullptr;
    Status st = FramePage(fr, &p);
    if (!st.ok()) return st;
    // Before key i comes the last entry under child i - 1, so the frame moves to that child and
    // the child just left is i.
    --fr.pos;
    if (leaves > 1) ReadAheadLeaves(p, fr.pos, fr.pos + 1, false, leaves);
    uint64_t child = 0;
    st = Child(p, fr.pos, &child);
    if (!st.ok()) return st;
    return DescendEdge(child, false, pos, ok);
  }
  if (fr.pos > 0) {
    --fr.pos;
    *ok = true;
    return Status::Ok();
  }
  return UpBackward(pos, ok);
}

// The shared way down from the root. The branch callback picks a child or sets stop, in which case
// it has to leave pos complete itself; the leaf callback receives the page and the key before it,
// with the leaf's frame already on the path.
Status TagTree::Descend(TreePosition* pos, const BranchStep& branch, const LeafStep& leaf) {
  pos->path.clear();
  pos->onBranch = false;
  uint64_t offset = f_.tags()[tag_].root;
  CachedPage* above = nullptr;  // as in DescendEdge
  int taken = 0;
  for (;;) {
    CachedPage* p = nullptr;
    bool isLeaf = false;
    const int depth = static_cast<int>(pos->path.size());
    Status st = above ? ChildNode(above, taken, offset, depth, &p, &isLeaf) : NodeAtDepth(offset, depth, &p, &isLeaf);
    if (!st.ok()) return st;
    if (!isLeaf) {
      int child = -1;
      bool stop = false;
      st = branch(p, depth, &child, &stop);
      if (!st.ok() || stop) return st;
      pos->path.push_back({offset, child, p->place + 1});
      st = Child(p, child, &offset);
      if (!st.ok()) return st;
      above = p;
      taken = child;
      continue;
    }
    pos->path.push_back({offset, 0, p->place + 1});
    const uint8_t* prev = nullptr;
    st = PrevKeyOf(pos->path, &prev);
    if (!st.ok()) return st;
    return leaf(p, prev);
  }
}

// With c keys before the target, the place sought is under child c - 1. For keys 10, 20, 30 and
// target 25 that is child 1, between 20 and 30; with no key before it, child -1.
Status TagTree::SeekDescend(const Target& t, TreePosition* pos, int* leafFirst, int* leafCount) {
  return Descend(
      pos,
      [&](const CachedPage* p, int, int* child, bool*) {
        *child = BranchKeysBefore(p->bytes, L_, t) - 1;
        return Status::Ok();
      },
      [&](CachedPage* p, const uint8_t* prev) { return LeafKeysBefore(p, prev, t, leafFirst, leafCount); });
}

Status TagTree::SeekFirstNotBefore(const Target& t, TreePosition* pos, bool* ok) {
  int j = 0, n = 0;
  Status st = SeekDescend(t, pos, &j, &n);
  if (!st.ok()) return st;
  if (j < n) {
    pos->path.back().pos = j;
    *ok = true;
    return Status::Ok();
  }
  // All keys of the leaf come before the target, so the first one that does not is the next key of
  // a branch above, if there is one.
  return UpForward(pos, ok);
}

Status TagTree::SeekLastBefore(const Target& t, TreePosition* pos, bool* ok) {
  int j = 0, n = 0;
  Status st = SeekDescend(t, pos, &j, &n);
  if (!st.ok()) return st;
  if (j > 0) {
    pos->path.back().pos = j - 1;
    *ok = true;
    return Status::Ok();
  }
  // No key of the leaf comes before the target, so the last one that does is the branch key just
  // left of this leaf.
  return UpBackward(pos, ok);
}

Status TagTree::Current(const TreePosition& pos, const uint8_t** key, uint32_t* recno) {
  if (!pos.valid()) return Status::InvalidArgument(f_.path() + ": no current key");
  const TreeFrame& fr = pos.path.back();
  CachedPage* p = nullptr;
  Status st = FramePage(fr, &p);
  if (!st.ok()) return st;
  if (pos.onBranch) {
    const uint8_t* s = BranchSlot(p->bytes, L_, fr.pos);
    *key = s + 8;
    *recno = Get32(s + 4);
    return Status::Ok();
  }
  const LeafKeys* lk = nullptr;
  // Decodes only as far as the current entry. The key handed out points into the cached page or
  // decoded leaf and is not a copy.
  st = LeafAt(p, pos.path, &lk, fr.pos + 1);
  if (!st.ok()) return st;
  if (fr.pos < 0 || fr.pos >= lk->count) return Status::Corruption(f_.What(fr.page) + ": position past the keys");
  *key = lk->Key(fr.pos);
  *recno = lk->recnos[fr.pos];
  return Status::Ok();
}

// A position on a branch key belongs to no leaf: the call succeeds and leaves out null, which
// callers must test.
Status TagTree::CurrentLeaf(const TreePosition& pos, const LeafKeys** out) {
  *out = nullptr;
  if (!pos.valid()) return Status::InvalidArgument(f_.path() + ": no current key");
  if (pos.onBranch) return Status::Ok();
  CachedPage* p = nullptr;
  Status st = FramePage(pos.path.back(), &p);
  if (!st.ok()) return st;
  return LeafAt(p, pos.path, out);
}

Status TagTree::SubtreeCount(uint64_t offset, int depth, uint64_t* out) {
  CachedPage* p = nullptr;
  bool leaf = false;
  Status st = NodeAtDepth(offset, depth, &p, &leaf);
  if (!st.ok()) return st;
  // A stored count holds only for the file generation it was made in; when the generation changes,
  // it is worked out again.
  if (p->countEpoch == f_.generation()) {
    *out = p->subtreeCount;
    return Status::Ok();
  }
  const int n = Get16(p->bytes + 2);
  // Branch keys are entries of their own and not copies of leaf keys, so a branch adds its own n
  // to the counts of its children.
  uint64_t total = n;
  if (!leaf) {
    std::vector<uint64_t> counts;
    st = ChildCounts(p, depth, &counts);
    if (!st.ok()) return st;
    for (uint64_t c : counts) total += c;
  }
  p->subtreeCount = total;
  p->countEpoch = f_.generation();
  *out = total;
  return Status::Ok();
}

Status TagTree::ChildCounts(const CachedPage* branch, int depth, std::vector<uint64_t>* out) {
  // A leaf child adds the count in its head: the heads of all children
  // are read at once, and leaves are neither read whole nor cached.
  // Branch children, and anything that is not a leaf, go the long way.
  const int n = Get16(branch->bytes + 2);
  std::vector<uint64_t> children(static_cast<size_t>(n) + 1);
  for (int c = -1; c < n; ++c) {
    // Element c + 1 belongs to child c, so the leftmost child comes first; SeekNth reads the
    // result by the same shift.
    Status st = Child(branch, c, &children[static_cast<size_t>(c + 1)]);
    if (!st.ok()) return st;
  }
  std::vector<uint8_t> heads;
  Status st = f_.ReadPageHeads(children, &heads);
  if (!st.ok()) return st;
  out->assign(children.size(), 0);
  for (size_t c = 0; c < children.size(); ++c) {
    const uint8_t* head = heads.data() + c * NsxFile::kPageHead;
    if (head[0] == kNodeLeaf) {
      (*out)[c] = Get16(head + 2);
      continue;
    }
    // SubtreeCount checks the page's kind on the way, so a free or foreign page ends in an error
    // and not in a wrong total.
    st = SubtreeCount(children[c], depth + 1, &(*out)[c]);
    if (!st.ok()) return st;
  }
  return Status::Ok();
}

// n counts from 0 and is reduced at each level to the rank within the chosen child.
Status TagTree::SeekNth(uint64_t n, TreePosition* pos, bool* ok) {
  *ok = false;
  const auto branch = [&](const CachedPage* p, int depth, int* child, bool* stop) {
    // Entries of a branch in order: child -1, key 0, child 0, key 1, ...
    std::vector<uint64_t> counts;
    Status st = ChildCounts(p, depth, &counts);
    if (!st.ok()) return st;
    const int keys = static_cast<int>(counts.size()) - 1;
    // With one key and children of 3 and 2 entries, n = 3 stops on key 0, n = 4 becomes entry 0 of
    // child 0, and n = 6 runs past the end, as there are 6 entries in all.
    for (int c = -1; n >= counts[static_cast<size_t>(c + 1)]; ++c) {
      n -= counts[static_cast<size_t>(c + 1)];
      *stop = true;
      if (c + 1 >= keys) {
        pos->path.clear();
        return Status::Ok();
      }
      if (n == 0) {
        pos->path.push_back({p->offset, c + 1});
        pos->onBranch = true;
        *ok = true;
        return Status::Ok();
      }
      --n;
      *stop = false;
      *child = c + 1;
    }
    return Status::Ok();
  };
  Status st = Descend(pos, branch, [&](CachedPage* p, const uint8_t* prev) {
    const LeafKeys* lk = nullptr;
    Status head = Leaf(p, prev, &lk, 0);
    if (!head.ok()) return head;
    if (n < static_cast<uint64_t>(lk->count)) {
      pos->path.back().pos = static_cast<int>(n);
      *ok = true;
    }
    return Status::Ok();
  });
  // Clears a half-built path, so that a failed seek leaves an invalid position and not one that
  // points at a wrong key.
  if (!*ok) pos->path.clear();
  return st;
}

Status TagTree::CountAll(uint64_t* out) { return SubtreeCount(f_.tags()[tag_].root, 0, out); }

// Adds up what lies left of the way down. With 2 keys of a branch before the target, those keys
// and the subtrees of children -1 and 0 count whole, and the descent goes on into child 1.
Status TagTree::CountBefore(const Target& t, uint64_t* out) {
  uint64_t total = 0;
  uint64_t offset = f_.tags()[tag_].root;
  const uint8_t* prev = nullptr;
  for (int depth = 0;; ++depth) {
    CachedPage* p = nullptr;
    bool leaf = false;
    Status st = NodeAtDepth(offset, depth, &p, &leaf);
    if (!st.ok()) return st;
    if (!leaf) {
      const int lo = BranchKeysBefore(p->bytes, L_, t);
      total += lo;
      for (int c = -1; c < lo - 1; ++c) {
        uint64_t child = 0, sub = 0;
        st = Child(p, c, &child);
        if (!st.ok()) return st;
        st = SubtreeCount(child, depth + 1, &sub);
        if (!st.ok()) return st;
        total += sub;
      }
      // Keeps the nearest branch key to the left, as PrevKeyOf would find it; when the way goes
      // through child -1, the key from a higher level remains the right one.
      if (lo - 1 >= 0) prev = BranchSlot(p->bytes, L_, lo - 1) + 8;
      st = Child(p, lo - 1, &offset);
      if (!st.ok()) return st;
      continue;
    }
    int lo = 0, count = 0;
    st = LeafKeysBefore(p, prev, t, &lo, &count);
    if (!st.ok()) return st;
    *out = total + lo;
    return Status::Ok();
  }
}

}  // namespace dbf::nsx
