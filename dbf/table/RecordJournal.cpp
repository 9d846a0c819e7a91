#include "dbf/table/RecordJournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <random>
#include <unordered_map>

#include "dbf/FileName.h"
#include "dbf/io/LittleEndian.h"
#include "dbf/io/Sectors.h"
#include "dbf/table/RecordSettle.h"
#include "dbf/table/TableIdentity.h"

namespace dbf::table {

namespace {

// A first entry (a single write's, or a batch's first), which names its
// table (TableIdentity), and a batch's further entry, chained to the first.
constexpr char kEntryMagic[8] = {'D', 'B', 'F', 'J', 'R', 'N', '2', 'E'};
constexpr char kChainMagic[8] = {'D', 'B', 'F', 'J', 'R', 'N', '2', 'C'};
// The first entry of earlier versions, which named no table.
constexpr char kUnnamedMagic[8] = {'D', 'B', 'F', 'J', 'R', 'N', 'L', '1'};
constexpr uint8_t kKindWrite = 1;
// A single write made with the table's index marked busy (see
// RecordJournal.h).
constexpr uint8_t kKindMarkedWrite = 4;
constexpr uint8_t kKindBatch = 2;
// A batch's write of a record: the record as it was (taken when no earlier
// entry of the batch holds it) and as the write leaves it.
constexpr uint8_t kKindBatchWrite = 3;
// The records the table file held when the entry was written, kind,
// region count, link (after the magic and, in a first entry, the table's
// identity).
constexpr size_t kFields = 4 + 1 + 4 + 8;

bool SingleWrite(uint8_t kind) { return kind == kKindWrite || kind == kKindMarkedWrite; }

using io::Fnv1a;
using io::GetLe;
using io::PutLe;

struct Region {
  uint64_t offset = 0;
  uint32_t length = 0;
  uint64_t records = 0;  // the records its entry says the table held
  const uint8_t* before = nullptr;
  const uint8_t* after = nullptr;  // single writes and a batch's writes
};

struct Entry {
  TableIdentity table;  // first entries only
  EntryStamp stamp;     // first entries only
  uint64_t records = 0;
  uint8_t kind = 0;
  uint64_t link = 0;
  std::vector<Region> regions;
  size_t length = 0;  // bytes, checksum included
};

// The entry at `at` of j, a first one or a further one of a batch; false
// when it is not whole.
bool ParseEntry(const std::vector<uint8_t>& j, size_t at, bool first, Entry* out) {
  if (j.size() < at + 8 + kFields + 8 || std::memcmp(j.data() + at, first ? kEntryMagic : kChainMagic, 8) != 0)
    return false;
  size_t pos = at + 8;
  if (first) {
    size_t used = 0;
    if (!TableIdentity::Read(j.data() + pos, j.size() - pos, &out->table, &used)) return false;
    pos += used;
    if (j.size() < pos + EntryStamp::kEncodedSize + kFields + 8) return false;
    out->stamp = EntryStamp::Read(j.data() + pos);
    pos += EntryStamp::kEncodedSize;
  }
  const uint8_t* p = j.data() + pos;
  out->records = GetLe(p, 4);
  out->kind = p[4];
  if (!SingleWrite(out->kind) && out->kind != kKindBatch && out->kind != kKindBatchWrite) return false;
  const uint64_t n = GetLe(p + 5, 4);
  out->link = GetLe(p + 9, 8);
  out->regions.clear();
  pos += kFields;
  for (uint64_t i = 0; i < n; ++i) {
    if (j.size() < pos + 12) return false;
    Region r;
    r.offset = GetLe(j.data() + pos, 8);
    r.length = static_cast<uint32_t>(GetLe(j.data() + pos + 8, 4));
    r.records = out->records;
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

std::vector<uint8_t> EntryBytes(const char* magic, const TableIdentity* table, const EntryStamp& stamp,
                                uint64_t records, uint8_t kind, uint64_t link, size_t regions) {
  std::vector<uint8_t> e(magic, magic + 8);
  if (table) {
    table->AppendTo(e);
    stamp.AppendTo(e);
  }
  PutLe(e, records, 4);
  e.push_back(kind);
  PutLe(e, regions, 4);
  PutLe(e, link, 8);
  return e;
}

void Seal(std::vector<uint8_t>& e) { PutLe(e, Fnv1a(e.data(), e.size()), 8); }

bool HoldsEntryFd(int fd) {
  uint8_t head[8] = {};
  return ::pread(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head) &&
         (std::memcmp(head, kEntryMagic, sizeof head) == 0 || std::memcmp(head, kUnnamedMagic, sizeof head) == 0);
}

Status Errno(const std::string& path, const char* what) {
  return Status::IOError(BaseName(path) + ": " + what + " failed: " + std::strerror(errno));
}

Status ReadAll(int fd, const std::string& path, std::vector<uint8_t>* j) {
  struct stat sb;
  if (::fstat(fd, &sb) != 0) return Errno(path, "stat");
  j->resize(static_cast<size_t>(sb.st_size));
  size_t got = 0;
  if (!io::PreadAll(fd, j->data(), j->size(), 0, &got)) return Errno(path, "read");
  j->resize(got);
  return Status::Ok();
}

// "record 63 (bytes 12-130)": where a region lies in a table of `t`.
std::string Where(const TableIdentity& t, uint64_t offset, uint64_t length) {
  const uint64_t record = t.RecordAt(offset);
  if (record == 0) return "bytes " + std::to_string(offset) + "-" + std::to_string(offset + length - 1);
  const uint64_t in = offset - t.headerLength - (record - 1) * t.recordLength;
  return "record " + std::to_string(record) + " (bytes " + std::to_string(in) + "-" +
         std::to_string(in + length - 1) + ")";
}

// A record an entry holds: as it was before the write (its first image)
// and as each write left it (none: named, never written).
struct Held {
  Region region;
  std::vector<const uint8_t*> afters;
};

// What a journal's bytes hold for a table (its identity `owner`, its
// file `table`).
struct Reading {
  enum class Kind {
    kTorn,     // no whole entry: cut short or garbled while being written
    kForeign,  // an entry that does not belong to the table as it stands (why)
    kEntry,    // an entry of this table, its regions inside its records
  };
  Kind kind = Kind::kTorn;
  std::string why;
  Entry first;
  std::vector<Region> regions;  // a batch's: those of every entry of it
  std::vector<Held> records;    // the records the settle judges, in the order they were first held
};

Status Judge(const std::vector<uint8_t>& j, const TableIdentity& owner, const io::PosixFile& table,
             const io::FileIdentity& journal, Reading* r) {
  if (j.size() >= 8 && std::memcmp(j.data(), kUnnamedMagic, 8) == 0) {
    r->kind = Reading::Kind::kForeign;
    r->why = "it was written by an earlier version, which did not name its table";
    return Status::Ok();
  }
  if (!ParseEntry(j, 0, true, &r->first)) return Status::Ok();
  r->kind = Reading::Kind::kForeign;
  r->why = owner.Mismatch(r->first.table);
  if (r->why.empty()) r->why = FilesMismatch("table", r->first.table.file, owner.file, r->first.stamp, journal);
  if (!r->why.empty()) return Status::Ok();
  r->regions = r->first.regions;
  if (!SingleWrite(r->first.kind)) {
    for (size_t at = r->first.length;;) {
      Entry next;
      if (!ParseEntry(j, at, false, &next) || next.link != r->first.link) break;
      r->regions.insert(r->regions.end(), next.regions.begin(), next.regions.end());
      at += next.length;
    }
  }
  // A single write's regions each alone; a batch's by record, each write
  // of it after the first image.
  std::unordered_map<uint64_t, size_t> where;
  for (const Region& region : r->regions) {
    if (SingleWrite(r->first.kind)) {
      r->records.push_back(Held{region, {region.after}});
      continue;
    }
    const auto [it, added] = where.emplace(region.offset, r->records.size());
    if (added) r->records.push_back(Held{region, {}});
    Held& h = r->records[it->second];
    if (region.after && h.region.length == region.length) h.afters.push_back(region.after);
  }
  uint64_t size = 0;
  Status s = table.Size(&size);
  if (!s.ok()) return s;
  const uint64_t records = owner.RecordsIn(size);
  // Records are added, never taken away, but by a pack or a zap, which
  // renumber or empty them (and a restore of an older table).
  if (records < r->first.records) {
    r->why = "the table holds " + std::to_string(records) + " records, fewer than the " +
             std::to_string(r->first.records) + " it held when the entry was written";
    return Status::Ok();
  }
  // Each region inside one of the records the table held when its entry
  // was written (a record a batch appends is named once it is there).
  for (const Region& region : r->regions) {
    if (owner.InOneRecord(region.offset, region.length, region.records)) continue;
    const uint64_t record = owner.RecordAt(region.offset);
    r->why = "its region at " + Where(owner, region.offset, region.length) +
             (record == 0 ? std::string(" lies in the table's header")
              : record > region.records
                  ? " lies past the " + std::to_string(region.records) + " records the table held"
                  : std::string(" runs past the end of its record"));
    return Status::Ok();
  }
  if (SingleWrite(r->first.kind)) {
    // Where the images tell: the table must hold bytes the write found or
    // left, in some sector it changes.
    bool explained = false;
    for (const Region& region : r->regions) {
      std::vector<uint8_t> now(region.length);
      s = table.ReadAt(region.offset, now.data(), now.size());
      if (!s.ok()) return s;
      for (size_t i = 0; i < region.length && !explained;) {
        const size_t end = std::min<size_t>(region.length, i + (io::kSectorSize - (region.offset + i) % io::kSectorSize));
        const size_t n = end - i;
        const uint8_t *b = region.before + i, *a = region.after + i, *w = now.data() + i;
        explained = std::memcmp(b, a, n) != 0 && (std::memcmp(w, b, n) == 0 || std::memcmp(w, a, n) == 0);
        i = end;
      }
    }
    if (!explained && !r->regions.empty()) {
      r->why = "the table holds neither what the write found nor what it left at " +
               Where(owner, r->regions[0].offset, r->regions[0].length);
      return Status::Ok();
    }
  }
  r->kind = Reading::Kind::kEntry;
  r->why.clear();
  return Status::Ok();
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

EntryStamp RecordJournal::Stamp() {
  // Looked at once per descriptor (a journal made again gets a new one,
  // the old closed first: see OpenForWrite, Lock).
  if (journalIdFd_ != fd_ || !journalId_.known()) {
    journalId_ = io::FileIdentity::Of(fd_);
    journalIdFd_ = fd_;
  }
  EntryStamp s;
  s.journal = journalId_;
  s.writtenNs = io::NowNs();
  return s;
}

uint64_t RecordJournal::RecordsOf(const io::PosixFile& table) const {
  uint64_t size = 0;
  return table.Size(&size).ok() ? owner_.RecordsIn(size) : 0;
}

std::string RecordJournal::PathFor(const std::string& tablePath) { return SiblingPath(tablePath, ".DBJ"); }

bool RecordJournal::HoldsEntry(const std::string& journalPath) {
  const int fd = ::open(journalPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool holds = HoldsEntryFd(fd);
  ::close(fd);
  return holds;
}

std::vector<std::string> RecordJournal::Describe(const std::string& journalPath, const TableIdentity& owner,
                                                 const RecordShape& shape, const io::PosixFile& table,
                                                 bool indexMarked) {
  std::vector<std::string> lines;
  const int fd = ::open(journalPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return lines;
  const std::string name = BaseName(journalPath);
  std::vector<uint8_t> j;
  Status s = HoldsEntryFd(fd) ? ReadAll(fd, journalPath, &j) : Status::Ok();
  const io::FileIdentity journal = io::FileIdentity::Of(fd);
  ::close(fd);
  if (!s.ok()) {
    lines.push_back(name + ": holds an entry a stopped writer left, which cannot be read: " + s.ToString());
    return lines;
  }
  if (j.empty()) return lines;
  Reading r;
  s = Judge(j, owner, table, journal, &r);
  if (!s.ok()) {
    lines.push_back(name + ": holds an entry a stopped writer left, which cannot be judged: " + s.ToString());
    return lines;
  }
  switch (r.kind) {
    case Reading::Kind::kTorn:
      lines.push_back(name + ": holds an entry cut short while it was being written (nothing of its write reached "
                             "the table); the next writing open empties it");
      break;
    case Reading::Kind::kForeign:
      lines.push_back(name + ": holds an entry that does not belong to the table as it stands (" + r.why +
                      "); the next writing open sets it aside, nothing of it applied");
      break;
    case Reading::Kind::kEntry: {
      if (r.first.kind == kKindMarkedWrite && !indexMarked) {
        lines.push_back(name + ": holds a write a stopped writer left of " +
                        Where(owner, r.regions[0].offset, r.regions[0].length) +
                        ", made with the index marked busy, which it is no more: others may have written the "
                        "record since, and the next writing open keeps it as it is and empties the entry");
        break;
      }
      // What the settle would write, record by record (see SettleHeld).
      const bool write = SingleWrite(r.first.kind);
      std::string back, kept;
      for (const Held& h : r.records) {
        std::vector<uint8_t> now(h.region.length), want;
        const bool changes = !h.afters.empty() && table.ReadAt(h.region.offset, now.data(), now.size()).ok() &&
                             SettleRegion(shape, h.region.offset, h.region.length, now.data(), h.region.before,
                                          h.afters, write, &want);
        std::string& list = changes ? back : kept;
        list += (list.empty() ? "" : ", ") + std::to_string(owner.RecordAt(h.region.offset));
      }
      if (write) {
        lines.push_back(name + ": holds a write a stopped writer left of " +
                        Where(owner, r.regions[0].offset, r.regions[0].length) +
                        (back.empty() ? std::string("; every field of it is whole (as the write found it, as it "
                                                    "left it or as written since): the next writing open keeps it "
                                                    "and empties the entry")
                                      : std::string("; fields of it are left torn: the next writing open puts them "
                                                    "back as they were")));
      } else {
        lines.push_back(name + ": holds a batch a stopped writer left unfinished, of records " +
                        (back.empty() ? kept : kept.empty() ? back : back + ", " + kept) +
                        "; the next writing open " +
                        (back.empty() ? std::string("keeps them as they are")
                                      : "takes back what the batch left in records " + back +
                                            (kept.empty() ? std::string() : " and keeps records " + kept)));
      }
      break;
    }
  }
  return lines;
}

Status RecordJournal::OpenForWrite(bool syncName) {
  if (fd_ >= 0 && !Linked(fd_)) {
    ::close(fd_);
    journalIdFd_ = -1;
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
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    const auto left = std::max(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()),
                               std::chrono::milliseconds(0));
    Status s = io::LockRangeOf(fd_, 0, 1, F_WRLCK, left, path_, std::chrono::microseconds(5000), &turns_);
    if (s.code() == Status::Code::kLocked) return Status::Locked(BaseName(path_) + ": held by another user");
    if (!s.ok()) return s;
    // Removed by a user closing the table meanwhile: made again.
    if (Linked(fd_)) return Status::Ok();
    ::close(fd_);
    journalIdFd_ = -1;
    fd_ = -1;
    s = OpenForWrite(true);
    if (!s.ok()) return s;
  }
}

void RecordJournal::Unlock() {
  if (fd_ >= 0) (void)io::UnlockRangeOf(fd_, 0, 1, path_, &turns_);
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
    stuck_ = Status::Ok();
    s = SettleHeld(table, &found, lock);
    if (s.ok()) s = stuck_;
    if (!s.ok()) Unlock();
  }
  return s;
}

Status RecordJournal::Hold(uint64_t offset, const uint8_t* before, const uint8_t* after, size_t n, bool sync,
                           const std::vector<int>& alsoSync, std::chrono::milliseconds timeout, io::PosixFile& table,
                           const RegionLock& lock, const std::function<Status()>& mark) {
  Status s = TakeOver(sync, timeout, table, lock);
  if (!s.ok()) return s;
  // The mark on the disk before the entry: an entry that says so is never
  // found without it but where others took the mark away (see above).
  if (mark) s = mark();
  if (!s.ok()) {
    Unlock();
    return s;
  }
  std::vector<uint8_t> e =
      EntryBytes(kEntryMagic, &owner_, Stamp(), RecordsOf(table), mark ? kKindMarkedWrite : kKindWrite, 0, 1);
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
  batchTable_ = &table;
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
      EntryBytes(batchNext_ == 0 ? kEntryMagic : kChainMagic, batchNext_ == 0 ? &owner_ : nullptr, Stamp(),
                 batchTable_ ? RecordsOf(*batchTable_) : 0, kKindBatch, batchLink_, regions.size());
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
  std::vector<uint8_t> e =
      EntryBytes(batchNext_ == 0 ? kEntryMagic : kChainMagic, batchNext_ == 0 ? &owner_ : nullptr, Stamp(),
                 batchTable_ ? RecordsOf(*batchTable_) : 0, kKindBatchWrite, batchLink_, 1);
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
  batchTable_ = nullptr;
  batchNext_ = 0;
  batchOffsets_.clear();
  Unlock();
  return s;
}

Status RecordJournal::SettleStopped(io::PosixFile& table, bool* found, const RegionLock& lock) {
  return Settle(table, found, lock, false);
}

Status RecordJournal::SettleBeforeMarkGoes(io::PosixFile& table, bool* found, const RegionLock& lock) {
  return Settle(table, found, lock, true);
}

Status RecordJournal::Settle(io::PosixFile& table, bool* found, const RegionLock& lock, bool markGoes) {
  *found = false;
  if (path_.empty() || batch_) return Status::Ok();
  if (held_) {
    // This object's own write, whose table write failed and could not be
    // put back: its entry stays, and the mark with it (see Table), until
    // settled here.
    if (!markGoes || !holds_) return Status::Ok();
    goAround_ = true;
    Status s = SettleHeld(table, found, lock);
    goAround_ = false;
    if (s.ok()) Unlock();
    return s;
  }
  if (fd_ >= 0 && !Linked(fd_)) {
    ::close(fd_);
    journalIdFd_ = -1;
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
  // Held: a live writer's entry, whole once it lets go; one it made with
  // the mark that is about to go must be settled first.
  if (!TryLock(fd_, F_WRLCK))
    return markGoes ? Status::Locked(BaseName(path_) + ": held by another user") : Status::Ok();
  held_ = true;
  goAround_ = markGoes;
  Status s = Linked(fd_) ? SettleHeld(table, found, lock) : Status::Ok();
  goAround_ = false;
  Unlock();
  return s;
}

Status RecordJournal::SettleHeld(io::PosixFile& table, bool* found, const RegionLock& lock) {
  *found = false;
  std::vector<uint8_t> j;
  Status s = ReadAll(fd_, path_, &j);
  if (!s.ok()) return s;
  holds_ = true;
  Reading reading;
  s = Judge(j, owner_, table, io::FileIdentity::Of(fd_), &reading);
  if (!s.ok()) return s;
  if (reading.kind == Reading::Kind::kTorn) {
    // Cut short or garbled: it was being written, before any byte of its
    // write reached the table.
    return Wipe(true);
  }
  *found = true;
  if (reading.kind == Reading::Kind::kForeign) return SetAside(reading.why);
  // A write made with the index marked busy, the mark taken away since
  // (see RecordJournal.h): another program may have written the record
  // since. Nothing of it is put back.
  if (reading.first.kind == kKindMarkedWrite && !(indexMarked_ && indexMarked_())) return Wipe(true);
  uint64_t size = 0;
  s = table.Size(&size);
  if (!s.ok()) return s;
  const uint64_t records = owner_.RecordsIn(size);
  bool left = false;
  // Each region under its record's lock (a live user of the record may be
  // writing it), judged part by part (RecordSettle.h): what our writes
  // left there goes back where the files tell it is still ours.
  auto settle = [&](const Region& r, const std::vector<const uint8_t*>& afters, bool keepWhole) -> Status {
    if (afters.empty()) return Status::Ok();  // never written: never touched
    // Inside one record of those there now, whatever the entry said.
    if (!owner_.InOneRecord(r.offset, r.length, records)) return Status::Ok();
    if (lock && !lock(r.offset, true)) {
      // Another user's: left as it stands (SettleBeforeMarkGoes), or with
      // the entry for later.
      left = left || !goAround_;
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
  // A single write's record stays when it holds the write whole; a
  // batch's records go back the last held first, so that each ends as the
  // batch found it.
  const bool write = SingleWrite(reading.first.kind);
  for (auto it = reading.records.rbegin(); it != reading.records.rend(); ++it) {
    s = settle(it->region, it->afters, write);
    if (!s.ok()) return s;
  }
  if (left) return Status::Locked(BaseName(path_) + ": a record it holds is in use by another user");
  return Wipe(true);
}

Status RecordJournal::SetAside(const std::string& why) {
  std::string aside;
  Status s = SetJournalAside(fd_, path_, &aside);
  if (!s.ok()) {
    // Kept where it is (a writer's own entry would go over it): nothing of
    // it is applied, and writes wait until it can be set aside.
    notices_.push_back(AsideNotice(path_, "the table as it stands", why, s, aside));
    stuck_ = Status::IOError(BaseName(path_) + ": an entry that does not belong to the table cannot be set aside: " +
                             s.ToString());
    return Status::Ok();
  }
  notices_.push_back(AsideNotice(path_, "the table as it stands", why, s, aside));
  return Wipe(true);
}

std::vector<std::string> RecordJournal::TakeNotices() {
  std::vector<std::string> n;
  n.swap(notices_);
  return n;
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
  journalIdFd_ = -1;
  fd_ = -1;
}

}  // namespace dbf::table
