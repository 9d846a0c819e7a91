#include "dbf/io/PosixFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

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
    : fd_(other.fd_), path_(std::move(other.path_)) {
  other.fd_ = -1;
}

PosixFile& PosixFile::operator=(PosixFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    path_ = std::move(other.path_);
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
    if (writable && (err == EACCES || err == EROFS || err == EPERM)) s = s.With(Status::Cause::kReadOnlyFile);
    return s;
  }
  fd_ = fd;
  path_ = path;
  return Status::Ok();
}

Status PosixFile::CreateNew(const std::string& path) {
  Close();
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
  if (taken) return Status::InvalidArgument(BaseName(path) + ": file already exists");
  if (!s.ok()) return s;
  fd_ = fd;
  path_ = path;
  return Status::Ok();
}

void PosixFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::string PosixFile::name() const { return BaseName(path_); }

Status PosixFile::ReadSomeAt(uint64_t offset, void* buf, size_t n, size_t* got) const {
  if (!PreadAll(fd_, buf, n, offset, got)) return Status::IOError(Errno("read failed", path_, errno));
  return Status::Ok();
}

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

// One try; *granted false when another holder conflicts.
Status TryLock(int fd, uint64_t offset, uint64_t len, short type, const std::string& name, bool* granted) {
  struct flock fl;
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(len);
  fl.l_pid = 0;
  while (::fcntl(fd, F_OFD_SETLK, &fl) != 0) {
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EACCES) {
      *granted = false;
      return Status::Ok();
    }
    return Status::IOError(Errno("lock failed", name, errno));
  }
  *granted = true;
  return Status::Ok();
}

}  // namespace

Status LockRangeOf(int fd, uint64_t offset, uint64_t len, short type, std::chrono::milliseconds timeout,
                   const std::string& name, std::chrono::microseconds maxPause) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + timeout;
  auto pause = std::chrono::microseconds(20);
  for (;;) {
    bool granted = false;
    Status s = TryLock(fd, offset, len, type, name, &granted);
    if (!s.ok()) return s;
    if (granted) return Status::Ok();
    auto now = Clock::now();
    if (now >= deadline) return Status::Locked(BaseName(name) + ": lock at " + std::to_string(offset) + " held by another user");
    auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - now);
    std::this_thread::sleep_for(std::min(pause, left));
    if (pause < maxPause) pause = std::min(pause * 2, maxPause);
  }
}

Status PosixFile::LockRange(uint64_t offset, uint64_t len, bool exclusive,
                            std::chrono::milliseconds timeout) {
  return LockRangeOf(fd_, offset, len, exclusive ? F_WRLCK : F_RDLCK, timeout, path_);
}

Status PosixFile::UnlockRange(uint64_t offset, uint64_t len) {
  struct flock fl;
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = F_UNLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(len);
  while (::fcntl(fd_, F_OFD_SETLK, &fl) != 0) {
    if (errno != EINTR) return Status::IOError(Errno("unlock failed", path_, errno));
  }
  return Status::Ok();
}

Status SyncDirectoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Status::IOError(Errno("cannot open folder", dir, errno));
  int rc = ::fsync(fd);
  int err = errno;
  ::close(fd);
  if (rc != 0 && err != EINVAL) return Status::IOError(Errno("folder sync failed", dir, err));
  return Status::Ok();
}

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

bool FlockBriefly(int fd, int operation) {
  for (int tries = 0;; ++tries) {
    if (::flock(fd, operation | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK || tries >= 20) return false;
    ::usleep(2000);
  }
}

Status CreateLockedFile(const std::string& path, int flags, int* fd, bool* taken) {
  *fd = -1;
  if (taken) *taken = false;
  // A cleanup holds a lock for the moment of one unlink: a few tries
  // outlast it; a program holding the file does not let go.
  constexpr int kLockTries = 100;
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
    flags &= ~O_EXCL;
  }
  return Status::IOError(path + ": the file is taken away as soon as it is made");
}

Status RenameNoReplace(const std::string& from, const std::string& to) {
  const size_t slash = to.find_last_of('/');
  const std::string name = slash == std::string::npos ? to : to.substr(slash + 1);
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return Status::Ok();
  int err = errno;
  if (err == EEXIST) return Status::InvalidArgument(name + ": file already exists");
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
