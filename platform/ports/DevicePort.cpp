/*
 * Writes bytes straight to a device through a non-blocking descriptor, using poll to wait while
 * the device is busy. Open must succeed before Write; fd_ is -1 whenever no device is open, and
 * the other methods go by that.
 */
#include "platform/ports/DevicePort.h"

#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

QString SystemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

}  // namespace

bool DevicePort::Open(const QString& devicePath, QString* detail) {
  Close();
  path_ = devicePath;
  if (devicePath.isEmpty()) {
    if (detail) *detail = QStringLiteral("no device named");
    return false;
  }
  // Non-blocking, so that a printer that is off line cannot hold the
  // program: writes wait for it with a time limit instead.
  const int fd = ::open(QFile::encodeName(devicePath).constData(), O_WRONLY | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (detail) *detail = SystemError(errno);
    return false;
  }
  fd_ = fd;
  return true;
}

// Does nothing when already closed, so Open and the destructor can call it freely.
void DevicePort::Close() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}

bool DevicePort::Write(const QByteArray& bytes, QString* detail, int msecs) {
  if (fd_ < 0) {
    if (detail) *detail = QStringLiteral("port not open");
    return false;
  }
  QElapsedTimer waited;
  waited.start();
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.constData() + done, size_t(bytes.size() - done));
    if (n > 0) {
      done += n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      if (detail) *detail = SystemError(errno);
      return false;
    }
    // The limit covers the whole write, not each piece: with 5000 ms allowed and 1200 used, 3800
    // remain.
    const int left = msecs - int(waited.elapsed());
    pollfd p{fd_, POLLOUT, 0};
    // poll also returns a positive count for an error or hang-up, so these are tested separately
    // from the time-out.
    if (left <= 0 || ::poll(&p, 1, left) <= 0 || (p.revents & (POLLERR | POLLHUP))) {
      if (detail) *detail = QStringLiteral("the device took no data in time");
      return false;
    }
  }
  return true;
}
