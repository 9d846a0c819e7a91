/*
 * Walks the trees of an index in key order and records what is wrong in a CheckReport. CheckTag
 * walks one tag and can compare it with the keys the table should give, or else track which
 * records hold a key. CheckFile walks all tags with one shared set of visited pages, then follows
 * the free list, so that each page should turn up exactly once. The returned Status tells only of
 * bad arguments or a read scope that could not be opened; damage goes into the report.
 */
#include "dbf/index/NsxCheck.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "dbf/index/NsxIndex.h"
#include "dbf/index/NsxTree.h"

namespace dbf {

namespace {

// Limits the texts that Problem adds; the missing and extra counters go on past it.
constexpr size_t kMaxProblems = 30;

class TreeWalker {
 public:
  TreeWalker(nsx::NsxFile& f, int tag, const KeyList* expected, std::unordered_set<uint64_t>* seen,
             CheckReport* rep, const CheckOptions* options = nullptr)
      : f_(f), tree_(f, tag), name_(f.root().tags[tag].name), unique_(f.tags()[tag].unique), L_(tree_.keyLength()),
        expected_(expected), seen_(seen), rep_(rep), options_(options), last_(L_) {
    // Indexed by record number from 1, so slot 0 stays unused. An empty vector means that this
    // check is off, which is the case whenever expected keys are given.
    if (!expected_ && options_ && options_->checkRecords) held_.assign(static_cast<size_t>(options_->records) + 1, false);
  }

  void Walk(uint64_t root) {
    Visit(root, 0, nullptr);
    // A unique tag may lack a value whose holder moved away (see Match).
    if (expected_ && !unique_) {
      // Expected keys after the last one in the tree are still open here. If damage cut the walk
      // short, those not reached count as missing as well.
      for (; ei_ < expected_->size(); ++ei_) Missing(ei_);
    }
    if (expected_) Settle();
    if (!held_.empty() && options_->everyRecord) {
      for (uint32_t r = 1; r <= options_->records; ++r)
        if (!held_[r] && std::find(options_->exempt.begin(), options_->exempt.end(), r) == options_->exempt.end()) {
          ++rep_->missing;
          Problem("the key of record " + std::to_string(r) + " is missing");
        }
    }
    // leafDepth_ counts from 0 at the root and is -1 when no leaf was reached, so a lone root leaf
    // gives depth 1 and an unreadable tree adds nothing.
    rep_->depth = std::max(rep_->depth, leafDepth_ + 1);
  }

 private:
  void Problem(const std::string& what) {
    if (rep_->problems.size() < kMaxProblems) rep_->problems.push_back("tag " + name_ + ": " + what);
  }

  // With a foreignKeys callback, findings have to wait for the end of the walk: a record's missing
  // key and its extra key can lie far apart in key order.
  bool Deferred() const { return options_ && options_->foreignKeys; }

  void Missing(size_t i) {
    if (Deferred()) {
      pending_.push_back({expected_->Recno(i), false, {}});
      return;
    }
    ReportMissing(expected_->Recno(i));
  }
  void ReportMissing(uint32_t recno) {
    ++rep_->missing;
    Problem("the key of record " + std::to_string(recno) + " is missing");
  }
  void ReportExtra(uint32_t recno) {
    ++rep_->extra;
    Problem("holds a key for record " + std::to_string(recno) + " that the table does not give");
  }

  // The keys missing and the keys no record gives, held back while the
  // tag was walked: a record with one of each (or, in a unique tag, with
  // one key the table does not give and a key of its own expected) whose
  // key is the one the other engine gives it is that engine's key.
  void Settle() {
    if (pending_.empty()) return;
    std::vector<uint32_t> missing, extra, expected;
    for (const Pending& p : pending_) (p.extra ? extra : missing).push_back(p.recno);
    std::sort(missing.begin(), missing.end());
    std::sort(extra.begin(), extra.end());
    if (unique_) {
      for (size_t i = 0; i < expected_->size(); ++i) expected.push_back(expected_->Recno(i));
      std::sort(expected.begin(), expected.end());
    }
    // Needs a sorted vector; tells how often a record number occurs in it.
    auto count = [](const std::vector<uint32_t>& v, uint32_t r) {
      const auto range = std::equal_range(v.begin(), v.end(), r);
      return range.second - range.first;
    };
    // A record's one extra key decides for its missing one too.
    std::vector<uint32_t> theirsFor;
    for (const Pending& p : pending_) {
      const uint32_t recno = p.recno;
      // Two or more extra keys for one record cannot be one foreign key, so they are all reported.
      if (!p.extra || count(extra, recno) != 1) continue;
      // In a plain tag the record must lack exactly one key. Say record 7 should give "MULLER" but
      // the tree holds "MUELLER": one missing, one extra, and the callback decides. Unique tags
      // never record missing keys, so there the record must be expected exactly once instead.
      if ((unique_ ? count(missing, recno) == 0 && count(expected, recno) == 1 : count(missing, recno) == 1) &&
          options_->foreignKeys(recno, p.key))
        theirsFor.push_back(recno);
    }
    std::sort(theirsFor.begin(), theirsFor.end());
    for (const Pending& p : pending_) {
      const uint32_t recno = p.recno;
      const bool isExtra = p.extra;
      const bool theirs = count(theirsFor, recno) == 1;
      if (theirs) {
        // The record is listed once, through its extra key; its missing key is dropped without a
        // report, since the foreign key stands in for it.
        if (isExtra) rep_->foreign.push_back(recno);
      } else if (isExtra) {
        ReportExtra(recno);
      } else {
        ReportMissing(recno);
      }
    }
    std::sort(rep_->foreign.begin(), rep_->foreign.end());
  }

  // prev is the key just before this subtree, or null at the far left. A leaf's first entry is
  // compressed against it, so the leaf cannot be decoded without it. Returning false ends the
  // whole walk, because the keys after a gap could not be judged.
  bool Visit(uint64_t off, int depth, const uint8_t* prev) {
    if (depth > nsx::kMaxDepth) {
      Problem("tree deeper than possible (a loop)");
      return false;
    }
    // Catches a page reached from two parents or from two tags, and a loop on its first return.
    if (seen_ && !seen_->insert(off).second) {
      Problem(f_.What(off) + " is used twice");
      return false;
    }
    nsx::CachedPage* p = nullptr;
    bool leaf = false;
    Status st = tree_.Node(off, depth == 0, &p, &leaf);
    if (!st.ok()) {
      Problem(st.detail());
      return false;
    }
    ++rep_->pages;
    if (leaf) {
      const nsx::LeafKeys* lk = nullptr;
      st = tree_.Leaf(p, prev, &lk);
      if (!st.ok()) {
        Problem(st.detail());
        return false;
      }
      // The first leaf sets the depth that the others must match. A mismatch is reported, but the
      // walk goes on.
      if (leafDepth_ < 0)
        leafDepth_ = depth;
      else if (leafDepth_ != depth)
        Problem(f_.What(off) + ": leaves lie at different depths");
      // An empty root leaf is simply a tag without keys.
      if (lk->count == 0 && depth > 0) Problem(f_.What(off) + ": empty leaf inside the tree");
      for (int i = 0; i < lk->count; ++i) Emit(lk->Key(i), lk->recnos[i]);
      return true;
    }
    const int n = nsx::Get16(p->bytes + 2);
    // Child -1 is the lower page, before the first key. With two keys the order is child -1, key
    // 0, child 0, key 1, child 1, so Emit sees the keys in ascending order.
    for (int c = -1; c < n; ++c) {
      if (c >= 0) {
        const uint8_t* s = nsx::BranchSlot(p->bytes, L_, c);
        Emit(s + 8, nsx::Get32(s + 4));
      }
      uint64_t child = 0;
      st = tree_.Child(p, c, &child);
      if (!st.ok()) {
        Problem(st.detail());
        return false;
      }
      // A child after slot c follows that slot's key; the lower page inherits the key before this
      // branch.
      const uint8_t* childPrev = c >= 0 ? nsx::BranchSlot(p->bytes, L_, c) + 8 : prev;
      if (!Visit(child, depth + 1, childPrev)) return false;
    }
    return true;
  }

  void Emit(const uint8_t* key, uint32_t recno) {
    ++rep_->keys;
    if (haveLast_) {
      const int c = nsx::CompareEntry(last_.data(), lastRecno_, key, recno, L_);
      // An equal result means the same key and record twice, which is wrong too.
      if (c >= 0) Problem("keys out of order at record " + std::to_string(recno));
      if (unique_ && std::memcmp(last_.data(), key, L_) == 0)
        Problem("unique tag repeats a key value at record " + std::to_string(recno));
    }
    // Updated even after an error, so each key is judged against its neighbour: in 10, 50, 20, 30
    // only 20 is reported.
    std::memcpy(last_.data(), key, L_);
    lastRecno_ = recno;
    haveLast_ = true;
    if (expected_) Match(key, recno);
    if (!held_.empty()) {
      if (recno == 0 || recno > options_->records)
        Problem("holds a key for record " + std::to_string(recno) + " that the table does not have");
      else if (held_[recno])
        Problem("holds a second key for record " + std::to_string(recno));
      else
        held_[recno] = true;
    }
  }

  // One step of a merge between the tree and the sorted expected keys, with ei_ as the place
  // reached. With A, B, C expected and A, C in the tree, C first passes B as missing and then
  // matches. A key that is not expected leaves ei_ where it is.
  void Match(const uint8_t* key, uint32_t recno) {
    const KeyList& e = *expected_;
    if (!unique_) {
      while (ei_ < e.size() && nsx::CompareEntry(e.Key(ei_), e.Recno(ei_), key, recno, L_) < 0) Missing(ei_++);
      if (ei_ < e.size() && nsx::CompareEntry(e.Key(ei_), e.Recno(ei_), key, recno, L_) == 0) {
        ++ei_;
        return;
      }
    } else {
      // A unique tag keeps one key per value, carried by a record that
      // gives it. A value may lack its key: when the record that carried
      // it moves to another value, the others that give it get none (the
      // rule of every xBase program), until the tag is rebuilt.
      while (ei_ < e.size() && std::memcmp(e.Key(ei_), key, L_) < 0) ++ei_;
      // Goes through all records of this value even after a match, so that ei_ ends on the next
      // value. If records 2 and 5 both give it, either one may carry the key.
      bool carried = false;
      while (ei_ < e.size() && std::memcmp(e.Key(ei_), key, L_) == 0) carried |= e.Recno(ei_++) == recno;
      if (carried) return;
    }
    if (Deferred())
      pending_.push_back({recno, true, std::string(reinterpret_cast<const char*>(key), static_cast<size_t>(L_))});
    else
      ReportExtra(recno);
  }

  nsx::NsxFile& f_;
  nsx::TagTree tree_;
  std::string name_;
  bool unique_;
  int L_;
  const KeyList* expected_;
  std::unordered_set<uint64_t>* seen_;
  CheckReport* rep_;
  const CheckOptions* options_;
  // Records with a key (CheckOptions::checkRecords), by number.
  std::vector<bool> held_;
  // (record, key no record gives) or (record, key missing), as met.
  // Keys missing (extra false) and keys no record gives (with the key).
  struct Pending {
    uint32_t recno;
    bool extra;
    std::string key;
  };
  std::vector<Pending> pending_;
  std::vector<uint8_t> last_;
  uint32_t lastRecno_ = 0;
  bool haveLast_ = false;
  int leafDepth_ = -1;
  size_t ei_ = 0;
};

}  // namespace

Status CheckTag(NsxIndex& index, int tag, const KeyList* expected, CheckReport* out, const CheckOptions& options) {
  if (tag < 0 || tag >= index.TagCount()) return Status::InvalidArgument(index.path() + ": no such tag");
  nsx::NsxFile& f = index.file();
  // Keys are compared over the tag's length, so shorter ones would be read past their end.
  if (expected && expected->keyLength() != f.tags()[tag].keyLength)
    return Status::InvalidArgument(index.path() + ": expected keys have the wrong length");
  nsx::ReadScope scope(f);
  if (!scope.status().ok()) return scope.status();
  KeyList sorted(1);
  if (expected) {
    // Match needs sorted keys; sorting a copy leaves the caller's list as it was.
    sorted = *expected;
    sorted.Sort(false);
  }
  std::unordered_set<uint64_t> seen;  // a page met twice is reported once, not walked again
  TreeWalker w(f, tag, expected ? &sorted : nullptr, &seen, out, &options);
  w.Walk(f.tags()[tag].root);
  return Status::Ok();
}

Status CheckFile(NsxIndex& index, CheckReport* out) {
  nsx::NsxFile& f = index.file();
  nsx::ReadScope scope(f);
  if (!scope.status().ok()) return scope.status();
  std::unordered_set<uint64_t> seen;
  // Page 0 belongs to no tree or list but counts as used, or it would show up below as belonging
  // to nothing.
  seen.insert(0);
  for (const nsx::TagEntry& e : f.root().tags) {
    if (!seen.insert(e.header).second) out->problems.push_back(f.What(e.header) + ": header page shared by two tags");
  }
  for (int t = 0; t < static_cast<int>(f.tags().size()); ++t) {
    // Without expected keys or options, only the structure and the key order are checked.
    TreeWalker w(f, t, nullptr, &seen, out);
    w.Walk(f.tags()[t].root);
  }
  const uint64_t pages = f.root().fileSize / nsx::kPageSize;
  uint64_t off = f.root().freeHead;
  uint64_t freeCount = 0;
  while (off != 0) {
    if (freeCount > pages) {
      out->problems.push_back(f.path() + ": free list loops");
      break;
    }
    nsx::CachedPage* p = nullptr;
    Status st = f.Read(off, &p);
    if (!st.ok()) {
      out->problems.push_back(st.detail());
      break;
    }
    if (p->bytes[0] != nsx::kNodeFree) {
      out->problems.push_back(f.What(off) + ": on the free list but not free");
      break;
    }
    // Also ends a looping list, as a free page met again is already in the set.
    if (!seen.insert(off).second) {
      out->problems.push_back(f.What(off) + ": free page also in use");
      break;
    }
    ++freeCount;
    off = f.mode().ToOffset(nsx::Get32(p->bytes + 6));
  }
  // By now seen holds page 0, the tag headers, the tree pages and the free pages. If 9 of 10 pages
  // are in it, one is reported. A walk or free list cut short leaves its unvisited pages in this
  // number too.
  if (seen.size() < pages)
    out->problems.push_back(f.path() + ": " + std::to_string(pages - seen.size()) + " pages belong to nothing");
  return Status::Ok();
}

}  // namespace dbf
