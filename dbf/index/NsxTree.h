// The B-tree of one tag inside an open NsxFile: descent, stepping, seeking,
// counting, and the insert and delete rules of the format (the same page
// splits, merges and free-list use as the other engines, so that files stay
// byte-compatible with theirs).
//
// A TagTree is a short-lived view made for one operation; it holds no state
// of its own beyond the tag number. Every call must run inside the file's
// read or write bracket (see NsxFile); page pointers met during a call are
// valid until that bracket ends. Errors leave positions unspecified.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "dbf/Status.h"
#include "dbf/index/NsxFile.h"

namespace dbf::nsx {

inline int CompareEntry(const uint8_t* a, uint32_t ra, const uint8_t* b, uint32_t rb, int keyLength) {
  const int c = std::memcmp(a, b, keyLength);
  if (c != 0) return c;
  return ra < rb ? -1 : ra > rb ? 1 : 0;
}

// A point in key order: compares the first `length` bytes of a key with
// `value`, then (when `withRecno`) the record number.
struct Bound {
  const uint8_t* value = nullptr;
  int length = 0;
  bool withRecno = false;
  uint32_t recno = 0;

  int Compare(const uint8_t* key, uint32_t rec) const {
    const int c = length > 0 ? std::memcmp(key, value, length) : 0;
    if (c != 0 || !withRecno) return c;
    return rec < recno ? -1 : rec > recno ? 1 : 0;
  }
};

// Splits key order in two: the entries "before" a target, then the others.
// inclusive = false: before means Compare < 0; inclusive = true: <= 0.
struct Target {
  Bound bound;
  bool inclusive = false;
  bool Before(const uint8_t* key, uint32_t rec) const {
    const int c = bound.Compare(key, rec);
    return inclusive ? c <= 0 : c < 0;
  }
};

// A place in the tree: the pages from the root down. For branch frames `pos`
// is the child taken (-1 = lower page, i = the page after key i) or, for the
// last frame when onBranch, the key the position is on. For a leaf frame it
// is the entry index.
struct TreeFrame {
  uint64_t page = 0;
  int pos = 0;
  uint32_t place = 0;  // where the page was found in the cache (+ 1), 0 unknown
};
struct TreePosition {
  std::vector<TreeFrame> path;
  bool onBranch = false;
  bool valid() const { return !path.empty(); }
};

class TagTree {
 public:
  TagTree(NsxFile& file, int tag);

  int keyLength() const { return L_; }
  uint8_t trail() const { return trail_; }

  // Positioning. *ok is false when there is no such entry (empty tree, or the
  // step left the tree); the position is then cleared.
  Status First(TreePosition* pos, bool* ok);
  Status Last(TreePosition* pos, bool* ok);
  // leaves: about how many leaves the walk will step through from here;
  // more than one, and a step into the next leaf under a branch page reads
  // that many of the leaves under it in its direction at once.
  Status Next(TreePosition* pos, bool* ok, int leaves = 0);
  Status Prev(TreePosition* pos, bool* ok, int leaves = 0);
  // The first entry that is not before the target.
  Status SeekFirstNotBefore(const Target& t, TreePosition* pos, bool* ok);
  // The last entry that is before the target.
  Status SeekLastBefore(const Target& t, TreePosition* pos, bool* ok);
  // Key bytes (valid until the bracket ends) and record number at a position.
  Status Current(const TreePosition& pos, const uint8_t** key, uint32_t* recno);
  // The decoded keys of the leaf a position stands in (*out null when it
  // stands on a branch key). Valid until the bracket ends or the page is
  // decoded against another previous key.
  Status CurrentLeaf(const TreePosition& pos, const LeafKeys** out);

  // Number of entries before a target, walking page headers where it can.
  Status CountBefore(const Target& t, uint64_t* out);
  // Number of entries in the tag.
  Status CountAll(uint64_t* out);
  // The entry with `n` entries before it (*ok false past the last one),
  // found by the entry counts of the subtrees.
  Status SeekNth(uint64_t n, TreePosition* pos, bool* ok);

  // Adds (key, recno). kInvalidArgument if the pair is already there.
  // REQUIRES: the file is in an update.
  Status Insert(const uint8_t* key, uint32_t recno);
  // Removes (key, recno). kNotFound if the pair is not in the tag.
  // REQUIRES: the file is in an update.
  Status Delete(const uint8_t* key, uint32_t recno);

  // Decoded keys of a leaf met at `prev` (null for the leftmost leaf): at
  // least its first `want` entries (out->decoded), all by default; the
  // head (count) always.
  static constexpr int kAllKeys = 1 << 30;
  Status Leaf(CachedPage* page, const uint8_t* prev, const LeafKeys** out, int want = kAllKeys);
  // How many entries of a leaf met at `prev` come before `t`, decoding the
  // leaf no further than the first entry that does not; *count: its entries.
  Status LeafKeysBefore(CachedPage* page, const uint8_t* prev, const Target& t, int* before, int* count);
  // Reads a page expected at a depth (root or not); checks its node id.
  // `place`: where the page was last found in the cache (see NsxFile::Read).
  Status Node(uint64_t offset, bool isRoot, CachedPage** out, bool* isLeaf, uint32_t place = 0);
  // Node() for the page `depth` levels below the root; Corruption when the
  // tree would be deeper than possible (a loop).
  Status NodeAtDepth(uint64_t offset, size_t depth, CachedPage** out, bool* isLeaf, uint32_t place = 0);
  // Node() for child `child` of a branch page (-1 the lower page), found
  // where the branch page last found it when it is still there; remembers
  // where it was.
  Status ChildNode(CachedPage* branch, int child, uint64_t offset, size_t depth, CachedPage** out, bool* isLeaf);
  // The page of a frame of a position, where it was found last if it is
  // still there.
  Status FramePage(const TreeFrame& frame, CachedPage** out) { return f_.Read(frame.page, out, false, frame.place); }
  // The child a branch frame points to.
  Status Child(const CachedPage* branch, int pos, uint64_t* out);
  // The key the leaf at the end of `path` is compressed against (or null).
  Status PrevKeyOf(const std::vector<TreeFrame>& path, const uint8_t** out);
  // Decoded keys of the leaf `page` at the end of `path` (Leaf over PrevKeyOf).
  Status LeafAt(CachedPage* page, const std::vector<TreeFrame>& path, const LeafKeys** out, int want = kAllKeys);

 private:
  struct KeyRef {
    const uint8_t* key;
    uint32_t recno;
  };
  // Insert; `decodePrev`, when given, is the key the target leaf's first key
  // is still compressed against (its branch key was just taken away).
  Status InsertKey(const uint8_t* key, uint32_t recno, const uint8_t* decodePrev);
  Status DescendEdge(uint64_t offset, bool leftmost, TreePosition* pos, bool* ok);
  // Before a walk steps from branch page p into child `child` (having come
  // from child `from`): when that child is a leaf, the next `leaves`
  // children from `child` on in the walk's direction are read at once.
  void ReadAheadLeaves(const CachedPage* p, int child, int from, bool forward, int leaves);
  Status UpForward(TreePosition* pos, bool* ok);
  Status UpBackward(TreePosition* pos, bool* ok);
  Status SeekDescend(const Target& t, TreePosition* pos, int* leafFirstNotBefore, int* leafCount);
  // Goes from the root down to a leaf, the pages met put on pos's path. At a
  // branch page `branch` names the child to take (-1 the lower page) or
  // ends the descent (*stop, leaving the position as it sets it); at the
  // leaf `leaf` is given the page and the key before its first.
  using BranchStep = std::function<Status(const CachedPage* page, int depth, int* child, bool* stop)>;
  using LeafStep = std::function<Status(CachedPage* page, const uint8_t* prev)>;
  Status Descend(TreePosition* pos, const BranchStep& branch, const LeafStep& leaf);
  Status SubtreeCount(uint64_t offset, int depth, uint64_t* out);
  // The entry count of each child of a branch page (child -1 first).
  Status ChildCounts(const CachedPage* branch, int depth, std::vector<uint64_t>* out);
  Status StoreLeaf(std::vector<TreeFrame>& path, const std::vector<KeyRef>& keys, int from,
                   const std::vector<uint16_t>& oldStarts, int r);
  Status InsertIntoBranch(std::vector<TreeFrame>& path, int level, const uint8_t* key, uint32_t recno,
                          uint64_t child);
  Status RemoveFromLeaf(std::vector<TreeFrame>& path, const LeafKeys& leaf, int q);

  NsxFile& f_;
  int tag_;
  int L_;
  uint8_t trail_;
  int maxBranch_;
  std::vector<uint64_t> ahead_;  // ReadAheadLeaves' pages
};

}  // namespace dbf::nsx
