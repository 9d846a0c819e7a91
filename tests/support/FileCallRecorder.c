/* The file-call recorder: an LD_PRELOAD library that logs every file-system
 * call a process makes on the files of one folder (see FileCallLog.h), for
 * the crash-state tests to rebuild every state a kill or a power cut could
 * leave. Calls on other files pass through unlogged. One mutex orders the
 * calls and their log entries, so the log's order is the order in which
 * the calls took effect. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include "FileCallLog.h"

// Stands in for the C library's calls that open, change, sync, rename and remove files, runs the
// real ones, and appends an entry to a log for those that touch the watched folder. Calls that
// name a path are sorted out by Watched, calls on a descriptor by Tracked. The two meet in g_fds:
// a watched open marks its descriptor there, and later writes, syncs and closes look it up. For
// watched files the real call and its entry happen under one hold of g_lock. Until Start has
// opened the log, g_log is -1 and the wrappers only pass calls on.
#define MAX_TRACKED_FD 4096

// What g_fds holds for a descriptor. kUntracked must stay 0, so that the zero-filled table starts
// with nothing tracked. Folders are tracked too, because a sync of a folder has to reach the log.
enum { kUntracked = 0, kFile = 1, kFolder = 2 };

// Not recursive: code that holds it must reach wrapped calls through the real_ pointers, since
// calling a wrapper such as open or write on a watched file would lock it again and hang.
static pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
// The descriptor of the log, or -1 while the recorder is off; Watched, Tracked and Log all test
// it.
static int g_log = -1;
// The watched folder without trailing slashes, which the prefix test in Watched relies on.
static char g_folder[PATH_MAX];
static size_t g_folderLength = 0;
// Indexed by descriptor number. A descriptor of MAX_TRACKED_FD or above is not entered, and its
// calls pass through unlogged.
static unsigned char g_fds[MAX_TRACKED_FD];

// REAL(int, close, (int)) makes the pointer real_close and the function resolve_close that fills
// it. RTLD_NEXT finds the definition that comes after this library, so a wrapper does not end up
// calling itself. The lookup is done on use and not in Start, because constructors of other
// libraries may make file calls before Start has run. The pointer is null until then, so resolve_
// has to come before the first real_ call in each path.
#define REAL(ret, name, params)                                  \
  static ret(*real_##name) params = NULL;                        \
  static void resolve_##name(void) {                             \
    if (!real_##name) real_##name = (ret(*) params)dlsym(RTLD_NEXT, #name); \
  }

REAL(int, open, (const char*, int, ...))
REAL(int, open64, (const char*, int, ...))
REAL(int, openat, (int, const char*, int, ...))
REAL(int, openat64, (int, const char*, int, ...))
REAL(int, __open_2, (const char*, int))
REAL(int, __open64_2, (const char*, int))
REAL(int, __openat_2, (int, const char*, int))
REAL(int, __openat64_2, (int, const char*, int))
REAL(int, creat, (const char*, mode_t))
REAL(int, creat64, (const char*, mode_t))
REAL(int, close, (int))
REAL(ssize_t, write, (int, const void*, size_t))
REAL(ssize_t, pwrite, (int, const void*, size_t, off_t))
REAL(ssize_t, pwrite64, (int, const void*, size_t, off64_t))
REAL(ssize_t, writev, (int, const struct iovec*, int))
REAL(ssize_t, pwritev, (int, const struct iovec*, int, off_t))
REAL(ssize_t, pwritev64, (int, const struct iovec*, int, off64_t))
REAL(ssize_t, pwritev2, (int, const struct iovec*, int, off_t, int))
REAL(int, ftruncate, (int, off_t))
REAL(int, ftruncate64, (int, off64_t))
REAL(int, truncate, (const char*, off_t))
REAL(int, truncate64, (const char*, off64_t))
REAL(int, fsync, (int))
REAL(int, fdatasync, (int))
REAL(int, rename, (const char*, const char*))
REAL(int, renameat, (int, const char*, int, const char*))
REAL(int, renameat2, (int, const char*, int, const char*, unsigned int))
REAL(int, link, (const char*, const char*))
REAL(int, linkat, (int, const char*, int, const char*, int))
REAL(int, unlink, (const char*))
REAL(int, unlinkat, (int, const char*, int))
REAL(int, rmdir, (const char*))
REAL(int, mkdir, (const char*, mode_t))
REAL(int, mkdirat, (int, const char*, mode_t))
REAL(int, posix_fallocate, (int, off_t, off_t))
REAL(int, posix_fallocate64, (int, off64_t, off64_t))
REAL(int, fallocate, (int, int, off_t, off_t))
REAL(int, fallocate64, (int, int, off64_t, off64_t))

__attribute__((constructor)) static void Start(void) {
  // Runs when the library is loaded. If either variable is missing or the folder's path is too
  // long, g_log stays -1 and the program runs as if it were not recorded.
  const char* log = getenv("ORVANE_FILE_CALL_LOG");
  const char* folder = getenv("ORVANE_FILE_CALL_FOLDER");
  // The length test also guarantees that the strcpy below fits, with its terminating zero.
  if (!log || !folder || strlen(folder) + 1 >= sizeof g_folder) return;
  // A plain open here would go to the wrapper in this library, so the log is opened with the real
  // one.
  resolve_open();
  strcpy(g_folder, folder);
  // Watched wants a slash or the end of the path right after the prefix. With "/tmp/w/" kept as it
  // is, "/tmp/w/x" would leave "x" and be refused; cut to "/tmp/w" it leaves "/x".
  g_folderLength = strlen(g_folder);
  while (g_folderLength > 1 && g_folder[g_folderLength - 1] == '/') g_folder[--g_folderLength] = '\0';
  // Set last, as this switches the recorder on. O_APPEND puts entries after what the log already
  // holds, and O_CLOEXEC keeps the descriptor from leaking into a program started with exec, which
  // opens the log for itself if it loads the recorder.
  g_log = real_open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
}

static void WriteAll(const void* p, size_t n) {
  resolve_write();
  const char* c = (const char*)p;
  while (n > 0) {
    // Uses the real write so that log output does not pass through the recording wrapper.
    ssize_t w = real_write(g_log, c, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // A write may take fewer bytes than asked; go on with the rest, or the next header would not
    // start where the reader expects it.
    c += w;
    n -= (size_t)w;
  }
}

/* Caller holds g_lock. */
static void Log(uint32_t kind, int fd, int64_t a, int64_t b, int64_t c, const char* path, const void* data,
                size_t dataLength) {
  // An entry goes out in up to three writes (header, path, data). Only the caller's lock keeps
  // entries of other threads from landing between them.
  if (g_log < 0) return;
  // Writing the log may change errno; it is put back at the end so that the recorded program sees
  // the value its own call left.
  const int saved = errno;
  struct FclHeader h;
  memset(&h, 0, sizeof h);
  h.kind = kind;
  h.fd = fd;
  h.a = a;
  h.b = b;
  h.c = c;
  // Lengths do not count a terminating zero, and none is written. A null path is logged as length
  // 0.
  h.pathLength = path ? (uint32_t)strlen(path) : 0;
  h.dataLength = (uint32_t)dataLength;
  WriteAll(&h, sizeof h);
  if (h.pathLength) WriteAll(path, h.pathLength);
  if (dataLength) WriteAll(data, dataLength);
  errno = saved;
}

/* The path of `path` (seen from dirfd) relative to the watched folder, into
 * out; 0 when it lies outside. The folder itself gives "". */
static int Watched(int dirfd, const char* path, char* out, size_t outSize) {
  // Works on the text of the path: it is made absolute, then compared with g_folder. Links and
  // ".." are not resolved, so a path has to spell the folder as the environment variable does.
  // With the folder "/tmp/w" and dirfd open on "/tmp/w/COIN", the path "A.DBF" becomes
  // "/tmp/w/COIN/A.DBF" and out gets "COIN/A.DBF".
  if (g_log < 0 || !path) return 0;
  char full[PATH_MAX * 2];
  if (path[0] == '/') {
    snprintf(full, sizeof full, "%s", path);
  } else {
    char base[PATH_MAX];
    if (dirfd == AT_FDCWD) {
      if (!getcwd(base, sizeof base)) return 0;
    } else {
      char link[64];
      // The kernel keeps a link here for each open descriptor, which gives the folder's path
      // without a table of our own.
      snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
      ssize_t n = readlink(link, base, sizeof base - 1);
      if (n < 0) return 0;
      // readlink does not terminate its result, which is why one byte of base was held back above.
      base[n] = '\0';
    }
    snprintf(full, sizeof full, "%s/%s", base, path);
  }
  if (strncmp(full, g_folder, g_folderLength) != 0) return 0;
  const char* rest = full + g_folderLength;
  // The prefix must end at a whole name: with the folder "/tmp/w", the path "/tmp/work" leaves
  // "ork" and is outside.
  if (*rest != '\0' && *rest != '/') return 0;
  while (*rest == '/') ++rest;
  snprintf(out, outSize, "%s", rest);
  return 1;
}

// Also false for -1, so callers may pass the result of a failed open. Outside g_lock the answer is
// only a first look.
static int Tracked(int fd) { return g_log >= 0 && fd >= 0 && fd < MAX_TRACKED_FD && g_fds[fd] != kUntracked; }

/* Before an open: whether the file exists. */
static int Exists(int dirfd, const char* path) {
  struct stat st;
  return fstatat(dirfd, path, &st, 0) == 0;
}

/* After an open that returned fd: tracks it and logs it. */
static void Opened(int fd, const char* rel, int flags, int existed) {
  if (fd < 0 || fd >= MAX_TRACKED_FD) return;
  // O_TMPFILE contains the bit of O_DIRECTORY, so the whole mask is compared; a test for any
  // common bit would also drop ordinary opens of folders.
  if ((flags & O_TMPFILE) == O_TMPFILE) return; /* nameless: no state */
  struct stat st;
  if (fstat(fd, &st) != 0) return;
  // The kind comes from the descriptor and not from the flags, since a folder can be opened
  // without O_DIRECTORY. Anything but a folder or a regular file stays untracked.
  if (S_ISDIR(st.st_mode)) {
    g_fds[fd] = kFolder;
    Log(kFclOpenFolder, fd, flags, (int64_t)st.st_ino, 0, rel, NULL, 0);
  } else if (S_ISREG(st.st_mode)) {
    g_fds[fd] = kFile;
    // Later entries carry only the descriptor; this one ties it to a path and an inode. c is 1
    // when the file was not there before the open, else 0.
    Log(kFclOpen, fd, flags, (int64_t)st.st_ino, !existed, rel, NULL, 0);
  }
}

/* A file descriptor handed out again was closed where the recorder does not
 * see it (fclose inside the C library): its file's calls end there. */
static void Reused(int fd) {
  if (!Tracked(fd)) return;
  pthread_mutex_lock(&g_lock);
  // Asked again under the lock, because another thread may have closed or reopened the number
  // since the first look.
  if (Tracked(fd)) {
    g_fds[fd] = kUntracked;
    Log(kFclClose, fd, 0, 0, 0, NULL, NULL, 0);
  }
  pthread_mutex_unlock(&g_lock);
}

static int OpenAny(int dirfd, const char* path, int flags, mode_t mode, int at) {
  char rel[PATH_MAX];
  if (!Watched(dirfd, path, rel, sizeof rel)) {
    int fd;
    if (at) {
      resolve_openat();
      fd = real_openat(dirfd, path, flags, mode);
    } else {
      resolve_open();
      fd = real_open(path, flags, mode);
    }
    // Without this, writes to the unwatched file just opened would be logged as writes to the
    // watched file that had the number before.
    Reused(fd);
    return fd;
  }
  pthread_mutex_lock(&g_lock);
  // Has to be asked before the real open, which may create the file, and under the same lock, so
  // that no other watched call recorded here creates it in between.
  const int existed = Exists(dirfd, path);
  int fd;
  if (at) {
    resolve_openat();
    fd = real_openat(dirfd, path, flags, mode);
  } else {
    resolve_open();
    fd = real_open(path, flags, mode);
  }
  // The close of the old file must come before the entry of the new open, or it would seem to end
  // the new one.
  if (Tracked(fd)) Log(kFclClose, fd, 0, 0, 0, NULL, NULL, 0); /* closed unseen before */
  if (fd >= 0) Opened(fd, rel, flags, existed);
  pthread_mutex_unlock(&g_lock);
  return fd;
}

static mode_t ModeOf(int flags, va_list ap) {
  // The caller passes a mode only with O_CREAT or O_TMPFILE; reading one in other cases would be
  // undefined behaviour.
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(ap, int) : 0;
}

int open(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  mode_t mode = ModeOf(flags, ap);
  va_end(ap);
  return OpenAny(AT_FDCWD, path, flags, mode, 0);
}
int open64(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  mode_t mode = ModeOf(flags, ap);
  va_end(ap);
  // O_LARGEFILE is all that sets the 64-bit form apart, so both forms share the real open in
  // OpenAny.
  return OpenAny(AT_FDCWD, path, flags | O_LARGEFILE, mode, 0);
}
int openat(int dirfd, const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  mode_t mode = ModeOf(flags, ap);
  va_end(ap);
  return OpenAny(dirfd, path, flags, mode, 1);
}
int openat64(int dirfd, const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  mode_t mode = ModeOf(flags, ap);
  va_end(ap);
  return OpenAny(dirfd, path, flags | O_LARGEFILE, mode, 1);
}
// The C library's fortified headers turn some opens without a mode into these _2 calls; without
// wrappers for them those opens would go unrecorded.
int __open_2(const char* path, int flags) { return OpenAny(AT_FDCWD, path, flags, 0, 0); }
int __open64_2(const char* path, int flags) { return OpenAny(AT_FDCWD, path, flags | O_LARGEFILE, 0, 0); }
int __openat_2(int dirfd, const char* path, int flags) { return OpenAny(dirfd, path, flags, 0, 1); }
int __openat64_2(int dirfd, const char* path, int flags) { return OpenAny(dirfd, path, flags | O_LARGEFILE, 0, 1); }
int creat(const char* path, mode_t mode) { return OpenAny(AT_FDCWD, path, O_CREAT | O_WRONLY | O_TRUNC, mode, 0); }
int creat64(const char* path, mode_t mode) {
  return OpenAny(AT_FDCWD, path, O_CREAT | O_WRONLY | O_TRUNC | O_LARGEFILE, mode, 0);
}

int close(int fd) {
  resolve_close();
  if (!Tracked(fd)) return real_close(fd);
  pthread_mutex_lock(&g_lock);
  // Cleared before the real close. Once that returns, an unwatched open in another thread, which
  // does not wait for g_lock, may get the same number and should not find it tracked.
  g_fds[fd] = kUntracked;
  Log(kFclClose, fd, 0, 0, 0, NULL, NULL, 0);
  int r = real_close(fd);
  pthread_mutex_unlock(&g_lock);
  return r;
}

/* Logs n bytes gathered from iov as written at offset. */
static void LogGathered(int fd, int64_t offset, const struct iovec* iov, int count, size_t n) {
  // Joins the pieces into one buffer, so that one call stays one entry.
  char* buf = (char*)malloc(n ? n : 1);
  if (!buf) return;
  size_t at = 0;
  for (int i = 0; i < count && at < n; ++i) {
    // n is what the kernel took, which can be less than the pieces hold. With pieces of 100 and 50
    // bytes and n = 120, the copy takes 100 and then 20.
    size_t take = iov[i].iov_len < n - at ? iov[i].iov_len : n - at;
    memcpy(buf + at, iov[i].iov_base, take);
    at += take;
  }
  Log(kFclWrite, fd, offset, 0, 0, NULL, buf, n);
  free(buf);
}

/* The offset a write() at the file position goes to. */
static int64_t PositionOf(int fd) {
  // Must be called before the write, which moves the position. With O_APPEND the kernel writes at
  // the end of the file whatever the position is, so the size is the answer there.
  int fl = fcntl(fd, F_GETFL);
  if (fl >= 0 && (fl & O_APPEND)) {
    struct stat st;
    return fstat(fd, &st) == 0 ? (int64_t)st.st_size : 0;
  }
  return (int64_t)lseek(fd, 0, SEEK_CUR);
}

ssize_t write(int fd, const void* buf, size_t n) {
  resolve_write();
  if (!Tracked(fd)) return real_write(fd, buf, n);
  pthread_mutex_lock(&g_lock);
  const int64_t at = PositionOf(fd);
  ssize_t r = real_write(fd, buf, n);
  // Logs the r bytes that were written and not the n asked for; a failed or empty write leaves no
  // entry.
  if (r > 0) Log(kFclWrite, fd, at, 0, 0, NULL, buf, (size_t)r);
  pthread_mutex_unlock(&g_lock);
  return r;
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t offset) {
  resolve_pwrite();
  if (!Tracked(fd)) return real_pwrite(fd, buf, n, offset);
  pthread_mutex_lock(&g_lock);
  ssize_t r = real_pwrite(fd, buf, n, offset);
  // The offset is the caller's, as a positioned write neither uses nor moves the file position.
  if (r > 0) Log(kFclWrite, fd, offset, 0, 0, NULL, buf, (size_t)r);
  pthread_mutex_unlock(&g_lock);
  return r;
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off64_t offset) {
  resolve_pwrite64();
  if (!Tracked(fd)) return real_pwrite64(fd, buf, n, offset);
  pthread_mutex_lock(&g_lock);
  ssize_t r = real_pwrite64(fd, buf, n, offset);
  if (r > 0) Log(kFclWrite, fd, offset, 0, 0, NULL, buf, (size_t)r);
  pthread_mutex_unlock(&g_lock);
  return r;
}

ssize_t writev(int fd, const struct iovec* iov, int count) {
  resolve_writev();
  if (!Tracked(fd)) return real_writev(fd, iov, count);
  pthread_mutex_lock(&g_lock);
  const int64_t at = PositionOf(fd);
  ssize_t r = real_writev(fd, iov, count);
  if (r > 0) LogGathered(fd, at, iov, count, (size_t)r);
  pthread_mutex_unlock(&g_lock);
  return r;
}

ssize_t pwritev(int fd, const struct iovec* iov, int count, off_t offset) {
  resolve_pwritev();
  if (!Tracked(fd)) return real_pwritev(fd, iov, count, offset);
  pthread_mutex_lock(&g_lock);
  ssize_t r = real_pwritev(fd, iov, count, offset);
  if (r > 0) LogGathered(fd, offset, iov, count, (size_t)r);
  pthread_mutex_unlock(&g_lock);
  return r;
}

ssize_t pwritev64(int fd, const struct iovec* iov, int count, off64_t offset) {
  resolve_pwritev64();
  if (!Tracked(fd)) return real_pwritev64(fd, iov, count, offset);
  pthread_mutex_lock(&g_lock);
  ssize_t r = real_pwritev64(fd, iov, count, offset);
  if (r > 0) LogGathered(fd, offset, iov, count, (size_t)r);
  pthread_mutex_unlock(&g_lock);
  return r;
}

ssize_t pwritev2(int fd, const struct iovec* iov, int count, off_t offset, int flags) {
  resolve_pwritev2();
  if (!Tracked(fd)) return real_pwritev2(fd, iov, count, offset, flags);
  pthread_mutex_lock(&g_lock);
  // For pwritev2 an offset of -1 means the current file position, which has to be read before the
  // call moves it.
  const int64_t at = offset == -1 ? PositionOf(fd) : (int64_t)offset;
  ssize_t r = real_pwritev2(fd, iov, count, offset, flags);
  if (r > 0) LogGathered(fd, at, iov, count, (size_t)r);
  pthread_mutex_unlock(&g_lock);
  return r;
}

int ftruncate(int fd, off_t size) {
  resolve_ftruncate();
  if (!Tracked(fd)) return real_ftruncate(fd, size);
  pthread_mutex_lock(&g_lock);
  int r = real_ftruncate(fd, size);
  if (r == 0) Log(kFclTruncate, fd, size, 0, 0, NULL, NULL, 0);
  pthread_mutex_unlock(&g_lock);
  return r;
}

int ftruncate64(int fd, off64_t size) {
  resolve_ftruncate64();
  if (!Tracked(fd)) return real_ftruncate64(fd, size);
  pthread_mutex_lock(&g_lock);
  int r = real_ftruncate64(fd, size);
  if (r == 0) Log(kFclTruncate, fd, size, 0, 0, NULL, NULL, 0);
  pthread_mutex_unlock(&g_lock);
  return r;
}

/* truncate by name: logged as an open, a truncate and a close of fd -1. */
static int TruncateByName(const char* path, int64_t size, int big) {
  char rel[PATH_MAX];
  resolve_truncate();
  resolve_truncate64();
  if (!Watched(AT_FDCWD, path, rel, sizeof rel)) return big ? real_truncate64(path, size) : real_truncate(path, size);
  pthread_mutex_lock(&g_lock);
  int r = big ? real_truncate64(path, size) : real_truncate(path, size);
  struct stat st;
  // The name still leads to the file after the truncate, so the inode can be read here.
  if (r == 0 && stat(path, &st) == 0) {
    // A truncate entry has no path, so an open entry under -1 comes first to say which file is
    // meant. The lock keeps the three entries together.
    Log(kFclOpen, -1, O_WRONLY, (int64_t)st.st_ino, 0, rel, NULL, 0);
    Log(kFclTruncate, -1, size, 0, 0, NULL, NULL, 0);
    Log(kFclClose, -1, 0, 0, 0, NULL, NULL, 0);
  }
  pthread_mutex_unlock(&g_lock);
  return r;
}
int truncate(const char* path, off_t size) { return TruncateByName(path, size, 0); }
int truncate64(const char* path, off64_t size) { return TruncateByName(path, size, 1); }

static int SyncAny(int fd, int dataOnly) {
  resolve_fsync();
  resolve_fdatasync();
  if (!Tracked(fd)) return dataOnly ? real_fdatasync(fd) : real_fsync(fd);
  pthread_mutex_lock(&g_lock);
  // g_lock is held during the whole sync. So a write to a tracked file logged before the sync
  // entry had returned before the sync began, and one logged after it began later.
  int r = dataOnly ? real_fdatasync(fd) : real_fsync(fd);
  // a is 1 for fdatasync and 0 for fsync.
  if (r == 0) Log(kFclSync, fd, dataOnly, 0, 0, NULL, NULL, 0);
  pthread_mutex_unlock(&g_lock);
  return r;
}
int fsync(int fd) { return SyncAny(fd, 0); }
int fdatasync(int fd) { return SyncAny(fd, 1); }

// Serves renames and links alike, with kind choosing the real call. flags goes to that call
// unchanged, so its meaning depends on kind. A plain rename or link is the same call with AT_FDCWD
// for both folders and no flags.
static int RenameAny(int fromDir, const char* from, int toDir, const char* to, unsigned flags, int kind) {
  char relFrom[PATH_MAX], relTo[PATH_MAX];
  const int watchedFrom = Watched(fromDir, from, relFrom, sizeof relFrom);
  const int watchedTo = Watched(toDir, to, relTo, sizeof relTo);
  resolve_renameat2();
  resolve_linkat();
  if (!watchedFrom && !watchedTo)
    return kind == kFclRename ? real_renameat2(fromDir, from, toDir, to, flags)
                              : real_linkat(fromDir, from, toDir, to, (int)flags);
  pthread_mutex_lock(&g_lock);
  int r = kind == kFclRename ? real_renameat2(fromDir, from, toDir, to, flags)
                             : real_linkat(fromDir, from, toDir, to, (int)flags);
  if (r == 0) {
    if (watchedFrom && watchedTo) {
      // The header has room for one path, so the new name travels as the entry's data.
      Log((uint32_t)kind, -1, 0, 0, 0, relFrom, relTo, strlen(relTo));
    } else if (watchedFrom && kind == kFclRename) {
      // Seen from the watched folder, a file renamed to a place outside is simply gone.
      Log(kFclUnlink, -1, 0, 0, 0, relFrom, NULL, 0);  // moved away
    } else {
      struct stat st;
      if (fstatat(toDir, to, &st, 0) == 0) {  // moved in: a new file here
        // c is 2, a value Opened does not write, so a file that arrived by name can be told from
        // one made by an open.
        Log(kFclOpen, -1, O_RDONLY, (int64_t)st.st_ino, 2, relTo, NULL, 0);
        Log(kFclClose, -1, 0, 0, 0, NULL, NULL, 0);
      }
    }
  }
  pthread_mutex_unlock(&g_lock);
  return r;
}
int rename(const char* from, const char* to) { return RenameAny(AT_FDCWD, from, AT_FDCWD, to, 0, kFclRename); }
int renameat(int fromDir, const char* from, int toDir, const char* to) {
  return RenameAny(fromDir, from, toDir, to, 0, kFclRename);
}
int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
  return RenameAny(fromDir, from, toDir, to, flags, kFclRename);
}
int link(const char* from, const char* to) { return RenameAny(AT_FDCWD, from, AT_FDCWD, to, 0, kFclLink); }
int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
  return RenameAny(fromDir, from, toDir, to, (unsigned)flags, kFclLink);
}

static int UnlinkAny(int dirfd, const char* path, int flags, int folder) {
  char rel[PATH_MAX];
  resolve_unlinkat();
  resolve_rmdir();
  if (!Watched(dirfd, path, rel, sizeof rel))
    return folder ? real_rmdir(path) : real_unlinkat(dirfd, path, flags);
  pthread_mutex_lock(&g_lock);
  // unlink is unlinkat with AT_FDCWD and no flags. A folder removed by rmdir gets the same kind of
  // entry as a file.
  int r = folder ? real_rmdir(path) : real_unlinkat(dirfd, path, flags);
  if (r == 0) Log(kFclUnlink, -1, 0, 0, 0, rel, NULL, 0);
  pthread_mutex_unlock(&g_lock);
  return r;
}
int unlink(const char* path) { return UnlinkAny(AT_FDCWD, path, 0, 0); }
int unlinkat(int dirfd, const char* path, int flags) { return UnlinkAny(dirfd, path, flags, 0); }
int rmdir(const char* path) { return UnlinkAny(AT_FDCWD, path, 0, 1); }

static int MkdirAny(int dirfd, const char* path, mode_t mode) {
  char rel[PATH_MAX];
  resolve_mkdirat();
  if (!Watched(dirfd, path, rel, sizeof rel)) return real_mkdirat(dirfd, path, mode);
  pthread_mutex_lock(&g_lock);
  int r = real_mkdirat(dirfd, path, mode);
  // The path is all that is logged; the mode is not kept.
  if (r == 0) Log(kFclMkdir, -1, 0, 0, 0, rel, NULL, 0);
  pthread_mutex_unlock(&g_lock);
  return r;
}
int mkdir(const char* path, mode_t mode) { return MkdirAny(AT_FDCWD, path, mode); }
int mkdirat(int dirfd, const char* path, mode_t mode) { return MkdirAny(dirfd, path, mode); }

int posix_fallocate(int fd, off_t offset, off_t len) {
  resolve_posix_fallocate();
  if (!Tracked(fd)) return real_posix_fallocate(fd, offset, len);
  pthread_mutex_lock(&g_lock);
  int r = real_posix_fallocate(fd, offset, len);
  // posix_fallocate returns an error number and leaves errno alone, but 0 means success here too.
  // Its c is 0 because it grows the file when needed: offset 4096 with len 8192 makes the size at
  // least 12288.
  if (r == 0) Log(kFclAllocate, fd, offset, len, 0, NULL, NULL, 0);
  pthread_mutex_unlock(&g_lock);
  return r;
}
int posix_fallocate64(int fd, off64_t offset, off64_t len) {
  resolve_posix_fallocate64();
  if (!Tracked(fd)) return real_posix_fallocate64(fd, offset, len);
  pthread_mutex_lock(&g_lock);
  int r = real_posix_fallocate64(fd, offset, len);
  if (r == 0) Log(kFclAllocate, fd, offset, len, 0, NULL, NULL, 0);
  pthread_mutex_unlock(&g_lock);
  return r;
}
int fallocate(int fd, int mode, off_t offset, off_t len) {
  resolve_fallocate();
  if (!Tracked(fd)) return real_fallocate(fd, mode, offset, len);
  pthread_mutex_lock(&g_lock);
  int r = real_fallocate(fd, mode, offset, len);
  // The mode is logged in c, since with modes such as FALLOC_FL_KEEP_SIZE the size does not grow.
  if (r == 0) Log(kFclAllocate, fd, offset, len, mode, NULL, NULL, 0);
  pthread_mutex_unlock(&g_lock);
  return r;
}
int fallocate64(int fd, int mode, off64_t offset, off64_t len) {
  resolve_fallocate64();
  if (!Tracked(fd)) return real_fallocate64(fd, mode, offset, len);
  pthread_mutex_lock(&g_lock);
  int r = real_fallocate64(fd, mode, offset, len);
  if (r == 0) Log(kFclAllocate, fd, offset, len, mode, NULL, NULL, 0);
  pthread_mutex_unlock(&g_lock);
  return r;
}

/* The hook of the program under the recorder: an operation reported done. */
__attribute__((visibility("default"))) void orvane_file_call_mark(const char* text) {
  // Found by name through dlsym, hence the default visibility. text must be a terminated string,
  // not null.
  if (g_log < 0) return;
  pthread_mutex_lock(&g_lock);
  // Taken under g_lock, the mark falls between whole calls: those this thread finished before
  // reporting stand ahead of it in the log.
  Log(kFclMark, -1, 0, 0, 0, NULL, text, strlen(text));
  pthread_mutex_unlock(&g_lock);
}
