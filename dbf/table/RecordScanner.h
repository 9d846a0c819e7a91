// Reading a table's records fast, in these ways:
//
//  - Sequential scans (Visit: queries, whole-table walks such as counts and
//    lists, index builds, pack) read the file in large windows: one pread of
//    a few megabytes into a buffer the scanner keeps and reuses, the next
//    window announced to the kernel ahead of time. A scan therefore costs
//    what reading the file costs, in the first scan of a process as in a
//    later one, and holds no more memory than one window however large the
//    table (a mapping would leave every page it touched resident). Records
//    are handed out in place in the window, decrypted into a scratch buffer
//    only when the table is encrypted; no allocation per record. Each window
//    is read when the scan reaches it, so a record another process changes
//    ahead of the scan is seen as changed; the scan covers the records the
//    caller asked for, and records appended meanwhile are left out.
//  - Walks back through an order (BackWalk) and walks through a list of
//    record numbers (ListWalk) read a window of the file at a time while
//    the records come about as they lie in the file, else as below.
//  - Single records picked in index order (the table's steps and
//    visible-record lists) are not read here: the table reads each one, so
//    that a walk through a large table holds no more of it than a record.
//  - In-place scans (VisitInPlace) read a shared mapping of the file, which
//    shows other processes' writes as soon as they are made, as a read
//    would; on network file systems, where mappings are not kept coherent,
//    they read windows instead.
//
// Owned by one Table and used from its thread. The mapping is kept between
// calls; it reserves room past the file's end, so that records appended
// later are reached through the same mapping (and the pages already in
// place stay in place), and it is made anew only when the file outgrows
// that room. The table drops the scanner before it shrinks or replaces the
// file.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "dbf/Status.h"
#include "dbf/io/PosixFile.h"
#include "dbf/io/ReadBuffer.h"
#include "dbf/table/Cipher.h"

namespace dbf {

class Table;
class TableWarmUp;
struct FieldDesc;

class RecordScanner {
 public:
  // Bytes read at a time by Visit (rounded down to whole records, at least
  // one record).
  static constexpr uint64_t kWindowBytes = 4u << 20;

  RecordScanner(const io::PosixFile* file, uint32_t headerLength, uint32_t recordLength,
                const table::TableCipher* cipher, uint64_t windowBytes = kWindowBytes);
  ~RecordScanner();
  RecordScanner(const RecordScanner&) = delete;
  RecordScanner& operator=(const RecordScanner&) = delete;

  // Calls fn(recno, record) for records first..last, in record order, while
  // it returns true. The record pointer is valid during the call only.
  // Plain mode: byte 0 is ' ' or '*', fields decrypted; an encrypted record
  // without a key gives kEncrypted, an unknown flag kCorruption. Raw mode:
  // the bytes as stored, unchecked. A file that ends before record last
  // gives kCorruption.
  template <class Fn>
  Status Visit(uint32_t first, uint32_t last, bool raw, Fn&& fn);

  // As Visit in plain mode, for scans that read a few bytes of each record:
  // the records are handed out in place in the shared mapping, so only the
  // bytes the caller reads (and the hot offsets) are touched, and nothing
  // is copied. Where the file is not mapped it is Visit, and so are the
  // records a warm-up under way has not reached yet.
  template <class Fn>
  Status VisitInPlace(uint32_t first, uint32_t last, Fn&& fn);

  // The first record of `table` in record order whose character field
  // `field` holds needles[0] as the condition `needle $ field` finds it (on
  // a character boundary), else the first that holds needles[1], and so
  // on, hidden deleted records skipped, in one pass that ends at the first
  // record holding needles[0]: *recno 0 when none holds any, *which the
  // needle found. The table does not move and its query stays. Only the
  // flag and the field of each record are read, in place (VisitInPlace)
  // with the table's own scanner. An empty needle is found in the first
  // visible record.
  //
  // Where a tag of the table's index has the field itself as its key, the
  // tag's keys are read instead of the records (a tag is a tenth of the
  // table or less), and of the records only those whose key holds a
  // needle, to see them live and holding it still; the records are read
  // when the tag cannot answer (see FindByKeys).
  static Status FindContaining(Table* table, int field, const std::vector<std::string_view>& needles,
                               uint32_t* recno, size_t* which = nullptr);

  class BackWalk;
  class ListWalk;

  // Byte offsets inside a record that the next Visit will read (besides
  // the flag): they are prefetched a few records ahead.
  void SetHotOffsets(std::vector<uint32_t> offsets) { hot_ = std::move(offsets); }

  // Brings `table`'s file into memory on a thread of its own at the lowest
  // priority, so that the table's first in-place scan costs what later
  // ones cost: the table's mapping is made now and its pages (and the
  // process's page tables for them) are filled a few megabytes at a time;
  // where the file is not mapped it is read through once. Nothing waits
  // for it: a scan meanwhile faults in the pages not reached yet, as it
  // would without it. Records appended later are not covered.
  static Status StartWarmUp(Table* table, std::unique_ptr<TableWarmUp>* out);

  // For a table whose FindContaining over `field` reads a tag's keys: readies
  // the working memory of that read on a thread of its own at the normal
  // priority (a few milliseconds' work that must end before the first
  // search, also on a busy machine), so that the first search of the
  // process touches no fresh memory. *out null when no tag answers for the
  // field.
  static Status StartKeysWarmUp(Table* table, int field, std::unique_ptr<TableWarmUp>* out);

 private:
  friend class TableWarmUp;
  friend class BackWalk;
  friend class ListWalk;
  class WalkWindows;
  // A read-only shared mapping of the file, unmapped when its last holder
  // (the scanner, a warm-up still running) lets go of it.
  struct Mapping {
    const uint8_t* data = nullptr;
    uint64_t length = 0;  // reserved; the file may end before
    // While a warm-up runs: how far it has brought the mapping in. The
    // bytes beyond are read in windows then (a page touched in place for
    // the first time costs more than reading it), the bytes before in
    // place.
    mutable std::atomic<bool> warming{false};
    mutable std::atomic<uint64_t> warmedTo{0};
    ~Mapping();
  };
  // The table's scanner, made on first use.
  static RecordScanner& Of(Table* table);
  // FindContaining over the keys of the tag whose key is field f, for
  // records 1..n. *answered false when the tag cannot answer: no such tag,
  // a key missing or twice, a record that no longer holds what its key
  // says, or an error reading either.
  static Status FindByKeys(Table* table, const FieldDesc& f, const std::vector<std::string_view>& needles,
                           uint32_t n, bool hide, uint32_t* recno, size_t* which, bool* answered);

  // Maps bytes [0, end) of the file (or more: the whole file).
  Status Prepare(uint64_t end);
  // Reads the window that starts at offset (never past end) and asks the
  // kernel to read the one after it meanwhile.
  Status FillWindow(uint64_t offset, uint64_t end);
  Status Plain(uint32_t recno, const uint8_t* stored, const uint8_t** out);

  const io::PosixFile* file_;
  uint32_t headerLength_;
  uint32_t recordLength_;
  const table::TableCipher* cipher_;
  bool useMap_ = true;
  std::shared_ptr<const Mapping> mapping_;
  const uint8_t* map_ = nullptr;  // mapping_'s bytes
  uint64_t mapSize_ = 0;          // of them, those inside the file when last looked at
  uint64_t windowBytes_;
  io::ReadBuffer window_;
  uint64_t windowStart_ = 0;
  uint64_t windowSize_ = 0;
  std::vector<uint8_t> scratch_;
  std::vector<uint32_t> hot_;
};

// The reads of a walk that asks for records one by one (BackWalk,
// ListWalk): a record is served from a window of the file read whole, which
// starts at the record asked for when the walk goes forward through the
// file and ends at it when it goes back, as long as the walk runs through
// the file about as the records lie. A walk that jumps about (few records a
// window after a few trial windows) is left to read a record at a time.
class RecordScanner::WalkWindows {
 public:
  WalkWindows(const RecordScanner& scanner, uint32_t recordLength, bool forward)
      : scanner_(scanner), recordLength_(recordLength), forward_(forward) {}
  // The window is kept for the next walks of the process.
  ~WalkWindows();
  WalkWindows(const WalkWindows&) = delete;
  WalkWindows& operator=(const WalkWindows&) = delete;
  // The stored bytes of record r (as on the disk, unchecked), valid until
  // the next call; null when the record is to be read on its own. `last`:
  // a record number the file holds, the highest a forward window reaches.
  const uint8_t* Stored(uint32_t r, uint32_t last);
  // Where record r's bytes lie in the window at hand, null when it lies
  // outside (for fetching a record ahead into the processor's cache).
  const uint8_t* InWindow(uint32_t r) const {
    const uint64_t off = scanner_.headerLength_ + static_cast<uint64_t>(r - 1) * recordLength_;
    return !single_ && off >= windowStart_ && off + recordLength_ <= windowEnd_ ? window_.data() + (off - windowStart_)
                                                                                : nullptr;
  }

 private:
  static constexpr uint64_t kWindowBytes = 1u << 20;
  // Windows read before the walk judges whether they pay, and the records
  // a window must serve on average to go on with them.
  static constexpr uint32_t kTrialWindows = 8, kPerWindow = 16;
  const RecordScanner& scanner_;
  uint64_t recordLength_;
  bool forward_;
  bool single_ = false;  // a record at a time, not windows
  io::ReadBuffer window_;  // not zero-filled before each read
  uint64_t windowStart_ = 0, windowEnd_ = 0;
  uint32_t windows_ = 0, served_ = 0;
};

// The visible records of a table's current order from its last one
// backwards (hidden deleted records and those outside the query passed
// over), one at a time, for lists of the latest records of an order without
// loading each record into the table. The order is read a few records
// ahead of the one handed out. Records are read a window of the file at a
// time (WalkWindows) as long as the order runs backwards through the file
// about as the records lie (a log appended in time order), else a record
// at a time. The record is valid until the next step; the table does not
// move, and is not to be used otherwise while the walk lasts (the walk
// holds its order's cursor). Walks of different tables may be interleaved.
class RecordScanner::BackWalk {
 public:
  explicit BackWalk(Table* table);
  ~BackWalk();
  BackWalk(const BackWalk&) = delete;
  BackWalk& operator=(const BackWalk&) = delete;

  // The next record: *recno 0 (and *rec null) once the order is walked.
  Status Next(uint32_t* recno, const uint8_t** rec);

  // Byte offsets inside a record read of each (besides the flag): with the
  // flag they are fetched into the processor's cache a few records ahead
  // while those records lie in the window at hand.
  void SetHotOffsets(std::vector<uint32_t> offsets) { hot_ = std::move(offsets); }

 private:
  // Record numbers of the order read ahead: topped up in one go once half
  // of them are handed out.
  static constexpr size_t kAhead = 64;
  // How many records ahead of the one handed out its bytes are fetched.
  static constexpr size_t kFetchAhead = 6;
  // Steps the order until kAhead records are read ahead or it ends.
  Status Fill();

  Table* table_;
  RecordScanner& scanner_;
  bool hide_;
  Status status_;
  uint32_t ahead_[kAhead] = {};
  size_t head_ = 0, count_ = 0;  // ahead_[head_, head_ + count_) are to come
  uint32_t last_ = 0;  // the order's cursor stands here (0: at the end)
  std::vector<uint32_t> hot_;
  std::vector<uint8_t> copy_;
  WalkWindows windows_;
};

// The records of a list of record numbers (VisibleRecNos of an order, say)
// in the list's order, one at a time, for exports that read every record
// of an order: the list is made beforehand and no cursor is kept between
// steps, so whatever else uses the table meanwhile does not move the walk. Records are read as BackWalk reads them (windows
// while the list runs forward through the file, else a record at a time),
// each when its turn comes; a record that became a hidden deleted one since
// the list was made is passed over, as is one past the file's end. The
// record is valid until the next step; the table does not move.
class RecordScanner::ListWalk {
 public:
  ListWalk(Table* table, std::vector<uint32_t> recnos);
  ListWalk(const ListWalk&) = delete;
  ListWalk& operator=(const ListWalk&) = delete;

  // The next record: *recno 0 (and *rec null) once the list is walked.
  Status Next(uint32_t* recno, const uint8_t** rec);

 private:
  Table* table_;
  std::vector<uint32_t> recnos_;
  size_t next_ = 0;
  bool hide_;
  uint32_t count_;  // records of the file when the walk began
  std::vector<uint8_t> copy_;
  WalkWindows windows_;
};

// A warm-up under way (StartWarmUp, StartKeysWarmUp). Dropping it waits
// for the thread: a table's pass stops after the piece under way, a keys
// warm-up (a few milliseconds) runs to its end. The mapping a table's pass
// fills stays valid as long as either the scanner or the warm-up holds it.
class TableWarmUp {
 public:
  ~TableWarmUp();
  TableWarmUp(const TableWarmUp&) = delete;
  TableWarmUp& operator=(const TableWarmUp&) = delete;
  // Whether the pass has ended (all of the file, or stopped).
  bool Finished() const;
  // Waits for the end of the pass.
  void Wait();

 private:
  friend class RecordScanner;
  TableWarmUp() = default;
  void Run(std::shared_ptr<const RecordScanner::Mapping> mapping, uint64_t length, int fd);

  std::atomic<bool> stop_{false};
  std::atomic<bool> finished_{false};
  std::thread thread_;
};

template <class Fn>
Status RecordScanner::Visit(uint32_t first, uint32_t last, bool raw, Fn&& fn) {
  if (first < 1 || last < first) return Status::Ok();
  const uint64_t begin = headerLength_ + static_cast<uint64_t>(first - 1) * recordLength_;
  const uint64_t end = headerLength_ + static_cast<uint64_t>(last) * recordLength_;
  windowStart_ = windowSize_ = 0;
  Status s;
  // Records are far apart compared with the bytes a query reads of each;
  // fetching those bytes a few records ahead hides the memory latency.
  constexpr uint32_t kAhead = 8;
  uint64_t off = begin;
  for (uint32_t r = first; r <= last; ++r, off += recordLength_) {
    if (off + recordLength_ > windowStart_ + windowSize_) {
      s = FillWindow(off, end);
      if (!s.ok()) return s;
    }
    const uint8_t* stored = window_.data() + (off - windowStart_);
    const uint64_t ahead = off + static_cast<uint64_t>(kAhead) * recordLength_;
    if (ahead < windowStart_ + windowSize_) {
      const uint8_t* p = window_.data() + (ahead - windowStart_);
      __builtin_prefetch(p);
      for (uint32_t h : hot_) __builtin_prefetch(p + h);
    }
    const uint8_t* rec = stored;
    if (!raw) {
      const uint8_t flag = stored[0];
      if (flag != table::kFlagLive && flag != table::kFlagDeleted) {
        s = Plain(r, stored, &rec);
        if (!s.ok()) return s;
      }
    }
    if (!fn(r, rec)) break;
  }
  return Status::Ok();
}

template <class Fn>
Status RecordScanner::VisitInPlace(uint32_t first, uint32_t last, Fn&& fn) {
  if (first < 1 || last < first) return Status::Ok();
  const uint64_t end = headerLength_ + static_cast<uint64_t>(last) * recordLength_;
  Status s = Prepare(end);
  if (!s.ok()) return s;
  if (!map_ || mapSize_ < end) return Visit(first, last, false, std::forward<Fn>(fn));
  // Records inside what a warm-up under way has brought in go in place.
  uint32_t inPlace = last;
  if (mapping_->warming.load(std::memory_order_acquire)) {
    const uint64_t warmed = mapping_->warmedTo.load(std::memory_order_acquire);
    inPlace = warmed <= headerLength_
                  ? 0
                  : static_cast<uint32_t>(std::min<uint64_t>(last, (warmed - headerLength_) / recordLength_));
  }
  constexpr uint32_t kAhead = 16;
  const uint64_t inPlaceEnd = headerLength_ + static_cast<uint64_t>(inPlace) * recordLength_;
  uint64_t off = headerLength_ + static_cast<uint64_t>(first - 1) * recordLength_;
  for (uint32_t r = first; r <= inPlace; ++r, off += recordLength_) {
    const uint64_t ahead = off + static_cast<uint64_t>(kAhead) * recordLength_;
    if (ahead < inPlaceEnd) {
      __builtin_prefetch(map_ + ahead);
      for (uint32_t h : hot_) __builtin_prefetch(map_ + ahead + h);
    }
    const uint8_t* rec = map_ + off;
    const uint8_t flag = rec[0];
    if (flag != table::kFlagLive && flag != table::kFlagDeleted) {
      s = Plain(r, rec, &rec);
      if (!s.ok()) return s;
    }
    if (!fn(r, rec)) return Status::Ok();
  }
  if (inPlace < last) return Visit(std::max(first, inPlace + 1), last, false, std::forward<Fn>(fn));
  return Status::Ok();
}

}  // namespace dbf
