#include "shell/backup/RestoreEngine.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <QDir>
#include <QHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QSet>

#include "library/files/FolderNames.h"
#include "library/text/TextFill.h"
#include "library/text/TextMask.h"
#include "platform/Paths.h"
#include "shell/backup/BackupFiles.h"
#include "shell/backup/BackupText.h"

namespace backup {

namespace {

const QString kClientRefusal =
    QStringLiteral("이 작업은 서버(Server)에서만 가능합니다.  클라이언트(Client)에서\r"
                   "관리프로그램을 완전히 종료하고 서버 컴퓨터위치에서 복구작업을\r다시 시도하십시오\r\r");

QString BusyMessage(const QString& table) {
  return QStringLiteral("자료폴더의 [") + table +
         QStringLiteral("] 파일을 다른 창이나 다른 컴퓨터에서 사용하고 있어 복구할 수 없습니다.\r"
                        "모든 창을 닫고 네트워크상의 다른 컴퓨터에서도 프로그램을 종료한 후\r다시 시도하십시오.");
}

// The name as a relative path with "/" separators and without "." steps.
QString CleanEntryName(const QString& name) {
  QStringList parts;
  for (const QString& part : QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/')))
    if (!part.isEmpty() && part != QLatin1String(".")) parts << part;
  return parts.join(QLatin1Char('/'));
}

// Moves an unpacked file over its place in the data folder in one step; a
// folder on another disk (a mounted picture folder) gets a copy beside the
// target that is then renamed over it.
bool PlaceFile(const QString& from, const QString& to) {
  if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) return true;
  if (errno != EXDEV) return false;
  const QString beside = to + QStringLiteral(".restoring");
  QFile::remove(beside);
  bool ok = QFile::copy(from, beside);
  if (ok) {
    QFile copy(beside);
    if (copy.open(QIODevice::ReadWrite)) copy.setFileTime(QFileInfo(from).lastModified(), QFileDevice::FileModificationTime);
    ok = std::rename(QFile::encodeName(beside).constData(), QFile::encodeName(to).constData()) == 0;
  }
  if (!ok) QFile::remove(beside);
  return ok;
}

// What the table engine keeps beside a table (its record journal, its
// index's journal, its index), whatever the case of their names: they
// describe the table file a restore replaces, never the one it puts there.
// Its index goes too: the keys of the old records would hide the restored
// ones from every seek until the index is built again, which the next open
// does for a table without one. An index the archive itself brings back
// (one of `placing`: clean absolute paths, lower-case) stays.
QStringList CompanionsOf(const QString& table, const QSet<QString>& placing) {
  const QFileInfo info(table);
  if (info.suffix().compare(QLatin1String("DBF"), Qt::CaseInsensitive) != 0) return {};
  QStringList found;
  for (const QFileInfo& f : QDir(info.absolutePath()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
    if (f.completeBaseName().compare(info.completeBaseName(), Qt::CaseInsensitive) != 0) continue;
    const QString path = QDir::cleanPath(f.absoluteFilePath());
    if (placing.contains(path.toLower())) continue;
    for (const char* suffix : {"DBJ", "NSJ", "NSX"})
      if (f.suffix().compare(QLatin1String(suffix), Qt::CaseInsensitive) == 0) found << path;
  }
  return found;
}

}  // namespace

TableLocks::~TableLocks() { release(); }

void TableLocks::release() {
  for (int fd : fds_) {
    ::flock(fd, LOCK_UN);
    ::close(fd);
  }
  fds_.clear();
}

bool TableLocks::acquire(const QString& dataFolder, QString* busy) {
  release();
  for (const char* sub : {"", "COIN", "TIME"}) {
    const ListedFolder tables = ListFolder(dataFolder, QLatin1String(sub), QStringLiteral("*.DBF"));
    for (const ArchiveSource& table : tables.files) {
      const int fd = ::open(QFile::encodeName(table.filePath).constData(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;  // vanished or unreadable: nothing to protect
      if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        release();
        if (busy) *busy = table.entryName;
        return false;
      }
      fds_.append(fd);
    }
  }
  return true;
}

QString UnsafeEntryReason(const QString& entryName) {
  const QString name = QString(entryName).replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (name.trimmed().isEmpty()) return QStringLiteral("이름이 없는 항목");
  if (name.startsWith(QLatin1Char('/'))) return QStringLiteral("절대 경로");
  static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
  if (drive.match(name).hasMatch()) return QStringLiteral("드라이브 문자가 붙은 경로");
  for (const QString& part : name.split(QLatin1Char('/')))
    if (part == QLatin1String("..")) return QStringLiteral("상위 폴더(..)를 가리키는 경로");
  if (name.contains(QChar(0))) return QStringLiteral("잘못된 문자가 든 이름");
  if (CleanEntryName(name).isEmpty()) return QStringLiteral("자료폴더 자체를 가리키는 이름");
  for (const QString& part : name.split(QLatin1Char('/')))
    if (QFile::encodeName(part).size() > 255) return QStringLiteral("너무 긴 이름");
  if (QFile::encodeName(name).size() > 3000) return QStringLiteral("너무 긴 경로");
  return xFolderNameReason(name, FolderName::kPath);
}

QString PlacementProblem(const QString& dataFolder, const QList<ArchiveEntry>& entries, QString* entryName) {
  // What the archive itself makes of each path: a file or a folder.
  QHash<QString, bool> isFolder;  // by upper-case path
  const auto claim = [&](const QString& path, bool folder, const QString& entry) -> QString {
    const QString key = path.toUpper();
    const auto it = isFolder.constFind(key);
    if (it != isFolder.constEnd() && *it != folder) {
      *entryName = entry;
      return QStringLiteral("같은 이름의 파일과 폴더가 함께 들어 있음");
    }
    isFolder.insert(key, folder);
    const QFileInfo onDisk(Paths::Resolve(Paths::Join(dataFolder, path)));
    if (onDisk.exists() && onDisk.isDir() != folder) {
      *entryName = entry;
      return folder ? QStringLiteral("자료폴더에 같은 이름의 파일이 있어 폴더를 만들 수 없음")
                    : QStringLiteral("자료폴더에 같은 이름의 폴더가 있어 파일을 쓸 수 없음");
    }
    return QString();
  };
  for (const ArchiveEntry& e : entries) {
    // A link in the data folder must not carry an entry out of it.
    const FolderPlace place = xPlaceInFolder(dataFolder, CleanEntryName(e.name), FolderName::kPath);
    if (!place.ok()) {
      *entryName = e.name;
      return place.reason;
    }
    const QStringList parts = CleanEntryName(e.name).split(QLatin1Char('/'));
    for (int i = 1; i <= parts.size(); ++i) {
      const bool folder = i < parts.size() || e.isFolder;
      const QString why = claim(parts.mid(0, i).join(QLatin1Char('/')), folder, e.name);
      if (!why.isEmpty()) return why;
    }
  }
  return QString();
}

bool IsNetworkDataFolder(const QString& dataFolder) {
  return dataFolder.startsWith(QLatin1String("\\\\")) || dataFolder.startsWith(QLatin1String("//"));
}

QString ListingLine(const ArchiveEntry& e) {
  const QString when = e.modified.isValid() ? e.modified.toString(QStringLiteral("yyyy.MM.dd  HH:mm"))
                                            : QStringLiteral("0000.00.00  00:00");
  return xPadRight(e.fileName(), 18) + when + xFormatMask(QString::number(e.size), QStringLiteral("999,999,999")) +
         QStringLiteral("  ") + xPadRight(e.folder(), 10);
}

ArchiveResult ArchiveRestorer::open(const QString& archivePath) {
  path_.clear();
  const ArchiveResult r = reader_.open(archivePath, QByteArray(kArchivePassword));
  if (r.ok) path_ = archivePath;
  return r;
}

QStringList ArchiveRestorer::listing() const {
  QStringList lines;
  for (const ArchiveEntry& e : reader_.entries()) lines << ListingLine(e);
  return lines;
}

int RemoveStaleStaging(const QString& dataFolder) {
  int removed = 0;
  const QFileInfoList stale = QDir(dataFolder).entryInfoList({QStringLiteral(".restore-*")},
                                                             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QFileInfo& f : stale) {
    // A link is removed itself, never what it points to.
    const bool gone = f.isSymLink() || !f.isDir() ? QFile::remove(f.absoluteFilePath())
                                                  : QDir(f.absoluteFilePath()).removeRecursively();
    if (gone) ++removed;
  }
  return removed;
}

RestoreResult ArchiveRestorer::restoreInto(const QString& dataFolder, const PercentCallback& progress) {
  RestoreResult result;
  if (IsNetworkDataFolder(dataFolder)) {
    result.message = kClientRefusal + dataFolder;
    return result;
  }
  if (!reader_.isOpen()) {
    result.message = QStringLiteral("복구할 백업파일을 먼저 여십시오.");
    return result;
  }
  // Absolute and without "." or ".." steps, so that the paths made from it
  // and those its listings give compare equal.
  const QString target = QDir::cleanPath(QFileInfo(Paths::Native(dataFolder)).absoluteFilePath());
  if (!QFileInfo(target).isDir()) {
    result.message = QStringLiteral("자료폴더가 없습니다: ") + target;
    return result;
  }

  for (const ArchiveEntry& e : reader_.entries()) {
    const QString why = UnsafeEntryReason(e.name);
    if (!why.isEmpty()) {
      result.message = QStringLiteral("백업파일에 자료폴더에 풀 수 없는 항목이 있어 복구하지 않았습니다.\r\r항목: ") +
                       e.name + QStringLiteral(" (") + why + QLatin1Char(')');
      return result;
    }
  }

  TableLocks locks;
  QString busy;
  if (!locks.acquire(target, &busy)) {
    result.message = BusyMessage(busy);
    return result;
  }
  {
    QString entry;
    const QString why = PlacementProblem(target, reader_.entries(), &entry);
    if (!why.isEmpty()) {
      result.message = QStringLiteral("백업파일의 항목을 자료폴더에 놓을 수 없어 복구하지 않았습니다.\r\r항목: ") + entry +
                       QStringLiteral(" (") + why + QLatin1Char(')');
      return result;
    }
  }

  // A restore that was killed left its staging folder behind; with every
  // table locked no other restore runs, so any such folder is stale.
  RemoveStaleStaging(target);

  // Unpack everything into a staging folder on the same disk.
  QTemporaryDir staging(Paths::Join(target, QStringLiteral(".restore-XXXXXX")));
  if (!staging.isValid()) {
    result.message = QStringLiteral("자료폴더에 임시 폴더를 만들 수 없어 복구하지 못했습니다.");
    return result;
  }
  qint64 total = 0;
  for (const ArchiveEntry& e : reader_.entries()) total += e.isFolder ? 0 : e.size;
  qint64 done = 0;
  if (progress) progress(0);
  struct Staged {
    QString from;
    QString name;
  };
  QList<Staged> staged;
  QStringList folders;
  for (const ArchiveEntry& e : reader_.entries()) {
    const QString name = CleanEntryName(e.name);
    if (e.isFolder) {
      if (!name.isEmpty()) folders << name;
      continue;
    }
    const QString file = staging.filePath(QString::number(e.index));
    const ArchiveResult r = reader_.extract(e, file);
    if (!r.ok) {
      result.kind = RestoreResult::Kind::kFailed;
      result.message = path_ + QStringLiteral(" 복구에 실패하였습니다.\r") + r.message + QStringLiteral(" (") + e.name +
                       QStringLiteral(")\r자료폴더의 파일은 바뀌지 않았습니다.");
      return result;
    }
    staged.append({file, name});
    done += e.size;
    if (progress) progress(total > 0 ? static_cast<int>(done * 100 / total) : 100);
  }

  // Move the unpacked files over the data folder's files. A file replaced
  // goes into the staging folder first, so that a failure part-way puts
  // every file back as it was.
  struct Placed {
    QString destination;
    QString previous;  // where the replaced file waits; empty when there was none
  };
  QList<Placed> placed;
  // The journals and indexes of the tables replaced wait in the staging
  // folder too (gone with it, back in place when the restore is undone).
  QList<Placed> companions;
  QSet<QString> placing;
  for (const Staged& s : staged) placing.insert(QDir::cleanPath(Paths::Resolve(Paths::Join(target, s.name))).toLower());
  QStringList madeFolders;
  const QString kept = staging.filePath(QStringLiteral("replaced"));
  QDir().mkpath(kept);
  const auto makePath = [&](const QString& folder) {
    QStringList missing;
    for (QString f = folder; !QFileInfo::exists(f) && f.size() > target.size(); f = QFileInfo(f).absolutePath())
      missing.prepend(f);
    for (const QString& f : missing) {
      if (!QDir().mkdir(f)) return false;
      madeFolders.prepend(f);
    }
    return true;
  };
  QString failedName;
  for (const QString& folder : folders)
    if (!makePath(Paths::Resolve(Paths::Join(target, folder)))) failedName = folder;
  for (const Staged& s : staged) {
    if (!failedName.isEmpty()) break;
    const QString destination = Paths::Resolve(Paths::Join(target, s.name));
    Placed p{destination, QString()};
    bool ok = makePath(QFileInfo(destination).absolutePath()) && !QFileInfo(destination).isDir();
    for (const QString& companion : ok ? CompanionsOf(destination, placing) : QStringList()) {
      const QString aside = Paths::Join(kept, QStringLiteral("j%1").arg(companions.size()));
      ok = std::rename(QFile::encodeName(companion).constData(), QFile::encodeName(aside).constData()) == 0;
      if (!ok) break;
      companions.append({companion, aside});
    }
    if (ok && QFileInfo::exists(destination)) {
      p.previous = Paths::Join(kept, QString::number(placed.size()));
      ok = std::rename(QFile::encodeName(destination).constData(), QFile::encodeName(p.previous).constData()) == 0;
      if (!ok) p.previous.clear();
    }
    if (ok && !PlaceFile(s.from, destination)) {
      ok = false;
      if (!p.previous.isEmpty())
        std::rename(QFile::encodeName(p.previous).constData(), QFile::encodeName(destination).constData());
    }
    if (!ok) {
      failedName = s.name;
      break;
    }
    placed.append(p);
  }
  if (!failedName.isEmpty()) {
    // Back as it was: new files out, replaced files in, new folders gone.
    bool undone = true;
    for (auto it = placed.crbegin(); it != placed.crend(); ++it) {
      if (it->previous.isEmpty()) {
        undone &= QFile::remove(it->destination);
      } else {
        undone &= std::rename(QFile::encodeName(it->previous).constData(),
                              QFile::encodeName(it->destination).constData()) == 0;
      }
    }
    for (auto it = companions.crbegin(); it != companions.crend(); ++it)
      undone &= std::rename(QFile::encodeName(it->previous).constData(),
                            QFile::encodeName(it->destination).constData()) == 0;
    for (const QString& f : madeFolders) QDir().rmdir(f);
    result.kind = RestoreResult::Kind::kFailed;
    result.filesWritten = undone ? 0 : static_cast<int>(placed.size());
    result.message = path_ + QStringLiteral(" 복구 중 [") + failedName +
                     QStringLiteral("] 파일을 자료폴더에 쓰지 못했습니다.\r") +
                     (undone ? QStringLiteral("자료폴더의 파일은 바뀌지 않았습니다.")
                             : QString::number(result.filesWritten) +
                                   QStringLiteral("개의 파일은 되돌리지 못했습니다. 백업파일로 다시 복구하십시오."));
    result.status = path_ + QStringLiteral("  파일복구 갯수:  ") + QString::number(result.filesWritten) +
                    QStringLiteral("개");
    return result;
  }
  result.filesWritten = static_cast<int>(placed.size());
  if (progress) progress(100);
  result.kind = RestoreResult::Kind::kRestored;
  result.status = path_ + QStringLiteral("  파일복구 갯수:  ") + QString::number(result.filesWritten) + QStringLiteral("개");
  result.message = path_ + QStringLiteral("으로부터 \r") + QString::number(result.filesWritten) +
                   QStringLiteral("개의 파일을 복구하였습니다.");
  return result;
}

}  // namespace backup
