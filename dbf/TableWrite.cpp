// Field assignments, record writes, appends and locks.
#include <cstring>

#include "dbf/Cp949.h"
#include "dbf/Number.h"
#include "dbf/Table.h"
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

Status Table::AddAppendedKeys() {
  keysPending_ = false;
  Status s = index_->RecordAppended(recno_, disk_.data());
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
  // Memo texts first, so that the record never points at blocks that do
  // not hold its text yet. A failing memo leaves its field as it was (its
  // error is returned); the other fields still go to the record.
  Status memoStatus;
  const bool full = opts_.commit == CommitLevel::kFull;
  for (auto it = pendingMemos_.begin(); it != pendingMemos_.end();) {
    const FieldDesc& f = field(it->first);
    Status s = memo_.Write(buf_.data() + f.offset, it->second, full);
    if (!s.ok()) {
      if (memoStatus.ok()) memoStatus = s;
      std::memcpy(buf_.data() + f.offset, disk_.data() + f.offset, f.length);
    }
    it = pendingMemos_.erase(it);
  }
  if (buf_ != disk_) {
    Status s = WriteRecord(recno_, buf_.data());
    if (s.ok()) s = Sync();
    if (!s.ok()) {
      // The file keeps the record as it was: so does the index.
      if (keysPending_) AddAppendedKeys();
      return Fail(s);
    }
    changed_ = true;
    std::vector<uint8_t> before;
    before.swap(disk_);
    disk_ = buf_;
    if (keysPending_) {
      dirty_ = false;
      s = AddAppendedKeys();
      if (!s.ok()) return s;
    } else if (index_ && std::memcmp(before.data() + 1, buf_.data() + 1, buf_.size() - 1) != 0) {
      s = index_->RecordChanged(recno_, before.data(), buf_.data());
      if (!s.ok()) return s;
    }
  } else if (keysPending_) {
    dirty_ = false;
    Status s = AddAppendedKeys();
    if (!s.ok()) return s;
  }
  dirty_ = false;
  return memoStatus;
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
  std::vector<uint8_t> blank(len, ' ');
  uint32_t recno = 0;
  if (opts_.exclusive) {
    recno = count_ + 1;
    std::vector<uint8_t> bytes(blank);
    if (cipher_) {
      bytes[0] = table::kFlagEncryptedLive;
      cipher_->Encrypt(bytes.data() + 1, len - 1);
    }
    bytes.push_back(table::kEndOfFile);
    s = file_.WriteAt(RecordOffset(recno), bytes.data(), bytes.size());
    if (s.ok()) s = Sync();
    if (s.ok()) s = WriteHeaderCount(recno);
    if (s.ok()) s = Sync();
    if (!s.ok()) return Fail(s);
  } else {
    // Header lock: one appender at a time; the count comes from the file.
    s = file_.LockRange(lock::kHeaderLockOffset, 1, true, opts_.engine.lockTimeout);
    if (!s.ok()) return Status::Locked(name_ + ": the table is being extended by another user");
    uint32_t n = 0;
    s = CountFromFile(&n);
    if (s.ok()) {
      recno = n + 1;
      s = file_.LockRange(lock::RecordLockOffset(recno), 1, true, opts_.engine.lockTimeout);
      if (!s.ok()) s = Status::Locked(name_ + ": record " + std::to_string(recno) + " is locked");
    }
    if (s.ok()) {
      s = WriteRecord(recno, blank.data());
      if (s.ok()) s = Sync();
      if (s.ok()) s = WriteHeaderCount(recno);
      if (s.ok()) s = Sync();
      if (!s.ok()) {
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
  disk_ = blank;
  recno_ = recno;
  eof_ = false;
  bof_ = false;
  dirty_ = false;
  pendingMemos_.clear();
  // The keys go into the index when the record is first written or left
  // (the record lock is still held then): one index update per new record.
  keysPending_ = index_ != nullptr;
  return Status::Ok();
}

// ---- Locks -----------------------------------------------------------------------------

Status Table::Lock(uint32_t recno) {
  if (!failed_.ok()) return failed_;
  if (opts_.readOnly) return Status::InvalidArgument(name_ + ": table is open read-only");
  if (recno < 1 || recno > RecCount())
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
  }
  locks_.insert(recno);
  // The locked record is read afresh: another user may have changed it.
  if (recno == recno_ && !eof_ && !dirty_) return LoadRecord(recno);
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
