#include "dbf/index/NsxCursor.h"

#include <algorithm>
#include <cstring>

#include "dbf/index/NsxIndex.h"

namespace dbf {

NsxCursor::NsxCursor(NsxIndex* index, int tag)
    : index_(index),
      tag_(tag),
      L_(index->file().tags()[tag].keyLength),
      descending_(index->file().tags()[tag].descending),
      trail_(nsx::TrailByte(index->file().tags()[tag].type)) {}

void NsxCursor::SetScope(std::optional<std::string> top, std::optional<std::string> bottom) {
  auto cut = [&](std::optional<std::string>& v) {
    if (v && v->size() > static_cast<size_t>(L_)) v->resize(L_);
  };
  cut(top);
  cut(bottom);
  low_ = descending_ ? bottom : top;
  high_ = descending_ ? top : bottom;
  state_ = State::kNone;
  pos_.path.clear();
}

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
  t.inclusive = true;
  return t;
}

bool NsxCursor::InScope(const uint8_t* key, uint32_t) const {
  if (low_ && std::memcmp(key, low_->data(), low_->size()) < 0) return false;
  if (high_ && std::memcmp(key, high_->data(), high_->size()) > 0) return false;
  return true;
}

Status NsxCursor::Settle(bool ok, State ifNone) {
  nsx::NsxFile& f = index_->file();
  generation_ = f.generation();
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

Status NsxCursor::Sync(bool* displaced) {
  *displaced = false;
  nsx::NsxFile& f = index_->file();
  if (state_ != State::kOn || generation_ == f.generation()) return Status::Ok();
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
  nsx::ReadScope scope(index_->file());
  if (!scope.status().ok()) return scope.status();
  bool ok = false;
  Status st = descending_ ? TreeBackward(true, &ok) : TreeForward(true, &ok);
  if (!st.ok()) return st;
  return Settle(ok, State::kEof);
}

Status NsxCursor::Last() {
  nsx::ReadScope scope(index_->file());
  if (!scope.status().ok()) return scope.status();
  bool ok = false;
  Status st = descending_ ? TreeForward(true, &ok) : TreeBackward(true, &ok);
  if (!st.ok()) return st;
  return Settle(ok, State::kEof);
}

Status NsxCursor::Step(bool forward) {
  if (state_ == State::kNone || (forward && state_ == State::kBof) || (!forward && state_ == State::kEof))
    return forward ? First() : Last();
  if (state_ != State::kOn) return Status::Ok();
  nsx::ReadScope scope(index_->file());
  if (!scope.status().ok()) return scope.status();
  bool displaced = false;
  Status st = Sync(&displaced);
  if (!st.ok()) return st;
  const bool treeForward = forward != descending_;
  bool ok = false;
  if (treeForward) {
    if (displaced)
      ok = pos_.valid();
    else
      st = TreeForward(false, &ok);
  } else {
    if (displaced && !pos_.valid())
      st = TreeBackward(true, &ok);
    else
      st = TreeBackward(false, &ok);
  }
  if (!st.ok()) return st;
  return Settle(ok, forward ? State::kEof : State::kBof);
}

Status NsxCursor::Next() { return Step(true); }

Status NsxCursor::Prev() { return Step(false); }

Status NsxCursor::SeekValue(const uint8_t* value, int length, bool* found) {
  *found = false;
  length = std::min(length, L_);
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
  std::memset(full + n, trail_, L_ - n);
  return SeekValue(full, L_, found);
}

Status NsxCursor::GoTo(std::string_view key, uint32_t recno, bool* found) {
  *found = false;
  if (key.size() != static_cast<size_t>(L_))
    return Status::InvalidArgument(index_->path() + ": key of the wrong length");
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
  if (!*found && descending_) {
    t.inclusive = true;
    st = tree.SeekLastBefore(t, &pos_, &ok);
    if (!st.ok()) return st;
    return Settle(ok, State::kEof);
  }
  return Status::Ok();
}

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
  const uint64_t asc = before >= low ? before - low + 1 : 1;
  *out = std::min(total, descending_ ? total - std::min(total, asc) + 1 : asc);
  return Status::Ok();
}

}  // namespace dbf
