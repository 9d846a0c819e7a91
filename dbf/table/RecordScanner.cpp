#include "dbf/table/RecordScanner.h"

#include "dbf/Cp949.h"
#include "dbf/Table.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/vfs.h>

#include <algorithm>

namespace dbf {

namespace {

// Reads past the mapping before the file is mapped again.
constexpr uint32_t kRemapAfterMisses = 64;

// Network file systems do not keep mappings coherent with other clients'
// writes; they are read with pread instead.
bool IsNetworkFileSystem(int fd) {
  struct statfs sf;
  if (::fstatfs(fd, &sf) != 0) return true;
  switch (static_cast<unsigned long>(sf.f_type)) {
    case 0x6969UL:      // NFS
    case 0x517BUL:      // SMB
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x65735546UL:  // FUSE
    case 0x564C5846UL:  // NCP
      return true;
    default:
      return false;
  }
}

}  // namespace

RecordScanner::RecordScanner(const io::PosixFile* file, uint32_t headerLength,
                             uint32_t recordLength, const table::TableCipher* cipher,
                             uint64_t windowBytes)
    : file_(file),
      headerLength_(headerLength),
      recordLength_(recordLength),
      cipher_(cipher),
      useMap_(!IsNetworkFileSystem(file->fd())),
      windowBytes_(std::max<uint64_t>(windowBytes - windowBytes % recordLength, recordLength)),
      scratch_(recordLength) {}

RecordScanner::~RecordScanner() {
  if (map_) ::munmap(const_cast<uint8_t*>(map_), mapSize_);
}

Status RecordScanner::Prepare(uint64_t end) {
  if (!useMap_) return Status::Ok();
  if (map_ && mapSize_ >= end) return Status::Ok();
  uint64_t size = 0;
  Status s = file_->Size(&size);
  if (!s.ok()) return s;
  if (size < end) return Status::Corruption(file_->name() + ": file ends before its last record");
  if (map_) ::munmap(const_cast<uint8_t*>(map_), mapSize_);
  map_ = nullptr;
  void* p = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, file_->fd(), 0);
  if (p == MAP_FAILED) {
    useMap_ = false;  // fall back to reads
    return Status::Ok();
  }
  map_ = static_cast<const uint8_t*>(p);
  mapSize_ = size;
  return Status::Ok();
}

const uint8_t* RecordScanner::Mapped(uint32_t recno) {
  if (!useMap_ || recno < 1) return nullptr;
  const uint64_t off = headerLength_ + static_cast<uint64_t>(recno - 1) * recordLength_;
  const uint64_t end = off + recordLength_;
  if (!map_ || end > mapSize_) {
    if (map_ && ++missesSinceMap_ < kRemapAfterMisses) return nullptr;
    missesSinceMap_ = 0;
    if (!Prepare(end).ok() || !map_ || end > mapSize_) return nullptr;
  }
  return map_ + off;
}

bool RecordScanner::CopyMapped(uint32_t recno, uint8_t* out) {
  const uint8_t* stored = Mapped(recno);
  if (!stored) return false;
  std::memcpy(out, stored, recordLength_);
  return true;
}

bool RecordScanner::FlagMapped(uint32_t recno, uint8_t* flag) {
  if (!useMap_ || recno < 1) return false;
  const uint64_t off = headerLength_ + static_cast<uint64_t>(recno - 1) * recordLength_;
  const uint64_t end = off + recordLength_;
  if (!map_ || end > mapSize_) {
    if (map_ && ++missesSinceMap_ < kRemapAfterMisses) return false;
    missesSinceMap_ = 0;
    if (!Prepare(end).ok() || !map_ || end > mapSize_) return false;
  }
  *flag = map_[off];
  return true;
}

Status RecordScanner::FillWindow(uint64_t offset, uint64_t end) {
  const uint64_t want = std::min(end - offset, windowBytes_);
  if (window_.size() < want) window_.resize(want);
  windowStart_ = windowSize_ = 0;
  Status s = file_->ReadAt(offset, window_.data(), want);
  if (!s.ok()) return s;
  windowStart_ = offset;
  windowSize_ = want;
  // The next window is read from the disk while this one is worked on.
  const uint64_t next = offset + want;
  if (next < end)
    ::posix_fadvise(file_->fd(), static_cast<off_t>(next),
                    static_cast<off_t>(std::min(end - next, windowBytes_)), POSIX_FADV_WILLNEED);
  return Status::Ok();
}

Status RecordScanner::Plain(uint32_t recno, const uint8_t* stored, const uint8_t** out) {
  const uint8_t flag = stored[0];
  if (flag == table::kFlagEncryptedLive || flag == table::kFlagEncryptedDeleted) {
    if (!cipher_)
      return Status::Encrypted(file_->name() + ": record " + std::to_string(recno) +
                               " is encrypted and no password was given");
    std::memcpy(scratch_.data(), stored, recordLength_);
    cipher_->Decrypt(scratch_.data() + 1, recordLength_ - 1);
    scratch_[0] = flag == table::kFlagEncryptedLive ? table::kFlagLive : table::kFlagDeleted;
    *out = scratch_.data();
    return Status::Ok();
  }
  static const char* hex = "0123456789ABCDEF";
  return Status::Corruption(file_->name() + ": record " + std::to_string(recno) +
                            " has an invalid deleted flag 0x" + hex[flag >> 4] + hex[flag & 15]);
}

Status RecordScanner::WalkBack(Table* t, const std::function<bool(uint32_t, const uint8_t*)>& fn) {
  Status s = t->FlushPending();
  if (!s.ok()) return s;
  uint32_t r = 0;
  s = t->FirstInOrder(false, &r);
  if (!s.ok()) return s;
  if (!t->scanner_)
    t->scanner_ = std::make_unique<RecordScanner>(&t->file_, t->header_.headerLength, t->recordLength(),
                                                  t->cipher_ ? &*t->cipher_ : nullptr);
  RecordScanner& scanner = *t->scanner_;
  const bool hide = t->opts_.engine.hideDeleted && !t->showDeleted_;
  std::vector<uint8_t> copy(t->recordLength());
  while (r != 0) {
    const uint8_t* rec = scanner.Mapped(r);
    if (!rec || (rec[0] != table::kFlagLive && rec[0] != table::kFlagDeleted)) {
      // Not mapped, encrypted or damaged: read and checked as a load does.
      s = t->ReadRecord(r, copy.data(), false);
      if (!s.ok()) break;
      rec = copy.data();
    }
    if (!(hide && rec[0] == table::kFlagDeleted) && !fn(r, rec)) break;
    s = t->Step(false, r, &r);
    if (!s.ok()) break;
  }
  // The order's cursor no longer stands on the table's record.
  t->orderSynced_ = false;
  return s;
}

Status RecordScanner::FindContaining(Table* t, int field, const std::vector<std::string_view>& needles,
                                     uint32_t* recno, size_t* which) {
  *recno = 0;
  if (which) *which = 0;
  Status s = t->CheckFieldIndex(field);
  if (!s.ok() || needles.empty()) return s;
  const FieldDesc& f = t->header_.layout.fields[static_cast<size_t>(field)];
  if (f.type != 'C') return Status::InvalidArgument(t->name_ + ": " + f.name + " is not a character field");
  s = t->FlushPending();
  if (!s.ok()) return s;
  const uint32_t n = t->RecCount();
  if (!t->scanner_)
    t->scanner_ = std::make_unique<RecordScanner>(&t->file_, t->header_.headerLength, t->recordLength(),
                                                  t->cipher_ ? &*t->cipher_ : nullptr);
  RecordScanner& scanner = *t->scanner_;
  scanner.SetHotOffsets({f.offset, f.offset + f.length - 1u});
  const bool hide = t->opts_.engine.hideDeleted && !t->showDeleted_;
  // first[i]: the first record holding needle i; only needles before the
  // best found so far are still looked for.
  std::vector<uint32_t> first(needles.size(), 0);
  size_t best = needles.size();
  s = scanner.VisitInPlace(1, n, [&](uint32_t r, const uint8_t* rec) {
    if (hide && rec[0] == table::kFlagDeleted) return true;
    for (size_t i = 0; i < best; ++i) {
      const auto* want = reinterpret_cast<const uint8_t*>(needles[i].data());
      if (cp949::Find(rec + f.offset, f.length, want, needles[i].size()) == cp949::npos) continue;
      first[i] = r;
      best = i;
      break;
    }
    return best != 0;
  });
  if (!s.ok() || best == needles.size()) return s;
  *recno = first[best];
  if (which) *which = best;
  return s;
}

}  // namespace dbf
