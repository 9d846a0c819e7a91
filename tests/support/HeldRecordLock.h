// Holds the lock byte of one record of a table file as another PC's record
// lock does, also for a record number the table does not have yet (the
// lock an appending PC takes). Released when destroyed.
//
// HeldRecordLockElsewhere holds it in another process (a child forked for
// it, which does nothing else), as a PC frozen in the middle of a write
// does, until Release() or its destruction lets it go; the child also ends
// when the test process does.
#pragma once

#include <QFile>
#include <QString>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dbf/lock/LockRanges.h"

class HeldRecordLock {
 public:
  HeldRecordLock(const QString& path, quint32 recno) : fd_(::open(QFile::encodeName(path).constData(), O_RDWR)) {
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(dbf::lock::RecordLockOffset(recno));
    fl.l_len = 1;
    held_ = fd_ >= 0 && ::fcntl(fd_, F_OFD_SETLK, &fl) == 0;
  }
  ~HeldRecordLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  HeldRecordLock(const HeldRecordLock&) = delete;
  HeldRecordLock& operator=(const HeldRecordLock&) = delete;
  bool held() const { return held_; }

 private:
  int fd_;
  bool held_ = false;
};

class HeldRecordLockElsewhere {
 public:
  HeldRecordLockElsewhere(const QString& path, quint32 recno) {
    const QByteArray file = QFile::encodeName(path);
    int ready[2], hold[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) return;
    if (::pipe2(hold, O_CLOEXEC) != 0) {
      ::close(ready[0]);
      ::close(ready[1]);
      return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      ::close(ready[0]);
      ::close(hold[1]);
      const int fd = ::open(file.constData(), O_RDWR);
      struct flock fl = {};
      fl.l_type = F_WRLCK;
      fl.l_whence = SEEK_SET;
      fl.l_start = static_cast<off_t>(dbf::lock::RecordLockOffset(recno));
      fl.l_len = 1;
      const char held = fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &fl) == 0 ? 'Y' : 'N';
      (void)!::write(ready[1], &held, 1);
      char byte = 0;
      while (::read(hold[0], &byte, 1) < 0 && errno == EINTR) {
      }
      ::_exit(0);  // the lock goes with the process
    }
    ::close(ready[1]);
    ::close(hold[0]);
    hold_ = hold[1];
    char held = 'N';
    if (pid_ > 0)
      while (::read(ready[0], &held, 1) < 0 && errno == EINTR) {
      }
    ::close(ready[0]);
    held_ = held == 'Y';
  }
  ~HeldRecordLockElsewhere() { Release(); }
  HeldRecordLockElsewhere(const HeldRecordLockElsewhere&) = delete;
  HeldRecordLockElsewhere& operator=(const HeldRecordLockElsewhere&) = delete;
  bool held() const { return held_; }
  // The other process lets the lock go and ends; returns once it has.
  void Release() {
    if (hold_ >= 0) ::close(hold_);
    hold_ = -1;
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    held_ = false;
  }

 private:
  pid_t pid_ = -1;
  int hold_ = -1;
  bool held_ = false;
};
