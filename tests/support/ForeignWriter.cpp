/*
 * Works on a table file, its .SMT memo file and its index through byte-range locks, as a second
 * writer beside other handles. Lock reads a record into held_, and that copy is both what Write
 * and SetDeleted build on and the old image from which Keys moves the index entries. Write and
 * Append go through Fill, which sends memo texts to PutMemo, then write the record, and call Keys
 * last. A failure from Keys therefore comes back with the record already in the file.
 */
#include "tests/support/ForeignWriter.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "dbf/Expression.h"
#include "dbf/FileName.h"
#include "dbf/index/NsxCursor.h"
#include "dbf/index/NsxIndex.h"
#include "dbf/index/NsxIndexSet.h"
#include "dbf/io/LittleEndian.h"
#include "dbf/io/PosixFile.h"
#include "dbf/lock/LockRanges.h"
#include "dbf/memo/MemoFile.h"
#include "dbf/memo/SmtHeader.h"
#include "dbf/table/DbfHeader.h"

namespace foreign {

using dbf::Status;

namespace {

// The header, memo and index locks are waited for as long as it takes.
constexpr std::chrono::milliseconds kWaitLong{3600 * 1000};

// The index's refusal of a root marked busy (and a journal-less open's) is
// the other program's corruption.
Status AsTheOtherProgramSaysIt(const Status& s) {
  // Only results of index calls pass through here. A kLocked from a record or file lock reaches
  // the caller unchanged, so a test can tell a held record from a busy index.
  if (s.code() == Status::Code::kLocked) return Status::Corruption(kCorruptionDetected);
  return s;
}

}  // namespace

// The detail is compared as well as the code, so corruption the index reports in other words does
// not count as the mark.
bool MetTheMark(const Status& s) { return s.code() == Status::Code::kCorruption && s.detail() == kCorruptionDetected; }

// Open drops a half-built handle on its early returns, so either file may still be null here.
ForeignTable::~ForeignTable() {
  index_.reset();
  if (memo_) memo_->Close();
  if (dbf_) dbf_->Close();
}

Status ForeignTable::Open(const std::string& path, std::unique_ptr<ForeignTable>* out) {
  // Cleared first and filled only at the very end: after a failed open the caller holds null,
  // never a partly opened table.
  out->reset();
  std::unique_ptr<ForeignTable> t(new ForeignTable());
  t->path_ = dbf::FindPathNoCase(path);
  if (t->path_.empty()) return Status::NotFound(path + ": table does not exist");
  t->dbf_ = std::make_unique<dbf::io::PosixFile>();
  t->dbf_->TakeNoTurns();
  Status s = t->dbf_->Open(t->path_, true);
  if (s.ok()) s = t->dbf_->ShareLock(false);
  if (!s.ok()) return s;
  uint64_t size = 0;
  s = t->dbf_->Size(&size);
  if (!s.ok()) return s;
  // The header's length is a 16-bit number, so 65536 bytes are enough for the longest header. A
  // smaller file gives a smaller buffer, and ParseHeader is told how many bytes really came.
  std::vector<uint8_t> head(static_cast<size_t>(std::min<uint64_t>(size, 65536)));
  size_t got = 0;
  s = t->dbf_->ReadSomeAt(0, head.data(), head.size(), &got);
  if (!s.ok()) return s;
  dbf::table::DbfHeader h;
  s = dbf::table::ParseHeader(head.data(), got, size, dbf::BaseName(t->path_), &h);
  if (!s.ok()) return s;
  t->layout_ = h.layout;
  t->headerLength_ = h.headerLength;
  if (h.HasMemoField()) {
    const std::string memo = dbf::FindPathNoCase(dbf::SiblingPath(t->path_, ".SMT"));
    if (memo.empty()) return Status::NotFound(t->path_ + ": memo file is missing");
    t->memo_ = std::make_unique<dbf::io::PosixFile>();
    t->memo_->TakeNoTurns();
    s = t->memo_->Open(memo, true);
    if (s.ok()) s = t->memo_->ShareLock(false);
    if (!s.ok()) return s;
  }
  bool exists = false;
  const std::string index = dbf::NsxIndexSet::PathFor(t->path_, &exists);
  if (exists) {
    dbf::IndexOptions o;
    o.journal = false;
    o.takeTurns = false;
    s = dbf::NsxIndex::Open(index, o, &t->index_);
    if (s.ok()) {
      s = t->index_->BindRecords(t->layout_, [](std::string_view text, const dbf::RecordLayout& layout,
                                                 dbf::ForPredicate* predicate) {
        std::unique_ptr<dbf::Expression> e;
        Status c = dbf::Expression::Compile(text, layout, &e, {}, dbf::Expression::Rules::kIndex);
        if (!c.ok()) return c;
        // Shared ownership keeps the predicate copyable, which a captured unique_ptr would not,
        // and the compiled expression lives as long as the last copy of it.
        std::shared_ptr<dbf::Expression> shared(std::move(e));
        *predicate = [shared](const uint8_t* record) { return shared->Test(record); };
        return Status::Ok();
      });
    }
    if (!s.ok()) return AsTheOtherProgramSaysIt(s);
  }
  *out = std::move(t);
  return Status::Ok();
}

// Counts from the file's size at each call, so records appended through other handles are seen at
// once. The division drops a partial tail: with a header of 200, records of 50 and a size of 351,
// 151 / 50 gives 3. A size that can't be read, or is below the header's, gives 0.
uint32_t ForeignTable::RecCount() const {
  uint64_t size = 0;
  if (!dbf_->Size(&size).ok() || size < headerLength_) return 0;
  return static_cast<uint32_t>((size - headerLength_) / layout_.recordLength);
}

Status ForeignTable::Read(uint32_t recno, std::vector<uint8_t>* record) const {
  // Zero must be refused before Offset is called, since recno - 1 is unsigned and would wrap.
  if (recno < 1 || recno > RecCount()) return Status::InvalidArgument(path_ + ": no record " + std::to_string(recno));
  record->assign(layout_.recordLength, ' ');
  return dbf_->ReadAt(Offset(recno), record->data(), record->size());
}

Status ForeignTable::ReadMemo(uint32_t recno, const std::string& field, std::string* text) const {
  text->clear();
  const int f = layout_.Find(field);
  if (f < 0 || layout_.fields[static_cast<size_t>(f)].type != 'M' || !memo_)
    return Status::InvalidArgument(field + ": no memo field");
  std::vector<uint8_t> rec;
  Status s = Read(recno, &rec);
  if (!s.ok()) return s;
  const auto p = dbf::memo::MemoPointer::Decode(rec.data() + layout_.fields[static_cast<size_t>(f)].offset);
  // An empty pointer is a success with empty text; the memo file is not read for it.
  if (p.empty) return Status::Ok();
  uint8_t head[dbf::memo::kSmtHeaderSize];
  s = memo_->ReadAt(0, head, sizeof head);
  dbf::memo::SmtHeader h;
  if (s.ok()) s = dbf::memo::SmtHeader::Parse(head, sizeof head, "SMT", &h);
  if (!s.ok()) return s;
  text->resize(p.length);
  // The block number is widened before the multiplication, so large files don't overflow 32 bits.
  // Block 5 with blocks of 64 bytes starts at byte 320.
  return memo_->ReadAt(static_cast<uint64_t>(p.block) * h.blockSize, text->data(), text->size());
}

Status ForeignTable::Lock(uint32_t recno) {
  if (recno < 1 || recno > RecCount()) return Status::InvalidArgument(path_ + ": no record " + std::to_string(recno));
  if (!fileLocked_) {
    Status s = dbf_->LockRange(dbf::lock::RecordLockOffset(recno), 1, true, std::chrono::milliseconds(0));
    if (!s.ok()) return s;
  }
  // Read only after the lock is held, so the copy can't be outdated by another program that
  // respects record locks. If the read fails, the lock just taken is given back.
  std::vector<uint8_t> rec;
  Status s = Read(recno, &rec);
  if (!s.ok()) {
    if (!fileLocked_) dbf_->UnlockRange(dbf::lock::RecordLockOffset(recno), 1);
    return s;
  }
  // Locking a record again replaces its copy. Write takes the first match in held_, so a leftover
  // entry would give it old bytes and old keys.
  held_.erase(std::remove_if(held_.begin(), held_.end(), [&](const auto& h) { return h.first == recno; }),
              held_.end());
  held_.emplace_back(recno, std::move(rec));
  return Status::Ok();
}

Status ForeignTable::Unlock(uint32_t recno) {
  const auto it = std::find_if(held_.begin(), held_.end(), [&](const auto& h) { return h.first == recno; });
  // Unlocking a record that isn't held is a success and touches no lock.
  if (it == held_.end()) return Status::Ok();
  held_.erase(it);
  if (fileLocked_) return Status::Ok();
  return dbf_->UnlockRange(dbf::lock::RecordLockOffset(recno), 1);
}

Status ForeignTable::LockFile() {
  Status s = dbf_->LockRange(dbf::lock::kFileLockOffset, dbf::lock::kFileLockLength, true, std::chrono::milliseconds(0));
  if (s.ok()) fileLocked_ = true;
  return s;
}

Status ForeignTable::UnlockFile() {
  if (!fileLocked_) return Status::Ok();
  fileLocked_ = false;
  // The copies go with the lock: Write and SetDeleted refuse each record until Lock has read it
  // again.
  held_.clear();
  return dbf_->UnlockRange(dbf::lock::kFileLockOffset, dbf::lock::kFileLockLength);
}

// Changes only the named fields; the others keep the bytes the caller put in the record.
Status ForeignTable::Fill(std::vector<uint8_t>* record, const Values& values) {
  for (const auto& [name, value] : values) {
    const int i = layout_.Find(name);
    if (i < 0) return Status::InvalidArgument(name + ": no such field");
    const dbf::FieldDesc& f = layout_.fields[static_cast<size_t>(i)];
    uint8_t* at = record->data() + f.offset;
    if (f.type == 'M') {
      Status s = PutMemo(at, value);
      if (!s.ok()) return s;
      continue;
    }
    // A C value keeps its first n bytes, at the left; other types keep their last n, at the right.
    // In a width of 8, "3.5" has n = 3 and is written after five blanks at offset 5.
    const size_t n = std::min<size_t>(value.size(), f.length);
    std::memset(at, ' ', f.length);
    if (f.type == 'C')
      std::memcpy(at, value.data(), n);
    else
      std::memcpy(at + f.length - n, value.data() + value.size() - n, n);
  }
  return Status::Ok();
}

// Under the memo lock: the header read, the field's old blocks freed, the
// new text's taken (best fit: it may land where the old one was), the text
// and the header written.
Status ForeignTable::PutMemo(uint8_t* field, const std::string& text) {
  if (!memo_) return Status::InvalidArgument(path_ + ": no memo file");
  Status s = memo_->LockRange(dbf::lock::kMemoLockOffset, 1, true, kWaitLong);
  if (!s.ok()) return s;
  // The header is read afresh under the lock, because other writers may have changed the free
  // blocks since the last call.
  uint8_t head[dbf::memo::kSmtHeaderSize];
  dbf::memo::SmtHeader h;
  s = memo_->ReadAt(0, head, sizeof head);
  if (s.ok()) s = dbf::memo::SmtHeader::Parse(head, sizeof head, "SMT", &h);
  if (s.ok()) {
    const uint32_t nextBefore = h.nextFree;
    const auto old = dbf::memo::MemoPointer::Decode(field);
    if (!old.empty && old.block != 0) h.Free(old.block, h.BlocksFor(old.length));
    // Stays 0 for an empty text, which takes no blocks; the pointer is then encoded with length 0.
    uint32_t first = 0;
    if (!text.empty() && !h.Allocate(h.BlocksFor(text.size()), &first)) s = Status::IOError("memo file full");
    if (s.ok() && !text.empty())
      s = memo_->WriteAt(static_cast<uint64_t>(first) * h.blockSize, text.data(), text.size());
    if (s.ok()) {
      const std::vector<uint8_t> bytes = h.Serialize();
      s = memo_->WriteAt(0, bytes.data(), bytes.size());
    }
    // The file is cut only when freeing moved its end back, and after the header is written, so a
    // failure in between leaves spare bytes rather than a header that counts blocks past the end.
    // With nextFree going from 20 to 17 and blocks of 64, the cut is at 1088.
    if (s.ok() && h.nextFree < nextBefore) s = memo_->Truncate(static_cast<uint64_t>(h.nextFree) * h.blockSize);
    // The record's pointer changes last, so a failed memo write leaves the field's bytes as they
    // were.
    if (s.ok()) dbf::memo::MemoPointer::EncodeText(static_cast<uint32_t>(text.size()), first, field);
  }
  memo_->UnlockRange(dbf::lock::kMemoLockOffset, 1);
  return s;
}

Status ForeignTable::Keys(uint32_t recno, const uint8_t* before, const uint8_t* after) {
  if (!index_) return Status::Ok();
  if (pauseBeforeKeys_.count() > 0) std::this_thread::sleep_for(pauseBeforeKeys_);
  // No old image means a new record, which has no keys to move.
  Status s = before ? index_->UpdateRecord(recno, before, after) : index_->AppendRecord(recno, after);
  return AsTheOtherProgramSaysIt(s);
}

Status ForeignTable::Write(uint32_t recno, const Values& values) {
  const auto it = std::find_if(held_.begin(), held_.end(), [&](const auto& h) { return h.first == recno; });
  if (it == held_.end()) return Status::InvalidArgument(path_ + ": record " + std::to_string(recno) + " is not locked");
  std::vector<uint8_t> after = it->second;
  Status s = Fill(&after, values);
  if (s.ok()) s = dbf_->WriteAt(Offset(recno), after.data(), after.size());
  if (!s.ok()) return s;
  // The held copy follows the file, not the index: it takes the new bytes before Keys runs, so a
  // second write under the same lock starts from what the record now holds even when Keys failed.
  const std::vector<uint8_t> before = std::exchange(it->second, after);
  return Keys(recno, before.data(), after.data());
}

Status ForeignTable::SetDeleted(uint32_t recno, bool deleted) {
  const auto it = std::find_if(held_.begin(), held_.end(), [&](const auto& h) { return h.first == recno; });
  if (it == held_.end()) return Status::InvalidArgument(path_ + ": record " + std::to_string(recno) + " is not locked");
  std::vector<uint8_t> after = it->second;
  after[0] = deleted ? '*' : ' ';
  // Only the flag byte is written, but Keys still gets both whole images, so with an index a busy
  // mark fails this call too, after the flag has changed.
  Status s = dbf_->WriteAt(Offset(recno), after.data(), 1);
  if (!s.ok()) return s;
  const std::vector<uint8_t> before = std::exchange(it->second, after);
  return Keys(recno, before.data(), after.data());
}

Status ForeignTable::Append(const Values& values, uint32_t* recno) {
  *recno = 0;
  // Held from the count to the header's new count, so two appenders that take this lock can't
  // choose the same number.
  Status s = dbf_->LockRange(dbf::lock::kHeaderLockOffset, 1, true, kWaitLong);
  if (!s.ok()) return s;
  // The new record starts where the last whole one ends, over any partial tail. In the example of
  // 351 bytes, n is 4 and its offset is 350.
  const uint32_t n = RecCount() + 1;
  if (!fileLocked_) s = dbf_->LockRange(dbf::lock::RecordLockOffset(n), 1, true, std::chrono::milliseconds(0));
  std::vector<uint8_t> rec(layout_.recordLength, ' ');
  if (s.ok()) {
    s = Fill(&rec, values);
    if (s.ok()) s = dbf_->WriteAt(Offset(n), rec.data(), rec.size());
    if (s.ok()) {
      dbf::table::DbfHeader h;
      h.recordCount = n;
      dbf::table::StampToday(&h);
      uint8_t bytes[7];
      dbf::table::EncodeDateAndCount(h, bytes);
      // Seven bytes from offset 1 hold the date and the count; the rest of the header is left
      // alone, so h needs no other fields.
      s = dbf_->WriteAt(1, bytes, sizeof bytes);
    }
    if (!s.ok() && !fileLocked_) dbf_->UnlockRange(dbf::lock::RecordLockOffset(n), 1);
  }
  dbf_->UnlockRange(dbf::lock::kHeaderLockOffset, 1);
  if (!s.ok()) return s;
  *recno = n;
  // Held before Keys runs, so the caller can still write or unlock the record when its keys fail.
  // The bytes are copied, not moved, because Keys reads rec next.
  held_.emplace_back(n, rec);
  return Keys(n, nullptr, rec.data());
}

Status ForeignTable::Seek(const std::string& tag, const std::string& key, uint32_t* recno) {
  *recno = 0;
  if (!index_) return Status::NotFound(path_ + ": no index");
  const int t = index_->FindTag(tag);
  if (t < 0) return Status::NotFound(tag + ": no such tag");
  std::unique_ptr<dbf::NsxCursor> c = index_->NewCursor(t);
  bool found = false;
  Status s = c->SeekExact(key, &found);
  if (!s.ok()) return AsTheOtherProgramSaysIt(s);
  // A key that isn't there is a success with *recno at 0; a missing index or tag is NotFound.
  if (found && c->Valid()) *recno = c->recno();
  return Status::Ok();
}

}  // namespace foreign
