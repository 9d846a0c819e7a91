#include "library/files/TextFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "library/text/Cp949.h"
#include "library/ui/Message.h"
#include "platform/Paths.h"

bool xSaveLines(const QStringList& lines, const QString& fileName, QString* error) {
  QByteArray bytes;
  for (const QString& line : lines) {
    const qsizetype bad = Cp949::Unmappable(line);
    if (bad >= 0) {
      if (error)
        *error = QStringLiteral("'%1'은(는) 저장할 수 없는 글자입니다. 이 글자를 고친 뒤 다시 저장하십시오.")
                     .arg(line.mid(bad, line[bad].isHighSurrogate() ? 2 : 1));
      return false;
    }
    bytes += Cp949::Encode(line);
    bytes += "\r\n";
  }
  return xSaveBytes(bytes, fileName, error);
}

bool xSaveBytes(const QByteArray& bytes, const QString& fileName, QString* error) {
  const QString path = Paths::Resolve(Paths::Native(fileName));
  const QString folder = QFileInfo(path).absolutePath();
  if (!QDir().mkpath(folder)) {
    if (error) *error = QStringLiteral("폴더를 만들 수 없습니다: %1").arg(folder);
    return false;
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    if (error) *error = QStringLiteral("파일을 저장할 수 없습니다: %1 (%2)").arg(path, file.errorString());
    return false;
  }
  return true;
}

namespace {

QByteArray Local(const QString& path) { return QFile::encodeName(path); }

bool SyncFolder(const QString& folder) {
  const int fd = ::open(Local(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

QString CannotSave(const QString& path) {
  return QStringLiteral("파일을 저장할 수 없습니다: %1 (%2)").arg(path, QString::fromLocal8Bit(strerror(errno)));
}

}  // namespace

bool xWriteAll(int fd, const QByteArray& bytes) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += n;
  }
  return true;
}

bool xSaveBytesSynced(const QByteArray& bytes, const QString& fileName, QString* error) {
  const QString path = Paths::Resolve(Paths::Native(fileName));
  const QString folder = QFileInfo(path).absolutePath();
  if (!QDir().mkpath(folder)) {
    if (error) *error = QStringLiteral("폴더를 만들 수 없습니다: %1").arg(folder);
    return false;
  }
  const QString temp = path + QStringLiteral(".tmp");
  const int fd = ::open(Local(temp).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (error) *error = CannotSave(temp);
    return false;
  }
  bool ok = xWriteAll(fd, bytes) && ::fsync(fd) == 0;
  if (::close(fd) != 0) ok = false;
  if (ok) ok = ::rename(Local(temp).constData(), Local(path).constData()) == 0;
  if (!ok) {
    if (error) *error = CannotSave(path);
    ::unlink(Local(temp).constData());
    return false;
  }
  if (!SyncFolder(folder)) {
    if (error) *error = CannotSave(path);
    return false;
  }
  return true;
}

bool xRemoveFileSynced(const QString& fileName, QString* error) {
  const QString path = Paths::Resolve(Paths::Native(fileName));
  if (::unlink(Local(path).constData()) != 0 && errno != ENOENT) {
    if (error) *error = QStringLiteral("파일을 지울 수 없습니다: %1 (%2)").arg(path, QString::fromLocal8Bit(strerror(errno)));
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
  const QString target = Paths::Native(to);
  if (::rename(Local(source).constData(), Local(target).constData()) != 0 ||
      !SyncFolder(QFileInfo(target).absolutePath())) {
    if (error)
      *error = QStringLiteral("파일의 이름을 바꿀 수 없습니다: %1 → %2 (%3)")
                   .arg(source, target, QString::fromLocal8Bit(strerror(errno)));
    return false;
  }
  return true;
}

QStringList xReadLines(const QString& fileName, bool* exists) {
  const QString path = Paths::Resolve(Paths::Native(fileName));
  QFile file(path);
  const bool found = QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly);
  if (exists) *exists = found;
  if (!found) return {};
  const QString text = Cp949::Decode(file.readAll());
  if (text.isEmpty()) return {};
  QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  if (lines.last().isEmpty()) lines.removeLast();
  return lines;
}

bool xSaveMemo(QPlainTextEdit* memo, const QString& fileName) {
  const QString text = memo->toPlainText();
  if (text.isEmpty()) return false;
  QString error;
  if (!xSaveLines(text.split(QLatin1Char('\n')), fileName, &error)) {
    xMessage(error);
    return false;
  }
  return true;
}

bool xLoadMemo(QPlainTextEdit* memo, const QString& fileName) {
  bool exists = false;
  const QStringList lines = xReadLines(fileName, &exists);
  if (exists)
    memo->setPlainText(lines.join(QLatin1Char('\n')));
  else
    memo->clear();
  return true;
}

bool xLoadList(QStringList* list, const QString& fileName) {
  bool exists = false;
  *list = xReadLines(fileName, &exists);
  return exists && !list->isEmpty();
}
