/*
 * Wraps a descriptor's reads, writes, whole-file locks and byte-range locks, and turns failed
 * system calls into Status values. Range locks go through LockRangeOf, which polls instead of
 * blocking in the kernel; while it waits it can stand in a line of lock bytes derived from the
 * lock's offset, where others see it. On unlocking, UnlockRangeOf notes who stands in that line,
 * and the same LockTurns object lets those waiters go first when it wants the lock again. The free
 * functions at the end sync folders and groups of files, and make or rename files without
 * replacing one.
 */
#include "dbf/io/PosixFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <span>
#include <thread>

#include "dbf/lock/LockRanges.h"

namespace dbf::io {

namespace {

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Errno(const std::string& what, const std::string& file, int err) {
  return BaseName(file) + ": " + what + ": " + std::strerror(err);
}

}  // namespace

// Loops because pread may return fewer bytes than asked. The end of the file is a success with
// *got below n, so the caller must compare the two. After a failure errno is still that of pread,
// and *got counts the bytes read before it.
bool PreadAll(int fd, void* buf, size_t n, uint64_t off, size_t* got) {
  size_t done = 0;
  char* p = static_cast<char*>(buf);
  while (done < n) {
    const ssize_t r = ::pread(fd, p + done, n - done, static_cast<off_t>(off + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      *got = done;
      return false;
    }
    if (r == 0) break;
    done += static_cast<size_t>(r);
  }
  *got = done;
  return true;
}

// A short write goes on from where it stopped: 1024 bytes asked and 600 written leave 424 to write
// at off + 600. After a failure the earlier bytes may already be in the file, and errno holds the
// reason.
bool PwriteAll(int fd, const void* buf, size_t n, uint64_t off) {
  size_t done = 0;
  const char* p = static_cast<const char*>(buf);
  while (done < n) {
    const ssize_t r = ::pwrite(fd, p + done, n - done, static_cast<off_t>(off + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(r);
  }
  return true;
}

PosixFile::~PosixFile() { Close(); }

PosixFile::PosixFile(PosixFile&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)), turns_(std::move(other.turns_)), takesTurns_(other.takesTurns_) {
  // The source is left with -1, so that its destructor does not close the descriptor now owned
  // here.
  other.fd_ = -1;
}

PosixFile& PosixFile::operator=(PosixFile&& other) noexcept {
  // Without this test a self-move would close the very descriptor it is meant to keep.
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    turns_ = std::move(other.turns_);
    takesTurns_ = other.takesTurns_;
    other.fd_ = -1;
  }
  return *this;
}

Status PosixFile::Open(const std::string& path, bool writable) {
  Close();
  int fd = ::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (fd < 0) {
    int err = errno;
    if (err == ENOENT) return Status::NotFound(BaseName(path) + ": file does not exist");
    Status s = Status::IOError(Errno("cannot open", path, err));
    // Set for a writing open alone, so that a caller can tell a file it may not write from other
    // failures; SettleStoppedUpdate tests for this cause.
    if (writable && (err == EACCES || err == EROFS || err == EPERM)) s = s.With(Status::Cause::kReadOnlyFile);
    return s;
  }
  fd_ = fd;
  path_ = path;
  return Status::Ok();
}

Status PosixFile::CreateNew(const std::string& path) {
  Close();
  // O_EXCL makes the check for an existing file and the creation one step, so two programs cannot
  // both believe they made it.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    int err = errno;
    if (err == EEXIST) return Status::InvalidArgument(BaseName(path) + ": file already exists");
    return Status::IOError(Errno("cannot create", path, err));
  }
  fd_ = fd;
  path_ = path;
  return Status::Ok();
}

Status PosixFile::CreateNewLocked(const std::string& path) {
  Close();
  bool taken = false;
  int fd = -1;
  Status s = CreateLockedFile(path, O_RDWR | O_CREAT | O_EXCL, &fd, &taken);
  // Looked at before s, because a name that exists comes back as an error status too.
  if (taken) return Status::InvalidArgument(BaseName(path) + ": file already exists");
  if (!s.ok()) return s;
  fd_ = fd;
  path_ = path;
  return Status::Ok();
}

void PosixFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  // The waiters noted belong to the file just closed, so a file opened next starts with none.
  turns_ = LockTurns();
}

std::string PosixFile::name() const { return BaseName(path_); }

Status PosixFile::ReadSomeAt(uint64_t offset, void* buf, size_t n, size_t* got) const {
  if (!PreadAll(fd_, buf, n, offset, got)) return Status::IOError(Errno("read failed", path_, errno));
  return Status::Ok();
}

// Unlike ReadSomeAt, takes a short read for damage: 1024 bytes asked at 4096 of a file of 4600
// bytes give got = 504, and the message says that the file ends at 4600.
Status PosixFile::ReadAt(uint64_t offset, void* buf, size_t n) const {
  size_t got = 0;
  Status s = ReadSomeAt(offset, buf, n, &got);
  if (!s.ok()) return s;
  if (got != n)
    return Status::Corruption(name() + ": file ends at " + std::to_string(offset + got) +
                              ", needed " + std::to_string(n) + " bytes at " +
                              std::to_string(offset));
  return Status::Ok();
}

Status PosixFile::WriteAt(uint64_t offset, const void* buf, size_t n) {
  if (!PwriteAll(fd_, buf, n, offset)) return Status::IOError(Errno("write failed", path_, errno));
  return Status::Ok();
}

Status PosixFile::Size(uint64_t* size) const {
  struct stat st;
  if (::fstat(fd_, &st) != 0) return Status::IOError(Errno("stat failed", path_, errno));
  *size = static_cast<uint64_t>(st.st_size);
  return Status::Ok();
}

Status PosixFile::Truncate(uint64_t size) {
  while (::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
    if (errno != EINTR) return Status::IOError(Errno("truncate failed", path_, errno));
  }
  return Status::Ok();
}

Status PosixFile::SyncData() {
  while (::fdatasync(fd_) != 0) {
    if (errno != EINTR) return Status::IOError(Errno("sync failed", path_, errno));
  }
  return Status::Ok();
}

// A conflict comes back at once as InUse, with no waiting. A second call with the other mode
// converts the lock, which flock does not do in one step: another program may get the lock in
// between.
Status PosixFile::ShareLock(bool exclusive) {
  while (::flock(fd_, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK)
      return Status::InUse(name() + ": file is in use " +
                           (exclusive ? "by another user" : "exclusively by another user"));
    return Status::IOError(Errno("flock failed", path_, errno));
  }
  return Status::Ok();
}

namespace {

using Clock = std::chrono::steady_clock;

// How long a user given way to may show no sign of life before the one
// giving way goes on without it, and the most a wait gives way (each a
// quarter of the wait's time-out at most); the pause between looks while
// giving way.
constexpr std::chrono::milliseconds kSignOfLife{100};
constexpr std::chrono::milliseconds kGiveWayAtMost{200};
constexpr std::chrono::microseconds kGiveWayPause{100};
// A waiter's place in a line: a few bytes, of which it holds one at a time,
// moving on to the next at every try (its sign of life).
constexpr uint64_t kPlaceBytes = 4;
// Place p covers bytes 4p to 4p + 3 of the line, so place 3 is bytes 12 to 15.
constexpr uint32_t kPlaces = static_cast<uint32_t>(lock::kWaitLineLength / kPlaceBytes);

struct flock Range(short type, uint64_t offset, uint64_t len) {
  struct flock fl;
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(len);
  // The F_OFD_ calls refuse a request whose l_pid is not 0.
  fl.l_pid = 0;
  return fl;
}

// One try; false with errno when not taken.
bool Take(int fd, uint64_t offset, uint64_t len, short type) {
  struct flock fl = Range(type, offset, len);
  int rc;
  // F_OFD_SETLK ties the lock to the open file description, not to the process: two opens of one
  // file in the same process conflict with each other, and closing one does not drop the locks of
  // the other.
  while ((rc = ::fcntl(fd, F_OFD_SETLK, &fl)) != 0 && errno == EINTR) {
  }
  return rc == 0;
}

// One try; *granted false when another holder conflicts.
Status TryLock(int fd, uint64_t offset, uint64_t len, short type, const std::string& name, bool* granted) {
  *granted = Take(fd, offset, len, type);
  // Both codes mean that another holder conflicts. That is no error here: the status is Ok and
  // *granted tells the outcome.
  if (*granted || errno == EAGAIN || errno == EACCES) return Status::Ok();
  return Status::IOError(Errno("lock failed", name, errno));
}

bool Unlock(int fd, uint64_t offset, uint64_t len) {
  struct flock fl = Range(F_UNLCK, offset, len);
  while (::fcntl(fd, F_OFD_SETLK, &fl) != 0)
    if (errno != EINTR) return false;
  return true;
}

// Whether another holder has a lock in [offset, offset + len) (false too
// when the system cannot tell), and where in the range it starts and ends.
bool HeldIn(int fd, uint64_t offset, uint64_t len, uint64_t* from, uint64_t* to) {
  // Asks as if for a write lock, which conflicts with read and write locks alike, so a waiter that
  // could take just a read lock is seen too. Locks of this open file description do not conflict
  // with it and are not reported.
  struct flock fl = Range(F_WRLCK, offset, len);
  while (::fcntl(fd, F_OFD_GETLK, &fl) != 0)
    if (errno != EINTR) return false;
  if (fl.l_type == F_UNLCK) return false;
  // The lock found may reach past the range, so both ends are cut to it: asking for 100 to 104 and
  // finding a lock from 90 to 102 gives from = 100 and to = 102. A length of 0 means a lock
  // without an end. *from + 1 keeps the result from being empty, which the search in NoteWaiters
  // relies on to come to an end.
  const uint64_t start = static_cast<uint64_t>(fl.l_start);
  *from = std::clamp(start, offset, offset + len - 1);
  *to = fl.l_len == 0 ? offset + len : std::clamp(start + static_cast<uint64_t>(fl.l_len), *from + 1, offset + len);
  return true;
}

Status NotGranted(const std::string& name, uint64_t offset) {
  return Status::Locked(BaseName(name) + ": lock at " + std::to_string(offset) + " held by another user");
}

}  // namespace

// A wait's place in a lock's line, held while the wait lasts.
class LockTurns::Place {
 public:
  // A free place of the line, from *next on; none when the line is full or
  // the file system keeps no such locks (the wait is then not seen).
  Place(int fd, uint64_t line, uint32_t* next) : fd_(fd) {
    for (uint32_t i = 0; i < kPlaces; ++i) {
      const uint32_t place = (*next + i) % kPlaces;
      const uint64_t start = line + place * kPlaceBytes;
      uint64_t from = 0, to = 0;
      // The whole place is looked at, although one byte is taken below: its waiter may be standing
      // on any of the four.
      if (HeldIn(fd, start, kPlaceBytes, &from, &to)) continue;
      bool taken = Take(fd, start, 1, type_);
      if (!taken && errno == EBADF) {  // a file open for reading only
        type_ = F_RDLCK;
        taken = Take(fd, start, 1, type_);
      }
      if (!taken) {
        // Someone took the byte since the look, so the next place is tried. Other errors end the
        // search and leave held_ false, which turns Move and the destructor into no-ops.
        if (errno == EAGAIN || errno == EACCES) continue;
        return;
      }
      start_ = start;
      held_ = true;
      // The next wait stands elsewhere: one that gives way to this one sees
      // it leave, even if it comes back at once.
      *next = (place + 1) % kPlaces;
      return;
    }
  }
  ~Place() {
    if (held_) Unlock(fd_, start_ + at_, 1);
  }
  Place(const Place&) = delete;
  Place& operator=(const Place&) = delete;

  // A sign of life: on to the next byte of the place.
  void Move() {
    if (!held_) return;
    const uint32_t to = (at_ + 1) % kPlaceBytes;
    // The next byte is taken before the old one is let go, so that a look from outside does not
    // find the place empty and take the waiter for gone. If it cannot be taken, the waiter stays
    // where it is. at_ runs 0, 1, 2, 3 and back to 0.
    if (!Take(fd_, start_ + to, 1, type_)) return;
    Unlock(fd_, start_ + at_, 1);
    at_ = to;
  }

 private:
  int fd_;
  uint64_t start_ = 0;
  uint32_t at_ = 0;
  short type_ = F_WRLCK;
  bool held_ = false;
};

// The first place is mixed from the process id and the object's address, so that waiters of
// different programs and files tend to start at different places instead of contending for the
// first.
LockTurns::LockTurns()
    : nextPlace_(static_cast<uint32_t>(((static_cast<uint64_t>(::getpid()) * 2654435761u) ^
                                        (reinterpret_cast<uintptr_t>(this) >> 4)) %
                                       kPlaces)) {}

bool LockTurns::Owes(uint64_t lock) const {
  for (const Waiter& w : owed_)
    if (w.lock == lock) return true;
  return false;
}

// Replaces what is owed for this lock by the waiters now in its line. owed_ holds those to let go
// first; stalled_ holds those given way to in vain, with the byte they stood on then. When nobody
// waits, a single question to the kernel settles it.
void LockTurns::NoteWaiters(int fd, uint64_t lock) {
  const uint64_t line = lock::WaitLineOffset(lock);
  auto ofLock = [lock](const Waiter& w) { return w.lock == lock; };
  uint64_t start = 0, end = 0;
  if (!HeldIn(fd, line, lock::kWaitLineLength, &start, &end)) {  // nobody waits
    if (!owed_.empty()) std::erase_if(owed_, ofLock);
    if (!stalled_.empty()) std::erase_if(stalled_, ofLock);
    return;
  }
  // The places others hold, found by halving what is left of the line
  // around each lock found.
  Waiter seen[kPlaces];
  size_t count = 0;
  // The ranges kept here are disjoint and not empty, so there can be no more of them than the line
  // has bytes.
  std::pair<uint64_t, uint64_t> left[lock::kWaitLineLength + 1];
  size_t n = 0;
  // The kernel reports one lock for a range, so the parts before and after it are kept to be asked
  // about in turn: a lock on byte 5 of bytes 0 to 16 leaves 0 to 5 and 6 to 16. It reads start and
  // end as the last HeldIn set them, so it must run right after a HeldIn that returned true.
  auto found = [&](uint64_t from, uint64_t to) {
    const auto place = static_cast<uint32_t>((start - line) / kPlaceBytes);
    // A waiter caught in the middle of Move holds two bytes of its place. Counting a place once
    // also keeps seen within its kPlaces entries.
    if (std::none_of(seen, seen + count, [&](const Waiter& w) { return w.place == place; }))
      seen[count++] = {lock, place, static_cast<uint32_t>((start - line) % kPlaceBytes), {}};
    if (from < start) left[n++] = {from, start};
    if (end < to) left[n++] = {end, to};
  };
  found(line, line + lock::kWaitLineLength);
  while (n > 0) {
    const auto [from, to] = left[--n];
    if (HeldIn(fd, from, to - from, &start, &end)) found(from, to);
  }
  std::erase_if(owed_, ofLock);
  // Those that left the line are forgotten.
  std::erase_if(stalled_, [&](const Waiter& s) {
    return s.lock == lock && std::none_of(seen, seen + count, [&](const Waiter& w) { return w.place == s.place; });
  });
  const Clock::time_point now = Clock::now();
  for (Waiter& w : std::span(seen, count)) {
    w.changed = now;
    // One that stalled while given way to and has not moved since is not
    // given way to again.
    auto stalled = std::find_if(stalled_.begin(), stalled_.end(), [&](const Waiter& s) {
      return s.lock == lock && s.place == w.place;
    });
    if (stalled != stalled_.end()) {
      if (stalled->at == w.at) continue;
      // It stands on another byte now: it has moved, or a new waiter has the place. Either is
      // worth giving way to again.
      stalled_.erase(stalled);
    }
    owed_.push_back(w);
  }
}

// Looks again at the waiters noted for the lock and tells whether one is still to be let go first.
// A waiter whose place is empty is dropped, one that moved has its time started anew, one that
// stood still too long goes to stalled_, and one still within its time stays owed. The first look
// restarts the time in any case, as the note may be old.
bool LockTurns::StillOwes(int fd, uint64_t lock, bool first, bool giving, Clock::duration signOfLife) {
  const uint64_t line = lock::WaitLineOffset(lock);
  const Clock::time_point now = Clock::now();
  bool owes = false;
  // i moves on just where nothing was erased, since an erase brings the next waiter to the same
  // index.
  for (size_t i = 0; i < owed_.size();) {
    Waiter& w = owed_[i];
    if (w.lock != lock) {
      ++i;
      continue;
    }
    const uint64_t start = line + w.place * kPlaceBytes;
    uint64_t from = 0, to = 0;
    if (!HeldIn(fd, start, kPlaceBytes, &from, &to)) {  // served, or gone
      owed_.erase(owed_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    const auto at = static_cast<uint32_t>(from - start);
    if (at != w.at || first) {
      // A sign of life, or the first look, from which it has a moment to
      // show one.
      w.at = at;
      w.changed = now;
    } else if (!giving || now - w.changed > signOfLife) {
      // Once giving is false, a waiter found on the same byte as at the last look is set aside
      // however briefly it stood still. The entry keeps that byte in at, for NoteWaiters to
      // compare with later.
      stalled_.push_back(w);
      owed_.erase(owed_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    owes = true;
    ++i;
  }
  return owes;
}

// Tries at once unless the lock is owed to others, then polls until it is granted, an error comes
// or the time is up. A timeout of 0 means one try, without giving way or entering the line. Turns
// are kept by offset alone, so a lock must be released with the offset it was taken with for its
// waiters to be found.
Status LockRangeOf(int fd, uint64_t offset, uint64_t len, short type, std::chrono::milliseconds timeout,
                   const std::string& name, std::chrono::microseconds maxPause, LockTurns* turns) {
  // Owes reads a list in memory, so the system calls of StillOwes are made just when someone was
  // noted. Waiters served since then are dropped here, and the lock may be tried at once after
  // all.
  bool giveWay = turns && timeout.count() > 0 && turns->Owes(offset) && turns->StillOwes(fd, offset, true, true, kSignOfLife);
  if (!giveWay) {
    bool granted = false;
    Status s = TryLock(fd, offset, len, type, name, &granted);
    if (!s.ok() || granted) return s;
    if (timeout.count() <= 0) return NotGranted(name, offset);
  }
  const auto begun = Clock::now();
  const auto deadline = begun + timeout;
  // Both limits shrink with a short time-out, so that giving way does not use up the wait: 100 ms
  // allow 25 ms for each, while 2000 ms allow the full 100 ms and 200 ms.
  const auto signOfLife = std::min<Clock::duration>(kSignOfLife, timeout / 4);
  const auto giveWayUntil = begun + std::min<Clock::duration>(kGiveWayAtMost, timeout / 4);
  // Lives outside the loop, so that the place is held for the whole wait and given up by its
  // destructor on each return, granted or not.
  std::optional<LockTurns::Place> place;
  if (turns) place.emplace(fd, lock::WaitLineOffset(offset), &turns->nextPlace_);
  auto pause = std::chrono::microseconds(20);
  for (;;) {
    const auto now = Clock::now();
    // Once false it stays false: a wait gives way at its start and then competes like the others.
    if (giveWay) giveWay = turns->StillOwes(fd, offset, false, now < giveWayUntil, signOfLife);
    if (!giveWay) {
      bool granted = false;
      Status s = TryLock(fd, offset, len, type, name, &granted);
      if (!s.ok() || granted) return s;
    }
    // Comes after the try, and the sleep below is cut to the time left, so a wait no longer giving
    // way makes one last try at the deadline.
    if (now >= deadline) return NotGranted(name, offset);
    if (place) place->Move();
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - now);
    std::this_thread::sleep_for(std::min(giveWay ? kGiveWayPause : pause, left));
    // The pause doubles from 20 microseconds: 40, 80 and so on to 2560, then the 5000 that
    // LockRange passes as the limit. While giving way it does not grow, so that the waiter's
    // leaving is noticed soon.
    if (!giveWay && pause < maxPause) pause = std::min(pause * 2, maxPause);
  }
}

Status UnlockRangeOf(int fd, uint64_t offset, uint64_t len, const std::string& name, LockTurns* turns) {
  if (!Unlock(fd, offset, len)) return Status::IOError(Errno("unlock failed", name, errno));
  // Noted when the lock is already free. A waiter that takes it meanwhile leaves its place empty,
  // and StillOwes then drops it.
  if (turns) turns->NoteWaiters(fd, offset);
  return Status::Ok();
}

Status PosixFile::LockRange(uint64_t offset, uint64_t len, bool exclusive,
                            std::chrono::milliseconds timeout) {
  return LockRangeOf(fd_, offset, len, exclusive ? F_WRLCK : F_RDLCK, timeout, path_,
                     std::chrono::microseconds(5000), turns());
}

Status PosixFile::UnlockRange(uint64_t offset, uint64_t len) { return UnlockRangeOf(fd_, offset, len, path_, turns()); }

// Syncing a file does not promise that its name is on the disk; a file just made or renamed needs
// its folder synced as well to be found after a power cut.
Status SyncDirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  // a.dbf gives the current folder, /a.dbf gives the root and /data/a.dbf gives /data.
  std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Status::IOError(Errno("cannot open folder", dir, errno));
  int rc = ::fsync(fd);
  int err = errno;
  ::close(fd);
  // EINVAL is how a file system says that it cannot sync a folder; that is not counted as a
  // failure.
  if (rc != 0 && err != EINVAL) return Status::IOError(Errno("folder sync failed", dir, err));
  return Status::Ok();
}

// Syncs the files at the same time, the first on the calling thread and each other one on a thread
// of its own, and joins them all before it answers. Each thread writes its own element of errs, so
// no lock is needed. Returns 0, also for an empty list, or the errno of the first failure in the
// order of fds, with its descriptor in *failed.
int SyncDataOfAll(const std::vector<int>& fds, int* failed) {
  auto sync = [](int fd) {
    while (::fdatasync(fd) != 0)
      if (errno != EINTR) return errno;
    return 0;
  };
  std::vector<int> errs(fds.size(), 0);
  std::vector<std::thread> others;
  others.reserve(fds.size());
  for (size_t i = 1; i < fds.size(); ++i) others.emplace_back([&, i] { errs[i] = sync(fds[i]); });
  if (!fds.empty()) errs[0] = sync(fds[0]);
  for (std::thread& t : others) t.join();
  for (size_t i = 0; i < fds.size(); ++i) {
    if (errs[i] == 0) continue;
    if (failed) *failed = fds[i];
    return errs[i];
  }
  return 0;
}

// Makes up to 21 tries with 2 ms between them, so it gives up on a held lock after some 40 ms.
// Errors other than a conflict or an interruption end it at once.
bool FlockBriefly(int fd, int operation) {
  for (int tries = 0;; ++tries) {
    if (::flock(fd, operation | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK || tries >= 20) return false;
    ::usleep(2000);
  }
}

// Hands out a descriptor once its lock is held and the name still leads to the locked file.
// Between open and flock a cleanup such as RemoveUnlockedFiles may lock the file and unlink it,
// and the lock would then guard a file that no other program can find by name; such a descriptor
// is closed and the next round opens the name again.
Status CreateLockedFile(const std::string& path, int flags, int* fd, bool* taken) {
  *fd = -1;
  if (taken) *taken = false;
  // A cleanup holds a lock for the moment of one unlink: a few tries
  // outlast it; a program holding the file does not let go.
  constexpr int kLockTries = 100;
  // Counted over all rounds, so that a name made anew again and again does not start the waiting
  // afresh.
  int lockTries = 0;
  for (int made = 0; made < 1000; ++made) {
    const int f = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (f < 0) {
      if (errno == EEXIST && taken) *taken = true;
      if (errno == ENOENT && !(flags & O_CREAT)) return Status::NotFound(path + ": index file does not exist");
      return Status::IOError(path + ": open failed: " + std::strerror(errno));
    }
    bool locked = false;
    while (!locked) {
      if (::flock(f, LOCK_EX | LOCK_NB) == 0) {
        locked = true;
      } else if (errno == EINTR) {
        continue;
      } else if (errno != EWOULDBLOCK) {
        const int e = errno;
        ::close(f);
        return Status::IOError(path + ": flock failed: " + std::strerror(e));
      } else if (++lockTries > kLockTries) {
        ::close(f);
        return Status::InUse(path + ": in use by another program");
      } else {
        // Waiting on makes sense just while the name leads to this file. Otherwise the break
        // leaves locked false, and the outer loop opens the name again.
        struct stat mine, named;
        if (::fstat(f, &mine) != 0 || ::stat(path.c_str(), &named) != 0 || mine.st_ino != named.st_ino ||
            mine.st_dev != named.st_dev)
          break;  // the name went meanwhile
        ::usleep(1000);
      }
    }
    struct stat mine, named;
    if (locked && ::fstat(f, &mine) == 0 && ::stat(path.c_str(), &named) == 0 && mine.st_ino == named.st_ino &&
        mine.st_dev == named.st_dev) {
      *fd = f;
      return Status::Ok();
    }
    // Taken away before the lock: made again under the same name.
    ::close(f);
    // The next round may then also open a file that someone else made under the name meanwhile.
    flags &= ~O_EXCL;
  }
  return Status::IOError(path + ": the file is taken away as soon as it is made");
}

Status RenameNoReplace(const std::string& from, const std::string& to) {
  const size_t slash = to.find_last_of('/');
  const std::string name = slash == std::string::npos ? to : to.substr(slash + 1);
  // The flag makes the check of the target and the rename one step, so a file that appears there
  // meanwhile is not overwritten.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return Status::Ok();
  int err = errno;
  if (err == EEXIST) return Status::InvalidArgument(name + ": file already exists");
  // Between link and unlink the file goes by both names.
  if (err == EINVAL || err == ENOSYS) {
    // File systems without the flag: a hard link fails the same way when the
    // target exists.
    if (::link(from.c_str(), to.c_str()) == 0) {
      ::unlink(from.c_str());
      return Status::Ok();
    }
    err = errno;
    if (err == EEXIST) return Status::InvalidArgument(name + ": file already exists");
  }
  return Status::IOError(name + ": cannot create: " + std::strerror(err));
}

}  // namespace dbf::io
