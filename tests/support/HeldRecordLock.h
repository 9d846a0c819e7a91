// Holds the lock byte of one record of a table file as another PC's record
// lock does, also for a record number the table does not have yet (the
// lock an appending PC takes). Released when destroyed.
#pragma once

#include <QFile>
#include <QString>

#include <fcntl.h>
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
