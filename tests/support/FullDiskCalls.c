/* The calls behind FullDisk.h: the C library's write, sync and copy
 * functions as a filling disk answers them for the files of one folder.
 * Every other call goes to the C library's own function. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <string.h>
#include <stdlib.h>
#include <sys/sendfile.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

/* Tells the calls whether a folder is armed. Being atomic and apart from g_lock, it lets them pass
   straight on without the lock while none is. */
static atomic_int g_armed = 0;
/* Guards g_free and g_refused, which writes from several threads change; two writes must not both
   be given the same last bytes. */
static pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
static char g_folder[PATH_MAX];
static size_t g_folderLength = 0;
static long long g_free = 0;
static int g_syncsFail = 0;
static int g_refused = 0;

/* Makes a cached pointer and its resolver for one library function. RTLD_NEXT looks for the next
   definition after this program's own; calling the function by name would come back to the one
   defined here and never end. */
#define REAL(ret, name, params)                                             \
  static ret(*real_##name) params = NULL;                                   \
  static ret(*resolve_##name(void)) params {                                \
    if (!real_##name) real_##name = (ret(*) params)dlsym(RTLD_NEXT, #name); \
    return real_##name;                                                     \
  }

REAL(ssize_t, write, (int, const void*, size_t))
REAL(ssize_t, pwrite, (int, const void*, size_t, off_t))
REAL(ssize_t, pwrite64, (int, const void*, size_t, off64_t))
REAL(ssize_t, writev, (int, const struct iovec*, int))
REAL(ssize_t, pwritev, (int, const struct iovec*, int, off_t))
REAL(ssize_t, pwritev64, (int, const struct iovec*, int, off64_t))
REAL(ssize_t, pwritev2, (int, const struct iovec*, int, off_t, int))
REAL(int, fallocate, (int, int, off_t, off_t))
REAL(int, fallocate64, (int, int, off64_t, off64_t))
REAL(int, posix_fallocate, (int, off_t, off_t))
REAL(int, posix_fallocate64, (int, off64_t, off64_t))
REAL(ssize_t, copy_file_range, (int, loff_t*, int, loff_t*, size_t, unsigned int))
REAL(ssize_t, sendfile, (int, int, off_t*, size_t))
REAL(ssize_t, sendfile64, (int, int, off64_t*, size_t))
REAL(int, statvfs, (const char*, struct statvfs*))
REAL(int, statvfs64, (const char*, struct statvfs64*))
REAL(int, fstatvfs, (int, struct statvfs*))
REAL(int, fstatvfs64, (int, struct statvfs64*))
REAL(int, fsync, (int))
REAL(int, fdatasync, (int))

void orvane_full_disk_arm(const char* folder, long long freeBytes, int syncsFail) {
  pthread_mutex_lock(&g_lock);
  snprintf(g_folder, sizeof g_folder, "%s", folder);
  /* Trailing slashes go, since Watched and WatchedPath expect the slash right after the prefix:
     "/tmp/d/" is kept as "/tmp/d". */
  g_folderLength = strlen(g_folder);
  while (g_folderLength > 1 && g_folder[g_folderLength - 1] == '/') g_folder[--g_folderLength] = '\0';
  g_free = freeBytes;
  g_syncsFail = syncsFail;
  g_refused = 0;
  pthread_mutex_unlock(&g_lock);
  /* Set last: a thread that sees the flag also sees the folder and the byte count stored before
     it. */
  atomic_store(&g_armed, 1);
}

/* Leaves the count of refusals alone, so it can still be read until the next arm clears it. */
void orvane_full_disk_disarm(void) { atomic_store(&g_armed, 0); }

int orvane_full_disk_refused(void) {
  pthread_mutex_lock(&g_lock);
  const int n = g_refused;
  pthread_mutex_unlock(&g_lock);
  return n;
}

/* Whether fd is a file of the folder (or the folder itself). */
static int Watched(int fd) {
  if (!atomic_load(&g_armed) || fd < 0) return 0;
  char link[64], path[PATH_MAX];
  /* The /proc link gives the path of whatever the descriptor has open, so files opened before the
     disk was armed count as well. Pipes and sockets have link texts that are no path in the
     folder. */
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, sizeof path - 1);
  if (n < 0) return 0;
  path[n] = '\0';
  /* The character after the prefix keeps out neighbours: for /tmp/d, /tmp/d/a matches and /tmp/da
     does not. After a full prefix match that index is at most the terminator. */
  return strncmp(path, g_folder, g_folderLength) == 0 && (path[g_folderLength] == '/' || path[g_folderLength] == '\0');
}

/* Whether the path names the folder or a file of it. */
static int WatchedPath(const char* path) {
  if (!atomic_load(&g_armed) || !path) return 0;
  char full[PATH_MAX];
  /* Links and relative parts are resolved before the comparison; a path that does not resolve is
     not watched. */
  if (!realpath(path, full)) return 0;
  return strncmp(full, g_folder, g_folderLength) == 0 && (full[g_folderLength] == '/' || full[g_folderLength] == '\0');
}

static unsigned long long FreeBlocks(unsigned long blockSize) {
  pthread_mutex_lock(&g_lock);
  const long long left = g_free;
  pthread_mutex_unlock(&g_lock);
  /* Whole blocks only: 10000 bytes left in blocks of 4096 give 2. A block size of zero gives 0
     instead of a division by zero. */
  return blockSize ? (unsigned long long)left / blockSize : 0;
}

/* How much of a write of n bytes to fd the disk takes: n for other files;
 * otherwise what is left of the free bytes (taken off them), and -1 with
 * errno ENOSPC when nothing is. */
static long long Room(int fd, size_t n) {
  /* An empty write passes even on a full disk and is not counted as refused. */
  if (!Watched(fd) || n == 0) return (long long)n;
  pthread_mutex_lock(&g_lock);
  /* With 100 bytes free, a write of 60 gets 60, a second gets the 40 left and counts as cut short,
     and a third gets 0, counts again and fails. Taking the bytes under the same lock keeps
     parallel writes from sharing them. */
  long long room = (long long)n < g_free ? (long long)n : g_free;
  if (room < (long long)n) ++g_refused;
  g_free -= room;
  pthread_mutex_unlock(&g_lock);
  if (room > 0) return room;
  errno = ENOSPC;
  return -1;
}

/* The first `room` bytes of iov as a vector of its own (in out, count *outCount). */
static void Cut(const struct iovec* iov, int count, long long room, struct iovec* out, int* outCount) {
  /* Lengths 10, 20 and 30 with room for 25 become 10 and 15: the entry that passes the limit is
     shortened and the rest are dropped. out needs space for count entries. */
  int k = 0;
  for (int i = 0; i < count && room > 0; ++i) {
    out[k] = iov[i];
    if ((long long)out[k].iov_len > room) out[k].iov_len = (size_t)room;
    room -= (long long)out[k].iov_len;
    ++k;
  }
  *outCount = k;
}

static size_t Total(const struct iovec* iov, int count) {
  size_t n = 0;
  for (int i = 0; i < count; ++i) n += iov[i].iov_len;
  return n;
}

/* Room answers n for files outside the folder, so one path serves both; a smaller answer makes the
   real call write just that much, which the caller sees as a short write. */
ssize_t write(int fd, const void* buf, size_t n) {
  const long long room = Room(fd, n);
  return room < 0 ? -1 : resolve_write()(fd, buf, (size_t)room);
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t offset) {
  const long long room = Room(fd, n);
  return room < 0 ? -1 : resolve_pwrite()(fd, buf, (size_t)room, offset);
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off64_t offset) {
  const long long room = Room(fd, n);
  return room < 0 ? -1 : resolve_pwrite64()(fd, buf, (size_t)room, offset);
}

/* Body shared by the vector writes; it relies on their parameters being named fd, iov and count.
   cut has IOV_MAX entries, so count is limited before Cut fills it. */
#define GATHERED(call)                                   \
  const long long room = Room(fd, Total(iov, count));    \
  if (room < 0) return -1;                               \
  struct iovec cut[IOV_MAX];                             \
  int cutCount = 0;                                      \
  if (count > IOV_MAX) count = IOV_MAX;                  \
  Cut(iov, count, room, cut, &cutCount);                 \
  return call;

ssize_t writev(int fd, const struct iovec* iov, int count) { GATHERED(resolve_writev()(fd, cut, cutCount)) }
ssize_t pwritev(int fd, const struct iovec* iov, int count, off_t offset) {
  GATHERED(resolve_pwritev()(fd, cut, cutCount, offset))
}
ssize_t pwritev64(int fd, const struct iovec* iov, int count, off64_t offset) {
  GATHERED(resolve_pwritev64()(fd, cut, cutCount, offset))
}
ssize_t pwritev2(int fd, const struct iovec* iov, int count, off_t offset, int flags) {
  GATHERED(resolve_pwritev2()(fd, cut, cutCount, offset, flags))
}

/* A reservation takes all it asks for, or nothing. */
static int Reserve(int fd, long long length) {
  if (!Watched(fd)) return 0;
  pthread_mutex_lock(&g_lock);
  /* With 40 bytes free, a reservation of 100 fails and the 40 stay free. */
  const int fits = length <= g_free;
  if (fits)
    g_free -= length;
  else
    ++g_refused;
  pthread_mutex_unlock(&g_lock);
  return fits ? 0 : ENOSPC;
}

/* Reports by errno and -1, unlike posix_fallocate below, which returns the error number itself. */
int fallocate(int fd, int mode, off_t offset, off_t length) {
  const int e = Reserve(fd, length);
  if (e) {
    errno = e;
    return -1;
  }
  return resolve_fallocate()(fd, mode, offset, length);
}
int fallocate64(int fd, int mode, off64_t offset, off64_t length) {
  const int e = Reserve(fd, length);
  if (e) {
    errno = e;
    return -1;
  }
  return resolve_fallocate64()(fd, mode, offset, length);
}
int posix_fallocate(int fd, off_t offset, off_t length) {
  const int e = Reserve(fd, length);
  return e ? e : resolve_posix_fallocate()(fd, offset, length);
}
int posix_fallocate64(int fd, off64_t offset, off64_t length) {
  const int e = Reserve(fd, length);
  return e ? e : resolve_posix_fallocate64()(fd, offset, length);
}

/* Only the target is charged; reading from a file of the folder takes no space. */
ssize_t copy_file_range(int in, loff_t* inOffset, int out, loff_t* outOffset, size_t n, unsigned int flags) {
  const long long room = Room(out, n);
  return room < 0 ? -1 : resolve_copy_file_range()(in, inOffset, out, outOffset, (size_t)room, flags);
}
ssize_t sendfile(int out, int in, off_t* offset, size_t n) {
  const long long room = Room(out, n);
  return room < 0 ? -1 : resolve_sendfile()(out, in, offset, (size_t)room);
}
ssize_t sendfile64(int out, int in, off64_t* offset, size_t n) {
  const long long room = Room(out, n);
  return room < 0 ? -1 : resolve_sendfile64()(out, in, offset, (size_t)room);
}

static int SyncRefused(int fd) {
  if (!g_syncsFail || !Watched(fd)) return 0;
  pthread_mutex_lock(&g_lock);
  ++g_refused;
  pthread_mutex_unlock(&g_lock);
  errno = EIO;
  return 1;
}

int fsync(int fd) { return SyncRefused(fd) ? -1 : resolve_fsync()(fd); }
int fdatasync(int fd) { return SyncRefused(fd) ? -1 : resolve_fdatasync()(fd); }

/* The disk's free space as the full disk has it. */
#define FREE_SPACE(st)                            \
  do {                                            \
    (st)->f_bavail = FreeBlocks((st)->f_frsize);  \
    (st)->f_bfree = (st)->f_bavail;               \
  } while (0)

/* The real call goes first: it fills the other fields, f_frsize among them, which FREE_SPACE needs
   for counting blocks, and its failure is returned unchanged. */
int statvfs(const char* path, struct statvfs* st) {
  const int r = resolve_statvfs()(path, st);
  if (r == 0 && WatchedPath(path)) FREE_SPACE(st);
  return r;
}
int statvfs64(const char* path, struct statvfs64* st) {
  const int r = resolve_statvfs64()(path, st);
  if (r == 0 && WatchedPath(path)) FREE_SPACE(st);
  return r;
}
int fstatvfs(int fd, struct statvfs* st) {
  const int r = resolve_fstatvfs()(fd, st);
  if (r == 0 && Watched(fd)) FREE_SPACE(st);
  return r;
}
int fstatvfs64(int fd, struct statvfs64* st) {
  const int r = resolve_fstatvfs64()(fd, st);
  if (r == 0 && Watched(fd)) FREE_SPACE(st);
  return r;
}
