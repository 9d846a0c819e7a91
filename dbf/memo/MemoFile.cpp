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
                      std::chrono::milliseconds lockTimeout, bool repair) {
  lockTimeout_ = lockTimeout;
  Status s = file_.Open(path, writable);
  if (!s.ok()) return s;
  s = file_.ShareLock(exclusive);
  if (s.ok() && repair && writable && exclusive) s = RepairHeader();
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

Status MemoFile::ReadHeaderLocked(SmtHeader* h) const {
  uint8_t buf[kSmtHeaderSize];
  size_t got = 0;
  Status s = file_.ReadSomeAt(0, buf, sizeof buf, &got);
  if (!s.ok()) return s;
  s = SmtHeader::Parse(buf, got, file_.name(), h);
  if (!s.ok()) return s;
  // A next free block past the end of the file would hand out blocks that
  // do not exist and, freed again, cut the file down to them.
  uint64_t size = 0;
  s = file_.Size(&size);
  if (!s.ok()) return s;
  return h->CheckFileSize(size, file_.name());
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
  std::vector<uint8_t> bytes = h.Serialize();
  Status s = file_.WriteAt(0, bytes.data(), bytes.size());
  if (s.ok() && h.nextFree < oldNextFree && h.nextFree >= h.FirstDataBlock()) {
    uint64_t size = 0;
    s = file_.Size(&size);
    uint64_t end = static_cast<uint64_t>(h.nextFree) * h.blockSize;
    if (s.ok() && size > end) s = file_.Truncate(end);
  }
  if (s.ok() && sync) s = file_.SyncData();
  if (s.ok()) header_ = h;
  return s;
}

Status MemoFile::Write(uint8_t* field, std::string_view text, bool sync) {
  if (text.size() > 0xFFFFFFFFu)
    return Status::ValueTooWide(file_.name() + ": memo longer than 4 GB");
  MemoLock lock(&file_, true, lockTimeout_);
  if (!lock.status().ok()) return lock.status();
  SmtHeader h;
  Status s = ReadHeaderLocked(&h);
  if (!s.ok()) return s;
  const uint32_t oldNextFree = h.nextFree;
  MemoPointer old = MemoPointer::Decode(field);
  if (!old.empty && old.block != 0) {
    s = CheckRun(old, h);
    if (!s.ok()) return s;
    h.Free(old.block, h.BlocksFor(old.length));
  }
  uint8_t newField[kMemoFieldSize];
  if (text.empty()) {
    MemoPointer::EncodeText(0, 0, newField);
  } else {
    uint32_t blocks = h.BlocksFor(text.size());
    uint32_t first = 0;
    if (!h.Allocate(blocks, &first))
      return Status::ValueTooWide(file_.name() + ": the memo file has no block numbers left for " +
                                  std::to_string(text.size()) + " bytes");
    s = file_.WriteAt(static_cast<uint64_t>(first) * h.blockSize, text.data(), text.size());
    if (!s.ok()) return s;
    MemoPointer::EncodeText(static_cast<uint32_t>(text.size()), first, newField);
  }
  s = WriteHeader(h, oldNextFree, sync);
  if (!s.ok()) return s;
  std::memcpy(field, newField, kMemoFieldSize);
  return Status::Ok();
}

namespace {

constexpr uint8_t kImageMagic[4] = {'S', 'M', 'T', 'U'};

using io::GetLe;
using io::PutLe;

}  // namespace

Status MemoFile::UndoImage(const std::vector<const uint8_t*>& fields, std::vector<uint8_t>* out) {
  out->clear();
  MemoLock lock(&file_, false, lockTimeout_);
  if (!lock.status().ok()) return lock.status();
  uint8_t head[kSmtHeaderSize];
  size_t got = 0;
  uint64_t size = 0;
  Status s = file_.ReadSomeAt(0, head, sizeof head, &got);
  if (s.ok()) s = file_.Size(&size);
  if (!s.ok()) return s;
  out->insert(out->end(), kImageMagic, kImageMagic + 4);
  PutLe(*out, size, 8);
  PutLe(*out, got, 4);
  out->insert(out->end(), head, head + got);
  std::vector<std::pair<uint64_t, std::string>> texts;
  for (const uint8_t* field : fields) {
    MemoPointer p = MemoPointer::Decode(field);
    if (p.empty || p.type != 1 || p.block < header_.FirstDataBlock()) continue;
    const uint64_t offset = static_cast<uint64_t>(p.block) * header_.blockSize;
    if (offset + p.length > size) continue;  // refused by the write itself
    std::string text(p.length, '\0');
    s = file_.ReadAt(offset, text.data(), text.size());
    if (!s.ok()) return s;
    texts.emplace_back(offset, std::move(text));
  }
  PutLe(*out, texts.size(), 4);
  for (const auto& [offset, text] : texts) {
    PutLe(*out, offset, 8);
    PutLe(*out, text.size(), 4);
    out->insert(out->end(), text.begin(), text.end());
  }
  return Status::Ok();
}

Status MemoFile::RestoreImage(const uint8_t* image, size_t n) {
  auto bad = [this]() { return Status::Corruption(file_.name() + ": journal entry of another memo file"); };
  if (n < 20 || std::memcmp(image, kImageMagic, 4) != 0) return bad();
  const uint64_t size = GetLe(image + 4, 8);
  const uint64_t headLength = GetLe(image + 12, 4);
  if (headLength > kSmtHeaderSize || 16 + headLength + 4 > n) return bad();
  const uint8_t* head = image + 16;
  const uint8_t* p = head + headLength;
  const uint8_t* end = image + n;
  uint64_t count = GetLe(p, 4);
  p += 4;
  MemoLock lock(&file_, true, lockTimeout_);
  if (!lock.status().ok()) return lock.status();
  Status s;
  for (; s.ok() && count > 0; --count) {
    if (end - p < 12) return bad();
    const uint64_t offset = GetLe(p, 8);
    const uint64_t length = GetLe(p + 8, 4);
    p += 12;
    if (static_cast<uint64_t>(end - p) < length) return bad();
    s = file_.WriteAt(offset, p, length);
    p += length;
  }
  // Blocks added past the old end stay (as a header repair leaves them):
  // the header no longer counts them.
  (void)size;
  if (s.ok()) s = file_.WriteAt(0, head, headLength);
  if (s.ok()) s = file_.SyncData();
  SmtHeader h;
  if (s.ok() && ReadHeaderLocked(&h).ok()) header_ = h;
  return s;
}

namespace {

constexpr uint8_t kOutcomeMagic[4] = {'S', 'M', 'T', 'O'};

}  // namespace

Status MemoFile::Outcome(const std::vector<const uint8_t*>& fields, std::vector<uint8_t>* out) {
  out->clear();
  MemoLock lock(&file_, false, lockTimeout_);
  if (!lock.status().ok()) return lock.status();
  uint64_t size = 0;
  Status s = file_.Size(&size);
  if (!s.ok()) return s;
  std::vector<std::pair<uint64_t, uint64_t>> regions{{0, std::min<uint64_t>(size, kSmtHeaderSize)}};
  for (const uint8_t* field : fields) {
    MemoPointer p = MemoPointer::Decode(field);
    if (p.empty || p.type != 1 || p.block == 0) continue;
    regions.emplace_back(static_cast<uint64_t>(p.block) * header_.blockSize, p.length);
  }
  out->insert(out->end(), kOutcomeMagic, kOutcomeMagic + 4);
  PutLe(*out, regions.size(), 4);
  std::string bytes;
  for (const auto& [offset, length] : regions) {
    bytes.resize(length);
    s = file_.ReadAt(offset, bytes.data(), length);
    if (!s.ok()) return s;
    PutLe(*out, offset, 8);
    PutLe(*out, length, 4);
    PutLe(*out, io::Fnv1a(reinterpret_cast<const uint8_t*>(bytes.data()), length), 8);
  }
  return Status::Ok();
}

Status MemoFile::HoldsOutcome(const uint8_t* outcome, size_t n, bool* holds) {
  *holds = false;
  if (n < 8 || std::memcmp(outcome, kOutcomeMagic, 4) != 0) return Status::Ok();
  const uint64_t count = GetLe(outcome + 4, 4);
  if (count > (n - 8) / 20) return Status::Ok();
  MemoLock lock(&file_, false, lockTimeout_);
  if (!lock.status().ok()) return lock.status();
  std::string bytes;
  for (const uint8_t* p = outcome + 8; p < outcome + 8 + count * 20; p += 20) {
    const uint64_t length = GetLe(p + 8, 4);
    bytes.resize(length);
    size_t got = 0;
    Status s = file_.ReadSomeAt(GetLe(p, 8), bytes.data(), length, &got);
    if (!s.ok()) return s;
    if (got != length || io::Fnv1a(reinterpret_cast<const uint8_t*>(bytes.data()), length) != GetLe(p + 12, 8))
      return Status::Ok();
  }
  Status s = file_.SyncData();
  *holds = s.ok();
  return s;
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
  SmtHeader h = SmtHeader::Fresh(header_.blockSize);
  std::vector<uint8_t> bytes = h.Serialize();
  Status s = file_.Truncate(0);
  if (s.ok()) s = file_.WriteAt(0, bytes.data(), bytes.size());
  if (s.ok() && sync) s = file_.SyncData();
  if (s.ok()) header_ = h;
  return s;
}

}  // namespace dbf::memo
