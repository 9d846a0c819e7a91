// A POSIX file descriptor with whole-buffer reads and writes, share-mode
// locks (flock) and open-file-description byte-range locks.
//
// One object per open file; not copyable. Byte-range locks taken through
// this object belong to its own open file description, so two objects on
// the same file (even in one process) exclude each other. One thread at a
// time.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "dbf/Status.h"

namespace dbf::io {

// pread and pwrite of all n bytes at off, again after a signal. PreadAll
// stops at the end of the file (*got says how much it read); both give
// false with errno on failure.
bool PreadAll(int fd, void* buf, size_t n, uint64_t off, size_t* got);
bool PwriteAll(int fd, const void* buf, size_t n, uint64_t off);

class LockTurns;

// An open-file-description lock (type F_RDLCK or F_WRLCK) on [offset,
// offset + len) of fd, tried again and again, each pause a little longer up
// to maxPause, until `timeout` has passed (zero: tried once). Never waits
// in the kernel: a holder that never lets go (a program stopped, a PC
// frozen) costs the time-out, not a hang. With `turns`, the wait takes its
// turn among the users of ours waiting for the same lock (see LockTurns).
// kLocked naming `name` when not granted; nothing is held then.
Status LockRangeOf(int fd, uint64_t offset, uint64_t len, short type, std::chrono::milliseconds timeout,
                   const std::string& name,
                   std::chrono::microseconds maxPause = std::chrono::microseconds(5000),
                   LockTurns* turns = nullptr);
// Lets go of such a lock. With `turns`, notes who of ours waits for it:
// the next wait for it through `turns` lets them have it first.
Status UnlockRangeOf(int fd, uint64_t offset, uint64_t len, const std::string& name, LockTurns* turns = nullptr);

// Turns at the byte locks of one open file among the users of ours. Tries
// with pauses alone are not fair: a user that takes a lock again the moment
// it lets it go wins nearly every try of one that waits, for as long as it
// keeps writing. So a user that waits for a lock stands in that lock's
// line (lock::WaitLineOffset): it holds a byte of a place of its own there
// until it has the lock or gives up, moving to the place's next byte at
// each try, a sign of life. A user that lets a lock go looks into the line
// (one question to the system when nobody waits); at its next wait for
// that lock it gives way to those it saw there, until each has left the
// line (served, or given up at its time-out) or has not moved for a moment
// (a program frozen while it waited; one that ended left the line with its
// locks), and gives way to that one again only once it has moved; never
// for more than a fraction of its own time-out. A single try (no time-out)
// neither stands in line nor gives way. The other dBASE programs know
// nothing of the lines: they are never given way to, and nothing of ours
// makes them wait. One per open file description; one thread at a time.
class LockTurns {
 public:
  LockTurns();

 private:
  friend Status LockRangeOf(int, uint64_t, uint64_t, short, std::chrono::milliseconds, const std::string&,
                            std::chrono::microseconds, LockTurns*);
  friend Status UnlockRangeOf(int, uint64_t, uint64_t, const std::string&, LockTurns*);
  using Clock = std::chrono::steady_clock;
  class Place;
  // A user of ours seen waiting in a lock's line.
  struct Waiter {
    uint64_t lock;
    uint32_t place;
    uint32_t at;                // the byte of its place it held when last seen
    Clock::time_point changed;  // when it was last seen to move
  };
  bool Owes(uint64_t lock) const;
  // Looks whether those given way to for `lock` still wait; false when none
  // does any more. `first`: the first look of a wait, from which each has
  // `signOfLife` to move; `giving` false: the time to give way ran out.
  bool StillOwes(int fd, uint64_t lock, bool first, bool giving, Clock::duration signOfLife);
  void NoteWaiters(int fd, uint64_t lock);

  std::vector<Waiter> owed_;     // given way to at the next wait
  std::vector<Waiter> stalled_;  // did not move while given way to
  uint32_t nextPlace_;
};

class PosixFile {
 public:
  PosixFile() = default;
  ~PosixFile();
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;
  PosixFile(PosixFile&& other) noexcept;
  PosixFile& operator=(PosixFile&& other) noexcept;

  // Opens an existing file. On error the object stays closed.
  Status Open(const std::string& path, bool writable);
  // Creates a new file; fails when it already exists.
  Status CreateNew(const std::string& path);
  // The same, the file holding its whole-file lock (exclusive) from its
  // making on (see CreateLockedFile).
  Status CreateNewLocked(const std::string& path);
  void Close();
  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }
  // Records that the file was renamed to newPath (the descriptor stays).
  void Renamed(const std::string& newPath) { path_ = newPath; }
  // The file name without its folder, for error details.
  std::string name() const;

  // Reads exactly n bytes at offset; a short file gives Corruption.
  Status ReadAt(uint64_t offset, void* buf, size_t n) const;
  // Reads up to n bytes; *got says how many (0 at end of file).
  Status ReadSomeAt(uint64_t offset, void* buf, size_t n, size_t* got) const;
  // Writes exactly n bytes at offset with one pwrite where the system allows.
  Status WriteAt(uint64_t offset, const void* buf, size_t n);
  Status Size(uint64_t* size) const;
  Status Truncate(uint64_t size);
  Status SyncData();

  // Share-mode emulation: whole-file flock, never waiting. kInUse when
  // another open file description holds a conflicting flock.
  Status ShareLock(bool exclusive);

  // Byte-range lock on [offset, offset+len). When timeout is zero it is a
  // single try; otherwise tries are repeated until the time-out passes,
  // taking turns with the other users of ours (see LockTurns). kLocked
  // when not granted; nothing is held then.
  Status LockRange(uint64_t offset, uint64_t len, bool exclusive,
                   std::chrono::milliseconds timeout);
  Status UnlockRange(uint64_t offset, uint64_t len);
  // Waits as another program does, which knows nothing of our turns (a
  // test's stand-in for one).
  void TakeNoTurns() { takesTurns_ = false; }

 private:
  LockTurns* turns() { return takesTurns_ ? &turns_ : nullptr; }

  int fd_ = -1;
  std::string path_;
  LockTurns turns_;
  bool takesTurns_ = true;
};

// Syncs a folder so that a rename or a new file inside it reaches the disk.
Status SyncDirectoryOf(const std::string& path);

// fdatasync of several open files at once, every file but the first in a
// thread of its own: a file system that groups its commits (ext4, xfs)
// then pays about one sync for all of them instead of one each. Returns 0
// when every file reached the disk, else the errno of the first failure
// and *failed (optional) the descriptor that failed.
int SyncDataOfAll(const std::vector<int>& fds, int* failed = nullptr);

// Takes a whole-file lock (LOCK_EX or LOCK_SH), not waiting for a program
// that holds the file but a few tries outlasting a cleanup of leftovers,
// which holds a lock for the moment of one look. False with errno set when
// the lock is not taken (EWOULDBLOCK: held by another program).
bool FlockBriefly(int fd, int operation);

// Opens `path` with `flags` (O_CREAT among them) and takes its whole-file
// lock, exclusive. A cleanup of leftovers that removes the files it can lock
// may take the name away between the creation and the lock: the file is
// then made again, so that *fd is always the file the name shows. kInUse
// when another program holds the file locked for longer than such a cleanup
// takes. With O_EXCL, a name already taken sets *taken and fails.
Status CreateLockedFile(const std::string& path, int flags, int* fd, bool* taken = nullptr);

// Renames `from` to `to` unless a file of that name exists
// (kInvalidArgument then, naming it).
Status RenameNoReplace(const std::string& from, const std::string& to);

}  // namespace dbf::io
