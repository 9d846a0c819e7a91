/*
 * Walks one tag's tree in navigation order, turning a descending tag's forward direction into
 * backward tree moves. Positioning calls take a read scope, move pos_ and end in Settle, which
 * applies the scope, copies the key out and notes the file's generation. Step first asks
 * ServeBatch for a key read ahead; only when none is served does it lock, find its place again
 * through Sync, move one key and let FillBatch read on. While batch keys are pending, pos_ stands
 * ahead of key_ and posValid_ is false.
 */
#include "dbf/index/NsxCursor.h"

#include <time.h>

#include <algorithm>
#include <cstring>

#include "dbf/index/NsxIndex.h"
#include "dbf/index/ShortCopy.h"

namespace dbf {

namespace {

constexpr int kFirstBatchKeys = 8;
constexpr int kMaxBatchKeys = 1024;
constexpr int kMaxBatchBytes = 64 * 1024;
constexpr std::chrono::microseconds kBatchLifetime{5000};

// The coarse monotonic clock: a few nanoseconds to read, a few milliseconds
// of resolution, which is all a batch's age needs.
std::chrono::nanoseconds Now() {
  timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

}  // namespace

// A batch entry costs the key plus 4 bytes of record number: 100-byte keys give 65536 / 104 = 630
// keys a batch, while 10-byte keys would give 4681 and are held to 1024.
NsxCursor::NsxCursor(NsxIndex* index, int tag)
    : index_(index),
      tag_(tag),
      L_(index->file().tags()[tag].keyLength),
      descending_(index->file().tags()[tag].descending),
      trail_(nsx::TrailByte(index->file().tags()[tag].type)),
      maxBatchKeys_(std::min(kMaxBatchKeys, kMaxBatchBytes / (L_ + 4))),
      lifetime_(kBatchLifetime) {
  Repositioned();
}

void NsxCursor::SetReadAhead(int maxKeys, std::chrono::microseconds lifetime) {
  maxBatchKeys_ = std::max(0, maxKeys);
  lifetime_ = lifetime;
  Repositioned();
}

void NsxCursor::DropBatch() {
  batch_.keys.clear();
  batch_.recnos.clear();
  batch_.next = 0;
}

void NsxCursor::Repositioned() {
  DropBatch();
  posValid_ = true;
  batchKeys_ = std::min(kFirstBatchKeys, maxBatchKeys_);
}

void NsxCursor::SetScope(std::optional<std::string> top, std::optional<std::string> bottom) {
  // InScope compares as many bytes as a bound has, so a bound longer than the key would read past
  // the key's end.
  auto cut = [&](std::optional<std::string>& v) {
    if (v && v->size() > static_cast<size_t>(L_)) v->resize(L_);
  };
  cut(top);
  cut(bottom);
  Repositioned();
  // Bounds come in navigation order but are kept in stored order: on a descending tag, top "M" and
  // bottom "C" become low_ "C" and high_ "M".
  low_ = descending_ ? bottom : top;
  high_ = descending_ ? top : bottom;
  state_ = State::kNone;
  pos_.path.clear();
}

// The target borrows low_'s bytes, so low_ must be set and stay unchanged while the target is in
// use.
nsx::Target NsxCursor::LowTarget() const {
  nsx::Target t;
  t.bound.value = reinterpret_cast<const uint8_t*>(low_->data());
  t.bound.length = static_cast<int>(low_->size());
  t.inclusive = false;
  return t;
}

nsx::Target NsxCursor::HighTarget() const {
  nsx::Target t;
  t.bound.value = reinterpret_cast<const uint8_t*>(high_->data());
  t.bound.length = static_cast<int>(high_->size());
  // Keys that begin with the bound belong to the scope, so counts and seeks must place the limit
  // after the last of them.
  t.inclusive = true;
  return t;
}

// Only the bound's own length is compared: a high bound "AB" still admits "ABZ", and "AC" is the
// first key past it.
bool NsxCursor::InScope(const uint8_t* key, uint32_t) const {
  if (low_ && std::memcmp(key, low_->data(), low_->size()) < 0) return false;
  if (high_ && std::memcmp(key, high_->data(), high_->size()) > 0) return false;
  return true;
}

// Ends a move of pos_ and needs the read lock still held. A move that found nothing, or a key
// outside the scope, leaves the cursor unpositioned in state ifNone.
Status NsxCursor::Settle(bool ok, State ifNone) {
  nsx::NsxFile& f = index_->file();
  generation_ = f.generation();
  posValid_ = true;
  if (ok) {
    const uint8_t* key = nullptr;
    uint32_t recno = 0;
    Status st = nsx::TagTree(f, tag_).Current(pos_, &key, &recno);
    if (!st.ok()) {
      state_ = State::kNone;
      pos_.path.clear();
      return st;
    }
    if (InScope(key, recno)) {
      // The cursor keeps its own copy, since Sync must be able to seek this key again after the
      // tree has changed or the page has left the cache.
      std::memcpy(key_, key, L_);
      recno_ = recno;
      state_ = State::kOn;
      return Status::Ok();
    }
  }
  state_ = ifNone;
  pos_.path.clear();
  return Status::Ok();
}

// Makes pos_ match key_ again, under the read lock. If the entry is gone, *displaced is set and
// pos_ stands on the first stored entry after it, or has an empty path when none follows.
Status NsxCursor::Sync(bool* displaced) {
  *displaced = false;
  nsx::NsxFile& f = index_->file();
  if (state_ != State::kOn || (generation_ == f.generation() && posValid_)) return Status::Ok();
  DropBatch();
  nsx::TagTree tree(f, tag_);
  nsx::Target t;
  t.bound.value = key_;
  t.bound.length = L_;
  t.bound.withRecno = true;
  t.bound.recno = recno_;
  bool ok = false;
  Status st = tree.SeekFirstNotBefore(t, &pos_, &ok);
  if (!st.ok()) return st;
  generation_ = f.generation();
  posValid_ = true;
  if (!ok) {
    pos_.path.clear();
    *displaced = true;
    return Status::Ok();
  }
  const uint8_t* key = nullptr;
  uint32_t recno = 0;
  st = tree.Current(pos_, &key, &recno);
  if (!st.ok()) return st;
  *displaced = recno != recno_ || std::memcmp(key, key_, L_) != 0;
  return Status::Ok();
}

// Moves in stored order, whatever the tag's direction. With `first` it starts at the scope's low
// end; otherwise it steps from pos_, which must then be valid.
Status NsxCursor::TreeForward(bool first, bool* ok) {
  nsx::TagTree tree(index_->file(), tag_);
  if (first) return low_ ? tree.SeekFirstNotBefore(LowTarget(), &pos_, ok) : tree.First(&pos_, ok);
  return tree.Next(&pos_, ok);
}

Status NsxCursor::TreeBackward(bool first, bool* ok) {
  nsx::TagTree tree(index_->file(), tag_);
  if (first) return high_ ? tree.SeekLastBefore(HighTarget(), &pos_, ok) : tree.Last(&pos_, ok);
  return tree.Prev(&pos_, ok);
}

Status NsxCursor::First() {
  Repositioned();
  nsx::ReadScope scope(index_->file());
  if (!scope.status().ok()) return scope.status();
  bool ok = false;
  Status st = descending_ ? TreeBackward(true, &ok) : TreeForward(true, &ok);
  if (!st.ok()) return st;
  return Settle(ok, State::kEof);
}

Status NsxCursor::Last() {
  Repositioned();
  nsx::ReadScope scope(index_->file());
  if (!scope.status().ok()) return scope.status();
  bool ok = false;
  Status st = descending_ ? TreeForward(true, &ok) : TreeBackward(true, &ok);
  if (!st.ok()) return st;
  // An empty scope gives Eof from this end too, the same state First leaves.
  return Settle(ok, State::kEof);
}

// Needs max of at least 1, because the index of the last served key is computed as first + n - 1.
Status NsxCursor::ServeBatch(bool forward, uint32_t* out, size_t max, size_t* served) {
  *served = 0;
  if (!batch_.Pending()) return Status::Ok();
  nsx::NsxFile& f = index_->file();
  if (batch_.forward != forward) {
    // A turn ends the walk's read-ahead; the new direction starts small.
    Repositioned();
    // Repositioned has just set this to true, but pos_ still stands on the old batch's last key.
    // False makes Sync seek key_ again before the tree is stepped.
    posValid_ = false;
    return Status::Ok();
  }
  if (generation_ != f.generation()) {
    DropBatch();
    return Status::Ok();
  }
  // With the file held exclusively no other process can write it, so the generation check above is
  // enough and age does not matter.
  if (!f.exclusive()) {
    const auto now = Now();
    if (now - batch_.confirmed >= lifetime_) {
      // An aged batch is served on only if the index is as it was read.
      nsx::ReadScope scope(f);
      if (!scope.status().ok()) return scope.status();
      if (generation_ != f.generation()) {
        DropBatch();
        return Status::Ok();
      }
      // The time was read before the lock was taken, so a wait for the lock counts towards the
      // batch's age.
      batch_.confirmed = now;
    }
  }
  const size_t first = batch_.next;
  // With 7 keys in the batch, 5 of them served, and max 10, n is 2: entries 5 and 6 go out, and
  // entry 6 becomes the current key.
  const size_t n = std::min(max, batch_.recnos.size() - first);
  if (out) std::memcpy(out, batch_.recnos.data() + first, n * sizeof(uint32_t));
  const size_t i = first + n - 1;
  batch_.next = i + 1;
  std::memcpy(key_, batch_.keys.data() + i * L_, L_);
  recno_ = batch_.recnos[i];
  // pos_ stands on the batch's last key: it is the current one again when
  // the batch is used up.
  posValid_ = !batch_.Pending();
  *served = n;
  return Status::Ok();
}

void NsxCursor::FillBatch(bool forward) {
  DropBatch();
  // The batch size counts the key the step itself landed on, so a first batch of 8 copies 7 more.
  const int want = batchKeys_ - 1;
  if (want <= 0) return;
  nsx::TagTree tree(index_->file(), tag_);
  const bool treeForward = forward != descending_;
  batch_.keys.reserve(static_cast<size_t>(want) * L_);
  batch_.recnos.reserve(want);
  int taken = 0;
  auto take = [&](const uint8_t* key, uint32_t recno) {
    if (!InScope(key, recno)) return false;
    batch_.keys.insert(batch_.keys.end(), key, key + L_);
    batch_.recnos.push_back(recno);
    ++taken;
    return true;
  };
  const bool scoped = low_ || high_;
  bool more = true;
  int perLeaf = 0;  // keys of the last leaf met
  while (more && taken < want) {
    // The rest of the current leaf straight from its decoded keys, as many
    // as the batch still takes, copied together.
    const nsx::LeafKeys* lk = nullptr;
    if (!tree.CurrentLeaf(pos_, &lk).ok()) break;
    if (lk) {
      perLeaf = lk->count;
      // A reference into pos_: adding to it below moves the tree position along with the keys
      // taken.
      int& at = pos_.path.back().pos;
      // In a leaf of 10 keys with the position at 6, three remain going forward (7 to 9) and six
      // going backward (5 to 0).
      const int m = std::max(0, std::min(want - taken, treeForward ? lk->count - 1 - at : at));
      const size_t base = batch_.recnos.size();
      batch_.keys.resize((base + static_cast<size_t>(m)) * static_cast<size_t>(L_));
      batch_.recnos.resize(base + static_cast<size_t>(m));
      uint8_t* to = batch_.keys.data() + base * static_cast<size_t>(L_);
      const int dir = treeForward ? 1 : -1;
      int k = 0;
      for (int e = at + dir; k < m; ++k, e += dir, to += L_) {
        const uint8_t* key = lk->Key(e);
        if (scoped && !InScope(key, lk->recnos[e])) {
          more = false;
          break;
        }
        nsx::CopyShort(to, key, L_);
        batch_.recnos[base + static_cast<size_t>(k)] = lk->recnos[e];
      }
      // A key out of scope stopped the copy early, so the room made for all m keys is cut back to
      // the k really taken.
      if (k < m) {
        batch_.keys.resize((base + static_cast<size_t>(k)) * static_cast<size_t>(L_));
        batch_.recnos.resize(base + static_cast<size_t>(k));
      }
      taken += k;
      at += dir * k;
      // Leaving here keeps pos_ on the last key taken; the tree step below would add one key too
      // many.
      if (!more || taken == want) break;
    }
    // Out of the leaf (to a branch key or into the next leaf): a tree step.
    // Errors end the batch quietly; the next locked step meets them again.
    back_ = pos_;
    bool ok = false;
    // The leaves the rest of the batch will take, at the last leaf's keys
    // a leaf, are read at once as the step enters the next of them.
    const int leaves = perLeaf > 0 ? (want - taken + perLeaf - 1) / perLeaf : 0;
    Status st = treeForward ? tree.Next(&pos_, &ok, leaves) : tree.Prev(&pos_, &ok, leaves);
    const uint8_t* key = nullptr;
    uint32_t recno = 0;
    if (st.ok() && ok) st = tree.Current(pos_, &key, &recno);
    if (!st.ok() || !ok || !take(key, recno)) {
      std::swap(pos_, back_);
      break;
    }
  }
  batch_.forward = forward;
  batch_.confirmed = Now();
  // With nothing read ahead pos_ is still on the current key; otherwise it has moved on to the
  // batch's last one.
  posValid_ = batch_.recnos.empty();
  batchKeys_ = std::min(batchKeys_ * 2, maxBatchKeys_);
}

Status NsxCursor::Step(bool forward) {
  // Next from Bof enters at the first key and Prev from Eof at the last; a further step past the
  // same end changes nothing.
  if (state_ == State::kNone || (forward && state_ == State::kBof) || (!forward && state_ == State::kEof))
    return forward ? First() : Last();
  if (state_ != State::kOn) return Status::Ok();
  size_t served = 0;
  Status st = ServeBatch(forward, nullptr, 1, &served);
  if (!st.ok() || served) return st;
  nsx::ReadScope scope(index_->file());
  if (!scope.status().ok()) return scope.status();
  bool displaced = false;
  st = Sync(&displaced);
  if (!st.ok()) return st;
  const bool treeForward = forward != descending_;
  bool ok = false;
  if (treeForward) {
    // If the current key B was deleted between A and C, Sync has already landed on C. That is the
    // next key, so moving again would skip it.
    if (displaced)
      ok = pos_.valid();
    else
      st = TreeForward(false, &ok);
  } else {
    // Stepping back from C gives A. When nothing follows the deleted key there is no place to step
    // from, and the scope's last key is the answer.
    if (displaced && !pos_.valid())
      st = TreeBackward(true, &ok);
    else
      st = TreeBackward(false, &ok);
  }
  if (!st.ok()) return st;
  st = Settle(ok, forward ? State::kEof : State::kBof);
  if (!st.ok()) return st;
  // Runs while the scope above still holds the read lock, so the batch comes from the same
  // committed state as the current key.
  if (state_ == State::kOn) FillBatch(forward);
  return Status::Ok();
}

Status NsxCursor::Next() { return Step(true); }

Status NsxCursor::Prev() { return Step(false); }

Status NsxCursor::Steps(bool forward, uint32_t* out, size_t max, size_t* n) {
  *n = 0;
  while (*n < max) {
    size_t served = 0;
    if (state_ == State::kOn) {
      Status st = ServeBatch(forward, out + *n, max - *n, &served);
      if (!st.ok()) return st;
    }
    if (served == 0) {
      Status st = Step(forward);
      // Leaving the order is no error: the status is Ok and *n stays below max.
      if (!st.ok() || !Valid()) return st;
      out[*n] = recno_;
      served = 1;
    }
    *n += served;
  }
  return Status::Ok();
}

Status NsxCursor::SeekValue(const uint8_t* value, int length, bool* found) {
  *found = false;
  length = std::min(length, L_);
  Repositioned();
  nsx::ReadScope scope(index_->file());
  if (!scope.status().ok()) return scope.status();
  nsx::TagTree tree(index_->file(), tag_);
  nsx::Target t;
  t.bound.value = value;
  t.bound.length = length;
  bool ok = false;
  Status st;
  if (!descending_) {
    st = tree.SeekFirstNotBefore(t, &pos_, &ok);
  } else {
    // The first key in descending navigation is the last stored one that is not past the value.
    // With A, B, B, D stored, seeking "B" or "C" lands on the second B, but only "B" counts as
    // found.
    t.inclusive = true;
    st = tree.SeekLastBefore(t, &pos_, &ok);
  }
  if (!st.ok()) return st;
  // A value before the scope finds the scope's first key.
  if (ok) {
    const uint8_t* key = nullptr;
    uint32_t recno = 0;
    st = tree.Current(pos_, &key, &recno);
    if (!st.ok()) return st;
    const bool before = descending_ ? high_ && std::memcmp(key, high_->data(), high_->size()) > 0
                                    : low_ && std::memcmp(key, low_->data(), low_->size()) < 0;
    if (before) st = descending_ ? TreeBackward(true, &ok) : TreeForward(true, &ok);
    if (!st.ok()) return st;
  }
  st = Settle(ok, State::kEof);
  if (!st.ok()) return st;
  *found = Valid() && std::memcmp(key_, value, length) == 0;
  return Status::Ok();
}

Status NsxCursor::Seek(std::string_view value, bool* found) {
  return SeekValue(reinterpret_cast<const uint8_t*>(value.data()), static_cast<int>(value.size()), found);
}

Status NsxCursor::SeekExact(std::string_view value, bool* found) {
  uint8_t full[nsx::kMaxKeyLength];
  const size_t n = std::min(value.size(), static_cast<size_t>(L_));
  std::memcpy(full, value.data(), n);
  // The fill is the tag type's own trail byte: "AB" for a 5-byte key becomes those two bytes and
  // three of trail_. Longer values are cut to the key length.
  std::memset(full + n, trail_, L_ - n);
  return SeekValue(full, L_, found);
}

Status NsxCursor::GoTo(std::string_view key, uint32_t recno, bool* found) {
  *found = false;
  if (key.size() != static_cast<size_t>(L_))
    return Status::InvalidArgument(index_->path() + ": key of the wrong length");
  Repositioned();
  nsx::ReadScope scope(index_->file());
  if (!scope.status().ok()) return scope.status();
  nsx::TagTree tree(index_->file(), tag_);
  nsx::Target t;
  t.bound.value = reinterpret_cast<const uint8_t*>(key.data());
  t.bound.length = L_;
  t.bound.withRecno = true;
  t.bound.recno = recno;
  bool ok = false;
  Status st = tree.SeekFirstNotBefore(t, &pos_, &ok);
  if (!st.ok()) return st;
  st = Settle(ok, State::kEof);
  if (!st.ok()) return st;
  *found = Valid() && recno_ == recno && std::memcmp(key_, key.data(), L_) == 0;
  // The seek above stopped on the next stored entry, which a descending walk meets before the
  // missing one. The entry on its other side is the one navigation reaches next.
  if (!*found && descending_) {
    t.inclusive = true;
    st = tree.SeekLastBefore(t, &pos_, &ok);
    if (!st.ok()) return st;
    return Settle(ok, State::kEof);
  }
  return Status::Ok();
}

// Both counts are in stored order: 70 keys up to the high bound and 20 before the low one give 50
// in scope, with *low 20.
Status NsxCursor::CountInScope(uint64_t* out, uint64_t* low) {
  nsx::TagTree tree(index_->file(), tag_);
  uint64_t high = 0;
  *low = 0;
  Status st = high_ ? tree.CountBefore(HighTarget(), &high) : tree.CountAll(&high);
  if (!st.ok()) return st;
  if (low_) st = tree.CountBefore(LowTarget(), low);
  if (!st.ok()) return st;
  *out = high > *low ? high - *low : 0;
  return Status::Ok();
}

Status NsxCursor::Count(uint64_t* out) {
  nsx::ReadScope scope(index_->file());
  if (!scope.status().ok()) return scope.status();
  uint64_t low = 0;
  return CountInScope(out, &low);
}

Status NsxCursor::Position(uint64_t* out) {
  *out = 0;
  if (!Valid()) return Status::Ok();
  nsx::ReadScope scope(index_->file());
  if (!scope.status().ok()) return scope.status();
  uint64_t total = 0, low = 0;
  Status st = CountInScope(&total, &low);
  if (!st.ok()) return st;
  nsx::Target t;
  t.bound.value = key_;
  t.bound.length = L_;
  t.bound.withRecno = true;
  t.bound.recno = recno_;
  uint64_t before = 0;
  st = nsx::TagTree(index_->file(), tag_).CountBefore(t, &before);
  if (!st.ok()) return st;
  // With 24 keys before the current one and 20 before the scope, the ascending place is 5; in a
  // scope of 50 the descending place is 50 - 5 + 1 = 46. The clamps keep the result within the
  // total even if the key has since been deleted.
  const uint64_t asc = before >= low ? before - low + 1 : 1;
  *out = std::min(total, descending_ ? total - std::min(total, asc) + 1 : asc);
  return Status::Ok();
}

Status NsxCursor::GoToPosition(uint64_t position) {
  Repositioned();
  nsx::ReadScope scope(index_->file());
  if (!scope.status().ok()) return scope.status();
  uint64_t total = 0, low = 0;
  Status st = CountInScope(&total, &low);
  if (!st.ok()) return st;
  if (position == 0 || position > total) return Settle(false, State::kEof);
  // SeekNth counts from zero in stored order: place 46 of 50 on a descending tag has 4 scope keys
  // before it, so with 20 keys below the scope entry 24 is sought.
  const uint64_t before = descending_ ? total - position : position - 1;
  bool ok = false;
  st = nsx::TagTree(index_->file(), tag_).SeekNth(low + before, &pos_, &ok);
  if (!st.ok()) return st;
  return Settle(ok, State::kEof);
}

}  // namespace dbf
