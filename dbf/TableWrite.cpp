// Field assignments, record writes, appends and locks.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

#include <fcntl.h>
#include <unistd.h>

#include "dbf/Cp949.h"
#include "dbf/Number.h"
#include "dbf/Table.h"
#include "dbf/io/LittleEndian.h"
#include "dbf/lock/LockRanges.h"

namespace dbf {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

bool AllDigits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

// ---- Checks -------------------------------------------------------------------------

Status Table::CheckWritable(int field) {
  if (!failed_.ok()) return failed_;
  if (opts_.readOnly) return Status::InvalidArgument(name_ + ": table is open read-only");
  if (field >= 0) {
    Status s = CheckFieldIndex(field);
    if (!s.ok()) return s;
  }
  if (eof_) return Status::InvalidArgument(name_ + ": no current record (end of file)");
  if (!opts_.exclusive && !IsLocked(recno_))
    return Status::InvalidArgument(name_ + ": record " + std::to_string(recno_) + " is not locked");
  return Status::Ok();
}

// ---- Field assignments ---------------------------------------------------------------

Status Table::SetText(int field, std::string_view bytes) {
  Status s = CheckWritable(field);
  if (!s.ok()) return s;
  const FieldDesc& f = this->field(field);
  char* dst = reinterpret_cast<char*>(buf_.data()) + f.offset;
  switch (f.type) {
    case 'C': {
      const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
      size_t n = cp949::CutLength(p, bytes.size(), f.length);
      std::memcpy(dst, bytes.data(), n);
      std::memset(dst + n, ' ', f.length - n);
      break;
    }
    case 'N': {
      if (Trim(bytes).empty()) {  // no value: a blank field, as never written
        std::memset(dst, ' ', f.length);
        break;
      }
      std::vector<char> tmp(f.length);
      s = FormatNumberText(bytes, f.length, f.decimals, tmp.data());
      if (!s.ok()) return Status(s.code() == Status::Code::kValueTooWide
                                     ? Status::ValueTooWide(name_ + ": field " + f.name + ": " + s.detail())
                                     : Status::InvalidArgument(name_ + ": field " + f.name + ": " + s.detail()));
      std::memcpy(dst, tmp.data(), f.length);
      break;
    }
    case 'D': {
      std::string_view t = Trim(bytes);
      if (t.empty()) {
        std::memset(dst, ' ', 8);
      } else if (t.size() == 8 && AllDigits(t)) {
        std::memcpy(dst, t.data(), 8);
      } else {
        return Status::InvalidArgument(name_ + ": field " + f.name + ": '" + std::string(t) +
                                       "' is not a date YYYYMMDD");
      }
      break;
    }
    case 'L': {
      std::string_view t = Trim(bytes);
      if (t.empty()) {
        *dst = ' ';
      } else if (t == "T" || t == "t" || t == "Y" || t == "y" || t == ".T." || t == ".t.") {
        *dst = 'T';
      } else if (t == "F" || t == "f" || t == "N" || t == "n" || t == ".F." || t == ".f.") {
        *dst = 'F';
      } else {
        return Status::InvalidArgument(name_ + ": field " + f.name + ": '" + std::string(t) +
                                       "' is not a logical value");
      }
      break;
    }
    case 'M':
      return SetMemo(field, bytes);
    default:
      return Status::NotSupported(name_ + ": field " + f.name);
  }
  dirty_ = true;
  return Status::Ok();
}

Status Table::SetInt(int field, int64_t value) {
  Status s = CheckWritable(field);
  if (!s.ok()) return s;
  const FieldDesc& f = this->field(field);
  if (f.type != 'N') return Status::InvalidArgument(name_ + ": field " + f.name + " is not numeric");
  std::vector<char> tmp(f.length);
  s = FormatInteger(value, f.length, f.decimals, tmp.data());
  if (!s.ok()) return Status::ValueTooWide(name_ + ": field " + f.name + ": " + s.detail());
  std::memcpy(buf_.data() + f.offset, tmp.data(), f.length);
  dirty_ = true;
  return Status::Ok();
}

Status Table::SetDouble(int field, double value) {
  Status s = CheckWritable(field);
  if (!s.ok()) return s;
  const FieldDesc& f = this->field(field);
  if (f.type != 'N') return Status::InvalidArgument(name_ + ": field " + f.name + " is not numeric");
  std::vector<char> tmp(f.length);
  s = FormatNumber(value, f.length, f.decimals, tmp.data());
  if (!s.ok()) {
    if (s.code() == Status::Code::kValueTooWide)
      return Status::ValueTooWide(name_ + ": field " + f.name + ": " + s.detail());
    return Status::InvalidArgument(name_ + ": field " + f.name + ": " + s.detail());
  }
  std::memcpy(buf_.data() + f.offset, tmp.data(), f.length);
  dirty_ = true;
  return Status::Ok();
}

Status Table::SetLogical(int field, bool value) {
  Status s = CheckWritable(field);
  if (!s.ok()) return s;
  const FieldDesc& f = this->field(field);
  if (f.type != 'L') return Status::InvalidArgument(name_ + ": field " + f.name + " is not logical");
  buf_[f.offset] = value ? 'T' : 'F';
  dirty_ = true;
  return Status::Ok();
}

Status Table::SetMemo(int field, std::string_view bytes) {
  Status s = CheckWritable(field);
  if (!s.ok()) return s;
  const FieldDesc& f = this->field(field);
  if (f.type != 'M') return Status::InvalidArgument(name_ + ": field " + f.name + " is not a memo");
  if (!hasMemo_) return Status::NotFound(name_ + ": table has no memo file");
  if (cipher_ || header_.EncryptedMark())
    return Status::NotSupported(name_ + ": memo texts of encrypted tables are not supported");
  if (bytes.size() > 0xFFFFFFF0u) return Status::ValueTooWide(name_ + ": memo text too long");
  pendingMemos_[field] = std::string(bytes);
  dirty_ = true;
  return Status::Ok();
}

void Table::DiscardChanges() {
  buf_ = disk_;
  pendingMemos_.clear();
  dirty_ = false;
}

// ---- Writing records --------------------------------------------------------------------

Status Table::WriteRecord(uint32_t recno, const uint8_t* plain) {
  const uint32_t len = recordLength();
  if (!cipher_) return file_.WriteAt(RecordOffset(recno), plain, len);
  std::vector<uint8_t> enc(plain, plain + len);
  enc[0] = plain[0] == table::kFlagDeleted ? table::kFlagEncryptedDeleted : table::kFlagEncryptedLive;
  cipher_->Encrypt(enc.data() + 1, len - 1);
  return file_.WriteAt(RecordOffset(recno), enc.data(), len);
}

Status Table::WriteAppendedRecord(uint32_t recno, const uint8_t* plain) {
  // A record within one sector reaches the disk whole or not at all.
  const uint64_t sector = io::kSectorSize;
  const uint32_t len = recordLength();
  const uint64_t at = RecordOffset(recno);
  if (plain[0] != table::kFlagLive || at / sector == (at + len - 1) / sector) return WriteRecord(recno, plain);
  std::vector<uint8_t> hidden(plain, plain + len);
  hidden[0] = table::kFlagDeleted;
  Status s = WriteRecord(recno, hidden.data());
  // In a batch too (its syncs held back): a record live before its bytes
  // are on the disk is never ours to keep.
  if (s.ok()) s = inBatch_ && opts_.commit == CommitLevel::kFull ? file_.SyncData() : Sync();
  if (!s.ok()) return s;
  const uint8_t live = cipher_ ? table::kFlagEncryptedLive : table::kFlagLive;
  return file_.WriteAt(at, &live, 1);
}

Status Table::WriteChangedBytes(uint32_t recno, const uint8_t* before, const uint8_t* after, bool full,
                                const std::vector<int>& alsoSync) {
  const std::vector<uint8_t> b = StoredForm(before), a = StoredForm(after);
  size_t first = 0, last = b.size();
  while (first < b.size() && b[first] == a[first]) ++first;
  if (first == b.size()) return Status::Ok();
  while (last > first && b[last - 1] == a[last - 1]) --last;
  const uint64_t at = RecordOffset(recno) + first;
  const size_t n = last - first;
  const uint64_t sector = io::kSectorSize;
  Status s;
  if (at / sector == (at + n - 1) / sector) {
    // One sector: on the disk whole or not at all, and never split by a
    // kill (pages are whole sectors). Its memo texts go first.
    if (full && !alsoSync.empty()) {
      const int err = io::SyncDataOfAll(alsoSync);
      if (err != 0) return Status::IOError(name_ + ": memo sync failed: " + std::strerror(err));
    }
    s = file_.WriteAt(at, a.data() + first, n);
    if (s.ok() && full) s = file_.SyncData();
    return s;
  }
  // The whole record goes to the journal, as it was and as it will be: a
  // settle tells by the fields the write did not change whether another
  // program wrote the record since. With an index, the index is held and
  // marked busy from before the entry until after its wipe, so that the
  // settle of the entry knows whether another program may have written
  // the record since (see RecordJournal.h).
  bool marks = false;
  if (index_) {
    // What a stopped writer left in the journal is settled before the
    // index is held: a record of it another user holds (who may wait for
    // the index) is not waited for under it.
    s = SettleRecordJournal(0);
    if (s.ok()) s = index_->BeginRecordWrite(&marks);
    if (!s.ok()) return s;
  }
  const std::function<Status()> mark = [this, full] { return index_->MarkRecordWrite(full); };
  s = recordJournal_.Hold(RecordOffset(recno), b.data(), a.data(), b.size(), full, alsoSync, opts_.engine.lockTimeout,
                          file_, RecordLockFor(file_, !marks), marks ? mark : nullptr);
  AddJournalNotices(recordJournal_.TakeNotices());
  if (!s.ok()) {
    if (marks) (void)index_->EndRecordWrite(false);
    return s;
  }
  s = file_.WriteAt(at, a.data() + first, n);
  if (s.ok() && full) s = file_.SyncData();
  if (!s.ok()) {
    // Put back at once; the entry stays for the next user should that
    // fail, and the mark with it.
    const bool back = file_.WriteAt(at, b.data() + first, n).ok() && (!full || file_.SyncData().ok()) &&
                      recordJournal_.Release(full).ok();
    if (marks) (void)index_->EndRecordWrite(!back);
    return s;
  }
  s = recordJournal_.Release(full);
  if (marks) {
    const Status end = index_->EndRecordWrite(!s.ok());
    if (s.ok()) s = end;
  }
  return s;
}

Status Table::AddAppendedKeys() {
  Status s = index_->RecordAppended(recno_, disk_.data());
  if (!s.ok()) {
    UndoAppend();
    return s;
  }
  keysPending_ = false;
  orderSynced_ = false;
  return s;
}

Status Table::FlushPending() {
  if (!dirty_) return keysPending_ ? AddAppendedKeys() : Status::Ok();
  if (!failed_.ok()) return failed_;
  if (eof_) {
    DiscardChanges();
    return Status::Ok();
  }
  // A write that fails leaves the record, its memos and every tag as they
  // were, and keeps the changes pending; one that reports success wrote
  // them all. So the steps that can be refused come first and change
  // nothing: the keys are worked out with the index held (nothing written
  // yet), then the memo texts go into blocks of their own (the record
  // never points at blocks that do not hold its text), then the record,
  // then the keys, and only then are the blocks of the texts it replaced
  // freed: a write stopped anywhere leaks blocks at worst, and never
  // leaves a block both free and read by a record.
  const bool full = opts_.commit == CommitLevel::kFull && !syncsDeferred_;
  std::vector<uint8_t> after = buf_;
  const bool appended = keysPending_;
  const uint8_t* before = appended ? nullptr : disk_.data();
  // Only a change of some key is journaled by the index; memo fields hold
  // no keys, so this is known before the memo texts are placed.
  bool keysChange = index_ && appended;
  if (index_ && !appended && std::memcmp(disk_.data(), after.data(), after.size()) != 0) {
    Status s = index_->KeysDiffer(recno_, disk_.data(), after.data(), after.size(), &keysChange);
    if (!s.ok()) return s;
  }
  if (keysChange) {
    Status s = index_->PrepareChange(recno_, before, after.data());
    if (!s.ok()) {
      if (appended) UndoAppend();
      return s;
    }
  }
  std::vector<std::vector<uint8_t>> placed, replaced;  // pointers of new and old texts
  struct PlacedTexts {
    std::vector<std::pair<std::vector<uint8_t>, const std::string*>>& texts;
    ~PlacedTexts() { texts.clear(); }
  } placedTexts{placedTexts_};
  auto undo = [&](bool dropKeys) {
    if (dropKeys && keysChange) (void)index_->FinishChange(false, recno_, before, after.data());
    for (const auto& field : placed) (void)memo_.Release(field.data(), false);
  };
  for (const auto& [field, text] : pendingMemos_) {
    const FieldDesc& f = this->field(field);
    uint8_t* p = after.data() + f.offset;
    Status s = memo_.Place(p, text, false);
    if (!s.ok()) {
      std::memcpy(p, disk_.data() + f.offset, f.length);
      undo(true);
      if (appended) UndoAppend();
      return s;
    }
    placed.emplace_back(p, p + f.length);
    replaced.emplace_back(disk_.data() + f.offset, disk_.data() + f.offset + f.length);
    placedTexts_.emplace_back(placed.back(), &text);
  }
  // The record as it will be written (its memo pointers placed) goes to
  // the index's journal before any byte of it reaches the table.
  if (keysChange) {
    Status s = index_->ChangeReady(recno_, before, after.data());
    if (!s.ok()) {
      undo(true);
      if (appended) UndoAppend();
      return s;
    }
  }
  // With full commit and changed keys the index's journal holds the change
  // on the disk by now (the record as it was and as it will be): memo
  // texts and record go to the disk with the index at the end of the
  // change, all files at once. Else the memo texts reach the disk before
  // the record that points at them, and the record is synced on its own.
  bool syncedWithIndex = false;
  if (full && keysChange) {
    std::vector<int> fds{file_.fd()};
    if (!placed.empty()) fds.push_back(memo_.fd());
    syncedWithIndex = index_->SyncAlongWithChange(fds);
  }
  // The index's journal covers a write that changes keys, a batch's
  // journal every write of the batch, and an appended record's first write
  // shows it by its flag alone (WriteAppendedRecord). Any other write
  // changes only the bytes that differ, through the record journal where
  // they span sectors. Without journals (another program's way) the record
  // is written whole.
  const bool covered = (keysChange && opts_.journal) || inBatch_ || blankAppend_ == recno_ || !opts_.journal;
  Status s;
  if (recordJournal_.inBatch() && after != disk_) {
    // A write of a batch on a table without an index: the record as it
    // stands (when the batch's journal does not hold it yet) and as the
    // write leaves it, on the disk with its memo texts first (full commit).
    std::vector<int> memoFds;
    if (!placed.empty()) memoFds.push_back(memo_.fd());
    s = recordJournal_.AddWriteToBatch(RecordOffset(recno_), StoredForm(disk_.data()), StoredForm(after.data()),
                                       opts_.commit == CommitLevel::kFull, memoFds);
  }
  // A record of a batch on an indexed table that changes no key: held as
  // it stands in the index's journal (when the batch has not named it), on
  // the disk before it is written. One that changes keys was held by
  // PrepareChange.
  if (s.ok() && inBatch_ && index_ && !keysChange && after != disk_) s = index_->HoldForBatch(recno_, disk_.data());
  // A batch's records are written with its index marked busy.
  if (s.ok() && inBatch_ && index_ && after != disk_) s = index_->BatchRecordReady();
  if (s.ok() && !covered && after != disk_) {
    std::vector<int> memoFds;
    if (!placed.empty()) memoFds.push_back(memo_.fd());
    s = WriteChangedBytes(recno_, disk_.data(), after.data(), full, memoFds);
  } else if (s.ok()) {
    if (full && !syncedWithIndex && !placed.empty()) s = memo_.Sync();
    if (s.ok() && after != disk_)
      s = blankAppend_ == recno_ ? WriteAppendedRecord(recno_, after.data()) : WriteRecord(recno_, after.data());
    if (s.ok() && !syncedWithIndex) s = Sync();
  }
  if (!s.ok()) {
    if (after != disk_) (void)WriteRecord(recno_, disk_.data());
    undo(true);
    if (appended) UndoAppend();
    return Fail(s);
  }
  if (keysChange) {
    s = index_->FinishChange(true, recno_, before, after.data());
    if (!s.ok()) {
      // The keys did not land: the record goes back to what they say.
      (void)WriteRecord(recno_, disk_.data());
      (void)Sync();
      undo(false);
      if (appended) UndoAppend();
      return s;
    }
  }
  // Nothing points at the replaced texts any more (in a batch: once the
  // batch is whole).
  for (auto& field : replaced) {
    if (inBatch_) {
      batchReleases_.push_back(std::move(field));
    } else {
      (void)memo_.Release(field.data(), false);
    }
  }
  changed_ = true;
  keysPending_ = false;
  blankAppend_ = 0;
  if (appended) orderSynced_ = false;
  buf_ = after;
  disk_ = after;
  pendingMemos_.clear();
  dirty_ = false;
  return Status::Ok();
}

Status Table::Commit() {
  Status s = FlushPending();
  if (!s.ok()) return s;
  return failed_;
}

Status Table::Delete() {
  Status s = CheckWritable(-1);
  if (!s.ok()) return s;
  buf_[0] = table::kFlagDeleted;
  dirty_ = true;
  return FlushPending();
}

Status Table::Recall() {
  Status s = CheckWritable(-1);
  if (!s.ok()) return s;
  buf_[0] = table::kFlagLive;
  dirty_ = true;
  return FlushPending();
}

Status Table::AppendBlank() {
  if (!failed_.ok()) return failed_;
  if (opts_.readOnly) return Status::InvalidArgument(name_ + ": table is open read-only");
  Status s = FlushPending();
  if (!s.ok()) return s;
  const uint32_t len = recordLength();
  // The new record reaches the file deleted, and becomes live with its
  // first write: until then no open shows it, and no tag misses it.
  std::vector<uint8_t> blank(len, ' ');
  std::vector<uint8_t> hidden(blank);
  hidden[0] = table::kFlagDeleted;
  uint32_t recno = 0;
  // What the append goes over, to take it back if its first write fails.
  // `known`: the file's length as just looked at under the header lock.
  // The header goes back to the date this user knows and the count of the
  // whole records before the new one (a count a stopped append left ahead
  // is settled by it), so nothing of it is read.
  auto remember = [&](uint32_t r, const uint64_t* known) {
    appendUndo_.recno = r;
    appendUndo_.fields = header_;
    appendUndo_.changed = changed_;
    table::DbfHeader before = header_;
    before.recordCount = r - 1;
    table::EncodeDateAndCount(before, appendUndo_.header);
    uint64_t size = known ? *known : 0;
    Status st = known ? Status::Ok() : file_.Size(&size);
    appendUndo_.size = size;
    const uint64_t at = RecordOffset(r);
    appendUndo_.tail.assign(size > at ? size - at : 0, 0);
    if (st.ok() && !appendUndo_.tail.empty())
      st = file_.ReadAt(at, appendUndo_.tail.data(), appendUndo_.tail.size());
    return st;
  };
  if (opts_.exclusive) {
    recno = count_ + 1;
    s = remember(recno, nullptr);
    if (!s.ok()) return s;
    std::vector<uint8_t> bytes = StoredForm(hidden.data());
    bytes.push_back(table::kEndOfFile);
    // Not synced: the new record is blank and nobody's data until its first
    // write, whose sync takes record and count to the disk together.
    s = file_.WriteAt(RecordOffset(recno), bytes.data(), bytes.size());
    if (s.ok()) s = WriteHeaderCount(recno);
    if (!s.ok()) {
      count_ = recno;
      recno_ = recno;
      UndoAppend();
      return Fail(s);
    }
  } else {
    // Header lock: one appender at a time; the count comes from the file.
    s = file_.LockRange(lock::kHeaderLockOffset, 1, true, opts_.engine.lockTimeout);
    if (!s.ok()) return Status::Locked(name_ + ": the table is being extended by another user");
    uint32_t n = 0;
    uint64_t size = 0;
    s = CountFromFile(&n, &size);
    if (s.ok()) {
      recno = n + 1;
      s = file_.LockRange(lock::RecordLockOffset(recno), 1, true, opts_.engine.lockTimeout);
      if (!s.ok()) s = Status::Locked(name_ + ": record " + std::to_string(recno) + " is locked");
    }
    if (s.ok()) {
      s = remember(recno, &size);
      // Not synced (see above): a blank record lost with the power is no
      // loss, and one that stays without keys is marked deleted by the
      // recovery at the next open.
      if (s.ok()) s = WriteRecord(recno, hidden.data());
      if (s.ok()) s = WriteHeaderCount(recno);
      if (!s.ok()) {
        // Taken back while the header lock is still held.
        if (file_.Truncate(appendUndo_.size).ok()) {
          const uint64_t at = RecordOffset(recno);
          if (!appendUndo_.tail.empty()) (void)file_.WriteAt(at, appendUndo_.tail.data(), appendUndo_.tail.size());
          (void)file_.WriteAt(1, appendUndo_.header, sizeof appendUndo_.header);
          header_ = appendUndo_.fields;
        }
        file_.UnlockRange(lock::RecordLockOffset(recno), 1);
        Fail(s);
      }
    }
    file_.UnlockRange(lock::kHeaderLockOffset, 1);
    if (!s.ok()) return s;
    locks_.insert(recno);
  }
  changed_ = true;
  count_ = recno;
  buf_ = blank;
  disk_ = hidden;
  dirty_ = true;
  recno_ = recno;
  eof_ = false;
  bof_ = false;
  pendingMemos_.clear();
  // The keys go into the index when the record is first written or left
  // (the record lock is still held then): one index update per new record.
  keysPending_ = index_ != nullptr;
  blankAppend_ = index_ ? 0 : recno;
  return Status::Ok();
}

void Table::UndoAppend() {
  const uint32_t recno = recno_;
  keysPending_ = false;
  blankAppend_ = 0;
  Status s;
  bool headerLocked = false;
  uint32_t n = count_;
  if (!opts_.exclusive) {
    s = file_.LockRange(lock::kHeaderLockOffset, 1, true, opts_.engine.lockTimeout);
    headerLocked = s.ok();
    if (s.ok()) s = CountFromFile(&n);
  }
  if (s.ok() && appendUndo_.recno == recno && n == recno) {
    // Still the last record: the file goes back to its length and bytes,
    // the header to its date and count.
    s = file_.Truncate(appendUndo_.size);
    if (s.ok() && !appendUndo_.tail.empty())
      s = file_.WriteAt(RecordOffset(recno), appendUndo_.tail.data(), appendUndo_.tail.size());
    if (s.ok()) s = file_.WriteAt(1, appendUndo_.header, sizeof appendUndo_.header);
    if (s.ok()) {
      header_ = appendUndo_.fields;
      count_ = recno - 1;
      // Nothing of the append is left: the close leaves the header's date.
      changed_ = appendUndo_.changed;
    }
  } else if (s.ok()) {
    // Another user appended after it: the record stays, marked deleted.
    std::vector<uint8_t> rec(recordLength(), ' ');
    rec[0] = table::kFlagDeleted;
    s = WriteRecord(recno, rec.data());
  }
  if (s.ok()) s = Sync();
  if (headerLocked) file_.UnlockRange(lock::kHeaderLockOffset, 1);
  if (locks_.erase(recno) > 0 && !opts_.exclusive && !fileLocked_)
    file_.UnlockRange(lock::RecordLockOffset(recno), 1);
  appendUndo_.recno = 0;
  orderSynced_ = false;
  LoadPhantom();
  if (!s.ok()) Fail(s);
}

// ---- Recovery ----

Status Table::RestoreRecord(uint32_t recno, const uint8_t* plain) {
  if (opts_.readOnly) return Status::InvalidArgument(name_ + ": table is open read-only");
  uint32_t n = 0;
  Status s = CountFromFile(&n);
  if (!s.ok()) return s;
  if (recno < 1 || recno > n) return Status::Ok();
  s = WriteRecord(recno, plain);
  if (s.ok()) s = file_.SyncData();
  if (s.ok() && recno == recno_ && !eof_ && !dirty_) {
    std::memcpy(buf_.data(), plain, buf_.size());
    disk_ = buf_;
  }
  return s;
}

Status Table::ReadStoredRecord(uint32_t recno, std::vector<uint8_t>* plain) {
  plain->assign(recordLength(), ' ');
  return ReadRecord(recno, plain->data(), false);
}

// The record's bytes as the file holds them (encrypted tables encrypt).
std::vector<uint8_t> Table::StoredForm(const uint8_t* plain) const {
  std::vector<uint8_t> b(plain, plain + recordLength());
  if (cipher_) {
    b[0] = plain[0] == table::kFlagDeleted ? table::kFlagEncryptedDeleted : table::kFlagEncryptedLive;
    cipher_->Encrypt(b.data() + 1, b.size() - 1);
  }
  return b;
}

Status Table::MemoChecks(const uint8_t* before, const uint8_t* after, std::vector<uint8_t>* out) {
  out->clear();
  if (!hasMemo_) return Status::Ok();
  for (int i = 0; i < FieldCount(); ++i) {
    const FieldDesc& f = field(i);
    if (f.type != 'M' || std::memcmp(before + f.offset, after + f.offset, f.length) == 0) continue;
    const std::string* placed = nullptr;
    for (const auto& [pointer, text] : placedTexts_)
      if (pointer.size() == f.length && std::memcmp(pointer.data(), after + f.offset, f.length) == 0) placed = text;
    std::string text;
    if (!placed) {
      Status s = memo_.Read(after + f.offset, &text);
      if (!s.ok()) return s;
      placed = &text;
    }
    io::PutLe(*out, f.offset, 4);
    io::PutLe(*out, io::Fnv1a(reinterpret_cast<const uint8_t*>(placed->data()), placed->size()), 8);
  }
  return Status::Ok();
}

bool Table::MemosHold(const uint8_t* after, const uint8_t* checks, size_t n) {
  for (size_t at = 0; at + 12 <= n; at += 12) {
    const uint64_t offset = io::GetLe(checks + at, 4);
    if (offset + memo::kMemoFieldSize > recordLength()) return false;
    std::string text;
    if (!memo_.Allocated(after + offset) || !memo_.Read(after + offset, &text).ok()) return false;
    if (io::Fnv1a(reinterpret_cast<const uint8_t*>(text.data()), text.size()) != io::GetLe(checks + at + 4, 8))
      return false;
  }
  return true;
}

Status Table::JudgeRecordWrite(uint32_t recno, const uint8_t* before, const uint8_t* after, const uint8_t* memos,
                               size_t memoBytes, io::Held* held) {
  *held = io::Held::kBefore;
  const uint32_t len = recordLength();
  const uint64_t at = RecordOffset(recno);
  uint64_t size = 0;
  Status s = file_.Size(&size);
  if (!s.ok() || recno < 1) return s;
  // A record the file does not reach (an append a power cut cut off) is
  // not there: as before the write.
  if (at + len > size) return Status::Ok();
  std::vector<uint8_t> now(len);
  s = file_.ReadAt(at, now.data(), len);
  if (!s.ok()) return s;
  const std::vector<uint8_t> b = StoredForm(before), a = StoredForm(after);
  *held = io::HeldBySectors(at, now.data(), b.data(), a.data(), len);
  // The record as written but a memo text it points at not whole: the
  // write did not reach the disk whole.
  if (*held == io::Held::kAfter && memoBytes > 0 && hasMemo_ && !MemosHold(after, memos, memoBytes))
    *held = io::Held::kMixed;
  return Status::Ok();
}

Status Table::TakeBackRecordWrite(uint32_t recno, const uint8_t* before, const uint8_t* after) {
  if (opts_.readOnly) return Status::InvalidArgument(name_ + ": table is open read-only");
  // The record's lock: a live user of it is waited for, up to the lock
  // timeout (a settle holds it already: HoldForSettle).
  const bool lock =
      !opts_.exclusive && !fileLocked_ && !IsLocked(recno) && recno != heldForSettle_ && !TakingLockOf(recno);
  if (lock) {
    Status s = file_.LockRange(lock::RecordLockOffset(recno), 1, true, opts_.engine.lockTimeout);
    if (!s.ok()) return s;
  }
  io::Held held = io::Held::kBefore;
  Status s = JudgeRecordWrite(recno, before, after, nullptr, 0, &held);
  if (s.ok() && (held == io::Held::kAfter || held == io::Held::kMixed)) {
    s = WriteRecord(recno, before);
    if (s.ok()) s = file_.SyncData();
    if (s.ok() && recno == recno_ && !eof_ && !dirty_) {
      std::memcpy(buf_.data(), before, buf_.size());
      disk_ = buf_;
    }
  }
  if (lock) file_.UnlockRange(lock::RecordLockOffset(recno), 1);
  return s;
}

Status Table::HoldForSettle(uint32_t recno, bool take, bool* got) {
  *got = true;
  if (opts_.exclusive || opts_.readOnly) return Status::Ok();
  // This handle holds the record: it has read it as it stands, and may be
  // about to write it. Like any other user's, it is never put back.
  if (IsLocked(recno)) {
    *got = false;
    return Status::Ok();
  }
  // Taken by this handle's lock under way, the record not read yet: the
  // settle goes on under it, and it stays.
  if (TakingLockOf(recno)) return Status::Ok();
  if (!take) {
    if (heldForSettle_ != recno) return Status::Ok();
    heldForSettle_ = 0;
    return file_.UnlockRange(lock::RecordLockOffset(recno), 1);
  }
  Status s = file_.LockRange(lock::RecordLockOffset(recno), 1, true, std::chrono::milliseconds(0));
  if (s.code() == Status::Code::kLocked) {
    *got = false;
    return Status::Ok();
  }
  if (s.ok()) heldForSettle_ = recno;
  return s;
}

namespace {

// Adds to *out the locks of other users in [from, to) of a file (a lock
// test answers with one of them, not the first).
bool OthersLocks(int fd, uint64_t from, uint64_t to, std::vector<std::pair<uint64_t, uint64_t>>* out) {
  if (from >= to) return true;
  struct flock fl;
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(from);
  fl.l_len = static_cast<off_t>(to - from);
  while (::fcntl(fd, F_OFD_GETLK, &fl) != 0)
    if (errno != EINTR) return false;
  if (fl.l_type == F_UNLCK) return true;
  const uint64_t start = static_cast<uint64_t>(fl.l_start);
  const uint64_t end = fl.l_len == 0 ? to : std::min(to, start + static_cast<uint64_t>(fl.l_len));
  out->emplace_back(start, end);
  return OthersLocks(fd, from, start, out) && OthersLocks(fd, end, to, out);
}

}  // namespace

Status Table::HoldRecordsForMend(bool take, std::vector<uint32_t>* othersHold) {
  if (othersHold) othersHold->clear();
  // The whole table held, or being taken, by this handle: nobody else holds
  // a record.
  if (opts_.exclusive || opts_.readOnly || fileLocked_ || lockTaking_ == kTakingFileLock) return Status::Ok();
  // The record locks this handle held before: they stay held.
  std::set<uint64_t> own;
  for (uint32_t r : locks_) own.insert(lock::RecordLockOffset(r));
  if (lockTaking_ != 0 && lockTaking_ != kTakingFileLock) own.insert(lock::RecordLockOffset(lockTaking_));
  if (heldForSettle_ != 0) own.insert(lock::RecordLockOffset(heldForSettle_));
  if (!take) {
    Status result;
    for (const auto& [from, to] : mendRanges_) {
      uint64_t at = from;
      for (auto it = own.lower_bound(from); it != own.end() && *it < to; ++it) {
        if (*it > at) {
          Status s = file_.UnlockRange(at, *it - at);
          if (result.ok() && !s.ok()) result = s;
        }
        at = *it + 1;
      }
      if (at < to) {
        Status s = file_.UnlockRange(at, to - at);
        if (result.ok() && !s.ok()) result = s;
      }
    }
    mendRanges_.clear();
    return result;
  }
  const uint64_t begin = lock::kFileLockOffset, end = lock::kFileLockOffset + lock::kFileLockLength;
  std::vector<std::pair<uint64_t, uint64_t>> others;
  if (!OthersLocks(file_.fd(), begin, end, &others))
    return Status::IOError(name_ + ": lock test failed: " + std::strerror(errno));
  const auto held = Status::Locked(name_ + ": records are locked by another user");
  std::sort(others.begin(), others.end());
  uint64_t at = begin;
  auto hold = [&](uint64_t from, uint64_t to) {
    if (from >= to) return Status::Ok();
    Status s = file_.LockRange(from, to - from, true, std::chrono::milliseconds(0));
    if (s.ok()) mendRanges_.emplace_back(from, to);
    return s;
  };
  Status s;
  for (const auto& [from, to] : others) {
    // Another user's lock of more than a record holds the table.
    if (to - from > 1) s = held;
    if (s.ok() && othersHold) othersHold->push_back(static_cast<uint32_t>(from - lock::kLockBase));
    if (s.ok()) s = hold(at, from);
    if (!s.ok()) break;
    at = std::max(at, to);
  }
  if (s.ok()) s = hold(at, end);
  if (!s.ok()) {
    (void)HoldRecordsForMend(false);
    return s.code() == Status::Code::kLocked ? held : s;
  }
  return Status::Ok();
}

Status Table::CompleteInterruptedAppends() {
  // What is mended here is on the disk before the open that mends it goes
  // on, whatever its commit level (AddMissingKeys syncs too): a second
  // power cut soon after must not find it half done.
  // Without the journal (as another program) what stopped writers left is
  // left to the writers that keep it.
  if (!index_ || opts_.readOnly || !opts_.journal || !failed_.ok()) return Status::Ok();
  const uint32_t n = RecCount();
  std::vector<uint32_t> candidates;
  Status found = index_->RecordsLackingKeys(n, kRecoveryWindow, &candidates);
  if (!found.ok()) return found;
  std::vector<uint8_t> rec(recordLength());
  for (uint32_t r : candidates) {
    // Unreadable records are left to the check.
    if (!ReadRecord(r, rec.data(), false).ok()) continue;
    bool all = true;
    Status s = index_->HasAllKeys(r, rec.data(), &all);
    if (!s.ok()) return s;
    if (all) continue;
    // A writer still at work holds its record's lock; a stopped one does not.
    // What a stopped writer left in the journal is rolled back before the
    // record is looked at again (it may take the record back to blank).
    // The lock is held as one being taken until it is let go below: a settle
    // inside the keys' update (on an index left busy) holds the record
    // through it and does not let go of it while its keys are given.
    if (!opts_.exclusive) {
      s = file_.LockRange(lock::RecordLockOffset(r), 1, true, std::chrono::milliseconds(0));
      if (s.code() == Status::Code::kLocked) continue;
      if (!s.ok()) return s;
      lockTaking_ = r;
      s = RollBackInterrupted();
      if (!s.ok()) {
        lockTaking_ = 0;
        file_.UnlockRange(lock::RecordLockOffset(r), 1);
        return s;
      }
    }
    s = ReadRecord(r, rec.data(), false);
    if (s.ok()) s = index_->HasAllKeys(r, rec.data(), &all);
    if (s.ok() && !all) {
      // A blank live record was appended and never filled: nobody's data.
      const bool blank = table::BlankRecord(rec.data(), rec.size(), table::kFlagLive);
      if (blank) {
        rec[0] = table::kFlagDeleted;
        s = WriteRecord(r, rec.data());
        if (s.ok()) s = file_.SyncData();
        if (s.ok()) changed_ = true;
      }
      if (s.ok()) s = index_->AddMissingKeys(r, rec.data());
    }
    lockTaking_ = 0;
    if (!opts_.exclusive) file_.UnlockRange(lock::RecordLockOffset(r), 1);
    if (!s.ok()) return s;
  }
  // The current record may be one of them.
  if (!eof_ && !dirty_) return LoadRecord(recno_);
  return Status::Ok();
}

// ---- Locks -----------------------------------------------------------------------------

// A lock just taken may be one a writer held when it was stopped between
// its record and its keys: that change is rolled back before the record is
// read, so that nobody builds on bytes the journal will take back.
Status Table::RollBackInterrupted() { return index_ ? index_->RollBackInterruptedUpdate() : Status::Ok(); }

Status Table::RollBackInterruptedTaking(uint32_t lock) {
  lockTaking_ = lock;
  Status s = RollBackInterrupted();
  lockTaking_ = 0;
  return s;
}

// The same for the record journal: a write its writer left half done is
// put back as it was before anyone reads the record (records another user
// holds are left for later).
Status Table::SettleRecordJournal(uint32_t locked) {
  if (!opts_.journal || recordJournal_.held()) return Status::Ok();
  // A kill never stops a write inside one page of memory: a record that
  // lies within one was not left half written by a writer that was killed
  // (a power cut stops every writer, and the next open settles what it
  // left). With an index its batches keep their records in the index's
  // journal, so nothing else of the record journal can concern it.
  constexpr uint64_t kMemoryPage = 4096;
  if (index_ && locked != 0) {
    const uint64_t at = RecordOffset(locked);
    if (at / kMemoryPage == (at + recordLength() - 1) / kMemoryPage) return Status::Ok();
  }
  bool found = false;
  Status s = recordJournal_.SettleStopped(file_, &found, RecordLockFor(file_, false));
  AddJournalNotices(recordJournal_.TakeNotices());
  if (s.code() == Status::Code::kLocked) s = Status::Ok();
  if (s.ok() && found && !eof_ && !dirty_) s = LoadRecord(recno_);
  return s;
}

Status Table::SettleRecordJournalBeforeMend(const std::vector<uint32_t>& othersHold) {
  if (!opts_.journal) return Status::Ok();
  // Every record but those is held for the mend (or the table is this
  // handle's alone).
  const uint64_t first = header_.headerLength, length = recordLength();
  const table::RecordJournal::RegionLock lock = [&](uint64_t offset, bool) {
    if (offset < first) return true;
    const uint32_t recno = static_cast<uint32_t>((offset - first) / length) + 1;
    return std::find(othersHold.begin(), othersHold.end(), recno) == othersHold.end();
  };
  bool found = false;
  Status s = recordJournal_.SettleBeforeMarkGoes(file_, &found, lock);
  AddJournalNotices(recordJournal_.TakeNotices());
  if (s.ok() && found && !eof_ && !dirty_) s = LoadRecord(recno_);
  return s;
}

table::RecordJournal::RegionLock Table::RecordLockFor(io::PosixFile& file, bool wait) {
  return [this, &file, wait](uint64_t offset, bool take) {
    if (opts_.exclusive || fileLocked_ || offset < header_.headerLength) return true;
    const uint32_t recno = static_cast<uint32_t>((offset - header_.headerLength) / recordLength()) + 1;
    if (IsLocked(recno)) return true;
    if (!take) return file.UnlockRange(lock::RecordLockOffset(recno), 1).ok();
    return file
        .LockRange(lock::RecordLockOffset(recno), 1, true, wait ? opts_.engine.lockTimeout : std::chrono::milliseconds(0))
        .ok();
  };
}

Status Table::Lock(uint32_t recno) {
  if (!failed_.ok()) return failed_;
  if (opts_.readOnly) return Status::InvalidArgument(name_ + ": table is open read-only");
  // A number within the count last seen needs no look at the file's
  // length (as GoTo).
  if (recno < 1 || (recno > count_ && recno > RecCount()))
    return Status::InvalidArgument(name_ + ": no record " + std::to_string(recno));
  if (IsLocked(recno)) return Status::Ok();
  if (!opts_.exclusive) {
    Status s = file_.LockRange(lock::RecordLockOffset(recno), 1, true, opts_.engine.lockTimeout);
    if (!s.ok()) {
      if (s.code() == Status::Code::kLocked)
        return Status::Locked(name_ + ": record " + std::to_string(recno) +
                              " is locked by another user");
      return s;
    }
    s = RollBackInterruptedTaking(recno);
    if (!s.ok()) {
      file_.UnlockRange(lock::RecordLockOffset(recno), 1);
      return s;
    }
    locks_.insert(recno);
    s = SettleRecordJournal(recno);
    if (!s.ok()) {
      locks_.erase(recno);
      file_.UnlockRange(lock::RecordLockOffset(recno), 1);
      return s;
    }
  }
  locks_.insert(recno);
  // The locked record is read afresh: another user may have changed it.
  if (recno == recno_ && !eof_ && !dirty_) {
    Status s = LoadRecord(recno);
    if (s.ok() || opts_.exclusive) return s;
    // Or taken back the append that added it (its first write refused),
    // which held its lock until then: the record is gone.
    uint32_t n = 0;
    if (!CountFromFile(&n).ok() || recno <= n) return s;
    locks_.erase(recno);
    if (!fileLocked_) file_.UnlockRange(lock::RecordLockOffset(recno), 1);
    count_ = n;
    LoadPhantom();
    return Status::NotFound(name_ + ": record " + std::to_string(recno) +
                            " is gone: another user took back the append that added it");
  }
  return Status::Ok();
}

Status Table::Unlock(uint32_t recno) {
  if (recno == recno_ && (dirty_ || keysPending_)) {
    Status s = FlushPending();
    if (!s.ok()) return s;
  }
  if (locks_.erase(recno) == 0 || opts_.exclusive || fileLocked_) return Status::Ok();
  return file_.UnlockRange(lock::RecordLockOffset(recno), 1);
}

Status Table::UnlockAll() {
  Status result = FlushPending();
  if (!result.ok()) return result;
  if (fileLocked_) result = UnlockFile();
  if (!opts_.exclusive)
    for (uint32_t r : locks_) {
      Status s = file_.UnlockRange(lock::RecordLockOffset(r), 1);
      if (result.ok() && !s.ok()) result = s;
    }
  locks_.clear();
  return result;
}

Status Table::LockFile() {
  if (!failed_.ok()) return failed_;
  if (opts_.readOnly) return Status::InvalidArgument(name_ + ": table is open read-only");
  if (fileLocked_) return Status::Ok();
  if (!opts_.exclusive) {
    Status s = file_.LockRange(lock::kFileLockOffset, lock::kFileLockLength, true,
                               opts_.engine.lockTimeout);
    if (!s.ok()) {
      if (s.code() == Status::Code::kLocked)
        return Status::Locked(name_ + ": the table is locked by another user");
      return s;
    }
    s = RollBackInterruptedTaking(kTakingFileLock);
    if (!s.ok()) {
      (void)ReleaseFileRange();
      return s;
    }
    fileLocked_ = true;
    s = SettleRecordJournal(0);
    if (!s.ok()) {
      fileLocked_ = false;
      (void)ReleaseFileRange();
      return s;
    }
  }
  fileLocked_ = true;
  if (!eof_ && !dirty_) return LoadRecord(recno_);
  return Status::Ok();
}

Status Table::UnlockFile() {
  if (!fileLocked_) return Status::Ok();
  if (dirty_ || keysPending_) {
    Status s = FlushPending();
    if (!s.ok()) return s;
  }
  fileLocked_ = false;
  if (opts_.exclusive) return Status::Ok();
  return ReleaseFileRange();
}

Status Table::ReleaseFileRange() {
  // Release the range around the record locks taken before the file lock:
  // they stay held.
  uint64_t start = lock::kFileLockOffset;
  const uint64_t end = lock::kFileLockOffset + lock::kFileLockLength;
  Status result;
  for (uint32_t r : locks_) {
    uint64_t at = lock::RecordLockOffset(r);
    if (at < start || at >= end) continue;
    if (at > start) {
      Status s = file_.UnlockRange(start, at - start);
      if (result.ok() && !s.ok()) result = s;
    }
    start = at + 1;
  }
  if (start < end) {
    Status s = file_.UnlockRange(start, end - start);
    if (result.ok() && !s.ok()) result = s;
  }
  return result;
}

}  // namespace dbf
