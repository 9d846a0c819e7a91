// A position in one tag of an NsxIndex, in the tag's navigation order:
// ascending, or for a DESCENDING tag the reverse of the stored order (equal
// keys then come in decreasing record number).
//
// Every call takes the index's read lock for its duration, so a cursor sees
// other processes' updates between calls; when the index changed since the
// last call the cursor finds its key again (or, if that key is gone, the
// place where it was) before moving.
//
// Scope: an optional top and bottom value (in navigation order, so for a
// descending tag top >= bottom). Each bound compares as many bytes as it
// has, like a seek: top "김" admits every key that begins with "김" or comes
// after it. Moving past a bound ends the walk (Eof or Bof).
//
// One thread at a time. REQUIRES: the index outlives the cursor.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dbf/Status.h"
#include "dbf/index/NsxTree.h"

namespace dbf {

class NsxIndex;

class NsxCursor {
 public:
  NsxCursor(NsxIndex* index, int tag);

  int tag() const { return tag_; }
  bool descending() const { return descending_; }
  uint16_t keyLength() const { return static_cast<uint16_t>(L_); }

  // Movement; each leaves the cursor on a key (Valid) or at Eof / Bof.
  Status First();
  Status Last();
  Status Next();   // from Bof or before any positioning: the first key
  Status Prev();   // from Eof or before any positioning: the last key

  // Soft seek: the first key in navigation order that is not before
  // `value`, comparing only value.size() bytes (at most the key length).
  // *found tells whether that key begins with `value`. With nothing left
  // the cursor is at Eof. Numeric and date tags take 8 key bytes.
  Status Seek(std::string_view value, bool* found);
  // The same, but `value` is taken as a whole key (blank- or zero-filled to
  // the key length); found only for a key equal over its full length.
  Status SeekExact(std::string_view value, bool* found);
  // The entry of one record: key bytes (full length) and record number.
  // Not found: positioned as a soft seek would be.
  Status GoTo(std::string_view key, uint32_t recno, bool* found);

  bool Valid() const { return state_ == State::kOn; }
  bool Eof() const { return state_ == State::kEof; }
  bool Bof() const { return state_ == State::kBof; }
  // REQUIRES: Valid().
  uint32_t recno() const { return recno_; }
  std::string_view key() const { return std::string_view(reinterpret_cast<const char*>(key_), L_); }

  // Limits navigation, counting and positions to keys between the bounds.
  // The cursor is left unpositioned.
  void SetScope(std::optional<std::string> top, std::optional<std::string> bottom);
  void ClearScope() { SetScope(std::nullopt, std::nullopt); }

  // Keys in the scope (in the whole tag without one).
  Status Count(uint64_t* out);
  // 1-based place of the current key in navigation order within the scope;
  // 0 when not Valid().
  Status Position(uint64_t* out);

 private:
  enum class State { kNone, kOn, kEof, kBof };
  Status Sync(bool* displaced);
  Status Settle(bool ok, State ifNone);
  bool InScope(const uint8_t* key, uint32_t recno) const;
  Status TreeForward(bool first, bool* ok);
  Status TreeBackward(bool first, bool* ok);
  Status Step(bool forward);
  nsx::Target LowTarget() const;
  nsx::Target HighTarget() const;
  Status SeekValue(const uint8_t* value, int length, bool* found);
  // Keys in the scope, and keys before its start. REQUIRES: read lock held.
  Status CountInScope(uint64_t* out, uint64_t* low);

  NsxIndex* index_;
  int tag_;
  int L_;
  bool descending_;
  uint8_t trail_;
  State state_ = State::kNone;
  nsx::TreePosition pos_;
  uint64_t generation_ = 0;
  uint8_t key_[nsx::kMaxKeyLength] = {};
  uint32_t recno_ = 0;
  // Scope in stored (ascending) order.
  std::optional<std::string> low_, high_;
};

}  // namespace dbf
