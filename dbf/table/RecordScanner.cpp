#include "dbf/table/RecordScanner.h"

#include "dbf/Cp949.h"
#include "dbf/Table.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

namespace dbf {

namespace {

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

// Room a new mapping keeps past the file's end for records appended later:
// an eighth of the file, at least a megabyte.
uint64_t MappingRoom(uint64_t fileSize) { return fileSize + std::max<uint64_t>(fileSize / 8, 1u << 20); }

// Bytes a warm-up brings in at a time (its stop flag is looked at between).
constexpr uint64_t kWarmPiece = 4u << 20;

#ifndef MADV_POPULATE_READ
#define MADV_POPULATE_READ 22
#endif

// The calling thread at the lowest processor and disk priorities: the
// window's thread and the scans of the program go first.
void LowestPriority() {
  const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
  ::setpriority(PRIO_PROCESS, tid, 19);
  // Best-effort class (2), lowest level (7).
  ::syscall(SYS_ioprio_set, 1 /* IOPRIO_WHO_PROCESS */, static_cast<int>(tid), (2 << 13) | 7);
}

}  // namespace

RecordScanner::Mapping::~Mapping() {
  if (data) ::munmap(const_cast<uint8_t*>(data), length);
}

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

RecordScanner::~RecordScanner() = default;

Status RecordScanner::Prepare(uint64_t end) {
  if (!useMap_) return Status::Ok();
  if (map_ && mapSize_ >= end) return Status::Ok();
  uint64_t size = 0;
  Status s = file_->Size(&size);
  if (!s.ok()) return s;
  if (size < end) return Status::Corruption(file_->name() + ": file ends before its last record");
  if (mapping_ && mapping_->length >= size) {  // the file grew into the room kept for it
    mapSize_ = size;
    return Status::Ok();
  }
  mapping_.reset();
  map_ = nullptr;
  mapSize_ = 0;
  const uint64_t length = MappingRoom(size);
  void* p = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, file_->fd(), 0);
  if (p == MAP_FAILED) {
    useMap_ = false;  // fall back to reads
    return Status::Ok();
  }
  auto mapping = std::make_shared<Mapping>();
  mapping->data = static_cast<const uint8_t*>(p);
  mapping->length = length;
  mapping_ = std::move(mapping);
  map_ = mapping_->data;
  mapSize_ = size;
  return Status::Ok();
}

Status RecordScanner::FillWindow(uint64_t offset, uint64_t end) {
  const uint64_t want = std::min(end - offset, windowBytes_);
  window_.Reserve(want);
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

RecordScanner& RecordScanner::Of(Table* t) {
  if (!t->scanner_)
    t->scanner_ = std::make_unique<RecordScanner>(&t->file_, t->header_.headerLength, t->recordLength(),
                                                  t->cipher_ ? &*t->cipher_ : nullptr);
  return *t->scanner_;
}

namespace {

// The windows of walks that ended, kept for the next walks of the process
// (the history opened again reads two logs at once): memory the process
// has touched costs nothing to touch again, where a fresh window's huge
// page is zeroed by the kernel on its first touch. A few windows of whole
// huge pages are kept; smaller ones and the rest are freed.
class KeptWindows {
 public:
  // One of at least n bytes into *out (empty), if one is kept.
  static void Take(size_t n, io::ReadBuffer* out) {
    std::lock_guard<std::mutex> lock(Mutex());
    std::vector<io::ReadBuffer>& kept = Kept();
    for (size_t i = kept.size(); i-- > 0;) {
      if (kept[i].capacity() < n) continue;
      std::swap(*out, kept[i]);
      kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
  // Takes *buffer (left empty) when there is room for it.
  static void Keep(io::ReadBuffer* buffer) {
    if (buffer->capacity() < io::kHugePageBytes) return;
    std::lock_guard<std::mutex> lock(Mutex());
    std::vector<io::ReadBuffer>& kept = Kept();
    if (kept.size() >= kMost) return;
    kept.emplace_back();
    std::swap(kept.back(), *buffer);
  }

 private:
  static constexpr size_t kMost = 2;
  // Never destroyed: walks that end while the process ends still keep theirs.
  static std::mutex& Mutex() {
    static std::mutex* m = new std::mutex;
    return *m;
  }
  static std::vector<io::ReadBuffer>& Kept() {
    static std::vector<io::ReadBuffer>* kept = new std::vector<io::ReadBuffer>;
    return *kept;
  }
};

}  // namespace

RecordScanner::WalkWindows::~WalkWindows() { KeptWindows::Keep(&window_); }

const uint8_t* RecordScanner::WalkWindows::Stored(uint32_t r, uint32_t last) {
  if (single_) return nullptr;
  const uint64_t off = scanner_.headerLength_ + static_cast<uint64_t>(r - 1) * recordLength_;
  const uint64_t end = off + recordLength_;
  if (off >= windowStart_ && end <= windowEnd_) {
    ++served_;
    return window_.data() + (off - windowStart_);
  }
  if (windows_ >= kTrialWindows && served_ < windows_ * kPerWindow) {
    single_ = true;
    KeptWindows::Keep(&window_);
    window_ = io::ReadBuffer();
    return nullptr;
  }
  // Whole records from this one on (forward, up to record `last`) or up to
  // its end (back): the walk goes on that way.
  const uint64_t fit = std::max<uint64_t>(kWindowBytes / recordLength_, 1);
  const uint64_t records = forward_ ? std::min<uint64_t>(fit, last >= r ? last - r + 1 : 1) : std::min<uint64_t>(fit, r);
  const uint64_t n = records * recordLength_;
  const uint64_t start = forward_ ? off : end - n;
  if (window_.capacity() < n) {
    window_ = io::ReadBuffer();
    KeptWindows::Take(n, &window_);
  }
  window_.Reserve(n, io::ReadBuffer::kOneOfAKind);  // the walk's only buffer
  windowStart_ = windowEnd_ = 0;
  // A read that fails here is made again, and answered, by the record's
  // own read.
  if (!scanner_.file_->ReadAt(start, window_.data(), n).ok()) return nullptr;
  windowStart_ = start;
  windowEnd_ = start + n;
  ++windows_;
  ++served_;
  return window_.data() + (off - windowStart_);
}

RecordScanner::BackWalk::BackWalk(Table* t)
    : table_(t),
      scanner_(Of(t)),
      hide_(t->opts_.engine.hideDeleted && !t->showDeleted_),
      copy_(t->recordLength()),
      windows_(scanner_, t->recordLength(), false) {
  status_ = t->FlushPending();
  if (status_.ok()) status_ = t->FirstInOrder(false, &last_);
  if (status_.ok() && last_ != 0) {
    ahead_[0] = last_;
    count_ = 1;
    status_ = Fill();
  }
}

RecordScanner::BackWalk::~BackWalk() {
  // The order's cursor no longer stands on the table's record.
  table_->orderSynced_ = false;
}

Status RecordScanner::BackWalk::Fill() {
  if (head_ > 0) {
    std::memmove(ahead_, ahead_ + head_, count_ * sizeof ahead_[0]);
    head_ = 0;
  }
  while (last_ != 0 && count_ < kAhead) {
    size_t n = 0;
    Status s = table_->Steps(false, last_, ahead_ + count_, kAhead - count_, &n);
    if (!s.ok()) return s;
    last_ = n == kAhead - count_ ? ahead_[kAhead - 1] : 0;
    count_ += n;
  }
  return Status::Ok();
}

Status RecordScanner::BackWalk::Next(uint32_t* recno, const uint8_t** rec) {
  *recno = 0;
  *rec = nullptr;
  while (status_.ok() && count_ > 0) {
    const uint32_t r = ahead_[head_++];
    --count_;
    if (count_ < kAhead / 2 && last_ != 0) {
      status_ = Fill();
      if (!status_.ok()) break;
    }
    if (count_ >= kFetchAhead) {
      if (const uint8_t* p = windows_.InWindow(ahead_[head_ + kFetchAhead - 1])) {
        __builtin_prefetch(p);
        for (uint32_t h : hot_) __builtin_prefetch(p + h);
      }
    }
    const uint8_t* stored = windows_.Stored(r, r);
    if (!stored || (stored[0] != table::kFlagLive && stored[0] != table::kFlagDeleted)) {
      // Not in a window, encrypted or damaged: read and checked as a load
      // does.
      status_ = table_->ReadRecord(r, copy_.data(), false);
      if (!status_.ok()) break;
      stored = copy_.data();
    }
    if (hide_ && stored[0] == table::kFlagDeleted) continue;
    *recno = r;
    *rec = stored;
    return Status::Ok();
  }
  return status_;
}

RecordScanner::ListWalk::ListWalk(Table* t, std::vector<uint32_t> recnos)
    : table_(t),
      recnos_(std::move(recnos)),
      hide_(t->opts_.engine.hideDeleted && !t->showDeleted_),
      count_(t->RecCount()),
      copy_(t->recordLength()),
      windows_(Of(t), t->recordLength(), true) {}

Status RecordScanner::ListWalk::Next(uint32_t* recno, const uint8_t** rec) {
  *recno = 0;
  *rec = nullptr;
  while (next_ < recnos_.size()) {
    const uint32_t r = recnos_[next_++];
    if (r < 1) continue;
    if (r > count_) {
      count_ = table_->RecCount();
      if (r > count_) continue;  // the file was cut short meanwhile
    }
    const uint8_t* stored = windows_.Stored(r, count_);
    if (!stored || (stored[0] != table::kFlagLive && stored[0] != table::kFlagDeleted)) {
      Status s = table_->ReadRecord(r, copy_.data(), false);
      if (!s.ok()) return s;
      stored = copy_.data();
    }
    if (hide_ && stored[0] == table::kFlagDeleted) continue;
    *recno = r;
    *rec = stored;
    return Status::Ok();
  }
  return Status::Ok();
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
  const bool hide = t->opts_.engine.hideDeleted && !t->showDeleted_;
  if (t->index_) {
    bool answered = false;
    s = FindByKeys(t, f, needles, n, hide, recno, which, &answered);
    if (answered) return s;
    *recno = 0;
    if (which) *which = 0;
  }
  RecordScanner& scanner = Of(t);
  scanner.SetHotOffsets({f.offset, f.offset + f.length - 1u});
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

Status RecordScanner::FindByKeys(Table* t, const FieldDesc& f, const std::vector<std::string_view>& needles,
                                 uint32_t n, bool hide, uint32_t* recno, size_t* which, bool* answered) {
  *answered = false;
  const size_t N = needles.size();
  // hits[i]: the records whose key holds needle i.
  std::vector<std::vector<uint32_t>> hits(N);
  // Every record 1..n must have exactly one key, or the tag does not speak
  // for the records (a writer stopped between a record and its keys): the
  // count of the keys, the sum of their record numbers and of their
  // squares (modulo 2^64) must be those of 1..n.
  uint64_t keyCount = 0, sum = 0, squares = 0;
  const size_t L = f.length;
  // A needle that ends in a blank may end in a key's fill; any other ends
  // before it.
  std::vector<bool> intoFill(N);
  for (size_t i = 0; i < N; ++i) intoFill[i] = !needles[i].empty() && needles[i].back() == ' ';
  // inside[i]: a shorter needle that needle i holds on a character
  // boundary of its own (the number without its area code in the whole
  // number): a key that lacks it lacks needle i too, unlooked at.
  std::vector<size_t> inside(N, N);
  for (size_t i = 0; i < N; ++i)
    for (size_t j = 0; j < N && inside[i] == N; ++j) {
      if (j == i || needles[j].size() >= needles[i].size() || needles[j].empty() || intoFill[j] != intoFill[i]) continue;
      const auto* hay = reinterpret_cast<const uint8_t*>(needles[i].data());
      if (cp949::Find(hay, needles[i].size(), reinterpret_cast<const uint8_t*>(needles[j].data()), needles[j].size()) !=
          cp949::npos)
        inside[i] = j;
    }
  // Shorter needles first: one held inside another is looked for before it.
  std::vector<size_t> order(N);
  for (size_t i = 0; i < N; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) { return needles[x].size() < needles[y].size(); });
  // Per page: the keys holding each needle (their places in the page).
  std::vector<std::vector<uint32_t>> inPage(N);
  std::vector<uint8_t> filled(L);  // a key with its fill
  bool found = false;
  Status s = t->index_->VisitFieldKeys(
      f.name, f.length,
      [&](const KeyBlock& keys) {
        for (size_t k = 0; k < keys.count; ++k) {
          const uint32_t r = keys.recnos[k];
          if (r == 0 || r > n) continue;  // appended since the count was taken
          ++keyCount;
          sum += r;
          squares += uint64_t{r} * r;
        }
        for (size_t i : order) {
          std::vector<uint32_t>& hit = inPage[i];
          hit.clear();
          const auto* want = reinterpret_cast<const uint8_t*>(needles[i].data());
          const size_t m = needles[i].size();
          auto holds = [&](size_t k) {
            const uint8_t* key = keys.text + keys.start(k);
            const size_t used = keys.end(k) - keys.start(k);
            if (!intoFill[i]) return cp949::Find(key, used, want, m) != cp949::npos;
            // Up to the key's whole length, its fill included.
            std::memcpy(filled.data(), key, used);
            std::memset(filled.data() + used, ' ', L - used);
            return cp949::Find(filled.data(), L, want, m) != cp949::npos;
          };
          if (inside[i] != N || intoFill[i]) {
            // Only the keys that hold the shorter needle can hold this one.
            if (inside[i] != N) {
              for (uint32_t k : inPage[inside[i]])
                if (holds(k)) hit.push_back(k);
            } else {
              for (uint32_t k = 0; k < keys.count; ++k)
                if (holds(k)) hit.push_back(k);
            }
          } else {
            // One search over the page's keys: a match is a key's when it
            // ends inside it; the next search starts at the next key (a
            // character begins there).
            const size_t size = keys.starts[keys.count];
            size_t k = 0, from = 0;
            while (from < size) {
              const size_t c = cp949::Find(keys.text + from, size - from, want, m);
              if (c == cp949::npos) break;
              const size_t at = from + c;
              while (keys.starts[k + 1] <= at) ++k;
              if (at + m <= keys.end(k)) hit.push_back(static_cast<uint32_t>(k));
              from = keys.starts[++k];
              if (k >= keys.count) break;
            }
          }
          for (uint32_t k : hit) {
            const uint32_t r = keys.recnos[k];
            if (r != 0 && r <= n) hits[i].push_back(r);
          }
        }
        return true;
      },
      &found);
  const uint64_t n64 = n;
  const uint64_t wantSum = n64 * (n64 + 1) / 2;
  // n(n+1)(2n+1)/6 modulo 2^64: the factor 6 divided out first.
  uint64_t a = n64, b = n64 + 1, c = 2 * n64 + 1;
  (a % 2 == 0 ? a : b) /= 2;
  (a % 3 == 0 ? a : b % 3 == 0 ? b : c) /= 3;
  const uint64_t wantSquares = a * b * c;
  if (!s.ok() || !found || keyCount != n64 || sum != wantSum || squares != wantSquares) return Status::Ok();
  // The first visible record of each needle's hits, needle by needle; its
  // record must still hold the needle (a key that no longer tells the
  // record's field leaves the answer to the records).
  std::vector<uint8_t> rec;
  for (size_t i = 0; i < needles.size(); ++i) {
    std::sort(hits[i].begin(), hits[i].end());
    const auto* want = reinterpret_cast<const uint8_t*>(needles[i].data());
    for (uint32_t r : hits[i]) {
      s = t->ReadStoredRecord(r, &rec);
      if (!s.ok()) return Status::Ok();
      if (hide && rec[0] == table::kFlagDeleted) continue;
      if (cp949::Find(rec.data() + f.offset, L, want, needles[i].size()) == cp949::npos) return Status::Ok();
      *recno = r;
      if (which) *which = i;
      *answered = true;
      return Status::Ok();
    }
  }
  *answered = true;
  return Status::Ok();
}

Status RecordScanner::StartWarmUp(Table* t, std::unique_ptr<TableWarmUp>* out) {
  out->reset();
  Status s = t->FlushPending();
  if (!s.ok()) return s;
  RecordScanner& scanner = Of(t);
  const uint64_t end = t->header_.headerLength + static_cast<uint64_t>(t->RecCount()) * t->recordLength();
  s = scanner.Prepare(end);
  if (!s.ok()) return s;
  std::unique_ptr<TableWarmUp> warm(new TableWarmUp());
  if (scanner.map_) {
    scanner.mapping_->warmedTo.store(0, std::memory_order_release);
    scanner.mapping_->warming.store(true, std::memory_order_release);
    warm->thread_ = std::thread(&TableWarmUp::Run, warm.get(), scanner.mapping_, scanner.mapSize_, -1);
  } else {
    // Not mapped: read through once (the file's own descriptor may be
    // closed with the table meanwhile).
    const int fd = ::fcntl(t->file_.fd(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return Status::IOError(t->name_ + ": " + std::strerror(errno));
    warm->thread_ = std::thread(&TableWarmUp::Run, warm.get(), nullptr, end, fd);
  }
  *out = std::move(warm);
  return Status::Ok();
}

Status RecordScanner::StartKeysWarmUp(Table* t, int field, std::unique_ptr<TableWarmUp>* out) {
  out->reset();
  Status s = t->CheckFieldIndex(field);
  if (!s.ok() || !t->index_) return s;
  const FieldDesc& f = t->header_.layout.fields[static_cast<size_t>(field)];
  if (f.type != 'C') return Status::InvalidArgument(t->name_ + ": " + f.name + " is not a character field");
  std::function<void()> work;
  s = t->index_->FieldKeysWarmUp(f.name, f.length, &work);
  if (!s.ok() || !work) return s;
  std::unique_ptr<TableWarmUp> warm(new TableWarmUp());
  TableWarmUp* w = warm.get();
  warm->thread_ = std::thread([w, work = std::move(work)] {
    work();
    w->finished_.store(true, std::memory_order_release);
  });
  *out = std::move(warm);
  return Status::Ok();
}

void TableWarmUp::Run(std::shared_ptr<const RecordScanner::Mapping> mapping, uint64_t length, int fd) {
  LowestPriority();
  if (mapping) {
    // Whole pages up to the one holding the file's last byte; pages past
    // the end of the file cannot be filled.
    const uint64_t page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
    length = std::min((length + page - 1) / page * page, mapping->length);
    bool populate = true;
    for (uint64_t at = 0; at < length && !stop_.load(std::memory_order_relaxed); at += kWarmPiece) {
      const uint64_t n = std::min(kWarmPiece, length - at);
      auto* p = const_cast<uint8_t*>(mapping->data + at);
      // The kernel fills the piece's page-table entries in one call (a
      // kernel without it: the reads below fault them in); then one read
      // per page from this thread, as the scan will read them, for what
      // a virtual machine translates on first access only.
      if (populate && ::madvise(p, n, MADV_POPULATE_READ) != 0) {
        if (errno != EINVAL) break;  // the file shrank, or a read failed
        populate = false;
      }
      for (uint64_t k = 0; k < n; k += page) static_cast<void>(*static_cast<volatile const uint8_t*>(p + k));
      mapping->warmedTo.store(at + n, std::memory_order_release);
    }
    mapping->warming.store(false, std::memory_order_release);
  } else {
    std::vector<uint8_t> buffer(kWarmPiece);
    for (uint64_t at = 0; at < length && !stop_.load(std::memory_order_relaxed); at += kWarmPiece) {
      if (::pread(fd, buffer.data(), std::min(kWarmPiece, length - at), static_cast<off_t>(at)) <= 0) break;
    }
    ::close(fd);
  }
  finished_.store(true, std::memory_order_release);
}

TableWarmUp::~TableWarmUp() {
  stop_.store(true, std::memory_order_relaxed);
  Wait();
}

bool TableWarmUp::Finished() const { return finished_.load(std::memory_order_acquire); }

void TableWarmUp::Wait() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace dbf
