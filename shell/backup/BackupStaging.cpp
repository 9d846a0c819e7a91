#include "shell/backup/BackupStaging.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "dbf/io/PosixFile.h"
#include "dbf/lock/LockRanges.h"

namespace backup {

namespace {

using SteadyClock = std::chrono::steady_clock;
using Ms = std::chrono::milliseconds;

// How often a plain file that keeps changing is read again before its last
// copy is kept as it is.
constexpr int kPlainFileTries = 10;

enum class Copied { kDone, kGone, kFailed };

struct Outcome {
  Copied copied = Copied::kDone;
  QString message;
};

Outcome Failed(QString message) { return Outcome{Copied::kFailed, std::move(message)}; }

QString CannotRead(const QString& entryName) {
  return QStringLiteral("%1 파일을 읽을 수 없습니다.").arg(entryName);
}

QString CannotStage(const QString& target) {
  return QStringLiteral("백업할 파일을 임시 폴더에 복사하지 못했습니다 (디스크 공간이 부족할 수 있습니다): ") + target;
}

QString InUse(const QString& entryName) {
  return QStringLiteral("다른 사용자가 %1 파일을 사용하고 있어 백업하지 못했습니다.").arg(entryName);
}

Ms Remaining(SteadyClock::time_point deadline) {
  const auto left = std::chrono::duration_cast<Ms>(deadline - SteadyClock::now());
  return left.count() > 0 ? left : Ms(0);
}

// Every byte of an open file, read through its descriptor, into `target`.
// *bytes receives the number of bytes copied.
Outcome CopyOpenFile(const dbf::io::PosixFile& from, const QString& entryName, const QString& target,
                     qint64* bytes = nullptr) {
  QFile out(target);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return Failed(CannotStage(target));
  std::vector<char> buffer(1 << 20);
  uint64_t at = 0;
  for (;;) {
    size_t got = 0;
    if (!from.ReadSomeAt(at, buffer.data(), buffer.size(), &got).ok()) return Failed(CannotRead(entryName));
    if (got == 0) break;
    if (out.write(buffer.data(), static_cast<qint64>(got)) != static_cast<qint64>(got))
      return Failed(CannotStage(target));
    at += got;
  }
  if (!out.flush()) return Failed(CannotStage(target));
  out.close();
  if (bytes) *bytes = static_cast<qint64>(at);
  return Outcome{};
}

// Takes the share-mode lock every open of a table takes, so that a pack or
// a rebuild running elsewhere (which opens exclusively) is waited for.
dbf::Status ShareUntil(dbf::io::PosixFile* file, SteadyClock::time_point deadline) {
  for (;;) {
    dbf::Status s = file->ShareLock(false);
    if (s.code() != dbf::Status::Code::kInUse) return s;
    if (SteadyClock::now() >= deadline) return dbf::Status::Locked(file->name() + ": opened exclusively elsewhere");
    QThread::msleep(20);
  }
}

// A table and its memo file copied under the table's whole-file lock: no
// other writer holds a record lock meanwhile, so no record is being appended
// or written and no memo text is on its way.
Outcome StageTable(const ArchiveSource& table, const ArchiveSource* memo, const QString& tableCopy,
                   const QString& memoCopy, Ms lockTimeout) {
  const auto deadline = SteadyClock::now() + lockTimeout;
  const std::string tablePath = QFile::encodeName(table.filePath).toStdString();
  dbf::io::PosixFile file;
  bool writable = true;
  dbf::Status s = file.Open(tablePath, true);
  if (s.code() == dbf::Status::Code::kNotFound) return Outcome{Copied::kGone, {}};
  if (!s.ok()) {
    // A file this PC may only read: the lock is taken for reading, which
    // still keeps the writers of other PCs out.
    writable = false;
    s = file.Open(tablePath, false);
  }
  if (!s.ok()) return Failed(CannotRead(table.entryName));
  s = ShareUntil(&file, deadline);
  if (s.ok())
    s = file.LockRange(dbf::lock::kFileLockOffset, dbf::lock::kFileLockLength, writable, Remaining(deadline));
  if (s.code() == dbf::Status::Code::kLocked) return Failed(InUse(table.entryName));
  if (!s.ok()) return Failed(CannotRead(table.entryName));

  dbf::io::PosixFile memoFile;
  if (memo) {
    s = memoFile.Open(QFile::encodeName(memo->filePath).toStdString(), false);
    if (s.ok()) s = ShareUntil(&memoFile, deadline);
    if (s.ok()) s = memoFile.LockRange(dbf::lock::kMemoLockOffset, 1, false, Remaining(deadline));
    if (s.code() == dbf::Status::Code::kLocked) return Failed(InUse(memo->entryName));
    if (!s.ok()) return Failed(CannotRead(memo->entryName));
  }

  Outcome out = CopyOpenFile(file, table.entryName, tableCopy);
  if (out.copied == Copied::kDone && memo) out = CopyOpenFile(memoFile, memo->entryName, memoCopy);
  // Closing the files releases their locks.
  return out;
}

struct FileState {
  bool exists = false;
  qint64 size = 0;
  qint64 inode = 0;
  qint64 seconds = 0;
  qint64 nanoseconds = 0;
  bool operator==(const FileState&) const = default;
};

FileState StateOf(const QString& path) {
  struct stat st;
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return FileState{};
  return FileState{true, static_cast<qint64>(st.st_size), static_cast<qint64>(st.st_ino),
                   static_cast<qint64>(st.st_mtim.tv_sec), static_cast<qint64>(st.st_mtim.tv_nsec)};
}

// A file that is not a table: copied whole; read again while it changes
// under the copy.
Outcome StagePlain(const ArchiveSource& source, const QString& copy) {
  Outcome last;
  for (int attempt = 0; attempt < kPlainFileTries; ++attempt) {
    if (attempt > 0) QThread::msleep(10 * attempt);
    const FileState before = StateOf(source.filePath);
    if (!before.exists) return Outcome{Copied::kGone, {}};
    dbf::io::PosixFile file;
    const dbf::Status s = file.Open(QFile::encodeName(source.filePath).toStdString(), false);
    if (s.code() == dbf::Status::Code::kNotFound) return Outcome{Copied::kGone, {}};
    if (!s.ok()) return Failed(CannotRead(source.entryName));
    qint64 bytes = 0;
    last = CopyOpenFile(file, source.entryName, copy, &bytes);
    if (last.copied != Copied::kDone) return last;
    const FileState after = StateOf(source.filePath);
    if (after == before && bytes == after.size) return last;
  }
  // Still changing: the last copy is a whole file of its own and goes in.
  return last;
}

bool IsTable(const QString& entryName) { return entryName.endsWith(QLatin1String(".DBF"), Qt::CaseInsensitive); }

// The memo file of a table: the same folder and base name, ".SMT".
bool IsMemoOf(const ArchiveSource& memo, const ArchiveSource& table) {
  if (!memo.entryName.endsWith(QLatin1String(".SMT"), Qt::CaseInsensitive)) return false;
  return memo.entryName.chopped(4).compare(table.entryName.chopped(4), Qt::CaseInsensitive) == 0;
}

}  // namespace

ArchiveResult StageBackupFiles(const QList<ArchiveSource>& files, const QString& stagingFolder,
                               std::chrono::milliseconds lockTimeout, QList<ArchiveSource>* staged) {
  staged->clear();
  const auto copyPath = [&](qsizetype i) { return stagingFolder + QLatin1Char('/') + QString::number(i); };
  for (qsizetype i = 0; i < files.size(); ++i) {
    const ArchiveSource& file = files[i];
    if (IsTable(file.entryName)) {
      const ArchiveSource* memo = nullptr;
      if (i + 1 < files.size() && IsMemoOf(files[i + 1], file)) memo = &files[i + 1];
      const Outcome out = StageTable(file, memo, copyPath(i), copyPath(i + 1), lockTimeout);
      if (out.copied == Copied::kFailed) return ArchiveResult::Fail(out.message);
      if (out.copied == Copied::kDone) {
        staged->append({copyPath(i), file.entryName});
        if (memo) staged->append({copyPath(i + 1), memo->entryName});
      }
      if (memo) ++i;
      continue;
    }
    const Outcome out = StagePlain(file, copyPath(i));
    if (out.copied == Copied::kFailed) return ArchiveResult::Fail(out.message);
    if (out.copied == Copied::kDone) staged->append({copyPath(i), file.entryName});
  }
  return ArchiveResult{};
}

}  // namespace backup
