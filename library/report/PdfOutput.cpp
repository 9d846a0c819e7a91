#include "library/report/PdfOutput.h"

#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "library/files/WholeFiles.h"
#include "platform/Paths.h"

namespace {

QByteArray Local(const QString& path) { return QFile::encodeName(path); }

// The number that starts at `at` (after blanks), or -1.
qint64 NumberAt(QByteArrayView bytes, qsizetype* at) {
  while (*at < bytes.size() && (bytes[*at] == ' ' || bytes[*at] == '\r' || bytes[*at] == '\n')) ++*at;
  qint64 n = -1;
  for (; *at < bytes.size() && bytes[*at] >= '0' && bytes[*at] <= '9'; ++*at) {
    n = (n < 0 ? 0 : n * 10) + (bytes[*at] - '0');
    if (n > (qint64(1) << 40)) return -1;
  }
  return n;
}

// A disk with less than this left is taken for a full one.
constexpr qint64 kFullDisk = 1 << 20;

bool DiskNearlyFull(const QString& folder) {
  struct statvfs st;
  if (::statvfs(Local(folder).constData(), &st) != 0) return false;
  return qint64(st.f_bavail) * qint64(st.f_frsize) < kFullDisk;
}

}  // namespace

QString xPdfFileProblem(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("파일을 읽을 수 없습니다");
  const qint64 size = f.size();
  if (size < 64) return QStringLiteral("파일이 비어 있거나 잘렸습니다");
  uchar* mapped = f.map(0, size);
  if (!mapped) return QStringLiteral("파일을 읽을 수 없습니다");
  const QByteArrayView bytes(reinterpret_cast<const char*>(mapped), qsizetype(size));
  if (!bytes.startsWith("%PDF-")) return QStringLiteral("PDF 파일의 머리가 없습니다");
  QByteArrayView end = bytes.last(qMin<qsizetype>(bytes.size(), 1024));
  while (!end.isEmpty() && (end.back() == '\n' || end.back() == '\r' || end.back() == ' ')) end.chop(1);
  if (!end.endsWith("%%EOF")) return QStringLiteral("파일의 끝이 잘렸습니다");
  const qsizetype start = end.lastIndexOf("startxref");
  if (start < 0) return QStringLiteral("파일의 끝이 잘렸습니다");
  qsizetype at = start + 9;
  const qint64 table = NumberAt(end, &at);
  if (table < 0 || table >= size || !bytes.sliced(table).startsWith("xref"))
    return QStringLiteral("파일의 목차가 있어야 할 곳에 없습니다");
  // Subsections "first count", each entry 20 bytes: offset, generation, n|f.
  at = table + 4;
  for (;;) {
    qsizetype probe = at;
    const qint64 first = NumberAt(bytes, &probe);
    if (first < 0) break;  // "trailer"
    const qint64 count = NumberAt(bytes, &probe);
    if (count < 0) return QStringLiteral("파일의 목차가 손상되었습니다");
    while (probe < bytes.size() && (bytes[probe] == ' ' || bytes[probe] == '\r' || bytes[probe] == '\n')) ++probe;
    if (probe + count * 20 > bytes.size()) return QStringLiteral("파일의 목차가 잘렸습니다");
    for (qint64 i = 0; i < count; ++i) {
      const QByteArrayView entry = bytes.sliced(probe + i * 20, 20);
      if (entry[17] != 'n') continue;
      qsizetype p = 0;
      const qint64 offset = NumberAt(entry, &p);
      const QByteArray object = QByteArray::number(first + i) + ' ';
      if (offset < 0 || offset >= size || !bytes.sliced(offset).startsWith(object))
        return QStringLiteral("파일의 %1번 개체가 목차가 가리키는 곳에 없습니다").arg(first + i);
    }
    at = probe + count * 20;
  }
  return QString();
}

PdfOutput::PdfOutput(QString path) : path_(std::move(path)) {
  const QString folder = QFileInfo(path_).absolutePath();
  if (!QDir().mkpath(folder)) {
    error_ = QStringLiteral("PDF 파일의 폴더를 만들 수 없습니다: %1").arg(QDir::toNativeSeparators(folder));
    return;
  }
  temporary_ = xMakeFileBeside(path_);
  if (temporary_.isEmpty())
    error_ = QStringLiteral("PDF 파일을 만들 수 없습니다 (%1): %2").arg(xFileErrorText(errno), QDir::toNativeSeparators(path_));
}

PdfOutput::~PdfOutput() {
  if (!temporary_.isEmpty() && !named_) ::unlink(Local(temporary_).constData());
}

bool PdfOutput::finish() {
  if (temporary_.isEmpty()) return false;
  const auto fail = [this](const QString& why) {
    error_ = QStringLiteral("PDF 파일을 저장하지 못했습니다 (%1): %2").arg(why, QDir::toNativeSeparators(path_));
    ::unlink(Local(temporary_).constData());
    temporary_.clear();
    return false;
  };
  const QString problem = xPdfFileProblem(temporary_);
  if (!problem.isEmpty()) {
    // The printer does not say why it stopped writing; a disk with no room
    // left is why, as a rule.
    if (DiskNearlyFull(QFileInfo(temporary_).absolutePath())) return fail(xFileErrorText(ENOSPC));
    return fail(problem);
  }
  const int fd = ::open(Local(temporary_).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(xFileErrorText(errno));
  const bool synced = ::fsync(fd) == 0;
  const int syncError = errno;
  ::close(fd);
  if (!synced) return fail(xFileErrorText(syncError));
  QString why;
  if (!xRenameFileSynced(temporary_, path_, &why)) {
    error_ = why;
    ::unlink(Local(temporary_).constData());  // gone if the name was given
    temporary_.clear();
    return false;
  }
  named_ = true;
  return true;
}
