/*
 * Replaces, copies, removes and renames files through POSIX calls so that the change reaches the
 * disk. Saves and copies meet in xReplaceFileSynced, which gives a callback the descriptor of a
 * new neighbouring file, then syncs it, renames it over the old name and syncs the folder. That
 * order keeps the name from pointing at data not yet written out. Failures travel as errno until
 * xFileErrorText words them, so errno has to be read before another system call can change it.
 */
#include "library/files/WholeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Paths.h"

namespace {

// The returned bytes live until the end of the full expression, so constData() is valid for the
// system call it is passed to but must not be kept in a variable.
QByteArray Local(const QString& path) { return QFile::encodeName(path); }

// Syncing a file does not make its directory entry durable; a rename or removal needs an fsync of
// the folder itself.
bool SyncFolder(const QString& folder) {
  const int fd = ::open(Local(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

// "<name>.XXXXXX" beside the file, made for this save alone: another PC
// saving the same file at once writes a file of its own.
int OpenBeside(const QString& path, QString* temp) {
  // sizeof counts the closing NUL, 63 in all, so subtracting 1 gives bounded(62) and indexes 0 to
  // 61.
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    QString name = path + QLatin1Char('.');
    for (int i = 0; i < 6; ++i)
      name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
    // O_EXCL lets the system refuse a name that exists, in one step, so two savers cannot end up
    // with the same file.
    const int fd = ::open(Local(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a taken name is worth another draw; other errors, such as a missing folder, go straight
    // back to the caller in errno.
    if (fd >= 0 || errno != EEXIST) {
      *temp = name;
      return fd;
    }
  }
  return -1;
}

// The file a save replaces: the target of a link, followed to its end.
QString FollowLinks(const QString& path) {
  // rename() over a link would replace the link and leave its target unchanged, so the real file
  // is found first. The limit of 40 hops ends a circle of links.
  QFileInfo info(path);
  for (int hops = 0; info.isSymLink() && hops < 40; ++hops) info.setFile(info.symLinkTarget());
  return info.absoluteFilePath();
}

// The text promises that the old contents remain, so it fits only failures up to and including the
// rename.
QString CannotSave(const QString& path, int error) {
  return QStringLiteral("파일을 저장하지 못했습니다 (%1): %2\r이전 내용은 그대로 남아 있습니다.")
      .arg(xFileErrorText(error), QDir::toNativeSeparators(path));
}

}  // namespace

QString xFileErrorText(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return QStringLiteral("디스크 공간이 부족합니다");
    case EROFS:
      return QStringLiteral("읽기 전용 디스크라 쓸 수 없습니다");
    case EACCES:
    case EPERM:
      return QStringLiteral("쓰기 권한이 없습니다");
    case EIO:
      return QStringLiteral("디스크에 기록하지 못했습니다 (입출력 오류)");
    case EFBIG:
      return QStringLiteral("파일이 너무 큽니다");
    case ENOENT:
      return QStringLiteral("폴더나 파일이 없습니다");
    case ENAMETOOLONG:
      return QStringLiteral("파일 이름이 너무 깁니다");
    case EBUSY:
    case ETXTBSY:
      return QStringLiteral("다른 프로그램이 사용하고 있습니다");
    default:
      return QStringLiteral("오류 %1: %2").arg(error).arg(QString::fromLocal8Bit(strerror(error)));
  }
}

QString xFileErrorText(const QFileDevice& file) {
  // Qt words a failure of the file system as the C library does.
  const QString said = file.errorString();
  // Only the error's text is compared here, so the errno is recovered by matching it against the C
  // library's wording of each code that has a Korean phrase.
  for (int e : {ENOSPC, EDQUOT, EROFS, EACCES, EPERM, EIO, EFBIG, ENOENT, ENAMETOOLONG, EBUSY, ETXTBSY})
    if (said == QString::fromLocal8Bit(strerror(e))) return xFileErrorText(e);
  return said;
}

// The file stays on the disk, empty and closed, and the caller has to use or remove it. The folder
// must exist already, since it is not created here.
QString xMakeFileBeside(const QString& path) {
  QString temp;
  const int fd = OpenBeside(path, &temp);
  if (fd < 0) return QString();
  ::close(fd);
  return temp;
}

bool xReplaceFileSynced(const QString& fileName, const std::function<bool(int fd)>& write, QString* error) {
  const QString path = FollowLinks(Paths::Resolve(Paths::Native(fileName)));
  const QString folder = QFileInfo(path).absolutePath();
  // This comes before OpenBeside, which cannot create a file in a missing folder. The new file
  // must lie in the target's folder because rename() does not work across file systems.
  if (!QDir().mkpath(folder)) {
    if (error) *error = QStringLiteral("폴더를 만들 수 없습니다: %1").arg(QDir::toNativeSeparators(folder));
    return false;
  }
  QString temp;
  const int fd = OpenBeside(path, &temp);
  if (fd < 0) {
    if (error) *error = CannotSave(path, errno);
    return false;
  }
  // The new file reads as the old one did for every user of the folder.
  struct stat old;
  // When stat() fails there are no old permissions to copy, and the new file keeps the mode open()
  // gave it, 0666 less the umask. fchmod() is not subject to the umask, so an old 0664 is carried
  // over exactly.
  bool ok = ::stat(Local(path).constData(), &old) != 0 || ::fchmod(fd, old.st_mode & 07777) == 0;
  ok = ok && write(fd) && ::fsync(fd) == 0;
  // Taken before close(), which may overwrite errno. The value has meaning only when ok is false.
  int failure = errno;
  // Some file systems report a write error only at close, so a failure here still stops the
  // rename.
  if (::close(fd) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  // rename() swaps the name in one step: a reader opening the file gets either the old contents or
  // the new.
  if (ok && ::rename(Local(temp).constData(), Local(path).constData()) != 0) {
    ok = false;
    failure = errno;
  }
  if (!ok) {
    ::unlink(Local(temp).constData());
    if (error) *error = CannotSave(path, failure);
    return false;
  }
  if (!SyncFolder(folder)) {
    // The new file has the name, but a power cut may yet take it away.
    if (error)
      *error = QStringLiteral("파일을 저장하였으나 디스크에 기록되었는지 확인하지 못했습니다 (%1): %2")
                   .arg(xFileErrorText(errno), QDir::toNativeSeparators(path));
    return false;
  }
  return true;
}

bool xSaveBytes(const QByteArray& bytes, const QString& fileName, QString* error) {
  // Capturing by reference is fine because the callback runs before xReplaceFileSynced returns.
  return xReplaceFileSynced(fileName, [&bytes](int fd) { return xWriteAll(fd, bytes); }, error);
}

bool xSaveBytesSynced(const QByteArray& bytes, const QString& fileName, QString* error) {
  return xSaveBytes(bytes, fileName, error);
}

bool xCopyFileSynced(const QString& from, const QString& to, QString* error) {
  const int in = ::open(Local(Paths::Native(from)).constData(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    if (error)
      *error = QStringLiteral("파일을 읽을 수 없습니다 (%1): %2").arg(xFileErrorText(errno), QDir::toNativeSeparators(from));
    return false;
  }
  bool readFailed = false;
  int readError = 0;
  const bool copied = xReplaceFileSynced(
      to,
      [&](int out) {
        // Memory use stays at 64 KiB whatever the file's size. With full reads, 150,000 bytes
        // arrive as 65,536, 65,536 and 18,928, and then a read of 0 ends the copy.
        QByteArray buffer(1 << 16, Qt::Uninitialized);
        for (;;) {
          const ssize_t n = ::read(in, buffer.data(), size_t(buffer.size()));
          if (n < 0 && errno == EINTR) continue;
          if (n < 0) {
            // Remembered so that the message can blame the source; xReplaceFileSynced sees only
            // false and words it as a failed save.
            readFailed = true;
            readError = errno;
            return false;
          }
          if (n == 0) return true;
          // fromRawData() wraps the buffer without copying, which holds because xWriteAll finishes
          // before the next read refills it.
          if (!xWriteAll(out, QByteArray::fromRawData(buffer.constData(), n))) return false;
        }
      },
      error);
  ::close(in);
  if (!copied && readFailed && error)
    *error = QStringLiteral("파일을 읽을 수 없습니다 (%1): %2").arg(xFileErrorText(readError), QDir::toNativeSeparators(from));
  return copied;
}

bool xWriteAll(int fd, const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    // write() may take fewer bytes than asked, so each round continues at the first byte not yet
    // written.
    const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += n;
  }
  return true;
}

bool xRemoveFileSynced(const QString& fileName, QString* error) {
  const QString path = Paths::Resolve(Paths::Native(fileName));
  if (::unlink(Local(path).constData()) != 0 && errno != ENOENT) {
    if (error) *error = QStringLiteral("파일을 지울 수 없습니다 (%1): %2").arg(xFileErrorText(errno), path);
    return false;
  }
  if (!SyncFolder(QFileInfo(path).absolutePath())) {
    if (error) *error = QStringLiteral("파일을 지운 것을 디스크에 기록하지 못했습니다: %1").arg(path);
    return false;
  }
  return true;
}

bool xRenameFileSynced(const QString& from, const QString& to, QString* error) {
  const QString source = Paths::Resolve(Paths::Native(from));
  // The target is not passed through Paths::Resolve, unlike the source. Only the target's folder
  // is synced, so both names should lie in the same folder.
  const QString target = Paths::Native(to);
  if (::rename(Local(source).constData(), Local(target).constData()) != 0 ||
      !SyncFolder(QFileInfo(target).absolutePath())) {
    if (error)
      *error = QStringLiteral("파일의 이름을 바꿀 수 없습니다 (%1): %2 → %3").arg(xFileErrorText(errno), source, target);
    return false;
  }
  return true;
}
