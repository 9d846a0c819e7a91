#include "dbf/index/NsxFile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>

#include "dbf/FileName.h"
#include "dbf/io/FileIdentity.h"
#include "dbf/io/PosixFile.h"
#include "dbf/io/LittleEndian.h"
#include "dbf/table/TableIdentity.h"

namespace dbf::nsx {

namespace {

// Pages a file keeps cached between operations (64 MB of pages, enough
// for the tree of a tag of a few million keys) and leaves it keeps decoded:
// a few dozen, whose key buffers stay in the processor's cache, so that a
// seek that decodes a leaf nobody used lately writes into lines at hand.
constexpr size_t kMaxCachedPages = 65536;
constexpr size_t kMaxDecodedLeaves = 32;
// Lock pool of files written with the 64-bit lock scheme ('I' files).
constexpr uint64_t kLargeLockPool = 0x7FFFFFFF00000001ULL;

std::string Errno(const std::string& what, const char* op) {
  return what + ": " + op + " failed: " + std::strerror(errno);
}

using io::PreadAll;
using io::PwriteAll;

Status OpenFd(const std::string& path, int flags, int* fd) {
  *fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  if (*fd >= 0) return Status::Ok();
  if (errno == ENOENT) return Status::NotFound(path + ": index file does not exist");
  return Status::IOError(Errno(path, "open"));
}

Status TakeFlock(int fd, bool exclusive, const std::string& path) {
  // A build file another process's cleanup looked at may have become this
  // index: its lock goes in a moment.
  if (io::FlockBriefly(fd, exclusive ? LOCK_EX : LOCK_SH)) return Status::Ok();
  if (errno == EWOULDBLOCK) return Status::InUse(path + ": index file is in use by another program");
  return Status::IOError(Errno(path, "flock"));
}

// The index lock (type F_RDLCK or F_WRLCK) on one byte, waited for up to
// `timeout`: a writer stopped while it holds the lock (a frozen PC) costs
// the time-out, never a hang. Short pauses between tries: the lock is
// mostly held for the moment of one update. With `turns`, the wait takes
// its turn among our users (see io::LockTurns).
Status ByteLock(int fd, uint64_t offset, short type, std::chrono::milliseconds timeout, const std::string& path,
                io::LockTurns* turns) {
  Status s = io::LockRangeOf(fd, offset, 1, type, timeout, path, std::chrono::microseconds(1000), turns);
  if (s.code() == Status::Code::kLocked)
    return Status::Locked(path + ": the index is held by another user's update (waited " +
                          std::to_string(timeout.count() / 1000) + " s)")
        .With(Status::Cause::kLockTimeout);
  return s;
}

// At an open, the index lock not granted is the file in use.
Status AtOpen(Status s) {
  if (s.cause() != Status::Cause::kLockTimeout) return s;
  return Status::InUse(s.detail()).With(Status::Cause::kLockTimeout);
}

// Every entry an index journal begins with names the table and the index
// it was written for (see EntryOwner).
// A batch's first entry (taken back whole).
constexpr char kJournalMagic[8] = {'N', 'S', 'X', 'J', 'R', 'N', '3', 'B'};
// A further entry of a batch (see NsxFile.h).
constexpr char kChainMagic[8] = {'N', 'S', 'X', 'J', 'R', 'N', '3', 'C'};
// An update's entry, judged part by part (see NsxFile.h).
constexpr char kUpdateMagic[8] = {'N', 'S', 'X', 'J', 'R', 'N', '3', 'U'};
// An update's entry that replaced another while a stopped one was settled:
// the magic and the offset where it lies, past the one it replaced (which
// counts until this link is written).
constexpr char kLinkMagic[8] = {'N', 'S', 'X', 'J', 'R', 'N', '3', 'L'};
// The tags a mend of a busy index builds again (see MendBusyIndex): the
// root page and the tag header pages it had, kept while the mend puts the
// new pages in place of those.
constexpr char kMendMagic[8] = {'N', 'S', 'X', 'J', 'R', 'N', 'L', 'R'};
// How long another user must hold a record, its bytes unchanged, before a
// mend goes on around it (see MendBusyIndex): a quarter of the lock
// timeout, up to this.
constexpr std::chrono::milliseconds kMendGrace{1000};
// The first entries of earlier versions, which named neither table nor
// index.
constexpr char kUnnamedMagics[3][8] = {{'N', 'S', 'X', 'J', 'R', 'N', 'L', '1'},
                                       {'N', 'S', 'X', 'J', 'R', 'N', 'L', '2'},
                                       {'N', 'S', 'X', 'J', 'R', 'N', 'L', 'L'}};
// Flags of an update's entry.
constexpr uint8_t kEntryWhole = 0x01;     // taken back whole (pages went out ahead)
constexpr uint8_t kEntryKeysOnly = 0x02;  // pages put back; the record's keys wait to be mended
constexpr uint8_t kEntryFastSums = 0x04;  // its sums are io::FastSum's (else Fnv1a's)

using io::Fnv1a;
using io::GetLe;
using io::PutLe;

// A journal holds an entry when it starts with the magic: an emptied
// journal keeps its length (and its blocks, so that writing the next entry
// and syncing it changes no file size, which a sync would have to commit)
// and only its first bytes are wiped.
bool Unnamed(const uint8_t* head) {
  for (const char* m : kUnnamedMagics)
    if (std::memcmp(head, m, 8) == 0) return true;
  return false;
}

bool JournalHoldsEntry(int fd) {
  uint8_t head[sizeof kJournalMagic] = {};
  size_t got = 0;
  return PreadAll(fd, head, sizeof head, 0, &got) && got == sizeof head &&
         (std::memcmp(head, kJournalMagic, sizeof head) == 0 || std::memcmp(head, kUpdateMagic, sizeof head) == 0 ||
          std::memcmp(head, kLinkMagic, sizeof head) == 0 || std::memcmp(head, kMendMagic, sizeof head) == 0 ||
          Unnamed(head));
}

// What an entry names (after its magic, and in a batch's further entry
// after the link too): the table (see TableIdentity.h), and the index by
// its tag table (the tag count and each tag's name and header page) as
// the update found it and as it leaves it, with the root header's version
// counter as the update found it.
struct EntryOwner {
  table::TableIdentity table;
  io::FileIdentity index;
  table::EntryStamp stamp;
  uint64_t tagsBefore = 0, tagsAfter = 0;
  uint16_t version = 0;
};

constexpr size_t kOwnerFixed = io::FileIdentity::kEncodedSize + table::EntryStamp::kEncodedSize + 8 + 8 + 2;

// The tag table of a root page, summed.
uint64_t TagTableSum(const uint8_t* root) {
  const size_t tags = std::min<size_t>(GetLe(root + 2, 2), kMaxTags);
  uint8_t table[2 + 16 * kMaxTags];
  std::memcpy(table, root + 2, 2);
  std::memcpy(table + 2, root + 14, 16 * tags);
  return io::FastSum(table, 2 + 16 * tags);
}

void AppendOwner(const EntryOwner& o, std::vector<uint8_t>& out) {
  o.table.AppendTo(out);
  o.index.AppendTo(out);
  o.stamp.AppendTo(out);
  PutLe(out, o.tagsBefore, 8);
  PutLe(out, o.tagsAfter, 8);
  PutLe(out, o.version, 2);
}

bool ReadOwner(const uint8_t* p, size_t n, EntryOwner* o, size_t* used) {
  size_t t = 0;
  if (!table::TableIdentity::Read(p, n, &o->table, &t) || n - t < kOwnerFixed) return false;
  const uint8_t* q = p + t;
  o->index = io::FileIdentity::Read(q);
  q += io::FileIdentity::kEncodedSize;
  o->stamp = table::EntryStamp::Read(q);
  q += table::EntryStamp::kEncodedSize;
  o->tagsBefore = GetLe(q, 8);
  o->tagsAfter = GetLe(q + 8, 8);
  o->version = static_cast<uint16_t>(GetLe(q + 16, 2));
  *used = t + kOwnerFixed;
  return true;
}

void SyncFolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The fields of an update's entry (see NsxFile::SettleEntry): magic, old
// length, page count, companion length, root page, pages (offset, bytes),
// companion; new length, sums of the root page and of each page, added
// pages (count, then offset and sums each), flags; sum.
struct UpdateEntry {
  EntryOwner owner;
  uint64_t oldSize = 0, pages = 0, companion = 0, added = 0;
  const uint8_t* rootBefore = nullptr;
  const uint8_t* pageList = nullptr;
  const uint8_t* comp = nullptr;
  const uint8_t* after = nullptr;
  const uint8_t* addedList = nullptr;
  size_t length = 0;
  uint8_t flags = 0;
  io::SumOf sum = io::Fnv1a;
};

// False when the entry is cut short or garbled.
bool ParseUpdateEntry(const uint8_t* j, size_t n, UpdateEntry* u) {
  constexpr size_t kSums = (kPageSize / io::kSectorSize) * 8;
  size_t owner = 0;
  if (n < 8 || std::memcmp(j, kUpdateMagic, 8) != 0 || !ReadOwner(j + 8, n - 8, &u->owner, &owner)) return false;
  if (n < 8 + owner + 16 + kPageSize + 8 + kSums + 4 + 1 + 8) return false;
  const uint8_t* e = j + 8 + owner;
  u->oldSize = GetLe(e, 8);
  u->pages = GetLe(e + 8, 4);
  u->companion = GetLe(e + 12, 4);
  if (u->pages > (1u << 22) || u->companion > (1u << 30)) return false;
  u->rootBefore = e + 16;
  u->pageList = u->rootBefore + kPageSize;
  const uint8_t* end = j + n;
  if (static_cast<uint64_t>(end - u->pageList) < u->pages * (8 + kPageSize) + u->companion + 8 + kSums + 4)
    return false;
  u->comp = u->pageList + u->pages * (8 + kPageSize);
  u->after = u->comp + u->companion;
  if (static_cast<uint64_t>(end - u->after) < 8 + kSums + u->pages * kSums + 4) return false;
  u->added = GetLe(u->after + 8 + kSums + u->pages * kSums, 4);
  if (u->added > (1u << 22)) return false;
  u->addedList = u->after + 8 + kSums + u->pages * kSums + 4;
  if (static_cast<uint64_t>(end - u->addedList) < u->added * (8 + kSums) + 1 + 8) return false;
  const uint8_t* flagsAt = u->addedList + u->added * (8 + kSums);
  u->length = static_cast<size_t>(flagsAt + 1 + 8 - j);
  u->flags = *flagsAt;
  u->sum = (u->flags & kEntryFastSums) ? io::FastSum : io::Fnv1a;
  return GetLe(j + u->length - 8, 8) == u->sum(j, u->length - 8);
}

// A batch's entries: the first, and the further ones chained to it, each
// holding more than the one before; the last whole one counts.
struct BatchEntry {
  EntryOwner owner;  // the first's
  uint64_t oldSize = 0, pages = 0, companion = 0;
  const uint8_t* rootBefore = nullptr;
  const uint8_t* pageList = nullptr;
  const uint8_t* comp = nullptr;
};

// False when the journal j holds no whole first entry of a batch.
bool ParseBatch(const std::vector<uint8_t>& j, BatchEntry* b) {
  // The fields of the entry at `at` whose own magic (and link) take `lead`
  // bytes: its owner, and where its other fields begin (*fields); its
  // length, or 0 when it is not whole.
  auto entryAt = [&](size_t at, size_t lead, EntryOwner* owner, size_t* fields) -> uint64_t {
    size_t used = 0;
    if (j.size() < at + lead || !ReadOwner(j.data() + at + lead, j.size() - at - lead, owner, &used)) return 0;
    const size_t f = lead + used;
    if (j.size() < at + f + 16 + kPageSize + 8) return 0;
    const uint64_t pages = GetLe(j.data() + at + f + 8, 4);
    const uint64_t companion = GetLe(j.data() + at + f + 12, 4);
    if (pages > (1u << 22) || companion > (1u << 30)) return 0;
    const uint64_t length = f + 16 + kPageSize + pages * (8 + kPageSize) + companion + 8;
    if (length > j.size() - at || GetLe(j.data() + at + length - 8, 8) != Fnv1a(j.data() + at, length - 8)) return 0;
    *fields = f;
    return length;
  };
  size_t fields = 0;
  const uint64_t length =
      j.size() >= 8 && std::memcmp(j.data(), kJournalMagic, 8) == 0 ? entryAt(0, 8, &b->owner, &fields) : 0;
  if (length == 0) return false;
  size_t entry = 0;
  const uint64_t link = GetLe(j.data() + length - 8, 8);
  for (size_t at = length;;) {
    if (j.size() < at + 16 || std::memcmp(j.data() + at, kChainMagic, 8) != 0 || GetLe(j.data() + at + 8, 8) != link)
      break;
    EntryOwner further;
    size_t f = 0;
    const uint64_t next = entryAt(at, 16, &further, &f);
    if (next == 0) break;
    entry = at;
    fields = f;
    at += next;
  }
  const uint8_t* e = j.data() + entry + fields;
  b->oldSize = GetLe(e, 8);
  b->pages = GetLe(e + 8, 4);
  b->companion = GetLe(e + 12, 4);
  b->rootBefore = e + 16;
  b->pageList = e + 16 + kPageSize;
  b->comp = b->pageList + b->pages * (8 + kPageSize);
  return true;
}

// Why an entry (its owner, the index's length before it, the pages it
// would put back, those it added, the companion bytes) is not this
// table's and index's (their user's options, the index open at fd), or
// empty when it is. judged: a stopped writer's entry (not this user's own
// failed update), whose state is checked too.
std::string ForeignEntry(const EntryOwner& owner, const FileOptions& options, int fd, int journalFd,
                         uint64_t oldSize, const uint8_t* pageList, uint64_t pages, const uint8_t* addedList,
                         uint64_t added, const uint8_t* comp, uint64_t companion, bool judged) {
  constexpr size_t kSums = (kPageSize / io::kSectorSize) * 8;
  const table::TableIdentity table = options.owner ? options.owner() : table::TableIdentity();
  std::string why = table.Mismatch(owner.table);
  const io::FileIdentity journal = io::FileIdentity::Of(journalFd);
  if (why.empty()) why = table::FilesMismatch("table", owner.table.file, table.file, owner.stamp, journal);
  if (why.empty()) why = table::FilesMismatch("index", owner.index, io::FileIdentity::Of(fd), owner.stamp, journal);
  if (!why.empty()) return why;
  uint8_t root[kPageSize];
  size_t got = 0;
  if (!PreadAll(fd, root, kPageSize, 0, &got) || got != kPageSize) return "the index file is shorter than one page";
  const uint64_t tags = TagTableSum(root);
  if (tags != owner.tagsBefore && tags != owner.tagsAfter)
    return "it was written for another index: the tags are not those this index holds";
  const uint16_t version = static_cast<uint16_t>(GetLe(root + 4, 2));
  if (judged && static_cast<uint16_t>(version - owner.version) > 1)
    return "the index was written since: its version is " + std::to_string(version) + ", the update found " +
           std::to_string(owner.version);
  if (oldSize < kPageSize || oldSize % kPageSize != 0)
    return "the length it gives the index before it, " + std::to_string(oldSize) + ", is no whole number of pages";
  for (uint64_t i = 0; i < pages; ++i) {
    const uint64_t offset = GetLe(pageList + i * (8 + kPageSize), 8);
    if (offset < kPageSize || offset % kPageSize != 0 || offset + kPageSize > oldSize)
      return "a page it would put back, at " + std::to_string(offset) + ", lies outside the index it found";
  }
  for (uint64_t i = 0; i < added; ++i) {
    const uint64_t offset = GetLe(addedList + i * (8 + kSums), 8);
    if (offset < oldSize || offset % kPageSize != 0)
      return "a page it added, at " + std::to_string(offset) + ", lies inside the index it found";
  }
  if (companion > 0 && options.companionFits) why = options.companionFits(comp, companion);
  return why;
}

}  // namespace

bool NsxFile::JournalHoldsUpdate(const std::string& indexPath) {
  const int fd = ::open(JournalPathFor(indexPath).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool holds = JournalHoldsEntry(fd);
  ::close(fd);
  return holds;
}

bool NsxFile::MarkedBusy(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  uint8_t flags = 0;
  size_t got = 0;
  const bool busy = PreadAll(fd, &flags, 1, 1, &got) && got == 1 && flags == kFlagsWriteInProgress;
  ::close(fd);
  return busy;
}

Status NsxFile::StoppedUpdateWaits(const std::string& indexPath, std::chrono::milliseconds timeout, bool* waits) {
  *waits = JournalHoldsUpdate(indexPath) || MarkedBusy(indexPath);
  if (!*waits) return Status::Ok();
  const int fd = ::open(indexPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Status::Ok();
  io::LockTurns turns;
  Status s = AtOpen(ByteLock(fd, kLockOffset, F_RDLCK, timeout, indexPath, &turns));
  if (s.ok()) {
    // Under the lock a live writer holds until its update is whole (and its
    // mark cleared): what is left is a stopped writer's.
    uint8_t flags = 0;
    size_t got = 0;
    const bool busy = PreadAll(fd, &flags, 1, 1, &got) && got == 1 && flags == kFlagsWriteInProgress;
    *waits = busy || JournalHoldsUpdate(indexPath);
  }
  ::close(fd);  // drops the lock
  return s;
}

std::string NsxFile::JournalPathFor(const std::string& indexPath) {
  const size_t n = indexPath.size();
  if (n >= 4 && indexPath[n - 4] == '.' && (indexPath[n - 3] == 'N' || indexPath[n - 3] == 'n') &&
      (indexPath[n - 2] == 'S' || indexPath[n - 2] == 's') && (indexPath[n - 1] == 'X' || indexPath[n - 1] == 'x'))
    return indexPath.substr(0, n - 1) + (indexPath[n - 1] == 'x' ? "j" : "J");
  return indexPath + ".NSJ";
}

NsxFile::~NsxFile() {
  // An empty journal goes with the last user: folders hold it only while
  // the index is in use. Only the last: the others keep it open and look
  // into it at every lock without asking for its name again. The last is
  // the one that gets the file to itself (every user holds its share).
  if (journalFd_ >= 0 && !options_.readOnly && fd_ >= 0) {
    const bool last = options_.exclusive || ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
    struct stat sb;
    if (last && ::fstat(journalFd_, &sb) == 0 && sb.st_nlink > 0 && !JournalHoldsEntry(journalFd_))
      ::unlink(journalPath_.c_str());
  }
  if (fd_ >= 0) ::close(fd_);
  if (journalFd_ >= 0) ::close(journalFd_);
}

Status NsxFile::Open(const std::string& path, const FileOptions& options, std::unique_ptr<NsxFile>* out) {
  std::unique_ptr<NsxFile> f(new NsxFile());
  f->path_ = path;
  f->options_ = options;
  Status st = OpenFd(path, options.readOnly ? O_RDONLY : O_RDWR, &f->fd_);
  if (!st.ok()) return st;
  // A file of more pages than the cache's first block holds: a walk through
  // it fills that block, which then lies on huge pages too.
  struct stat sb;
  if (::fstat(f->fd_, &sb) == 0 && static_cast<uint64_t>(sb.st_size) / kPageSize > f->cache_.kPagesPerBlock)
    f->cache_.HugePagesFromTheFirstBlock();
  st = TakeFlock(f->fd_, options.exclusive, path);
  if (!st.ok()) return st;
  if (options.journal) f->journalPath_ = JournalPathFor(path);
  if (!options.readOnly) {
    // An update its writer left pending is rolled back first.
    if (!options.exclusive) {
      st = AtOpen(f->LockByte(F_WRLCK));
      if (!st.ok()) return st;
    }
    st = f->RecoverJournal();
    // The journal stays while the index is open for writing: every lock
    // then looks into it by one read, without asking for its name.
    if (st.ok() && !f->journalPath_.empty() && f->journalFd_ < 0) st = f->OpenJournalForWrite(true);
    if (!options.exclusive) f->UnlockByte();
    if (!st.ok()) return st;
  }
  // The first read loads and checks the headers.
  st = AtOpen(f->BeginRead());
  if (!st.ok()) return st;
  f->EndRead();
  if (f->root_.signature == kSignaturePages) {
    std::random_device rd;
    f->lockOffset_ = kLargeLockPool + rd() % 65536;
  }
  *out = std::move(f);
  return Status::Ok();
}

Status NsxFile::Create(const std::string& path, const FileOptions& options, std::unique_ptr<NsxFile>* out) {
  if (options.readOnly) return Status::InvalidArgument(path + ": cannot create a read-only index");
  std::unique_ptr<NsxFile> f(new NsxFile());
  f->path_ = path;
  f->options_ = options;
  // Locked from its making on: a build file no cleanup may take for a leftover.
  Status st = io::CreateLockedFile(path, O_RDWR | O_CREAT, &f->fd_);
  if (!st.ok()) return st;
  if (::ftruncate(f->fd_, 0) != 0) return Status::IOError(Errno(path, "truncate"));
  RootHeader h;
  h.fileSize = kPageSize;
  std::memset(f->rootImage_, 0, kPageSize);
  EncodeRootHeader(h, true, f->rootImage_);
  if (!PwriteAll(f->fd_, f->rootImage_, kPageSize, 0)) return Status::IOError(Errno(path, "write"));
  if (options.syncWrites && ::fdatasync(f->fd_) != 0) return Status::IOError(Errno(path, "sync"));
  f->root_ = h;
  if (!options.exclusive) {
    st = TakeFlock(f->fd_, false, path);
    if (!st.ok()) return st;
  }
  *out = std::move(f);
  return Status::Ok();
}

Status NsxFile::LockByte(short type) {
  return ByteLock(fd_, lockOffset_, type, options_.lockTimeout, path_, options_.takeTurns ? &turns_ : nullptr);
}

void NsxFile::UnlockByte() { (void)io::UnlockRangeOf(fd_, lockOffset_, 1, path_, options_.takeTurns ? &turns_ : nullptr); }

void NsxFile::DropCache() {
  used_.reset();
  cache_.clear([this](CachedPage* p) { DropLeaf(p); });
  dirty_.clear();
  ++generation_;
}

void NsxFile::Spare(CachedPage* p) {
  DropLeaf(p);
  cache_.release(p);
}

void NsxFile::DropLeaf(CachedPage* p) {
  if (!p->leaf) return;
  leavesUsed_.remove(p->leaf.get());
  --leafCount_;
  p->leaf->page = nullptr;
  if (spareLeaves_.size() < kMaxDecodedLeaves) spareLeaves_.push_back(std::move(p->leaf));
  p->leaf.reset();
}

DecodedLeaf* NsxFile::LeafOf(CachedPage* page) {
  if (page->leaf) {
    leavesUsed_.touch(page->leaf.get());
    return page->leaf.get();
  }
  if (spareLeaves_.empty()) {
    page->leaf = std::make_unique<DecodedLeaf>();
  } else {
    page->leaf = std::move(spareLeaves_.back());
    spareLeaves_.pop_back();
  }
  DecodedLeaf* leaf = page->leaf.get();
  leaf->valid = false;
  leaf->page = page;
  leavesUsed_.add(leaf);
  ++leafCount_;
  return leaf;
}

CachedPage* NsxFile::Keep(CachedPage* p) {
  // Callers look first; a page kept there all the same gives way whole.
  if (CachedPage* old = cache_.find(p->offset)) {
    used_.remove(old);
    Spare(cache_.take(p->offset));
  }
  cache_.put(p);
  used_.add(p);
  return p;
}

CachedPage* NsxFile::NewPage(uint64_t offset) {
  CachedPage* p = cache_.make(offset);
  p->dirty = false;
  p->Touched();
  std::memset(p->childPlaces, 0, sizeof p->childPlaces);
  return p;
}

void NsxFile::TrimCache() {
  while (leafCount_ > kMaxDecodedLeaves) DropLeaf(leavesUsed_.oldest()->page);
  // Changed pages (a batch's, kept until its end) are never given up.
  while (cache_.size() > kMaxCachedPages) {
    CachedPage* p = used_.victim([](const CachedPage* p) { return p->dirty; });
    if (!p) break;
    used_.remove(p);
    Spare(cache_.take(p->offset));
  }
}

Status NsxFile::Refresh(bool force) {
  uint8_t page[kPageSize];
  size_t got = 0;
  if (!PreadAll(fd_, page, kPageSize, 0, &got)) return Status::IOError(Errno(path_, "read"));
  return TakeRoot(page, got, force);
}

Status NsxFile::TakeRoot(uint8_t* page, size_t got, bool force) {
  if (got < kPageSize) {
    if (got >= 14 && force) {
      // Short files still get a clear reason when the signature is foreign.
      std::memset(page + got, 0, kPageSize - got);
      RootHeader h;
      Status st = DecodeRootHeader(page, path_, &h);
      if (!st.ok()) return st;
    }
    return Status::Corruption(path_ + ": file is shorter than one index page");
  }
  if (!force && std::memcmp(page, rootImage_, kPageSize) == 0) return Status::Ok();
  DropCache();
  // Without a journal a stopped update is another user's to settle.
  if (!options_.journal && page[1] == kFlagsWriteInProgress)
    return Status::Locked(path_ + ": another user's update of the index is not settled yet");
  // Marked busy for no more than an entry waiting for its record's keys:
  // the pages are whole, and users that keep the journal read them (the
  // open that left the entry must, to bind the records that give the
  // keys). The image keeps the mark cleared, so that the next lock looks
  // again.
  if (page[1] == kFlagsWriteInProgress && !journalPath_.empty() && OnlyKeysWait()) page[1] = 0;
  return LoadRoot(page);
}

bool NsxFile::OnlyKeysWait() {
  // Such an entry is always linked from the start (see SettleEntry).
  const bool own = journalFd_ >= 0;
  const int fd = own ? journalFd_ : ::open(journalPath_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool only = false;
  uint8_t head[16];
  size_t got = 0;
  struct stat sb;
  if (PreadAll(fd, head, sizeof head, 0, &got) && got == sizeof head && std::memcmp(head, kLinkMagic, 8) == 0 &&
      ::fstat(fd, &sb) == 0) {
    const uint64_t at = GetLe(head + 8, 8);
    const uint64_t size = static_cast<uint64_t>(sb.st_size);
    if (at >= sizeof head && at < size && size - at < (uint64_t{1} << 32)) {
      std::vector<uint8_t> j(static_cast<size_t>(size - at));
      UpdateEntry u;
      only = PreadAll(fd, j.data(), j.size(), at, &got) && ParseUpdateEntry(j.data(), got, &u) &&
             (u.flags & kEntryKeysOnly) != 0;
    }
  }
  if (!own) ::close(fd);
  return only;
}

Status NsxFile::LoadRoot(const uint8_t* page) {
  RootHeader h;
  Status st = DecodeRootHeader(page, path_, &h);
  if (!st.ok()) return st;
  struct stat sb;
  if (::fstat(fd_, &sb) != 0) return Status::IOError(Errno(path_, "stat"));
  if (static_cast<uint64_t>(sb.st_size) != h.fileSize)
    return Status::Corruption(path_ + ": file length " + std::to_string(sb.st_size) +
                              " disagrees with the header's " + std::to_string(h.fileSize));
  root_ = std::move(h);
  std::memcpy(rootImage_, page, kPageSize);
  tags_.clear();
  for (const TagEntry& e : root_.tags) {
    CachedPage* p = nullptr;
    st = Read(e.header, &p);
    if (!st.ok()) return st;
    TagHeader th;
    st = DecodeTagHeader(p->bytes, mode(), What(e.header) + " (tag " + e.name + ")", &th);
    if (!st.ok()) return st;
    CachedPage* r = nullptr;
    st = Read(th.root, &r);
    if (!st.ok()) return st;
    if (r->bytes[0] != kNodeRootBranch && r->bytes[0] != kNodeRootLeaf)
      return Status::Corruption(What(th.root) + ": root of tag " + e.name + " is not a root page");
    tags_.push_back(std::move(th));
  }
  return Status::Ok();
}

Status NsxFile::BeginRead() {
  if (failed_) return Status::IOError(path_ + ": an earlier write failed; reopen the index");
  if (readDepth_ > 0 || writeDepth_ > 0) {
    ++readDepth_;
    return Status::Ok();
  }
  const bool first = root_.fileSize == 0;
  if (!options_.exclusive) {
    Status st = LockByte(F_RDLCK);
    if (!st.ok()) return st;
  }
  if (first || !options_.exclusive) {
    Status st = Refresh(first);
    if (!st.ok() && st.code() == Status::Code::kCorruption && !options_.readOnly && !journalPath_.empty()) {
      // Perhaps a writer stopped inside an update: with the update lock
      // (which a live writer would hold) its journal is rolled back.
      if (!options_.exclusive) {
        UnlockByte();
        st = LockByte(F_WRLCK);
        if (st.ok()) {
          st = RecoverJournal();
          UnlockByte();
        }
        Status relock = LockByte(F_RDLCK);
        if (!relock.ok()) return relock;
      } else {
        st = RecoverJournal();
      }
      if (st.ok()) st = Refresh(true);
    }
    if (!st.ok()) {
      if (!options_.exclusive) UnlockByte();
      if (first) root_.fileSize = 0;
      return st;
    }
  }
  ++readDepth_;
  return Status::Ok();
}

void NsxFile::EndRead() {
  if (readDepth_ == 0) return;
  if (--readDepth_ > 0 || writeDepth_ > 0) return;
  if (!options_.exclusive) UnlockByte();
  TrimCache();
}

Status NsxFile::BeginWrite() {
  if (failed_) return Status::IOError(path_ + ": an earlier write failed; reopen the index");
  if (root_.signature == kSignaturePages)
    return Status::NotSupported(path_ + ": index files addressed by page number are read only");
  if (options_.readOnly) return Status::InvalidArgument(path_ + ": index opened read only");
  if (writeDepth_ > 0) {
    ++writeDepth_;
    return Status::Ok();
  }
  if (readDepth_ > 0) return Status::InvalidArgument(path_ + ": update started inside a read");
  if (!options_.exclusive && !recovering_) {
    Status st = LockByte(F_WRLCK);
    if (!st.ok()) return st;
    st = SettleAndRefresh();
    if (!st.ok()) {
      UnlockByte();
      return st;
    }
  }
  writeDepth_ = 1;
  before_.clear();
  companion_ = recovering_ ? repairCompanion_ : std::vector<uint8_t>();
  journaledAfter_.clear();
  wholeEntry_ = false;
  marked_ = false;
  syncWith_.clear();
  journaled_ = false;
  committedSize_ = root_.fileSize;
  behind_.clear();
  wroteBehind_ = false;
  allocatedOrFreed_ = false;
  tagTableChanged_ = false;
  aborted_ = false;
  reservedSize_ = committedSize_;
  return Status::Ok();
}

Status NsxFile::SettleAndRefresh() {
  // The root page first: an entry that must be settled is only ever left
  // with the index marked busy (see NsxFile.h), so an index not marked
  // busy needs no look into the journal. An entry there is then one whose
  // writer stopped before its mark or after its last page, and this
  // update's own entry takes its place.
  uint8_t page[kPageSize];
  size_t got = 0;
  if (!PreadAll(fd_, page, kPageSize, 0, &got)) return Status::IOError(Errno(path_, "read"));
  if (got == kPageSize && page[1] != kFlagsWriteInProgress && TakeRoot(page, got, false).ok()) return Status::Ok();
  // Read afresh whole: a root page that could not be taken may have been
  // half loaded.
  Status st = RecoverJournal();
  if (st.ok()) st = Refresh(true);
  return st;
}

Status NsxFile::EndWrite(bool commit) {
  if (writeDepth_ == 0) return Status::InvalidArgument(path_ + ": no update in progress");
  if (!commit) aborted_ = true;
  if (--writeDepth_ > 0) return Status::Ok();
  Status st;
  if (!aborted_) {
    st = WriteOut();
  } else {
    DropCache();
    behind_.clear();
    // Nothing of a dropped update reached the file but its growth (and
    // the busy flag, put back).
    if (marked_ && !PwriteAll(fd_, &flagsBefore_, 1, 1)) failed_ = true;
    marked_ = false;
    ClearJournal();
    before_.clear();
    companion_.clear();
    // Pages written ahead of a dropped update lie past the committed end.
    if ((wroteBehind_ || reservedSize_ > committedSize_) && ::ftruncate(fd_, static_cast<off_t>(committedSize_)) != 0) failed_ = true;
    Status rs = Refresh(true);
    if (!rs.ok()) failed_ = true;
  }
  if (!options_.exclusive && !recovering_) UnlockByte();
  TrimCache();
  return st;
}

Status NsxFile::BeginRecordWrite() {
  if (failed_) return Status::IOError(path_ + ": an earlier write failed; reopen the index");
  if (readOnly()) return Status::InvalidArgument(path_ + ": index opened read only");
  if (readDepth_ > 0 || writeDepth_ > 0 || recordWrite_)
    return Status::InvalidArgument(path_ + ": a record write inside another operation of the index");
  if (!options_.exclusive) {
    Status st = LockByte(F_WRLCK);
    if (!st.ok()) return st;
    st = SettleAndRefresh();
    if (!st.ok()) {
      UnlockByte();
      return st;
    }
  }
  recordWrite_ = true;
  recordMarked_ = false;
  return Status::Ok();
}

Status NsxFile::MarkRecordWrite(bool sync) {
  if (!recordWrite_) return Status::InvalidArgument(path_ + ": no record write under way");
  size_t got = 0;
  if (!PreadAll(fd_, &recordFlagsBefore_, 1, 1, &got) || got != 1) return Status::IOError(Errno(path_, "read"));
  const uint8_t busy = kFlagsWriteInProgress;
  recordMarked_ = true;
  if (!PwriteAll(fd_, &busy, 1, 1) || (sync && ::fdatasync(fd_) != 0)) return Status::IOError(Errno(path_, "write"));
  return Status::Ok();
}

Status NsxFile::EndRecordWrite(bool keepMark) {
  if (!recordWrite_) return Status::Ok();
  recordWrite_ = false;
  Status st;
  if (recordMarked_ && !keepMark && !PwriteAll(fd_, &recordFlagsBefore_, 1, 1))
    st = Status::IOError(Errno(path_, "write"));
  recordMarked_ = false;
  if (!options_.exclusive) UnlockByte();
  return st;
}

bool NsxFile::SyncWith(std::vector<int> fds) {
  if (writeDepth_ == 0 || !options_.syncWrites || !journaled_ || companion_.empty()) return false;
  syncWith_ = std::move(fds);
  return true;
}

Status NsxFile::Reserve() {
  if (writeDepth_ == 0) return Status::InvalidArgument(path_ + ": change outside an update");
  return ReserveNow();
}

Status NsxFile::ReserveGrowth() {
  if (writeDepth_ == 0) return Status::InvalidArgument(path_ + ": change outside an update");
  if (root_.fileSize <= reservedSize_) return Status::Ok();
  return ReserveNow();
}

Status NsxFile::ReserveNow() {
  // The journal comes before any byte of the update: a writer stopped
  // after the file grew leaves a length its journal explains.
  Status st = WriteJournal();
  if (!st.ok()) return st;
  if (root_.fileSize <= reservedSize_) return Status::Ok();
  // A file longer than its header says is no sound index to any program:
  // it grows only while marked busy, which keeps the others off until the
  // update (or its take-back) ends.
  const bool marking = !marked_;
  if (marking) {
    flagsBefore_ = rootImage_[1];
    const uint8_t busy = kFlagsWriteInProgress;
    // A batch's mark is on the disk before its first record (see MarkBatchBusy).
    if (!PwriteAll(fd_, &busy, 1, 1) || (batch_ && ::fdatasync(fd_) != 0))
      return Status::IOError(Errno(path_, "write"));
    marked_ = true;
  }
  const int err = ::posix_fallocate(fd_, static_cast<off_t>(reservedSize_),
                                    static_cast<off_t>(root_.fileSize - reservedSize_));
  if (err == 0) {
    reservedSize_ = root_.fileSize;
    return Status::Ok();
  }
  // Cut back to where the update began: the file is as it was. A batch's
  // journal stays: it takes back the records the batch wrote so far.
  if (::ftruncate(fd_, static_cast<off_t>(committedSize_)) != 0) failed_ = true;
  if (marking) {
    if (!PwriteAll(fd_, &flagsBefore_, 1, 1)) failed_ = true;
    marked_ = false;
  }
  reservedSize_ = committedSize_;
  if (!batch_) ClearJournal();
  errno = err;
  return Status::IOError(Errno(path_, "growing the index file"));
}

Status NsxFile::MarkBusy() {
  if (writeDepth_ == 0) return Status::InvalidArgument(path_ + ": change outside an update");
  if (batch_) return Status::Ok();
  // Marked already when the file grew (ReserveNow): the entry is written
  // again all the same when it changed since (memo pointers placed).
  Status st = WriteJournal();
  if (!st.ok() || marked_) return st;
  flagsBefore_ = rootImage_[1];
  const uint8_t busy = kFlagsWriteInProgress;
  if (!PwriteAll(fd_, &busy, 1, 1)) return Status::IOError(Errno(path_, "write"));
  marked_ = true;
  return Status::Ok();
}

std::vector<uint8_t> NsxFile::JournalEntry() const {
  // A batch's entries: pages as they were and the companion.
  const bool update = !batch_;
  std::vector<uint8_t> j(update ? kUpdateMagic : kJournalMagic, (update ? kUpdateMagic : kJournalMagic) + 8);
  j.reserve(8 + 300 + 16 + kPageSize + before_.size() * (8 + kPageSize + 16) + companion_.size() + 64);
  AppendOwnerTo(j);
  PutLe(j, committedSize_, 8);
  PutLe(j, before_.size(), 4);
  PutLe(j, companion_.size(), 4);
  j.insert(j.end(), rootImage_, rootImage_ + kPageSize);
  for (const auto& [offset, bytes] : before_) {
    PutLe(j, offset, 8);
    j.insert(j.end(), bytes.begin(), bytes.end());
  }
  j.insert(j.end(), companion_.begin(), companion_.end());
  if (update) {
    // As the update leaves them: length, root page, pages, added pages.
    PutLe(j, root_.fileSize, 8);
    j.insert(j.end(), journaledAfter_.begin(), journaledAfter_.end());
    j.push_back((wholeEntry_ ? kEntryWhole : 0) | kEntryFastSums);
  }
  PutLe(j, (update ? io::FastSum : Fnv1a)(j.data(), j.size()), 8);
  return j;
}

void NsxFile::AppendOwnerTo(std::vector<uint8_t>& out) const {
  EntryOwner o;
  if (options_.owner) o.table = options_.owner();
  // Looked at once per file (the journal's once its descriptor is open).
  if (!indexId_.known()) indexId_ = io::FileIdentity::Of(fd_);
  if (journalIdFd_ != journalFd_ || !journalId_.known()) {
    journalId_ = io::FileIdentity::Of(journalFd_);
    journalIdFd_ = journalFd_;
  }
  o.index = indexId_;
  o.stamp.journal = journalId_;
  o.stamp.writtenNs = io::NowNs();
  o.tagsBefore = TagTableSum(rootImage_);
  o.tagsAfter = o.tagsBefore;
  if (tagTableChanged_) {
    uint8_t root[kPageSize];
    std::memcpy(root, rootImage_, kPageSize);
    EncodeRootHeader(root_, true, root);
    o.tagsAfter = TagTableSum(root);
  }
  o.version = static_cast<uint16_t>(GetLe(rootImage_ + 4, 2));
  AppendOwner(o, out);
}

std::vector<uint8_t> NsxFile::AfterSums() const {
  std::vector<uint8_t> out;
  const size_t perPage = kPageSize / io::kSectorSize;
  out.reserve((2 + before_.size() + dirty_.size()) * perPage * 8 + 4);
  // The root page as WriteOut leaves it (see there).
  uint8_t root[kPageSize];
  std::memcpy(root, rootImage_, kPageSize);
  bool anyDirty = false;
  for (uint64_t off : dirty_) {
    const CachedPage* p = cache_.find(off);
    anyDirty = anyDirty || (p && p->dirty);
  }
  if (allocatedOrFreed_ || tagTableChanged_ || (!options_.exclusive && anyDirty)) {
    RootHeader h = root_;
    ++h.version;
    EncodeRootHeader(h, tagTableChanged_, root);
  }
  io::PutSectorSums(out, root, kPageSize, io::FastSum);
  static const uint8_t kZero[kPageSize] = {};
  for (const auto& entry : before_) {
    const CachedPage* p = cache_.find(entry.first);
    io::PutSectorSums(out, p ? p->bytes : kZero, kPageSize, io::FastSum);
  }
  std::vector<uint64_t> added;
  for (uint64_t off : dirty_)
    if (off >= committedSize_) added.push_back(off);
  std::sort(added.begin(), added.end());
  added.erase(std::unique(added.begin(), added.end()), added.end());
  PutLe(out, added.size(), 4);
  for (uint64_t off : added) {
    const CachedPage* p = cache_.find(off);
    PutLe(out, off, 8);
    io::PutSectorSums(out, p ? p->bytes : kZero, kPageSize, io::FastSum);
  }
  return out;
}

Status NsxFile::OpenJournalForWrite(bool syncName) {
  bool created = false;
  if (journalFd_ < 0) {
    journalFd_ = ::open(journalPath_.c_str(), O_RDWR | O_CLOEXEC);
    if (journalFd_ < 0 && errno == ENOENT) {
      journalFd_ = ::open(journalPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
      created = journalFd_ >= 0;
    }
    if (journalFd_ < 0) return Status::IOError(Errno(journalPath_, "open"));
  }
  // A new journal's name is on the disk before anything relies on it.
  if (created && syncName) SyncFolderOf(journalPath_);
  return Status::Ok();
}

Status NsxFile::WriteJournal() {
  if (journalPath_.empty() || batch_) return Status::Ok();  // a batch writes its entries itself
  if (journaled_) return Status::Ok();
  if (dirty_.empty() && !allocatedOrFreed_ && !tagTableChanged_ && behind_.empty() && !wroteBehind_ &&
      companion_.empty())
    return Status::Ok();  // nothing to write
  // Pages that went out ahead of the end are no longer in the cache: such
  // an update is taken back whole.
  wholeEntry_ = wholeEntry_ || wroteBehind_ || !behind_.empty();
  journaledAfter_ = AfterSums();
  const std::vector<uint8_t> j = JournalEntry();
  Status st = OpenJournalForWrite(options_.syncWrites);
  if (!st.ok()) return st;
  journalHolds_ = true;
  // A repair of keys inside a settle: the settled entry stays whole until
  // the repair's is.
  if (recovering_) {
    st = WriteLinkedEntry(j);
    if (!st.ok()) {
      journalHolds_ = false;
      return st;
    }
    journaled_ = true;
    changedSinceJournal_ = false;
    return Status::Ok();
  }
  if (!PwriteAll(journalFd_, j.data(), j.size(), 0)) {
    st = Status::IOError(Errno(journalPath_, "write"));
    ClearJournal();
    return st;
  }
  // The busy mark goes with the entry, both synced in one wait: no page or
  // record byte of the update reaches the disk before the mark does, so an
  // index a power cut leaves unmarked holds nothing of an update.
  if (!marked_) {
    flagsBefore_ = rootImage_[1];
    const uint8_t busy = kFlagsWriteInProgress;
    if (!PwriteAll(fd_, &busy, 1, 1)) {
      st = Status::IOError(Errno(path_, "write"));
      ClearJournal();
      return st;
    }
    marked_ = true;
  }
  if (options_.syncWrites) {
    const int err = io::SyncDataOfAll({journalFd_, fd_});
    if (err != 0) {
      errno = err;
      st = Status::IOError(Errno(journalPath_, "sync"));
      ClearJournal();
      return st;
    }
  }
  journaled_ = true;
  changedSinceJournal_ = false;
  return Status::Ok();
}

Status NsxFile::WriteBatchEntry(bool sync) {
  if (journalPath_.empty()) return Status::Ok();
  std::vector<uint8_t> j = JournalEntry();
  Status st = OpenJournalForWrite(true);
  if (!st.ok()) return st;
  if (batchNext_ == 0) {
    batchLink_ = GetLe(j.data() + j.size() - 8, 8);
  } else {
    // Chained: its own magic and the first entry's checksum ahead of the
    // same fields, so that no entry an earlier batch left further on is
    // taken for one of this batch.
    std::vector<uint8_t> c(kChainMagic, kChainMagic + 8);
    PutLe(c, batchLink_, 8);
    c.insert(c.end(), j.begin() + 8, j.end() - 8);
    PutLe(c, Fnv1a(c.data(), c.size()), 8);
    j = std::move(c);
  }
  journalHolds_ = true;
  if (!PwriteAll(journalFd_, j.data(), j.size(), batchNext_)) return Status::IOError(Errno(journalPath_, "write"));
  if (sync && ::fdatasync(journalFd_) != 0) return Status::IOError(Errno(journalPath_, "sync"));
  batchNext_ += j.size();
  return Status::Ok();
}

Status NsxFile::MarkBatchBusy() {
  if (!batch_ || marked_ || journalPath_.empty() || !journalHolds_) return Status::Ok();
  flagsBefore_ = rootImage_[1];
  const uint8_t busy = kFlagsWriteInProgress;
  // On the disk before the batch's first record (see WriteJournal).
  if (!PwriteAll(fd_, &busy, 1, 1) || ::fdatasync(fd_) != 0) return Status::IOError(Errno(path_, "write"));
  marked_ = true;
  return Status::Ok();
}

Status NsxFile::BeginBatch() {
  if (writeDepth_ > 0 || readDepth_ > 0) return Status::InvalidArgument(path_ + ": batch inside an operation");
  Status st = BeginWrite();
  if (!st.ok()) return st;
  batch_ = true;
  batchNext_ = 0;
  return Status::Ok();
}

Status NsxFile::ExtendBatch(std::vector<uint8_t> companion, bool sync) {
  if (!batch_) return Status::InvalidArgument(path_ + ": no batch under way");
  companion_ = std::move(companion);
  Status st = WriteBatchEntry(sync);
  if (!st.ok()) aborted_ = true;
  return st;
}

Status NsxFile::WriteBatchJournal() { return BatchStep([this] { return WriteBatchEntry(false); }); }

Status NsxFile::FinishBatchWrites() { return BatchStep([this] { return WriteOut(); }); }

Status NsxFile::BatchStep(const std::function<Status()>& step) {
  if (!batch_) return Status::InvalidArgument(path_ + ": no batch under way");
  if (aborted_) return Status::IOError(path_ + ": a change of the batch failed");
  Status st = step();
  if (!st.ok()) aborted_ = true;
  return st;
}

Status NsxFile::EndBatch(bool commit) {
  if (!batch_) return Status::InvalidArgument(path_ + ": no batch under way");
  Status st;
  if (commit && !aborted_) {
    // The batch's files are on the disk (its caller synced them): its mark goes.
    const uint8_t clear = 0;
    if (markHeld_ && !PwriteAll(fd_, &clear, 1, 1)) st = Status::IOError(Errno(path_, "write"));
    ClearJournal();
  } else {
    // Nothing of the batch stays: pages, length and records as they were.
    DropCache();
    behind_.clear();
    if (journalHolds_) st = RecoverJournal(false);
    if (st.ok()) st = Refresh(true);
    if (!st.ok()) failed_ = true;
    if (st.ok() && commit) st = Status::IOError(path_ + ": a change of the batch failed; the batch was taken back");
  }
  batch_ = false;
  markHeld_ = false;
  batchNext_ = 0;
  before_.clear();
  companion_.clear();
  dirty_.clear();
  writeDepth_ = 0;
  aborted_ = false;
  if (!options_.exclusive) UnlockByte();
  TrimCache();
  return st;
}

void NsxFile::ClearJournal() {
  journaled_ = false;
  if (!journalHolds_) return;
  journalHolds_ = false;
  static const uint8_t kWiped[sizeof kJournalMagic] = {};
  if (journalFd_ < 0) return;
  (void)PwriteAll(journalFd_, kWiped, sizeof kWiped, 0);
  // An entry taken back whole must never be found again once its update
  // is done: its wipe waits for the disk.
  if (wholeEntry_ && options_.syncWrites) (void)::fdatasync(journalFd_);
  wholeEntry_ = false;
}

// Opens the journal (once) and gives its length when it holds an entry,
// 0 when there is no journal or it holds none.
Status NsxFile::OpenHeldJournal(off_t* size) {
  *size = 0;
  if (journalFd_ < 0) {
    journalFd_ = ::open(journalPath_.c_str(), O_RDWR | O_CLOEXEC);
    if (journalFd_ < 0) return errno == ENOENT ? Status::Ok() : Status::IOError(Errno(journalPath_, "open"));
  }
  // Its first bytes tell (one read: the journal stays while the index is
  // open, so the descriptor is the journal's); the length only then.
  if (!JournalHoldsEntry(journalFd_)) return Status::Ok();
  struct stat sb;
  if (::fstat(journalFd_, &sb) != 0) return Status::IOError(Errno(journalPath_, "stat"));
  *size = sb.st_size;
  return Status::Ok();
}

bool NsxFile::BusyOnDisk() {
  uint8_t flags = 0;
  size_t got = 0;
  return PreadAll(fd_, &flags, 1, 1, &got) && got == 1 && flags == kFlagsWriteInProgress;
}

Status NsxFile::RecoverJournal(bool judge) {
  if (journalPath_.empty() || options_.readOnly || recovering_) return Status::Ok();
  // Another writer's entry found on an index marked busy: since that
  // writer stopped, another program (which keeps no journal and takes the
  // mark for damage) may have met the mark and failed, having written its
  // record. What the entry puts back goes back, the mark stays, and the
  // tags are built again from the records (MendBusyIndex). So too when
  // the index is marked busy and its journal holds nothing to settle.
  mendAfter_ = judge && options_.rebuildTags && BusyOnDisk();
  Status st = SettleJournal(judge);
  const bool mend = mendAfter_;
  mendAfter_ = false;
  if (!st.ok() || !mend) return st;
  // An entry left for a user that can judge its record waits with it.
  uint8_t head[sizeof kJournalMagic] = {};
  size_t got = 0;
  if (journalFd_ >= 0 && JournalHoldsEntry(journalFd_) && PreadAll(journalFd_, head, sizeof head, 0, &got) &&
      std::memcmp(head, kMendMagic, sizeof head) != 0)
    return st;
  return MendBusyIndex();
}

Status NsxFile::SettleJournal(bool judge) {
  off_t size = 0;
  Status held = OpenHeldJournal(&size);
  if (!held.ok() || size == 0) return held;
  journalHolds_ = true;
  std::vector<uint8_t> j(static_cast<size_t>(size));
  size_t got = 0;
  if (!PreadAll(journalFd_, j.data(), j.size(), 0, &got)) return Status::IOError(Errno(journalPath_, "read"));
  j.resize(got);
  if (j.size() >= 8 && Unnamed(j.data()))
    return SetEntryAside("it was written by an earlier version, which did not name its table and index");
  if (j.size() >= 16 && std::memcmp(j.data(), kLinkMagic, 8) == 0) {
    // Written whole before its link: what lies there is the entry.
    const uint64_t at = GetLe(j.data() + 8, 8);
    if (at >= 16 && at < j.size()) j.erase(j.begin(), j.begin() + static_cast<long>(at));
  }
  if (j.size() >= 8 && std::memcmp(j.data(), kUpdateMagic, 8) == 0) return SettleEntry(j, judge);
  if (j.size() >= 8 && std::memcmp(j.data(), kMendMagic, 8) == 0) {
    // A mend's: it goes with the mend (see MendBusyIndex), and one left
    // on an index no longer marked busy was whole.
    if (mendAfter_ || BusyOnDisk()) return Status::Ok();
    ClearJournal();
    return Status::Ok();
  }
  // An entry cut short or garbled was being written when its writer
  // stopped: the index file was not touched yet, and its update is gone
  // with the entry. On an index marked busy nothing tells that it was not
  // whole once, its pages and record written: the index is mended.
  BatchEntry b;
  if (!ParseBatch(j, &b)) {
    settled_ = Settled::kTakenBack;
    return DropSettledEntry();
  }
  const EntryOwner& owner = b.owner;
  const uint64_t oldSize = b.oldSize, pages = b.pages, companion = b.companion;
  const uint8_t* comp = b.comp;
  if (!options_.owner && !owner.table.name.empty()) return Status::Ok();  // left for an open that knows the table
  const std::string why = ForeignEntry(owner, options_, fd_, journalFd_, oldSize, b.pageList, pages, nullptr, 0, comp,
                                       companion, judge);
  if (!why.empty()) return SetEntryAside(why);
  // A stopped batch's entry on an index not marked busy: the batch wrote
  // nothing yet (its mark is on the disk before its first record), or all
  // of it is on the disk (its mark goes only then), and others may have
  // written since. Nothing of it is put back.
  if (judge && !BusyOnDisk()) {
    ClearJournal();
    settled_ = Settled::kKept;
    return Status::Ok();
  }
  if (companion > 0 && !options_.restoreCompanion)
    return Status::Ok();  // left for an open that can put the record back
  Status st = PutBackPages(b.rootBefore, b.pageList, pages, oldSize);
  if (st.ok() && companion > 0) st = options_.restoreCompanion(comp, companion);
  if (st.ok()) st = ClearBusy();
  if (!st.ok()) return st;
  settled_ = Settled::kTakenBack;
  return DropSettledEntry();
}

Status NsxFile::DropSettledEntry() {
  // Before a mend the entry is gone for good: a mend stopped part-way is
  // never taken for the entry again.
  if (mendAfter_) return WipeJournalSynced();
  ClearJournal();
  return Status::Ok();
}

std::vector<std::string> NsxFile::DescribeJournal(const std::string& indexPath, const FileOptions& options) {
  std::vector<std::string> lines;
  const std::string journalPath = JournalPathFor(indexPath);
  const int jfd = ::open(journalPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (jfd < 0) return lines;
  const int fd = ::open(indexPath.c_str(), O_RDONLY | O_CLOEXEC);
  const std::string name = BaseName(journalPath);
  auto say = [&](const std::string& what) { lines.push_back(name + ": " + what); };
  std::vector<uint8_t> j;
  struct stat sb;
  if (JournalHoldsEntry(jfd) && ::fstat(jfd, &sb) == 0) {
    j.resize(static_cast<size_t>(sb.st_size));
    size_t got = 0;
    if (!PreadAll(jfd, j.data(), j.size(), 0, &got)) got = 0;
    j.resize(got);
  }
  uint8_t root[kPageSize];
  size_t got = 0;
  const bool busy = fd >= 0 && PreadAll(fd, root, kPageSize, 0, &got) && got == kPageSize &&
                    root[1] == kFlagsWriteInProgress;
  const std::string mark = busy ? " (the index is marked busy)" : "";
  const std::string aside = mark + "; the next writing open sets it aside, nothing of it applied";
  const std::string torn = "holds an entry cut short while it was being written" + mark +
                           "; the next writing open settles the index without it";
  if (j.size() >= 8 && Unnamed(j.data())) {
    say("holds an entry of the version before, which did not name its table and index" + aside);
  } else if (j.size() >= 8) {
    if (j.size() >= 16 && std::memcmp(j.data(), kLinkMagic, 8) == 0) {
      const uint64_t at = GetLe(j.data() + 8, 8);
      if (at >= 16 && at < j.size()) j.erase(j.begin(), j.begin() + static_cast<long>(at));
    }
    // ", of record 20 and 3 index pages"
    auto of = [&](const uint8_t* comp, uint64_t n, uint64_t pages) {
      std::string what = n > 0 && options.describeCompanion ? options.describeCompanion(comp, n) : std::string();
      if (pages > 0 || what.empty())
        what += (what.empty() ? "" : " and ") + std::to_string(pages) + " index page" + (pages == 1 ? "" : "s");
      return ", of " + what;
    };
    UpdateEntry u;
    BatchEntry b;
    if (std::memcmp(j.data(), kUpdateMagic, 8) == 0) {
      if (!ParseUpdateEntry(j.data(), j.size(), &u)) {
        say(torn);
      } else if (const std::string why =
                     ForeignEntry(u.owner, options, fd, jfd, u.oldSize, u.pageList, u.pages, u.addedList, u.added,
                                  u.comp, u.companion, !(u.flags & kEntryKeysOnly));
                 !why.empty()) {
        say("holds an entry that does not belong to the table and its index as they stand (" + why + ")" + aside);
      } else if (u.flags & kEntryKeysOnly) {
        say("holds an update a stopped writer left" + of(u.comp, u.companion, 0) + ", its index pages put back" +
            mark + "; the next writing open gives the record its keys");
      } else {
        // The index part by part, as the settle judges it.
        constexpr size_t kSums = (kPageSize / io::kSectorSize) * 8;
        io::HeldTally index;
        const uint64_t size = fd >= 0 && ::fstat(fd, &sb) == 0 ? static_cast<uint64_t>(sb.st_size) : 0;
        uint8_t now[kPageSize];
        auto readPage = [&](uint64_t offset) {
          size_t n = 0;
          return offset + kPageSize <= size && PreadAll(fd, now, kPageSize, offset, &n) && n == kPageSize;
        };
        if (readPage(0)) {
          if (now[1] == kFlagsWriteInProgress) now[1] = u.rootBefore[1];
          for (size_t i = 0; i < kPageSize; i += io::kSectorSize)
            index.Add(std::memcmp(now + i, u.rootBefore + i, io::kSectorSize) == 0,
                      u.sum(now + i, io::kSectorSize) == GetLe(u.after + 8 + 8 * (i / io::kSectorSize), 8));
        }
        for (uint64_t i = 0; i < u.pages; ++i) {
          const uint8_t* pe = u.pageList + i * (8 + kPageSize);
          index.Add(readPage(GetLe(pe, 8)) ? io::HeldBySums(now, pe + 8, u.after + 8 + kSums + i * kSums, kPageSize,
                                                             u.sum)
                                           : io::Held::kOther);
        }
        std::string what;
        switch (index.result()) {
          case io::Held::kBefore:
          case io::Held::kMixed:
            what = "stopped on the index part-way: the next writing open takes it back (the index's pages, and the "
                   "record where it still holds the update's bytes)";
            break;
          case io::Held::kAfter:
            what = "whole on the index: the next writing open keeps it (a record written since gets its keys)";
            break;
          case io::Held::kOther:
            what = busy ? "the index was written over since: the next writing open settles the index without it"
                        : "others wrote the index since: the next writing open keeps the files as they are";
            break;
        }
        say("holds an update a stopped writer left" + of(u.comp, u.companion, u.pages) + mark + ", " + what);
      }
    } else if (!ParseBatch(j, &b)) {
      say(torn);
    } else if (const std::string why = ForeignEntry(b.owner, options, fd, jfd, b.oldSize, b.pageList, b.pages, nullptr,
                                                    0, b.comp, b.companion, true);
               !why.empty()) {
      say("holds an entry that does not belong to the table and its index as they stand (" + why + ")" + aside);
    } else {
      say("holds a batch a stopped writer left unfinished" + of(b.comp, b.companion, b.pages) + mark +
          (busy ? "; the next writing open takes it back as the batch found it"
                : "; the index not marked busy, the batch wrote nothing yet or all of it: the next writing open "
                  "keeps the files as they are"));
    }
  }
  if (fd >= 0) ::close(fd);
  ::close(jfd);
  return lines;
}

Status NsxFile::SetEntryAside(const std::string& why) {
  std::string aside;
  Status s = journalFd_ >= 0 ? table::SetJournalAside(journalFd_, journalPath_, &aside)
                             : Status::IOError(BaseName(journalPath_) + ": not open");
  Notice(table::AsideNotice(journalPath_, "the table and its index as they stand", why, s, aside));
  if (s.ok()) {
    s = WipeJournalSynced();
    if (!s.ok()) return s;
  } else {
    // Left where it is, and not applied; an update of ours goes over it.
    journalHolds_ = false;
  }
  settled_ = Settled::kSetAside;
  // A mend follows on an index marked busy (see RecoverJournal).
  return mendAfter_ ? Status::Ok() : SettleWithoutJournal();
}

void NsxFile::Notice(std::string line) {
  if (options_.notice)
    options_.notice(std::move(line));
  else
    notices_.push_back(std::move(line));
}

std::vector<std::string> NsxFile::TakeNotices() {
  std::vector<std::string> n;
  n.swap(notices_);
  return n;
}

Status NsxFile::PutBackPages(const uint8_t* rootBefore, const uint8_t* p, uint64_t count, uint64_t oldSize) {
  for (uint64_t i = 0; i < count; ++i, p += 8 + kPageSize) {
    const uint64_t offset = GetLe(p, 8);
    if (offset % kPageSize != 0 || offset + kPageSize > oldSize) continue;
    if (!PwriteAll(fd_, p + 8, kPageSize, offset)) return Status::IOError(Errno(path_, "write"));
  }
  // The root page as it was, but marked busy: until the records are back
  // too (or have their keys) nobody may build on the index, and another
  // program's write would make the pages look like nobody's.
  uint8_t root[kPageSize];
  std::memcpy(root, rootBefore, kPageSize);
  root[1] = kFlagsWriteInProgress;
  if (!PwriteAll(fd_, root, kPageSize, 0)) return Status::IOError(Errno(path_, "write"));
  if (::ftruncate(fd_, static_cast<off_t>(oldSize)) != 0) return Status::IOError(Errno(path_, "truncate"));
  if (::fdatasync(fd_) != 0) return Status::IOError(Errno(path_, "sync"));
  DropCache();
  std::memset(rootImage_, 0, kPageSize);
  return Status::Ok();
}

Status NsxFile::ClearBusy() {
  // A mend follows (see RecoverJournal): the mark stays until it is done.
  if (mendAfter_) return Status::Ok();
  const uint8_t clear = 0;
  if (!PwriteAll(fd_, &clear, 1, 1) || ::fdatasync(fd_) != 0) return Status::IOError(Errno(path_, "write"));
  DropCache();
  std::memset(rootImage_, 0, kPageSize);
  return Status::Ok();
}

Status NsxFile::LoadRootOfTakeBack() {
  uint8_t page[kPageSize];
  size_t got = 0;
  if (!PreadAll(fd_, page, kPageSize, 0, &got)) return Status::IOError(Errno(path_, "read"));
  if (got < kPageSize) return Status::Corruption(path_ + ": file is shorter than one index page");
  DropCache();
  if (page[1] == kFlagsWriteInProgress) page[1] = 0;
  return LoadRoot(page);
}

Status NsxFile::WriteLinkedEntry(const std::vector<uint8_t>& entry) {
  // Past everything the journal holds, on the disk before the link.
  struct stat sb;
  if (::fstat(journalFd_, &sb) != 0) return Status::IOError(Errno(journalPath_, "stat"));
  constexpr uint64_t kBlock = 4096;
  const uint64_t at = (static_cast<uint64_t>(sb.st_size) + kBlock - 1) / kBlock * kBlock;
  if (!PwriteAll(journalFd_, entry.data(), entry.size(), at) || ::fdatasync(journalFd_) != 0)
    return Status::IOError(Errno(journalPath_, "write"));
  std::vector<uint8_t> link(kLinkMagic, kLinkMagic + 8);
  PutLe(link, at, 8);
  if (!PwriteAll(journalFd_, link.data(), link.size(), 0) || ::fdatasync(journalFd_) != 0)
    return Status::IOError(Errno(journalPath_, "write"));
  return Status::Ok();
}

Status NsxFile::MendBusyIndex() {
  if (!options_.rebuildTags || options_.readOnly || journalPath_.empty()) return Status::Ok();
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const auto grace = std::min<std::chrono::milliseconds>(kMendGrace, options_.lockTimeout / 4);
  // Each record other users hold: its bytes when last seen, and since when
  // it has been held with them.
  std::map<uint64_t, std::pair<uint64_t, Clock::time_point>> held;
  // Other users' records: a writer of another program that holds one may
  // have written it and wait for the index lock, to meet the mark and give
  // its record up; one that holds it unchanged for a while reads or edits
  // it, and it goes in as it stands. The moment is each holder's own: one
  // that took its record a moment ago (perhaps to write it) gets it whole,
  // however long others kept the mend waiting.
  auto mayGoAround = [&](const MendHolders& holders) {
    const auto now = Clock::now();
    std::map<uint64_t, std::pair<uint64_t, Clock::time_point>> seen;
    bool all = true;
    for (const auto& [record, sum] : holders) {
      const auto it = held.find(record);
      const auto since = it != held.end() && it->second.first == sum ? it->second.second : now;
      seen[record] = {sum, since};
      all = all && now - since >= grace;
    }
    held = std::move(seen);
    return all;
  };
  for (;;) {
    if (!BusyOnDisk()) return Status::Ok();  // another user mended it meanwhile
    std::vector<uint8_t> pages;
    std::vector<MendTag> tags;
    Status st = MendDefinitions(&pages, &tags);
    if (!st.ok()) return st;
    st = options_.rebuildTags(tags, mayGoAround, [&](const std::string& built) { return InstallBuilt(built, pages); });
    const auto waited = Clock::now() - start;
    if (st.code() != Status::Code::kLocked || options_.exclusive || waited >= options_.lockTimeout) return st;
    UnlockByte();
    ::usleep(20000);
    st = LockByte(F_WRLCK);
    if (!st.ok()) return st;
  }
}

Status NsxFile::MendDefinitions(std::vector<uint8_t>* pages, std::vector<MendTag>* tags) {
  pages->clear();
  tags->clear();
  // A mend stopped part-way kept them in the journal: the pages it went
  // over hold others now.
  off_t size = 0;
  Status st = OpenHeldJournal(&size);
  if (!st.ok()) return st;
  if (size >= static_cast<off_t>(8 + 4 + kPageSize + 8)) {
    std::vector<uint8_t> j(static_cast<size_t>(size));
    size_t got = 0;
    if (!PreadAll(journalFd_, j.data(), j.size(), 0, &got)) return Status::IOError(Errno(journalPath_, "read"));
    const uint64_t count = got >= 12 ? GetLe(j.data() + 8, 4) : 0;
    const uint64_t length = 12 + (count + 1) * kPageSize + 8;
    if (std::memcmp(j.data(), kMendMagic, 8) == 0 && count <= kMaxTags && got >= length &&
        GetLe(j.data() + length - 8, 8) == Fnv1a(j.data(), length - 8))
      pages->assign(j.begin() + 12, j.begin() + static_cast<long>(length - 8));
  }
  if (pages->empty()) {
    uint8_t page[kPageSize];
    size_t got = 0;
    if (!PreadAll(fd_, page, kPageSize, 0, &got)) return Status::IOError(Errno(path_, "read"));
    if (got < kPageSize) return Status::Corruption(path_ + ": file is shorter than one index page");
    page[1] = 0;
    RootHeader h;
    st = DecodeRootHeader(page, path_, &h);
    if (!st.ok()) return st;
    pages->assign(page, page + kPageSize);
    for (const TagEntry& e : h.tags) {
      if (!PreadAll(fd_, page, kPageSize, e.header, &got)) return Status::IOError(Errno(path_, "read"));
      if (got < kPageSize) return Status::Corruption(What(e.header) + ": header page of tag " + e.name + " is cut short");
      pages->insert(pages->end(), page, page + kPageSize);
    }
  }
  RootHeader h;
  std::vector<uint8_t> root(pages->begin(), pages->begin() + kPageSize);
  root[1] = 0;
  st = DecodeRootHeader(root.data(), path_, &h);
  if (!st.ok()) return st;
  if (pages->size() != (h.tags.size() + 1) * kPageSize)
    return Status::Corruption(path_ + ": the tags of a mend do not match its root page");
  for (size_t t = 0; t < h.tags.size(); ++t) {
    MendTag tag;
    tag.name = h.tags[t].name;
    st = DecodeTagHeader(pages->data() + (t + 1) * kPageSize, h.mode(), What(h.tags[t].header) + " (tag " + tag.name + ")",
                         &tag.header);
    if (!st.ok()) return st;
    tags->push_back(std::move(tag));
  }
  return Status::Ok();
}

Status NsxFile::InstallBuilt(const std::string& built, const std::vector<uint8_t>& pages) {
  // The definitions first, on the disk before the first page goes over
  // them (a mend stopped earlier wrote the same ones there).
  Status st = OpenJournalForWrite(true);
  if (!st.ok()) return st;
  std::vector<uint8_t> j(kMendMagic, kMendMagic + 8);
  PutLe(j, pages.size() / kPageSize - 1, 4);
  j.insert(j.end(), pages.begin(), pages.end());
  PutLe(j, Fnv1a(j.data(), j.size()), 8);
  journalHolds_ = true;
  if (!PwriteAll(journalFd_, j.data(), j.size(), 0) || ::fdatasync(journalFd_) != 0)
    return Status::IOError(Errno(journalPath_, "write"));
  const int in = ::open(built.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Status::IOError(Errno(built, "open"));
  struct stat sb;
  bool ok = ::fstat(in, &sb) == 0 && sb.st_size >= static_cast<off_t>(kPageSize) && sb.st_size % kPageSize == 0;
  const uint64_t size = ok ? static_cast<uint64_t>(sb.st_size) : 0;
  uint8_t root[kPageSize];
  size_t got = 0;
  uint8_t version[2];
  ok = ok && PreadAll(in, root, kPageSize, 0, &got) && got == kPageSize && PreadAll(fd_, version, 2, 4, &got) &&
       got == 2;
  // The pages after the root page, then the root page, still marked busy:
  // a version of its own, so that every user drops what it cached.
  std::vector<uint8_t> chunk;
  for (uint64_t at = kPageSize; ok && at < size;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(size - at, 1u << 20));
    chunk.resize(n);
    ok = PreadAll(in, chunk.data(), n, at, &got) && got == n && PwriteAll(fd_, chunk.data(), n, at);
    at += n;
  }
  ::close(in);
  if (!ok) return Status::IOError(Errno(path_, "mend"));
  Put16(root + 4, static_cast<uint16_t>(Get16(version) + 1));
  root[1] = kFlagsWriteInProgress;
  if (!PwriteAll(fd_, root, kPageSize, 0) || ::ftruncate(fd_, static_cast<off_t>(size)) != 0 || ::fdatasync(fd_) != 0)
    return Status::IOError(Errno(path_, "mend"));
  const uint8_t clear = 0;
  if (!PwriteAll(fd_, &clear, 1, 1) || ::fdatasync(fd_) != 0) return Status::IOError(Errno(path_, "mend"));
  ClearJournal();
  DropCache();
  std::memset(rootImage_, 0, kPageSize);
  return Status::Ok();
}

Status NsxFile::WipeJournalSynced() {
  ClearJournal();
  if (journalFd_ >= 0 && ::fdatasync(journalFd_) != 0) return Status::IOError(Errno(journalPath_, "sync"));
  return Status::Ok();
}

Status NsxFile::SettleWithoutJournal() {
  // Only the room an earlier Reserve gave the file may be there, past the
  // length the root header holds, with the busy mark it set.
  uint8_t root[kPageSize];
  size_t n = 0;
  RootHeader h;
  struct stat sb;
  const bool read = PreadAll(fd_, root, kPageSize, 0, &n) && n == kPageSize;
  // The busy mark an earlier growth set (see ReserveNow) goes too.
  const bool busy = read && root[1] == kFlagsWriteInProgress;
  if (busy) root[1] = 0;
  bool sync = false;
  if (read && DecodeRootHeader(root, path_, &h).ok() && ::fstat(fd_, &sb) == 0 &&
      static_cast<uint64_t>(sb.st_size) > h.fileSize) {
    if (::ftruncate(fd_, static_cast<off_t>(h.fileSize)) != 0) return Status::IOError(Errno(path_, "truncate"));
    sync = true;
  }
  if (busy && !PwriteAll(fd_, root + 1, 1, 1)) return Status::IOError(Errno(path_, "write"));
  if ((sync || busy) && ::fdatasync(fd_) != 0) return Status::IOError(Errno(path_, "sync"));
  if (sync || busy) {
    DropCache();
    std::memset(rootImage_, 0, kPageSize);
  }
  return Status::Ok();
}

Status NsxFile::SettleEntry(const std::vector<uint8_t>& j, bool judge) {
  // Magic, old length, page count, companion length, root page, pages
  // (offset, bytes), companion; new length, sums of the root page and of
  // each page, added pages (count, then offset and sums each), flags; sum.
  constexpr size_t kSums = (kPageSize / io::kSectorSize) * 8;
  auto torn = [&]() -> Status {
    // Cut short or garbled: the entry was being written (or written again,
    // its memo pointers placed), before any page and before the record.
    // Or it was whole and was damaged since: on an index marked busy
    // nothing tells the two apart, and the mend that follows builds the
    // index again from the records as they stand.
    if (mendAfter_) {
      settled_ = Settled::kTakenBack;
      return WipeJournalSynced();
    }
    Status st = SettleWithoutJournal();
    if (!st.ok()) return st;
    ClearJournal();
    settled_ = Settled::kTakenBack;
    return Status::Ok();
  };
  UpdateEntry u;
  if (!ParseUpdateEntry(j.data(), j.size(), &u)) return torn();
  if (!options_.owner && !u.owner.table.name.empty()) return Status::Ok();  // left for an open that knows the table
  {
    const std::string why = ForeignEntry(u.owner, options_, fd_, journalFd_, u.oldSize, u.pageList, u.pages,
                                         u.addedList, u.added, u.comp, u.companion,
                                         judge && !(u.flags & kEntryKeysOnly));
    if (!why.empty()) return SetEntryAside(why);
  }
  const uint64_t oldSize = u.oldSize;
  const uint64_t pages = u.pages;
  const uint64_t companion = u.companion;
  const uint8_t* rootBefore = u.rootBefore;
  const uint8_t* pageList = u.pageList;
  const uint8_t* comp = u.comp;
  const uint8_t* after = u.after;
  const uint64_t added = u.added;
  const uint8_t* addedList = u.addedList;
  const size_t length = u.length;
  const uint8_t flags = u.flags;
  const io::SumOf sum = u.sum;
  if (companion > 0 && (!options_.restoreCompanion || !options_.judgeCompanion || !options_.repairKeys))
    return Status::Ok();  // left for an open that can judge the record
  auto done = [&](Settled how) {
    Status st = WipeJournalSynced();
    if (st.ok()) settled_ = how;
    return st;
  };
  auto keys = [&]() -> Status {
    // The mend that follows gives every record its keys.
    if (mendAfter_) return done(Settled::kTakenBack);
    // The keys are changed on the index as the file holds it now (its root
    // and tags read afresh), not as this user saw it last.
    // Marked busy (as the take-back of its pages left it) until the record
    // has its keys: its repair's own entry is written before the repair's
    // mark, and nobody may take an index the repair has yet to change for
    // one it changed.
    const uint8_t busy = kFlagsWriteInProgress;
    if (!PwriteAll(fd_, &busy, 1, 1)) return Status::IOError(Errno(path_, "write"));
    Status st = LoadRootOfTakeBack();
    if (!st.ok()) return st;
    // The repair's own entry holds the record too: a repair stopped
    // half way is judged with it, as this entry would be.
    recovering_ = true;
    repairCompanion_.assign(comp, comp + companion);
    st = options_.repairKeys(comp, companion);
    recovering_ = false;
    repairCompanion_.clear();
    if (st.ok()) st = ClearBusy();
    if (st.code() != Status::Code::kNotSupported) return st.ok() ? done(Settled::kTakenBack) : st;
    // The records are not bound to the index yet: the pages are back,
    // and the keys are mended by the next update, once they are.
    std::vector<uint8_t> k(j.begin(), j.begin() + static_cast<long>(length));
    k[length - 9] = kEntryKeysOnly | (flags & kEntryFastSums);
    const uint64_t sealed = sum(k.data(), length - 8);
    for (int i = 0; i < 8; ++i) k[length - 8 + i] = static_cast<uint8_t>(sealed >> (8 * i));
    st = WriteLinkedEntry(k);
    if (!st.ok()) return st;
    // The index stays marked busy while the entry waits, so that another
    // program (which keeps no journal) writes neither the record nor its
    // keys over an index that lacks them, and an update of ours finds the
    // entry (it looks into the journal only on a busy index, see
    // SettleAndRefresh). Users that keep the journal read it all the same
    // (see TakeRoot), and this one binds the records with the entry there:
    // the keys it waits for are given on the index as it then stands, by
    // this open or the next update of any of ours.
    DropCache();
    std::memset(rootImage_, 0, kPageSize);
    return Status::Ok();
  };
  if (flags & kEntryKeysOnly) return keys();
  auto takeBackAll = [&]() {
    Status st = PutBackPages(rootBefore, pageList, pages, oldSize);
    if (st.ok() && companion > 0) st = options_.restoreCompanion(comp, companion);
    if (st.ok()) st = ClearBusy();
    return st.ok() ? done(Settled::kTakenBack) : st;
  };
  if (!judge || (flags & kEntryWhole)) return takeBackAll();

  // The record's lock for the time of the judgement and what follows: a
  // live user holding it may have read the record as the update left it,
  // so that it is the update's no more (never put back).
  struct Hold {
    const FileOptions& o;
    const uint8_t* bytes;
    size_t n;
    bool got = true;
    bool taken = false;
    ~Hold() {
      bool ignored = false;
      if (taken && got) (void)o.holdCompanion(bytes, n, false, &ignored);
    }
  } hold{options_, comp, companion};
  if (companion > 0 && options_.holdCompanion) {
    Status st = options_.holdCompanion(comp, companion, true, &hold.got);
    if (st.code() == Status::Code::kLocked && mendAfter_) {
      // Held by another user, and the mend gives the record the keys of
      // what it holds, as it stands: never put back.
      hold.got = false;
      st = Status::Ok();
    } else if (st.code() == Status::Code::kLocked) {
      // Held, and this user cannot give the record its keys yet: an index
      // not marked busy is whole (the update had not begun on it, or was
      // whole on it), so the entry waits for a user who can; a busy one
      // cannot be read until then.
      uint8_t flags = 0;
      size_t n = 0;
      if (!PreadAll(fd_, &flags, 1, 1, &n) || n != 1) return Status::IOError(Errno(path_, "read"));
      if (flags == kFlagsWriteInProgress) return st;
      journalHolds_ = false;
      return Status::Ok();
    }
    if (!st.ok()) return st;
    hold.taken = true;
  }

  // What the index holds now, part by part.
  struct stat sb;
  if (::fstat(fd_, &sb) != 0) return Status::IOError(Errno(path_, "stat"));
  const uint64_t size = static_cast<uint64_t>(sb.st_size);
  io::HeldTally index;
  uint8_t now[kPageSize];
  auto readPage = [&](uint64_t offset) {
    std::memset(now, 0, kPageSize);
    size_t n = 0;
    return offset + kPageSize <= size && PreadAll(fd_, now, kPageSize, offset, &n) && n == kPageSize;
  };
  // The root page: its busy flag is the update's own.
  if (!readPage(0)) return Status::IOError(Errno(path_, "read"));
  const bool busyOnDisk = now[1] == kFlagsWriteInProgress;
  {
    // The mark is the update's own, set before its first page and cleared
    // after its last (with full commit, once the update is on the disk).
    uint8_t masked[kPageSize], asAfter[kPageSize];
    std::memcpy(masked, now, kPageSize);
    std::memcpy(asAfter, now, kPageSize);
    if (busyOnDisk) {
      masked[1] = rootBefore[1];
      asAfter[1] = 0;
    }
    for (size_t i = 0; i < kPageSize; i += io::kSectorSize) {
      const bool b = std::memcmp(masked + i, rootBefore + i, io::kSectorSize) == 0;
      const bool a = sum(asAfter + i, io::kSectorSize) == GetLe(after + 8 + 8 * (i / io::kSectorSize), 8);
      index.Add(b, a);
    }
  }
  const uint8_t* pageSums = after + 8 + kSums;
  for (uint64_t i = 0; i < pages; ++i) {
    const uint8_t* pe = pageList + i * (8 + kPageSize);
    if (!readPage(GetLe(pe, 8))) {
      index.Add(io::Held::kOther);
      continue;
    }
    index.Add(io::HeldBySums(now, pe + 8, pageSums + i * kSums, kPageSize, sum));
  }
  // Pages the update added past the old end: as it wrote them, or not.
  for (uint64_t i = 0; i < added; ++i) {
    const uint8_t* ae = addedList + i * (8 + kSums);
    bool whole = readPage(GetLe(ae, 8));
    for (size_t k = 0; whole && k < kPageSize; k += io::kSectorSize)
      whole = sum(now + k, io::kSectorSize) == GetLe(ae + 8 + 8 * (k / io::kSectorSize), 8);
    index.Add(whole ? io::Held::kAfter : io::Held::kBefore);
  }
  io::Held record = io::Held::kBefore;
  if (companion > 0) {
    Status st = options_.judgeCompanion(comp, companion, &record);
    if (!st.ok()) return st;
  }
  const io::Held ix = index.result();
  // The files as they are stand: they reach the disk, the entry goes.
  auto keep = [&]() -> Status {
    // Whole, its mark left (see WriteOut): it goes, unless a mend follows.
    const uint8_t clear = 0;
    if (busyOnDisk && !mendAfter_ && !PwriteAll(fd_, &clear, 1, 1)) return Status::IOError(Errno(path_, "write"));
    if (::fdatasync(fd_) != 0) return Status::IOError(Errno(path_, "sync"));
    if (companion > 0) {
      Status st = options_.syncCompanion(comp, companion);
      if (!st.ok()) return st;
    }
    DropCache();
    std::memset(rootImage_, 0, kPageSize);
    return done(Settled::kKept);
  };
  if (!busyOnDisk && ix != io::Held::kMixed) {
    // Not marked busy: this update had not begun (its mark is written with
    // its entry, and on the disk with it before any page or record byte),
    // or it was whole on the disk (its last write clears the mark), and
    // others may have written since, the index or only the record: a
    // record that holds neither what the update found nor what it left,
    // or bytes of both, is theirs. Theirs stands, and so does the rest.
    return keep();
  }
  if (ix == io::Held::kOther) {
    // Someone wrote over the index since: nothing of it is put back. The
    // record goes back where it still holds this update's bytes (and
    // nobody else holds it), and the index stays marked busy, to be built
    // again from the records.
    if (companion > 0 && hold.got && (record == io::Held::kAfter || record == io::Held::kMixed)) {
      Status st = options_.restoreCompanion(comp, companion);
      if (!st.ok()) return st;
    }
    const uint8_t busy = kFlagsWriteInProgress;
    if (!PwriteAll(fd_, &busy, 1, 1) || ::fdatasync(fd_) != 0) return Status::IOError(Errno(path_, "write"));
    DropCache();
    std::memset(rootImage_, 0, kPageSize);
    return done(Settled::kTakenBack);
  }
  if (ix == io::Held::kAfter && (record == io::Held::kAfter || record == io::Held::kOther)) {
    // Whole: what the record holds now, if not the update's, came later.
    return keep();
  }
  if (record == io::Held::kOther || !hold.got) {
    // A later write changed the record, or another user holds it: the
    // index goes back to the keys it gave before the update, then takes
    // those of what the record holds now.
    Status st = PutBackPages(rootBefore, pageList, pages, oldSize);
    if (!st.ok()) return st;
    return keys();
  }
  return takeBackAll();
}

Status NsxFile::RecoverPending() {
  if (journalPath_.empty() || options_.readOnly || readDepth_ > 0 || writeDepth_ > 0) return Status::Ok();
  if (failed_) return Status::IOError(path_ + ": an earlier write failed; reopen the index");
  off_t size = 0;
  Status held = OpenHeldJournal(&size);
  if (!held.ok() || size == 0) return held;
  // An entry: a live writer's update under way (it is over once the lock
  // is ours, and its journal empty) or a stopped writer's, rolled back now.
  if (options_.exclusive) return RecoverJournal();
  Status st = LockByte(F_WRLCK);
  if (!st.ok()) return st;
  st = RecoverJournal();
  UnlockByte();
  return st;
}

Status NsxFile::WriteOut() {
  // The entry holds the pages as this update leaves them: changed since
  // (or none written yet), it is written again before any page goes out.
  if (journaled_ && !batch_ && !journalPath_.empty() && changedSinceJournal_ && AfterSums() != journaledAfter_)
    journaled_ = false;
  Status reserved = ReserveNow();
  if (!reserved.ok()) {
    aborted_ = true;
    DropCache();
    behind_.clear();
    if (!Refresh(true).ok()) failed_ = true;
    return reserved;
  }
  if (!FlushBehind().ok()) {
    failed_ = true;
    DropCache();
    return Status::IOError(Errno(path_, "write"));
  }
  std::vector<CachedPage*> pages;
  pages.reserve(dirty_.size());
  for (uint64_t off : dirty_) {
    CachedPage* p = cache_.find(off);
    if (p && p->dirty) pages.push_back(p);
  }
  std::sort(pages.begin(), pages.end(),
            [](const CachedPage* a, const CachedPage* b) { return a->offset < b->offset; });
  std::vector<uint8_t> run;
  uint64_t runStart = 0;
  // Pages of one update are written one run after the other: a writer
  // stopped between them leaves a tree no one may use, so the root header
  // says so until the last page is out.
  const bool marked = marked_ || !pages.empty();
  // With full commit (and in a batch, whose files its caller syncs) the
  // mark stays on the disk until every file the update wrote is there too:
  // a power cut never leaves an index not marked busy that lacks what the
  // records hold, or holds half an update, for another program to build on.
  const bool holdMark = marked && (batch_ || options_.syncWrites);
  bool ok = true;
  if (marked && !marked_) {
    const uint8_t busy = kFlagsWriteInProgress;
    ok = PwriteAll(fd_, &busy, 1, 1);
  }
  marked_ = false;
  auto flush = [&]() {
    if (run.empty()) return true;
    bool ok = PwriteAll(fd_, run.data(), run.size(), runStart);
    run.clear();
    return ok;
  };
  for (CachedPage* p : pages) {
    if (!run.empty() && (p->offset != runStart + run.size() || run.size() >= (1u << 20))) ok = ok && flush();
    if (run.empty()) runStart = p->offset;
    run.insert(run.end(), p->bytes, p->bytes + kPageSize);
    p->dirty = false;
  }
  ok = ok && flush();
  const bool header = allocatedOrFreed_ || tagTableChanged_ || (!options_.exclusive && !pages.empty());
  dirty_.clear();
  if (ok && header) {
    ++root_.version;
    EncodeRootHeader(root_, tagTableChanged_, rootImage_);
    if (holdMark) rootImage_[1] = kFlagsWriteInProgress;
    ok = PwriteAll(fd_, rootImage_, tagTableChanged_ ? kPageSize : 14, 0);
    rootImage_[1] = 0;
  } else if (ok && marked && !holdMark) {
    ok = PwriteAll(fd_, rootImage_ + 1, 1, 1);
  }
  if (ok && options_.syncWrites && !batch_) {
    // The companion's files with the index file: one wait for all.
    std::vector<int> fds{fd_};
    fds.insert(fds.end(), syncWith_.begin(), syncWith_.end());
    const int err = io::SyncDataOfAll(fds);
    if (err != 0) {
      errno = err;
      ok = false;
    }
    // Whole on the disk: the mark goes (a power cut that keeps it leaves
    // the next open to settle the entry and mend the index).
    if (ok && holdMark) ok = PwriteAll(fd_, rootImage_ + 1, 1, 1);
  }
  markHeld_ = ok && holdMark && batch_;
  syncWith_.clear();
  allocatedOrFreed_ = tagTableChanged_ = false;
  if (!ok) {
    Status st = Status::IOError(Errno(path_, "write"));
    // The journal puts back what was written of the update.
    const bool rolledBack = journalHolds_ && RecoverJournal(false).ok();
    marked_ = false;
    DropCache();
    if (!rolledBack || !Refresh(true).ok()) failed_ = true;
    before_.clear();
    companion_.clear();
    return st;
  }
  if (batch_) return Status::Ok();  // emptied by EndBatch once the files are synced
  ClearJournal();
  before_.clear();
  companion_.clear();
  return Status::Ok();
}

namespace {

// Asks memory for a page object's lines at once (see NsxFile::Read): its
// head, its bytes, and for a branch page where its children were found,
// which its search wants when it ends (asked for only once the page's
// kind is known, they would come a whole wait later).
inline void AskWhole(const CachedPage* p) {
  for (size_t at = 0; at < sizeof(CachedPage); at += 64) __builtin_prefetch(reinterpret_cast<const char*>(p) + at);
}

}  // namespace

Status NsxFile::Read(uint64_t offset, CachedPage** out, bool whole, uint32_t place) {
  if (offset < kPageSize || offset % kPageSize != 0 || offset + kPageSize > root_.fileSize)
    return Status::Corruption(What(offset) + ": address outside the file");
  CachedPage* cached = nullptr;
  if (place != 0) {
    // Asked for before its offset is checked: the check waits for the
    // page's first line, and the page is most likely the one.
    cached = cache_.atPlace(place - 1);
    if (cached && whole) AskWhole(cached);
    if (cached && cached->offset != offset) cached = nullptr;
  }
  if (!cached) {
    cached = cache_.find(offset);
    if (cached && whole) AskWhole(cached);
  }
  if (cached) {
    used_.touch(cached);
    *out = cached;
    return Status::Ok();
  }
  if (!behind_.empty() && offset >= behindStart_ && offset < behindStart_ + behind_.size()) {
    Status st = FlushBehind();
    if (!st.ok()) return st;
  }
  CachedPage* p = NewPage(offset);
  size_t got = 0;
  const bool read = PreadAll(fd_, p->bytes, kPageSize, offset, &got);
  if (!read || got != kPageSize) {
    Spare(p);
    if (!read) return Status::IOError(Errno(path_, "read"));
    return Status::Corruption(What(offset) + ": beyond the end of the file");
  }
  *out = Keep(p);
  return Status::Ok();
}

Status NsxFile::ReadPageHeads(const std::vector<uint64_t>& offsets, std::vector<uint8_t>* heads) {
  const size_t n = offsets.size();
  heads->resize(n * kPageHead);
  headOrder_.clear();
  for (size_t i = 0; i < n; ++i) {
    const uint64_t offset = offsets[i];
    if (offset < kPageSize || offset % kPageSize != 0 || offset + kPageSize > root_.fileSize)
      return Status::Corruption(What(offset) + ": address outside the file");
    if (const CachedPage* cached = cache_.find(offset))
      std::memcpy(heads->data() + i * kPageHead, cached->bytes, kPageHead);
    else
      headOrder_.push_back(static_cast<uint32_t>(i));
  }
  if (headOrder_.empty()) return Status::Ok();
  if (!behind_.empty()) {
    Status st = FlushBehind();
    if (!st.ok()) return st;
  }
  std::sort(headOrder_.begin(), headOrder_.end(),
            [&](uint32_t a, uint32_t b) { return offsets[a] < offsets[b]; });
  return ReadRuns(
      headOrder_.size(), [&](size_t k) { return offsets[headOrder_[k]]; },
      [&](size_t k, const uint8_t* bytes) { std::memcpy(heads->data() + headOrder_[k] * kPageHead, bytes, kPageHead); });
}

template <typename OffsetAt, typename Take>
Status NsxFile::ReadRuns(size_t n, OffsetAt offsetAt, Take take) {
  // Neighbouring pages are read together up to this many bytes, and a
  // gap of a few pages is read through rather than split.
  constexpr uint64_t kWindow = 256u << 10;
  constexpr uint64_t kGap = 4 * kPageSize;
  for (size_t first = 0; first < n;) {
    const uint64_t start = offsetAt(first);
    size_t last = first;
    while (last + 1 < n) {
      const uint64_t next = offsetAt(last + 1);
      if (next > offsetAt(last) + kGap || next + kPageSize - start > kWindow) break;
      ++last;
    }
    const uint64_t end = offsetAt(last) + kPageSize;
    if (headWindow_.size() < end - start) headWindow_.resize(end - start);
    size_t got = 0;
    if (!PreadAll(fd_, headWindow_.data(), end - start, start, &got)) return Status::IOError(Errno(path_, "read"));
    if (got != end - start) return Status::Corruption(What(start) + ": beyond the end of the file");
    for (size_t k = first; k <= last; ++k) take(k, headWindow_.data() + (offsetAt(k) - start));
    first = last + 1;
  }
  return Status::Ok();
}

void NsxFile::ReadAhead(const std::vector<uint64_t>& offsets) {
  if (writing() || inBatch() || failed_ || readDepth_ == 0) return;
  ahead_.clear();
  for (uint64_t offset : offsets)
    if (offset >= kPageSize && offset % kPageSize == 0 && offset + kPageSize <= root_.fileSize && !cache_.find(offset))
      ahead_.push_back(offset);
  if (ahead_.size() < 2) return;  // one page: as its own Read would read it
  std::sort(ahead_.begin(), ahead_.end());
  ahead_.erase(std::unique(ahead_.begin(), ahead_.end()), ahead_.end());
  // A run that cannot be read is left for its pages' own Reads to report.
  (void)ReadRuns(
      ahead_.size(), [&](size_t k) { return ahead_[k]; },
      [&](size_t k, const uint8_t* bytes) {
        CachedPage* p = NewPage(ahead_[k]);
        std::memcpy(p->bytes, bytes, kPageSize);
        Keep(p);
      });
}

void NsxFile::MarkDirty(CachedPage* p) {
  if (!p->dirty) {
    p->dirty = true;
    dirty_.push_back(p->offset);
    // The page as the file holds it, for the journal.
    if (!journalPath_.empty() && p->offset < committedSize_) {
      before_.emplace_back(p->offset, std::vector<uint8_t>(p->bytes, p->bytes + kPageSize));
      journaled_ = false;
    }
  }
  p->Touched();
  changedSinceJournal_ = true;
  ++generation_;
}

Status NsxFile::Modify(uint64_t offset, CachedPage** out) {
  if (writeDepth_ == 0) return Status::InvalidArgument(path_ + ": change outside an update");
  Status st = Read(offset, out);
  if (!st.ok()) return st;
  MarkDirty(*out);
  return Status::Ok();
}

Status NsxFile::Allocate(bool reuse, CachedPage** out) {
  if (writeDepth_ == 0) return Status::InvalidArgument(path_ + ": change outside an update");
  uint64_t offset = 0;
  if (reuse && root_.freeHead != 0) {
    CachedPage* p = nullptr;
    Status st = Read(root_.freeHead, &p);
    if (!st.ok()) return st;
    if (p->bytes[0] != kNodeFree) return Status::Corruption(What(root_.freeHead) + ": free list holds a used page");
    const uint64_t next = mode().ToOffset(Get32(p->bytes + 6));
    if (next != 0 && (next % kPageSize != 0 || next + kPageSize > root_.fileSize || next == root_.freeHead))
      return Status::Corruption(What(root_.freeHead) + ": free list link outside the file");
    offset = root_.freeHead;
    root_.freeHead = next;
  } else {
    if (root_.fileSize + kPageSize > 0xFFFFFC00ULL)
      return Status::NotSupported(path_ + ": index file would grow past 4 GiB");
    offset = root_.fileSize;
    root_.fileSize += kPageSize;
    Keep(NewPage(offset));
  }
  CachedPage* p = cache_.find(offset);
  MarkDirty(p);  // first: a reused page's old bytes go to the journal
  std::memset(p->bytes, 0, kPageSize);
  allocatedOrFreed_ = true;
  *out = p;
  return Status::Ok();
}

Status NsxFile::Free(uint64_t offset) {
  CachedPage* p = nullptr;
  Status st = Modify(offset, &p);
  if (!st.ok()) return st;
  p->bytes[0] = kNodeFree;
  Put32(p->bytes + 6, mode().ToStored(root_.freeHead));
  root_.freeHead = offset;
  allocatedOrFreed_ = true;
  return Status::Ok();
}

Status NsxFile::WriteBehind(uint64_t offset) {
  if (writeDepth_ == 0) return Status::InvalidArgument(path_ + ": change outside an update");
  if (offset < committedSize_) return Status::Ok();
  CachedPage* page = cache_.find(offset);
  if (!page || !page->dirty) return Status::Ok();
  constexpr size_t kBehindBytes = 1u << 20;
  if (!behind_.empty() && (offset != behindStart_ + behind_.size() || behind_.size() >= kBehindBytes)) {
    Status st = FlushBehind();
    if (!st.ok()) return st;
  }
  if (behind_.empty()) {
    behind_.reserve(kBehindBytes);
    behindStart_ = offset;
  }
  behind_.insert(behind_.end(), page->bytes, page->bytes + kPageSize);
  used_.remove(page);
  Spare(cache_.take(offset));
  return Status::Ok();
}

Status NsxFile::FlushBehind() {
  if (behind_.empty()) return Status::Ok();
  // Pages past the end go out before the update ends: the journal (with
  // the length to cut back to) goes first.
  if (!journaled_) {
    Status st = WriteJournal();
    if (!st.ok()) return st;
  }
  wroteBehind_ = true;
  const bool ok = PwriteAll(fd_, behind_.data(), behind_.size(), behindStart_);
  behind_.clear();
  if (!ok) return Status::IOError(Errno(path_, "write"));
  return Status::Ok();
}

Status NsxFile::SetTagRoot(int tag, uint64_t root) {
  CachedPage* p = nullptr;
  Status st = Modify(root_.tags[tag].header, &p);
  if (!st.ok()) return st;
  Put32(p->bytes + 2, mode().ToStored(root));
  tags_[tag].root = root;
  return Status::Ok();
}

Status NsxFile::PutTag(int tag, const std::string& name, uint64_t headerPage, const TagHeader& header) {
  CachedPage* p = nullptr;
  Status st = Modify(headerPage, &p);
  if (!st.ok()) return st;
  EncodeTagHeader(header, mode(), p->bytes);
  if (tag == static_cast<int>(tags_.size())) {
    tags_.push_back(header);
    root_.tags.push_back(TagEntry{name, headerPage});
  } else {
    tags_[tag] = header;
    root_.tags[tag] = TagEntry{name, headerPage};
  }
  tagTableChanged_ = true;
  return Status::Ok();
}

}  // namespace dbf::nsx
