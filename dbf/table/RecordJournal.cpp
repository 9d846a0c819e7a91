#include "dbf/table/RecordJournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <thread>
#include <unordered_map>

#include "dbf/FileName.h"
#include "dbf/io/LittleEndian.h"
#include "dbf/io/Sectors.h"
#include "dbf/table/RecordSettle.h"

namespace dbf::table {

namespace {

// A first entry (a single write's, or a batch's first) and a batch's
// further entry.
constexpr char kEntryMagic[8] = {'D', 'B', 'F', 'J', 'R', 'N', 'L', '1'};
constexpr char kChainMagic[8] = {'D', 'B', 'F', 'J', 'R', 'N', 'L', 'C'};
constexpr uint8_t kKindWrite = 1;
constexpr uint8_t kKindBatch = 2;
// A batch's write of a record: the record as it was (taken when no earlier
// entry of the batch holds it) and as the write leaves it.
constexpr uint8_t kKindBatchWrite = 3;
// Magic, kind, region count, link.
constexpr size_t kHead = 8 + 1 + 4 + 8;

using io::Fnv1a;
using io::GetLe;
using io::PutLe;

struct Region {
  uint64_t offset = 0;
  uint32_t length = 0;
  const uint8_t* before = nullptr;
  const uint8_t* after = nullptr;  // single writes and a batch's writes
};

struct Entry {
  uint8_t kind = 0;
  uint64_t link = 0;
  std::vector<Region> regions;
  size_t length = 0;  // bytes, checksum included
};

// The entry at `at` of j with the given magic; false when it is not whole.
bool ParseEntry(const std::vector<uint8_t>& j, size_t at, const char* magic, Entry* out) {
  if (j.size() < at + kHead + 8 || std::memcmp(j.data() + at, magic, 8) != 0) return false;
  const uint8_t* p = j.data() + at;
  out->kind = p[8];
  if (out->kind != kKindWrite && out->kind != kKindBatch && out->kind != kKindBatchWrite) return false;
  const uint64_t n = GetLe(p + 9, 4);
  out->link = GetLe(p + 13, 8);
  out->regions.clear();
  size_t pos = at + kHead;
  for (uint64_t i = 0; i < n; ++i) {
    if (j.size() < pos + 12) return false;
    Region r;
    r.offset = GetLe(j.data() + pos, 8);
    r.length = static_cast<uint32_t>(GetLe(j.data() + pos + 8, 4));
    const size_t images = out->kind == kKindBatch ? 1 : 2;
    if (r.length > (1u << 20) || j.size() < pos + 12 + images * r.length) return false;
    r.before = j.data() + pos + 12;
    if (images == 2) r.after = r.before + r.length;
    out->regions.push_back(r);
    pos += 12 + images * r.length;
  }
  if (j.size() < pos + 8 || GetLe(j.data() + pos, 8) != Fnv1a(j.data() + at, pos - at)) return false;
  out->length = pos + 8 - at;
  return true;
}

std::vector<uint8_t> EntryBytes(const char* magic, uint8_t kind, uint64_t link, size_t regions) {
  std::vector<uint8_t> e(magic, magic + 8);
  e.push_back(kind);
  PutLe(e, regions, 4);
  PutLe(e, link, 8);
  return e;
}

void Seal(std::vector<uint8_t>& e) { PutLe(e, Fnv1a(e.data(), e.size()), 8); }

bool HoldsEntryFd(int fd) {
  uint8_t head[8] = {};
  return ::pread(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head) &&
         std::memcmp(head, kEntryMagic, sizeof head) == 0;
}

Status Errno(const std::string& path, const char* what) {
  return Status::IOError(BaseName(path) + ": " + what + " failed: " + std::strerror(errno));
}

bool Linked(int fd) {
  struct stat sb;
  return ::fstat(fd, &sb) == 0 && sb.st_nlink > 0;
}

bool TryLock(int fd, short type) {
  struct flock fl;
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 1;
  while (::fcntl(fd, F_OFD_SETLK, &fl) != 0)
    if (errno != EINTR) return false;
  return true;
}

}  // namespace

RecordJournal::~RecordJournal() { Close(); }

std::string RecordJournal::PathFor(const std::string& tablePath) { return SiblingPath(tablePath, ".DBJ"); }

bool RecordJournal::HoldsEntry(const std::string& journalPath) {
  const int fd = ::open(journalPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool holds = HoldsEntryFd(fd);
  ::close(fd);
  return holds;
}

Status RecordJournal::OpenForWrite(bool syncName) {
  if (fd_ >= 0 && !Linked(fd_)) {
    ::close(fd_);
    fd_ = -1;
  }
  if (fd_ >= 0) return Status::Ok();
  bool created = false;
  fd_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0 && errno == ENOENT) {
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    created = fd_ >= 0;
  }
  if (fd_ < 0) return Errno(path_, "open");
  // A new journal's name is on the disk before an entry relies on it.
  if (created && syncName) {
    Status s = io::SyncDirectoryOf(path_);
    if (!s.ok()) return s;
  }
  return Status::Ok();
}

Status RecordJournal::Lock(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  auto pause = std::chrono::microseconds(20);
  for (;;) {
    if (TryLock(fd_, F_WRLCK)) {
      // Removed by a user closing the table meanwhile: made again.
      if (Linked(fd_)) return Status::Ok();
      ::close(fd_);
      fd_ = -1;
      Status s = OpenForWrite(true);
      if (!s.ok()) return s;
      continue;
    }
    if (errno != EAGAIN && errno != EACCES) return Errno(path_, "lock");
    if (std::chrono::steady_clock::now() >= deadline)
      return Status::Locked(BaseName(path_) + ": held by another user");
    std::this_thread::sleep_for(pause);
    if (pause < std::chrono::milliseconds(5)) pause *= 2;
  }
}

void RecordJournal::Unlock() {
  if (fd_ >= 0) (void)TryLock(fd_, F_UNLCK);
  held_ = false;
}

Status RecordJournal::WriteAt(uint64_t at, const std::vector<uint8_t>& bytes) {
  if (!io::PwriteAll(fd_, bytes.data(), bytes.size(), at)) return Errno(path_, "write");
  return Status::Ok();
}

Status RecordJournal::Wipe(bool sync) {
  if (!holds_) return Status::Ok();
  static const std::vector<uint8_t> kWiped(8, 0);
  Status s = WriteAt(0, kWiped);
  if (s.ok() && sync && ::fdatasync(fd_) != 0) s = Errno(path_, "sync");
  if (s.ok()) holds_ = false;
  return s;
}

Status RecordJournal::TakeOver(bool syncName, std::chrono::milliseconds timeout, io::PosixFile& table,
                               const RegionLock& lock) {
  Status s = OpenForWrite(syncName);
  if (s.ok()) s = Lock(timeout);
  if (!s.ok()) return s;
  held_ = true;
  // A stopped writer's entry is settled before this one takes its place.
  if (HoldsEntryFd(fd_)) {
    bool found = false;
    s = SettleHeld(table, &found, lock);
    if (!s.ok()) Unlock();
  }
  return s;
}

Status RecordJournal::Hold(uint64_t offset, const uint8_t* before, const uint8_t* after, size_t n, bool sync,
                           const std::vector<int>& alsoSync, std::chrono::milliseconds timeout, io::PosixFile& table,
                           const RegionLock& lock) {
  Status s = TakeOver(sync, timeout, table, lock);
  if (!s.ok()) return s;
  std::vector<uint8_t> e = EntryBytes(kEntryMagic, kKindWrite, 0, 1);
  PutLe(e, offset, 8);
  PutLe(e, n, 4);
  e.insert(e.end(), before, before + n);
  e.insert(e.end(), after, after + n);
  Seal(e);
  holds_ = true;
  s = WriteAt(0, e);
  if (s.ok() && sync) {
    std::vector<int> fds{fd_};
    fds.insert(fds.end(), alsoSync.begin(), alsoSync.end());
    const int err = io::SyncDataOfAll(fds);
    if (err != 0) s = Status::IOError(BaseName(path_) + ": sync failed: " + std::strerror(err));
  }
  if (!s.ok()) {
    (void)Wipe(false);
    Unlock();
  }
  return s;
}

Status RecordJournal::Release(bool sync) {
  if (!held_) return Status::Ok();
  Status s = Wipe(sync);
  Unlock();
  return s;
}

Status RecordJournal::BeginBatch(std::chrono::milliseconds timeout, io::PosixFile& table, const RegionLock& lock) {
  Status s = TakeOver(true, timeout, table, lock);
  if (!s.ok()) return s;
  batch_ = true;
  batchNext_ = 0;
  batchOffsets_.clear();
  std::random_device rd;
  batchLink_ = (static_cast<uint64_t>(rd()) << 32) | rd();
  return Status::Ok();
}

Status RecordJournal::AddToBatch(const std::vector<std::pair<uint64_t, std::vector<uint8_t>>>& regions, bool sync) {
  if (!batch_) return Status::InvalidArgument(BaseName(path_) + ": no batch under way");
  // The first entry always, even without regions: it marks the batch.
  if (regions.empty() && batchNext_ != 0) return Status::Ok();
  std::vector<uint8_t> e =
      EntryBytes(batchNext_ == 0 ? kEntryMagic : kChainMagic, kKindBatch, batchLink_, regions.size());
  for (const auto& [offset, bytes] : regions) {
    PutLe(e, offset, 8);
    PutLe(e, bytes.size(), 4);
    e.insert(e.end(), bytes.begin(), bytes.end());
  }
  Status s = AppendBatchEntry(e, sync, {});
  if (!s.ok()) return s;
  for (const auto& region : regions) batchOffsets_.push_back(region.first);
  return Status::Ok();
}

Status RecordJournal::AddWriteToBatch(uint64_t offset, const std::vector<uint8_t>& before,
                                      const std::vector<uint8_t>& after, bool sync, const std::vector<int>& alsoSync) {
  if (!batch_) return Status::InvalidArgument(BaseName(path_) + ": no batch under way");
  if (before.size() != after.size()) return Status::InvalidArgument(BaseName(path_) + ": images of unequal length");
  std::vector<uint8_t> e = EntryBytes(batchNext_ == 0 ? kEntryMagic : kChainMagic, kKindBatchWrite, batchLink_, 1);
  PutLe(e, offset, 8);
  PutLe(e, before.size(), 4);
  e.insert(e.end(), before.begin(), before.end());
  e.insert(e.end(), after.begin(), after.end());
  Status s = AppendBatchEntry(e, sync, alsoSync);
  if (s.ok() && !BatchHolds(offset)) batchOffsets_.push_back(offset);
  return s;
}

Status RecordJournal::AppendBatchEntry(std::vector<uint8_t>& e, bool sync, const std::vector<int>& alsoSync) {
  Seal(e);
  holds_ = true;
  Status s = WriteAt(batchNext_, e);
  if (s.ok() && sync) {
    std::vector<int> fds{fd_};
    fds.insert(fds.end(), alsoSync.begin(), alsoSync.end());
    const int err = io::SyncDataOfAll(fds);
    if (err != 0) s = Status::IOError(BaseName(path_) + ": sync failed: " + std::strerror(err));
  }
  if (!s.ok()) return s;
  batchNext_ += e.size();
  return Status::Ok();
}

bool RecordJournal::BatchHolds(uint64_t offset) const {
  for (uint64_t o : batchOffsets_)
    if (o == offset) return true;
  return false;
}

Status RecordJournal::EndBatch(bool commit, io::PosixFile& table, const RegionLock& lock) {
  if (!batch_) return Status::Ok();
  Status s;
  if (commit) {
    s = Wipe(false);
  } else if (holds_) {
    bool found = false;
    s = SettleHeld(table, &found, lock);
  }
  batch_ = false;
  batchNext_ = 0;
  batchOffsets_.clear();
  Unlock();
  return s;
}

Status RecordJournal::SettleStopped(io::PosixFile& table, bool* found, const RegionLock& lock) {
  *found = false;
  if (held_ || path_.empty()) return Status::Ok();
  if (fd_ >= 0 && !Linked(fd_)) {
    ::close(fd_);
    fd_ = -1;
  }
  if (fd_ < 0) {
    fd_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0) {
      if (errno == ENOENT) return Status::Ok();
      if (!HoldsEntry(path_)) return Status::Ok();
      return Errno(path_, "open");
    }
  }
  if (!HoldsEntryFd(fd_)) return Status::Ok();
  // Held: a live writer's entry, whole once it lets go.
  if (!TryLock(fd_, F_WRLCK)) return Status::Ok();
  held_ = true;
  Status s = Linked(fd_) ? SettleHeld(table, found, lock) : Status::Ok();
  Unlock();
  return s;
}

Status RecordJournal::SettleHeld(io::PosixFile& table, bool* found, const RegionLock& lock) {
  *found = false;
  struct stat sb;
  if (::fstat(fd_, &sb) != 0) return Errno(path_, "stat");
  std::vector<uint8_t> j(static_cast<size_t>(sb.st_size));
  size_t got = 0;
  if (!io::PreadAll(fd_, j.data(), j.size(), 0, &got)) return Errno(path_, "read");
  j.resize(got);
  holds_ = true;
  Entry first;
  if (!ParseEntry(j, 0, kEntryMagic, &first)) {
    // Cut short or garbled: it was being written, before any byte of its
    // write reached the table.
    return Wipe(true);
  }
  *found = true;
  uint64_t size = 0;
  Status s = table.Size(&size);
  if (!s.ok()) return s;
  bool left = false;
  // Each region under its record's lock (a live user of the record may be
  // writing it), judged part by part (RecordSettle.h): what our writes
  // left there goes back where the files tell it is still ours.
  auto settle = [&](const Region& r, const std::vector<const uint8_t*>& afters, bool keepWhole) -> Status {
    if (afters.empty()) return Status::Ok();              // never written: never touched
    if (r.offset + r.length > size) return Status::Ok();  // not there: as before
    if (lock && !lock(r.offset, true)) {
      left = true;
      return Status::Ok();
    }
    std::vector<uint8_t> now(r.length), want;
    Status st = table.ReadAt(r.offset, now.data(), now.size());
    if (st.ok() && SettleRegion(shape_, r.offset, r.length, now.data(), r.before, afters, keepWhole, &want)) {
      // Only the bytes that change are written.
      size_t from = 0, to = want.size();
      while (want[from] == now[from]) ++from;
      while (want[to - 1] == now[to - 1]) --to;
      st = table.WriteAt(r.offset + from, want.data() + from, to - from);
      if (st.ok()) st = table.SyncData();
    }
    if (lock) lock(r.offset, false);
    return st;
  };
  if (first.kind == kKindWrite) {
    for (const Region& r : first.regions) {
      s = settle(r, {r.after}, true);
      if (!s.ok()) return s;
    }
  } else {
    // A batch: each record it holds as it was before the batch (its first
    // image) and as each of the batch's writes left it. A record the
    // batch named but never wrote is left as it is.
    struct Held {
      Region region;
      std::vector<const uint8_t*> afters;
    };
    std::vector<Held> held;
    std::unordered_map<uint64_t, size_t> where;
    auto add = [&](const Entry& e) {
      for (const Region& r : e.regions) {
        const auto [it, added] = where.emplace(r.offset, held.size());
        if (added) held.push_back(Held{r, {}});
        Held& h = held[it->second];
        if (r.after && h.region.length == r.length) h.afters.push_back(r.after);
      }
    };
    add(first);
    for (size_t at = first.length;;) {
      Entry next;
      if (!ParseEntry(j, at, kChainMagic, &next) || next.link != first.link) break;
      add(next);
      at += next.length;
    }
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
      s = settle(it->region, it->afters, false);
      if (!s.ok()) return s;
    }
  }
  if (left) return Status::Locked(BaseName(path_) + ": a record it holds is in use by another user");
  return Wipe(true);
}

void RecordJournal::Close() {
  if (fd_ < 0) return;
  if (held_) Unlock();
  // An empty journal goes with its last user.
  if (TryLock(fd_, F_WRLCK)) {
    if (Linked(fd_) && !HoldsEntryFd(fd_)) ::unlink(path_.c_str());
    (void)TryLock(fd_, F_UNLCK);
  }
  ::close(fd_);
  fd_ = -1;
}

}  // namespace dbf::table
