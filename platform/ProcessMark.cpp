#include "platform/ProcessMark.h"

#include <QByteArray>
#include <QList>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace ProcessMark {

namespace {

// A small file of /proc, read whole (its size reads 0, so read to its end).
QByteArray ReadProcFile(const QByteArray& path) {
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  QByteArray bytes;
  char buffer[1024];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(buffer, got);
    if (bytes.size() > 64 * 1024) break;
  }
  ::close(fd);
  return bytes;
}

QString BootId() {
  static const QString id = QString::fromLatin1(ReadProcFile("/proc/sys/kernel/random/boot_id").trimmed()).toLower();
  return id;
}

// Field 22 of /proc/<pid>/stat: the start in clock ticks after the boot.
// The program's name (field 2, in parentheses) may hold blanks and
// parentheses itself: the fields after it are counted from its last ")".
QString StartOf(qint64 pid) {
  if (pid <= 0) return {};
  const QByteArray stat = ReadProcFile("/proc/" + QByteArray::number(pid) + "/stat");
  const qsizetype close = stat.lastIndexOf(')');
  if (close < 0) return {};
  const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
  // fields[0] is field 3 (the state), so field 22 is fields[19].
  if (fields.size() < 20) return {};
  // A program that has ended but whose parent has not yet asked after it
  // (a zombie, "Z", or one being taken away, "X") no longer runs.
  if (fields.at(0) == "Z" || fields.at(0) == "X") return {};
  const QByteArray start = fields.at(19);
  bool number = false;
  start.toULongLong(&number);
  return number ? QString::fromLatin1(start) : QString();
}

}  // namespace

QString Of(qint64 pid) {
  const QString boot = BootId();
  const QString start = StartOf(pid);
  if (boot.isEmpty() || start.isEmpty()) return {};
  return boot + QLatin1Char('/') + QString::number(pid) + QLatin1Char('/') + start;
}

QString Own() { return Of(::getpid()); }

bool Running(const QString& mark) {
  const QStringList parts = mark.trimmed().split(QLatin1Char('/'));
  if (parts.size() != 3) return false;
  bool number = false;
  const qint64 pid = parts.at(1).toLongLong(&number);
  if (!number || pid <= 0) return false;
  const QString now = Of(pid);
  return !now.isEmpty() && now.compare(mark.trimmed(), Qt::CaseInsensitive) == 0;
}

}  // namespace ProcessMark
