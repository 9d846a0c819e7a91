#include "dbf/memo/MemoFile.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "dbf/lock/LockRanges.h"
#include "dbf/io/LittleEndian.h"

namespace dbf::memo {

namespace {

uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Holds the memo lock for a scope.
class MemoLock {
 public:
  MemoLock(io::PosixFile* f, bool exclusive, std::chrono::milliseconds timeout) : f_(f) {
    status_ = f_->LockRange(lock::kMemoLockOffset, 1, exclusive, timeout);
  }
  ~MemoLock() {
    if (status_.ok()) f_->UnlockRange(lock::kMemoLockOffset, 1);
  }
  const Status& status() const { return status_; }

 private:
  io::PosixFile* f_;
  Status status_;
};

}  // namespace

MemoPointer MemoPointer::Decode(const uint8_t* field) {
  MemoPointer p;
  if (field[0] == 0x20 && field[1] == 0x20) return p;  // never written
  p.type = static_cast<uint16_t>(field[0] | (field[1] << 8));
  p.length = Le32(field + 2);
  p.block = Le32(field + 6);
  p.empty = p.length == 0;
  return p;
}

void MemoPointer::EncodeText(uint32_t length, uint32_t block, uint8_t* field) {
  field[0] = 1;
  field[1] = 0;
  Put32(field + 2, length);
  Put32(field + 6, length == 0 ? 0 : block);
}

Status MemoFile::Create(const std::string& path, uint32_t blockSize) {
  if (blockSize == 0 || blockSize > 65536)
    return Status::InvalidArgument("memo block size " + std::to_string(blockSize) + " is not valid");
  io::PosixFile f;
  Status s = f.CreateNew(path);
  if (!s.ok()) return s;
  std::vector<uint8_t> h = SmtHeader::Fresh(blockSize).Serialize();
  s = f.WriteAt(0, h.data(), h.size());
  if (s.ok()) s = f.SyncData();
  return s;
}

Status MemoFile::Open(const std::string& path, bool writable, bool exclusive,
                      std::chrono::milliseconds lockTimeout) {
  lockTimeout_ = lockTimeout;
  Status s = file_.Open(path, writable);
  if (!s.ok()) return s;
  s = file_.ShareLock(exclusive);
  // A header whose next free block lies past the end of the file is what
  // a power cut leaves of a write whose header reached the disk and whose
  // text did not (no record points at that text yet): every writing open
  // mends it from the file size, under the memo lock, before anything is
  // allocated from it.
  if (s.ok() && writable) {
    MemoLock lock(&file_, true, lockTimeout_);
    s = lock.status();
    if (s.ok()) s = RepairHeader();
  }
  if (s.ok()) {
    MemoLock lock(&file_, false, lockTimeout_);
    s = lock.status();
    if (s.ok()) s = ReadHeaderLocked(&header_);
    if (!s.ok() && !writable && s.cause() == Status::Cause::kMemoHeader) {
      headerProblem_ = s;
      // Reading needs only the block size: a read-only open takes the header
      // as a repair would set it, without writing it. Writes stay refused.
      uint8_t buf[kSmtHeaderSize];
      size_t got = 0;
      uint64_t size = 0;
      bool changed = false;
      s = file_.ReadSomeAt(0, buf, sizeof buf, &got);
      if (s.ok()) s = file_.Size(&size);
      if (s.ok()) s = SmtHeader::Repaired(buf, got, size, file_.name(), &header_, &changed);
    }
  }
  if (!s.ok()) file_.Close();
  return s;
}

Status MemoFile::RepairHeader() {
  known_ = false;
  uint8_t buf[kSmtHeaderSize];
  size_t got = 0;
  Status s = file_.ReadSomeAt(0, buf, sizeof buf, &got);
  uint64_t size = 0;
  if (s.ok()) s = file_.Size(&size);
  if (!s.ok()) return s;
  SmtHeader h;
  bool changed = false;
  s = SmtHeader::Repaired(buf, got, size, file_.name(), &h, &changed);
  if (!s.ok() || !changed) return s;
  // Written in place, never truncated: the blocks past the old end stay.
  std::vector<uint8_t> bytes = h.Serialize();
  s = file_.WriteAt(0, bytes.data(), bytes.size());
  if (s.ok()) s = file_.SyncData();
  return s;
}

Status MemoFile::ReadHeaderLocked(SmtHeader* h, uint64_t* fileSize) const {
  uint8_t buf[kSmtHeaderSize];
  size_t got = 0;
  Status s = file_.ReadSomeAt(0, buf, sizeof buf, &got);
  if (!s.ok()) return s;
  s = SmtHeader::Parse(buf, got, file_.name(), h);
  if (!s.ok()) return s;
  // A next free block past the end of the file would hand out blocks that
  // do not exist and, freed again, cut the file down to them.
  const bool same = known_ && got == kSmtHeaderSize && std::memcmp(buf, knownHeader_, kSmtHeaderSize) == 0;
  uint64_t size = knownSize_;
  known_ = false;
  if (!same) {
    s = file_.Size(&size);
    if (!s.ok()) return s;
  }
  if (fileSize) *fileSize = size;
  s = h->CheckFileSize(size, file_.name());
  if (s.ok() && got == kSmtHeaderSize) {
    std::memcpy(knownHeader_, buf, kSmtHeaderSize);
    knownSize_ = size;
    known_ = true;
  }
  return s;
}

Status MemoFile::CheckRun(const MemoPointer& p, const SmtHeader& h) const {
  uint32_t blocks = h.BlocksFor(p.length);
  if (p.block < h.FirstDataBlock() || static_cast<uint64_t>(p.block) + blocks > h.nextFree)
    return Status::Corruption(file_.name() + ": memo at block " + std::to_string(p.block) +
                              " (" + std::to_string(p.length) +
                              " bytes) lies outside the used blocks");
  return Status::Ok();
}

Status MemoFile::Read(const uint8_t* field, std::string* out) const {
  out->clear();
  MemoPointer p = MemoPointer::Decode(field);
  if (p.empty) return Status::Ok();
  if (p.type != 1)
    return Status::NotSupported(file_.name() + ": memo item of type " + std::to_string(p.type) +
                                " is not text");
  uint64_t size = 0;
  Status s = file_.Size(&size);
  if (!s.ok()) return s;
  const uint64_t offset = static_cast<uint64_t>(p.block) * header_.blockSize;
  if (p.block < header_.FirstDataBlock() || offset + p.length > size)
    return Status::Corruption(file_.name() + ": memo pointer (block " + std::to_string(p.block) +
                              ", " + std::to_string(p.length) +
                              " bytes) lies beyond the memo file (" + std::to_string(size) +
                              " bytes)");
  out->resize(p.length);
  return file_.ReadAt(offset, out->data(), p.length);
}

Status MemoFile::WriteHeader(const SmtHeader& h, uint32_t oldNextFree, bool sync) {
  // The length known from the header read under this lock (ReadHeaderLocked),
  // as grown by the caller's text (Place).
  const bool knew = known_;
  uint64_t length = knownSize_;
  known_ = false;
  std::vector<uint8_t> bytes = h.Serialize();
  Status s = file_.WriteAt(0, bytes.data(), bytes.size());
  if (s.ok() && h.nextFree < oldNextFree && h.nextFree >= h.FirstDataBlock()) {
    uint64_t size = 0;
    s = file_.Size(&size);
    uint64_t end = static_cast<uint64_t>(h.nextFree) * h.blockSize;
    if (s.ok() && size > end) s = file_.Truncate(end);
    length = std::min(size, end);
  }
  if (s.ok() && sync) s = file_.SyncData();
  if (s.ok()) header_ = h;
  if (s.ok() && knew && bytes.size() == kSmtHeaderSize && h.CheckFileSize(length, file_.name()).ok()) {
    std::memcpy(knownHeader_, bytes.data(), kSmtHeaderSize);
    knownSize_ = length;
    known_ = true;
  }
  return s;
}

Status MemoFile::Place(uint8_t* field, std::string_view text, bool sync) {
  if (text.size() > 0xFFFFFFFFu)
    return Status::ValueTooWide(file_.name() + ": memo longer than 4 GB");
  uint8_t newField[kMemoFieldSize];
  if (text.empty()) {
    MemoPointer::EncodeText(0, 0, newField);
    std::memcpy(field, newField, kMemoFieldSize);
    return Status::Ok();
  }
  MemoLock lock(&file_, true, lockTimeout_);
  if (!lock.status().ok()) return lock.status();
  SmtHeader h;
  uint64_t size = 0;
  Status s = ReadHeaderLocked(&h, &size);
  if (!s.ok()) return s;
  const uint32_t oldNextFree = h.nextFree;
  const uint32_t blocks = h.BlocksFor(text.size());
  uint32_t first = 0;
  if (!h.Allocate(blocks, &first))
    return Status::ValueTooWide(file_.name() + ": the memo file has no block numbers left for " +
                                std::to_string(text.size()) + " bytes");
  const uint64_t textEnd = static_cast<uint64_t>(first) * h.blockSize + text.size();
  s = file_.WriteAt(static_cast<uint64_t>(first) * h.blockSize, text.data(), text.size());
  if (s.ok()) {
    knownSize_ = std::max(size, textEnd);
    s = WriteHeader(h, oldNextFree, sync);
  }
  if (!s.ok()) {
    known_ = false;
    // A file that could not grow (a full disk) is left as it was.
    uint64_t now = 0;
    if (file_.Size(&now).ok() && now > size) (void)file_.Truncate(size);
    return s;
  }
  MemoPointer::EncodeText(static_cast<uint32_t>(text.size()), first, newField);
  std::memcpy(field, newField, kMemoFieldSize);
  return Status::Ok();
}

Status MemoFile::FreeRuns(std::vector<FreeRun>* out) {
  out->clear();
  MemoLock lock(&file_, false, lockTimeout_);
  if (!lock.status().ok()) return lock.status();
  SmtHeader h;
  Status s = ReadHeaderLocked(&h);
  if (s.ok()) *out = h.freeList;
  return s;
}

Status MemoFile::DropFreeRuns(const std::vector<FreeRun>& runs) {
  MemoLock lock(&file_, true, lockTimeout_);
  if (!lock.status().ok()) return lock.status();
  SmtHeader h;
  Status s = ReadHeaderLocked(&h);
  if (!s.ok()) return s;
  std::vector<FreeRun> kept;
  for (const FreeRun& r : h.freeList)
    if (std::find(runs.begin(), runs.end(), r) == runs.end()) kept.push_back(r);
  h.freeList = std::move(kept);
  return WriteHeader(h, h.nextFree, true);
}

bool MemoFile::Allocated(const uint8_t* field) {
  MemoPointer p = MemoPointer::Decode(field);
  if (p.empty) return true;
  MemoLock lock(&file_, false, lockTimeout_);
  SmtHeader h;
  if (!lock.status().ok() || !ReadHeaderLocked(&h).ok() || !CheckRun(p, h).ok()) return false;
  const uint64_t end = static_cast<uint64_t>(p.block) + h.BlocksFor(p.length);
  for (const FreeRun& run : h.freeList)
    if (run.start < end && p.block < static_cast<uint64_t>(run.start) + run.blocks) return false;
  return true;
}

Status MemoFile::Release(const uint8_t* field, bool sync) {
  MemoPointer old = MemoPointer::Decode(field);
  if (old.empty || old.block == 0) return Status::Ok();
  MemoLock lock(&file_, true, lockTimeout_);
  if (!lock.status().ok()) return lock.status();
  SmtHeader h;
  Status s = ReadHeaderLocked(&h);
  if (!s.ok()) return s;
  if (!CheckRun(old, h).ok()) return Status::Ok();
  const uint32_t oldNextFree = h.nextFree;
  h.Free(old.block, h.BlocksFor(old.length));
  return WriteHeader(h, oldNextFree, sync);
}

Status MemoFile::Reset(bool sync) {
  MemoLock lock(&file_, true, lockTimeout_);
  if (!lock.status().ok()) return lock.status();
  known_ = false;
  SmtHeader h = SmtHeader::Fresh(header_.blockSize);
  std::vector<uint8_t> bytes = h.Serialize();
  // The empty header first, over the old one, then the cut: a stop
  // between them leaves a sound file with unused blocks at its end (the
  // table holds no record by now), never a file shorter than its header.
  Status s = file_.WriteAt(0, bytes.data(), bytes.size());
  if (s.ok() && sync) s = file_.SyncData();
  if (s.ok()) s = file_.Truncate(bytes.size());
  if (s.ok() && sync) s = file_.SyncData();
  if (s.ok()) header_ = h;
  return s;
}

}  // namespace dbf::memo
