// The seam between a table and its index files.
//
// A Table keeps no index itself. An index module attaches an IndexSet to an
// open table (Table::AttachIndex); from then on the table
//   - tells the set about every record it writes, so keys stay in step,
//   - walks an order (a tag) through an OrderCursor instead of record
//     numbers when one is selected (Table::SetOrder), applying its own
//     filters (hidden deleted records, query hits) on top,
//   - hands seeks and scopes to the cursor of the selected order.
//
// Record bytes passed here are always the plain record (decrypted for
// encrypted tables): byte 0 is ' ' or '*', fields at their layout offsets.
// All calls come from the thread that uses the table.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/Status.h"

namespace dbf {

// Visits every record of a table in record order (deleted ones included).
// The visitor returns false to stop early. Used to build or rebuild tags.
using RecordVisitor = std::function<bool(uint32_t recno, const uint8_t* record)>;
using RecordWalk = std::function<Status(const RecordVisitor&)>;

// A position in one order. Record number 0 means "outside the order": past
// the last key after Next or Last on an empty order, before the first key
// after Prev.
class OrderCursor {
 public:
  virtual ~OrderCursor() = default;

  virtual Status First(uint32_t* recno) = 0;
  virtual Status Last(uint32_t* recno) = 0;
  // Next/Prev from the current key.
  virtual Status Next(uint32_t* recno) = 0;
  virtual Status Prev(uint32_t* recno) = 0;
  // Up to `max` calls of Next (forward) or Prev at once: the record numbers
  // met go to out, *n of them, fewer than max only where the order ends.
  virtual Status Steps(bool forward, uint32_t* out, size_t max, size_t* n) {
    *n = 0;
    while (*n < max) {
      uint32_t r = 0;
      Status s = forward ? Next(&r) : Prev(&r);
      if (!s.ok() || r == 0) return s;
      out[(*n)++] = r;
    }
    return Status::Ok();
  }
  // Puts the cursor on the key of record recno (record = its bytes), so that
  // Next/Prev continue from there. Called after GoTo and after writes that
  // moved the current record inside the order. *inOrder false when the
  // record has no key in this order (a FOR condition, a scope).
  virtual Status Sync(uint32_t recno, const uint8_t* record, bool* inOrder) = 0;
  // Seeks key bytes (a prefix when shorter than the key). soft: on no equal
  // key stay on the next greater one. *recno 0 when nothing is reached.
  virtual Status Seek(std::string_view key, bool soft, uint32_t* recno, bool* found) = 0;
  // The same, but key is a whole key: filled to the key length (blanks for
  // character keys), and *found only for a key equal over its full length.
  // A key longer than the order's keys is never found.
  virtual Status SeekExact(std::string_view key, bool soft, uint32_t* recno, bool* found) = 0;
  // The key bytes (full key length) of the entry the cursor stands on;
  // empty when it stands outside the order.
  virtual Status CurrentKey(std::string* key) = 0;
  // Limits the order to keys from top to bottom (prefix comparison, as
  // seeks). Empty optional strings in the index module's own API; here an
  // empty text means "no limit on this side".
  virtual Status SetScope(std::string_view top, std::string_view bottom) = 0;
  virtual Status ClearScope() = 0;
  // Keys in the order (inside the scope), deleted records included.
  virtual Status KeyCount(uint32_t* count) = 0;
  // Puts the cursor on the key at 1-based place `position` of the order
  // (inside the scope); *recno 0 when there is no such key.
  virtual Status GoToPosition(uint64_t position, uint32_t* recno) {
    (void)position;
    *recno = 0;
    return Status::NotSupported("positions in this order");
  }
};

// One key of a tag: its bytes (the tag's key length; those from `used` on
// are all the fill byte, blank for text) and record number. The
// bytes are valid during the call only; returning false ends the walk.
using KeyVisitor = std::function<bool(const uint8_t* key, size_t used, uint32_t recno)>;

// The keys of one page of a tag, handed out together: key i is the bytes
// text[start(i), end(i)), those before its fill bytes, and belongs to
// record recnos[i]. After each key lie kGap bytes below 0x81 (so a
// character begins after them, whatever the key's last byte): a search
// over the whole text finds what each key holds, and a match that runs
// past end(i) is none.
struct KeyBlock {
  static constexpr size_t kGap = 2;
  const uint8_t* text = nullptr;
  const uint32_t* starts = nullptr;  // count + 1 values; the last is past the last key's gap
  const uint32_t* recnos = nullptr;
  size_t count = 0;
  size_t start(size_t i) const { return starts[i]; }
  size_t end(size_t i) const { return starts[i + 1] - kGap; }
};
// Returning false ends the walk.
using KeyBlockVisitor = std::function<bool(const KeyBlock& keys)>;

// The index files of one table.
class IndexSet {
 public:
  virtual ~IndexSet() = default;

  // Tags in creation order; tag numbers start at 1.
  virtual int TagCount() const = 0;
  virtual std::string TagName(int tag) const = 0;
  virtual Status OpenCursor(int tag, std::unique_ptr<OrderCursor>* out) = 0;

  // Every key of a tag whose keys are a character field's bytes as they
  // stand (the field's name alone as its key, `width` bytes, no condition,
  // not unique, kept up to date here), read straight from the tag's pages
  // in no particular order, handed to `visit` a page at a time: for
  // searches that look at every value of the field and need not read the
  // records for it. *found false, and nothing visited, when no tag is such
  // a tag or the index cannot be read so now (an update of this process
  // under way).
  virtual Status VisitFieldKeys(std::string_view field, uint32_t width, const KeyBlockVisitor& visit, bool* found) {
    (void)field, (void)width, (void)visit;
    *found = false;
    return Status::Ok();
  }
  // Whether a tag is such a tag, without reading any of its keys.
  virtual bool HoldsFieldKeys(std::string_view field, uint32_t width) const {
    (void)field, (void)width;
    return false;
  }
  // Work that readies the working memory of VisitFieldKeys over such a tag
  // ahead of it, so that the first visit of the process is as quick as the
  // later ones: to be run on any thread, also after the set is closed.
  // *work null when no tag is such a tag or the index is being updated here.
  virtual Status FieldKeysWarmUp(std::string_view field, uint32_t width, std::function<void()>* work) {
    (void)field, (void)width;
    *work = nullptr;
    return Status::Ok();
  }

  // Key maintenance. Called after the record bytes were written to the
  // table file, while the writer still holds the record (or file) lock.
  // A deleted mark or a recall changes no key and calls nothing, unless
  // KeysReadDeletedFlag(): then it is a change like any other.
  virtual Status RecordAppended(uint32_t recno, const uint8_t* record) = 0;
  // Some key or FOR condition depends on the deleted flag (DELETED()).
  virtual bool KeysReadDeletedFlag() const { return false; }
  virtual Status RecordChanged(uint32_t recno, const uint8_t* before, const uint8_t* after) = 0;
  // The same in two steps, for writes that must leave every tag as it was
  // when they fail: PrepareChange works out the keys of record recno
  // (before is null for a new record) and holds them unwritten, with the
  // index held for this writer; FinishChange(true, ...) writes them,
  // FinishChange(false, ...) drops them. Both steps get the same records.
  // The defaults do the whole change on FinishChange(true).
  virtual Status PrepareChange(uint32_t recno, const uint8_t* before, const uint8_t* after) {
    (void)recno, (void)before, (void)after;
    return Status::Ok();
  }
  // Between the two: the record bytes the change writes are final (its
  // memo pointers placed); called before any of them reaches the table.
  virtual Status ChangeReady(uint32_t recno, const uint8_t* before, const uint8_t* after) {
    (void)recno, (void)before, (void)after;
    return Status::Ok();
  }
  virtual Status FinishChange(bool commit, uint32_t recno, const uint8_t* before, const uint8_t* after) {
    if (!commit) return Status::Ok();
    return before ? RecordChanged(recno, before, after) : RecordAppended(recno, after);
  }
  // Full commit: the files the change under way writes beside the index
  // (the table file, its memo file), which the table then leaves unsynced:
  // an index that keeps the change in a synced journal until it is whole
  // syncs them together with its own file at FinishChange(true), all at
  // once. Called between PrepareChange and FinishChange. False when the
  // index does not; the table syncs its files itself then.
  virtual bool SyncAlongWithChange(const std::vector<int>& fds) {
    (void)fds;
    return false;
  }
  // Whether a write of record recno (`length` bytes) from `before` to
  // `after` changes some key (or a record's place in a tag): a write that
  // changes none needs no index update at all. The default: any change of
  // a field does, a deleted mark alone does not.
  virtual Status KeysDiffer(uint32_t recno, const uint8_t* before, const uint8_t* after, size_t length,
                            bool* differ) {
    (void)recno;
    *differ = std::memcmp(before + 1, after + 1, length - 1) != 0 || (before[0] != after[0] && KeysReadDeletedFlag());
    return Status::Ok();
  }
  // A write of record bytes that changes no key, whose changed bytes span
  // sectors, and which the table's record journal holds instead (see
  // table/RecordJournal.h): BeginRecordWrite holds the index for it as an
  // update does (settling what a stopped writer left on it first; *marks
  // true), MarkRecordWrite then marks the index busy on the disk (synced
  // when asked), before the journal's entry is written, and
  // EndRecordWrite takes the mark away (unless keepMark: the entry stayed)
  // once the entry is wiped, and lets the index go. The defaults (*marks
  // false) mark nothing.
  virtual Status BeginRecordWrite(bool* marks) {
    *marks = false;
    return Status::Ok();
  }
  virtual Status MarkRecordWrite(bool sync) {
    (void)sync;
    return Status::Ok();
  }
  virtual Status EndRecordWrite(bool keepMark) {
    (void)keepMark;
    return Status::Ok();
  }
  // Holds back (on) or gives back (off) the syncs of full commit, as the
  // table does with its own (Table::DeferSyncs).
  virtual void DeferSyncs(bool on) { (void)on; }
  // Adds the descriptors of the index's open files to *fds.
  virtual void AddFileDescriptors(std::vector<int>* fds) const { (void)fds; }
  // Batches (Table::BeginBatch): the index held for one writer from the
  // start of the batch to its end, every key change of the batch reaching
  // the index file at once at the end, under a journal that takes the
  // batch back whole. JournalBatch writes the journal's entry holding
  // `records`, the records the batch will write as they are now (record
  // number, plain bytes; a record not named, appended ones included, is
  // added when first written), and
  // gives in *journal the descriptor to sync before the first of them is
  // written (-1: none).
  virtual Status BeginBatch() { return Status::Ok(); }
  virtual Status JournalBatch(const std::vector<std::pair<uint32_t, const uint8_t*>>& records, int* journal) {
    (void)records;
    *journal = -1;
    return Status::Ok();
  }
  // A record of the batch written without a change of its keys: held in
  // the journal's entry as it is now (`record`, plain bytes), on the disk
  // before this returns, unless the entry holds it already.
  virtual Status HoldForBatch(uint32_t recno, const uint8_t* record) {
    (void)recno, (void)record;
    return Status::Ok();
  }
  // Called before each record of a batch is written.
  virtual Status BatchRecordReady() { return Status::Ok(); }
  // The steps of the end of a batch, each followed by a sync of the files
  // it names (the journal after kJournal and kEnd, every file after
  // kWrite): the journal entry with the pages' former contents, the pages,
  // then the end (commit false, or a failed batch: taken back whole).
  enum class BatchStep { kJournal, kWrite, kEnd };
  virtual Status EndBatchStep(BatchStep step, bool commit, int* journal) {
    (void)step, (void)commit;
    *journal = -1;
    return Status::Ok();
  }
  // Recovery after a writer stopped between a record and its keys.
  // *all: the maintained tags hold the key record recno's bytes give it
  // (a tag whose condition leaves the record out needs none). Keys are
  // written to every tag in one update, so one tag may answer for all.
  virtual Status HasAllKeys(uint32_t recno, const uint8_t* record, bool* all) {
    (void)recno, (void)record;
    *all = true;
    return Status::Ok();
  }
  // The records of 1..count that may lack their keys, highest first. The
  // default names the last `window` records; an index that can tell which
  // records have no key names exactly those, wherever they are.
  virtual Status RecordsLackingKeys(uint32_t count, uint32_t window, std::vector<uint32_t>* out) {
    out->clear();
    for (uint32_t r = count; r > 0 && count - r < window; --r) out->push_back(r);
    return Status::Ok();
  }
  // Rolls back an update whose writer stopped before it was whole (its
  // journal still holds it), if there is one. Called when a record (or the
  // file) lock is taken and before the record is read: the writer that
  // held the lock last may have been stopped after writing the record and
  // before its keys, and its change must be taken back before anyone reads
  // or builds on it.
  virtual Status RollBackInterruptedUpdate() { return Status::Ok(); }
  // Adds the keys of record recno that its tags lack, in one update.
  virtual Status AddMissingKeys(uint32_t recno, const uint8_t* record) {
    (void)recno, (void)record;
    return Status::Ok();
  }
  // Before pack or zap change the table (opened exclusively): the index
  // files go now, so that no crash leaves an index over records it does
  // not describe (the next open builds it again). TableRewritten follows
  // when the table was rewritten; when it was not, the table detaches the
  // set. The default keeps the files.
  virtual Status DiscardFiles() { return Status::Ok(); }
  // After pack or zap (table opened exclusively): every tag is rebuilt from
  // the records walk gives (none after zap).
  virtual Status TableRewritten(const RecordWalk& walk) = 0;
};

}  // namespace dbf
