// A position in one tag of an NsxIndex, in the tag's navigation order:
// ascending, or for a DESCENDING tag the reverse of the stored order (equal
// keys then come in decreasing record number).
//
// Locking. Positioning calls (First, Last, Seek, SeekExact, GoTo) and
// counts take the index's read lock for their duration and see every update
// committed before them. When the index changed since the cursor's last
// locked call, a step finds the cursor's key again (or, if that key is gone,
// the place where it was) before moving.
//
// Read-ahead. A step that takes the read lock also reads the keys that
// follow in the walk's direction (a batch: 8 keys at first, doubling while
// the walk goes on, up to 1024 keys or 64 KiB) and later steps in the same
// direction are served from that batch without a lock or a system call.
// A batch is a copy of keys read under one lock, after one check of the root
// header, so it is always a view of one committed state of the index, never
// of a half-written update. A batch is served only while
//   - the index object saw no change since it was read (the table's own
//     writes drop it at once, as does a change another cursor of the same
//     index object found),
//   - the walk keeps its direction and the cursor was not repositioned,
//   - it was read, or confirmed under the read lock (root header unchanged),
//     less than the batch lifetime ago (5 ms, on a clock of a few
//     milliseconds' resolution). An older batch is confirmed
//     by the next step: unchanged, it is served on; changed, it is dropped
//     and the step continues from the current key in the new tree.
// So what a walk may see while another process writes: keys inserted, moved
// or removed by a commit inside the part of the order already read ahead
// are seen by that walk only after the batch ends or ages out (an inserted
// key may be missed, a moved key met at its old place); everything behind
// the batch is seen as committed. Keys always come in order, and the next
// positioning call or batch sees every commit made before it.
//
// Scope: an optional top and bottom value (in navigation order, so for a
// descending tag top >= bottom). Each bound compares as many bytes as it
// has, like a seek: top "김" admits every key that begins with "김" or comes
// after it. Moving past a bound ends the walk (Eof or Bof).
//
// One thread at a time. REQUIRES: the index outlives the cursor.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
  // Up to `max` steps in one direction at once, as that many Next (or
  // Prev) calls would take them: the record numbers of the keys met go to
  // out, *n of them, fewer than max only where the walk leaves the order
  // (the cursor then stands where the last call would leave it). Keys
  // read ahead are handed out together, the key bytes of the last one
  // alone kept as the current key.
  Status Steps(bool forward, uint32_t* out, size_t max, size_t* n);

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

  // Read-ahead limits: at most `maxKeys` keys per batch (0 or 1: none; each
  // step then takes the lock), served for at most `lifetime` after they were
  // read or last confirmed. Tests use this to place batch boundaries.
  void SetReadAhead(int maxKeys, std::chrono::microseconds lifetime);

  // Keys in the scope (in the whole tag without one).
  Status Count(uint64_t* out);
  // 1-based place of the current key in navigation order within the scope;
  // 0 when not Valid().
  Status Position(uint64_t* out);
  // Goes to the key at 1-based place `position` in navigation order within
  // the scope (the inverse of Position); Eof when there is no such key.
  Status GoToPosition(uint64_t position);

 private:
  enum class State { kNone, kOn, kEof, kBof };
  // Keys read ahead of the current one, in navigation order.
  struct Batch {
    std::vector<uint8_t> keys;  // count * key length
    std::vector<uint32_t> recnos;
    size_t next = 0;            // the entry the next step serves
    bool forward = true;
    std::chrono::nanoseconds confirmed{0};  // monotonic clock
    bool Pending() const { return next < recnos.size(); }
  };
  Status Sync(bool* displaced);
  // Serves the next keys from the batch when it may be (see the header),
  // up to `max` of them, their record numbers to out when given; *served
  // says how many (0: the batch could not serve, and is dropped).
  Status ServeBatch(bool forward, uint32_t* out, size_t max, size_t* served);
  // Under the read lock, with the cursor on a key: reads ahead from it.
  void FillBatch(bool forward);
  void DropBatch();
  // Forgets the read-ahead of a walk (any repositioning).
  void Repositioned();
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
  // pos_ is the tree position of key_ (false while batch keys before the
  // batch's last are served: pos_ then stands on the batch's last key).
  bool posValid_ = true;
  Batch batch_;
  nsx::TreePosition back_;  // scratch of FillBatch
  int batchKeys_ = 0;  // size of the next batch
  int maxBatchKeys_ = 0;
  std::chrono::microseconds lifetime_;
  uint8_t key_[nsx::kMaxKeyLength] = {};
  uint32_t recno_ = 0;
  // Scope in stored (ascending) order.
  std::optional<std::string> low_, high_;
};

}  // namespace dbf
