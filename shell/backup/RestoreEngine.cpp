#include "shell/backup/RestoreEngine.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include "dbf/io/PosixFile.h"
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

QByteArray Local(const QString& path) { return QFile::encodeName(path); }

// The data folder as an absolute path without "." or ".." steps, so that
// the paths made from it and those its listings give compare equal.
QString CleanFolder(const QString& folder) { return QDir::cleanPath(QFileInfo(folder).absoluteFilePath()); }

bool Present(const QString& path) {
  struct stat st;
  return ::lstat(Local(path).constData(), &st) == 0;
}

// Syncs a folder, so that the names made, moved or removed in it reach the
// disk.
bool SyncFolder(const QString& folder) {
  return dbf::io::SyncDirectoryOf(Local(folder + QStringLiteral("/.")).toStdString()).ok();
}

// Renames a file, never over one already at `to`.
bool MoveFile(const QString& from, const QString& to) {
  if (::renameat2(AT_FDCWD, Local(from).constData(), AT_FDCWD, Local(to).constData(), RENAME_NOREPLACE) == 0)
    return true;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
  // A file system without that kind of rename: the look before it does.
  if (Present(to)) return false;
  return std::rename(Local(from).constData(), Local(to).constData()) == 0;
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

// A file's size and a digest of its bytes (of the path it points to, for a
// link): how the list of a restore's moves knows a file again.
struct Identity {
  qint64 size = -1;  // -1: no such file, or unreadable
  QByteArray digest;
  bool operator==(const Identity& o) const { return size == o.size && digest == o.digest; }
  bool operator!=(const Identity& o) const { return !(*this == o); }
};

Identity IdentityOf(const QString& path) {
  Identity id;
  const QFileInfo info(path);
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (info.isSymLink()) {
    const QByteArray target = Local(info.symLinkTarget());
    hash.addData(QByteArrayLiteral("link:") + target);
    id.size = target.size();
  } else {
    QFile f(path);
    if (!info.isFile() || !f.open(QIODevice::ReadOnly) || !hash.addData(&f)) return id;
    id.size = f.size();
  }
  id.digest = hash.result().toHex();
  return id;
}

// One move of a restore: a file of the data folder out into the staging
// folder's "replaced" folder, or an unpacked file into its place (for a
// folder on another disk, by a copy beside it renamed into place). Paths
// relative to the data folder.
struct Move {
  enum Kind { kOut, kIn, kCopyIn };
  Kind kind = kOut;
  QString from, to;
  Identity id;
  QString entry;  // the archive's entry name, for messages (not in the list)
};

// The list of a restore's moves, written into its staging folder before
// the first move.
struct Plan {
  QString folder;     // the data folder, its links resolved
  QString staging;    // the staging folder's name
  QStringList made;   // folders the restore makes, relative, parents first
  QList<Move> moves;  // every kOut before every kIn and kCopyIn
};

const QString kPlanFile = QStringLiteral("plan");
// The list once every move has reached the disk: what is left is only to
// remove the staging folder.
const QString kDoneFile = QStringLiteral("done");
const QString kReplaced = QStringLiteral("replaced");
const QByteArray kPlanHead = QByteArrayLiteral("ORVANE RESTORE 1");

const char* KindWord(Move::Kind kind) {
  switch (kind) {
    case Move::kOut: return "out";
    case Move::kIn: return "in";
    case Move::kCopyIn: return "copy";
  }
  return "";
}

QByteArray Encode(const QString& text) { return text.toUtf8().toPercentEncoding("/"); }
QString Decode(const QByteArray& field) { return QString::fromUtf8(QByteArray::fromPercentEncoding(field)); }

QByteArray PlanText(const Plan& plan) {
  QByteArray text = kPlanHead + '\n';
  text += "folder " + Encode(plan.folder) + '\n';
  text += "staging " + Encode(plan.staging) + '\n';
  for (const QString& f : plan.made) text += "made " + Encode(f) + '\n';
  for (const Move& m : plan.moves)
    text += QByteArray(KindWord(m.kind)) + ' ' + Encode(m.from) + ' ' + Encode(m.to) + ' ' + QByteArray::number(m.id.size) +
            ' ' + m.id.digest + '\n';
  return text + "end " + QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex() + '\n';
}

// Reads a list; false when it is not one whole list.
bool ReadPlan(const QString& path, Plan* plan) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray text = f.readAll();
  const qsizetype end = text.lastIndexOf("\nend ");
  if (!text.startsWith(kPlanHead + '\n') || end < 0 || !text.endsWith('\n')) return false;
  const QByteArray body = text.left(end + 1);
  if (text.mid(end + 5).trimmed() != QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex()) return false;
  *plan = Plan();
  const QList<QByteArray> lines = body.split('\n');
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QList<QByteArray> w = lines[i].split(' ');
    if (w.size() == 1 && w[0].isEmpty()) continue;
    if (w.size() == 2 && w[0] == "folder") {
      plan->folder = Decode(w[1]);
    } else if (w.size() == 2 && w[0] == "staging") {
      plan->staging = Decode(w[1]);
    } else if (w.size() == 2 && w[0] == "made") {
      plan->made << Decode(w[1]);
    } else if (w.size() == 5) {
      Move m;
      if (w[0] == "out") m.kind = Move::kOut;
      else if (w[0] == "in") m.kind = Move::kIn;
      else if (w[0] == "copy") m.kind = Move::kCopyIn;
      else return false;
      m.from = Decode(w[1]);
      m.to = Decode(w[2]);
      bool number = false;
      m.id.size = w[3].toLongLong(&number);
      m.id.digest = w[4];
      if (!number) return false;
      plan->moves << m;
    } else {
      return false;
    }
  }
  return !plan->folder.isEmpty() && !plan->staging.isEmpty();
}

// Writes the list whole under a passing name, on the disk, then gives it its
// name and syncs the staging folder.
bool WritePlan(const QString& staging, const Plan& plan) {
  const QString temp = staging + QStringLiteral("/plan.tmp");
  const int fd = ::open(Local(temp).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const QByteArray text = PlanText(plan);
  bool ok = dbf::io::PwriteAll(fd, text.constData(), static_cast<size_t>(text.size()), 0) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  return ok && MoveFile(temp, staging + QLatin1Char('/') + kPlanFile) && SyncFolder(staging);
}

// A staging folder this process holds (a share-mode lock on the folder):
// no other program settles it while the restore runs.
class HeldFolder {
 public:
  HeldFolder() = default;
  ~HeldFolder() {
    if (fd_ >= 0) ::close(fd_);
  }
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;
  bool hold(const QString& path) {
    fd_ = ::open(Local(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    return false;
  }

 private:
  int fd_ = -1;
};

// Removes a staging folder: every file but `last` (when given), then that
// one, then the folders.
bool RemoveStaging(const QString& path, const QString& last = QString()) {
  const QString keep = last.isEmpty() ? QString() : path + QLatin1Char('/') + last;
  QStringList files;
  for (QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories); it.hasNext();)
    files << it.next();
  bool ok = true;
  for (const QString& f : files)
    if (f != keep) ok &= QFile::remove(f);
  if (!keep.isEmpty() && Present(keep)) ok &= QFile::remove(keep);
  return QDir(path).removeRecursively() && ok;
}

// The file put beside a file that moves in by a copy.
QString Beside(const QString& path) { return path + QStringLiteral(".restoring"); }

// A copy of an unpacked file beside its place on another disk, on that
// disk, renamed into place.
bool CopyIn(const QString& from, const QString& to) {
  const QString beside = Beside(to);
  QFile::remove(beside);
  bool ok = QFile::copy(from, beside);
  if (ok) {
    QFile copy(beside);
    ok = copy.open(QIODevice::ReadWrite);
    if (ok) copy.setFileTime(QFileInfo(from).lastModified(), QFileDevice::FileModificationTime);
    ok = ok && ::fsync(copy.handle()) == 0;
    copy.close();
    ok = ok && MoveFile(beside, to);
  }
  if (!ok) QFile::remove(beside);
  return ok;
}

// The folders whose names the moves of a plan change.
QStringList FoldersOf(const Plan& plan, const QString& target) {
  QStringList folders{target + QLatin1Char('/') + plan.staging,
                      target + QLatin1Char('/') + plan.staging + QLatin1Char('/') + kReplaced};
  const auto add = [&](const QString& rel) {
    const QString folder = QFileInfo(target + QLatin1Char('/') + rel).absolutePath();
    if (!folders.contains(folder)) folders << folder;
  };
  for (const Move& m : plan.moves) {
    add(m.from);
    add(m.to);
  }
  for (const QString& f : plan.made) add(f);
  return folders;
}

// Syncs every folder of a plan that is there.
bool SyncPlanFolders(const Plan& plan, const QString& target) {
  bool ok = true;
  for (const QString& folder : FoldersOf(plan, target))
    if (QFileInfo(folder).isDir()) ok &= SyncFolder(folder);
  return ok;
}

// Where each move of a stopped restore stands (*done: its file at its
// `to`); empty when every file the list names is found, whole, where one
// moment of the restore puts it, else why not.
QString Observe(const Plan& plan, const QString& target, QList<bool>* done) {
  const auto at = [&](const QString& rel) { return target + QLatin1Char('/') + rel; };
  done->clear();
  bool anyIn = false, allOut = true;
  for (const Move& m : plan.moves) {
    bool d = false;
    switch (m.kind) {
      case Move::kOut:
        d = Present(at(m.to));
        if (d && IdentityOf(at(m.to)) != m.id) return m.to;
        if (!d && IdentityOf(at(m.from)) != m.id) return m.from;
        allOut &= d;
        break;
      case Move::kIn:
        d = !Present(at(m.from));
        if (IdentityOf(at(d ? m.to : m.from)) != m.id) return d ? m.to : m.from;
        anyIn |= d;
        break;
      case Move::kCopyIn:
        d = IdentityOf(at(m.to)) == m.id;
        if (!d && (IdentityOf(at(m.from)) != m.id || Present(at(m.to)))) return m.to;
        anyIn |= d;
        break;
    }
    done->append(d);
  }
  // Nothing moves in before everything has moved out.
  if (anyIn && !allOut) return plan.staging;
  // A file not moved in yet finds its place free, or the file it replaces
  // still there.
  for (qsizetype i = 0; i < plan.moves.size(); ++i) {
    const Move& m = plan.moves[i];
    if (m.kind != Move::kIn || done->at(i) || !Present(at(m.to))) continue;
    bool replaced = false;
    for (qsizetype j = 0; j < plan.moves.size(); ++j)
      replaced |= plan.moves[j].kind == Move::kOut && !done->at(j) && plan.moves[j].from == m.to;
    if (!replaced) return m.to;
  }
  return QString();
}

// Moves back the moves done, last first, and removes the folders made; the
// folders synced. Stops at the first move that cannot be taken back, so
// that the folder stays at a moment of the restore (*done says which).
bool Undo(const Plan& plan, const QString& target, QList<bool>* done) {
  const auto at = [&](const QString& rel) { return target + QLatin1Char('/') + rel; };
  for (qsizetype i = plan.moves.size() - 1; i >= 0; --i) {
    if (!done->at(i)) continue;
    const Move& m = plan.moves[i];
    if (m.kind != Move::kCopyIn) QDir().mkpath(QFileInfo(at(m.from)).absolutePath());  // emptied and removed meanwhile
    const bool back = m.kind == Move::kCopyIn ? QFile::remove(at(m.to)) : MoveFile(at(m.to), at(m.from));
    if (!back) return false;
    (*done)[i] = false;
  }
  for (const Move& m : plan.moves)
    if (m.kind == Move::kCopyIn && Present(Beside(at(m.to)))) QFile::remove(Beside(at(m.to)));
  for (auto it = plan.made.crbegin(); it != plan.made.crend(); ++it) QDir().rmdir(at(*it));  // the empty ones
  return SyncPlanFolders(plan, target);
}

bool HoldsFiles(const QString& folder) {
  return QDirIterator(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories).hasNext();
}

QString BusyNotice(const QString& table) {
  return QStringLiteral("지난번 복구 작업이 끝나지 않은 채 멈추었으나, 자료폴더의 [") + table +
         QStringLiteral("] 파일을 다른 창이나 다른 컴퓨터에서 사용하고 있어 마무리하지 못했습니다.\r"
                        "네트워크상의 다른 컴퓨터에서도 프로그램을 모두 종료한 후 다시 시작하십시오.");
}

QString KeptNotice(const QString& target, const QString& name) {
  return QStringLiteral("자료폴더의 [") + name +
         QStringLiteral("] 폴더는 멈춘 복구 작업이 남긴 것이지만, 지금의 자료폴더와 맞지 않아 그대로 두었습니다.\r"
                        "그 안에 복구하기 전의 파일이 있을 수 있으니 지우지 마시고 관리자에게 문의하십시오.\r\r") +
         target;
}

const QString kUndoneNotice =
    QStringLiteral("지난번 복구 작업이 끝나지 않은 채 멈추어, 자료폴더를 복구하기 전으로 되돌렸습니다.\r"
                   "필요하면 백업파일로 다시 복구하십시오.");
const QString kUnpackingNotice =
    QStringLiteral("지난번 복구 작업이 백업파일을 푸는 중에 멈추었습니다.\r"
                   "자료폴더의 파일은 바뀌지 않았습니다. 필요하면 백업파일로 다시 복구하십시오.");
const QString kFinishedNotice =
    QStringLiteral("지난번 복구 작업이 마무리 직전에 멈추었습니다.\r"
                   "백업파일의 파일은 모두 자료폴더에 복구되어 있어 남은 정리를 마쳤습니다.");

// Settles the staging folder `name` of the data folder `target` (a clean
// path). The tables' locks are held.
void SettleOne(const QString& target, const QString& name, SettledRestores* r) {
  const QString path = target + QLatin1Char('/') + name;
  const QFileInfo info(path);
  if (info.isSymLink() || !info.isDir()) {
    // Not a staging folder: a link is removed itself, never what it points to.
    if (QFile::remove(path)) ++r->removed;
    return;
  }
  HeldFolder held;
  if (!held.hold(path)) return;  // a restore at work
  const auto keep = [&] {
    r->kept << name;
    r->notices << KeptNotice(target, name);
  };
  const QString canonical = QFileInfo(target).canonicalFilePath();
  const auto fits = [&](const Plan& plan) { return plan.folder == canonical && plan.staging == name; };
  const QString planFile = path + QLatin1Char('/') + kPlanFile, doneFile = path + QLatin1Char('/') + kDoneFile;
  Plan plan;
  if (Present(doneFile)) {
    // Every move was on the disk: what is left are the files replaced. The
    // restore stopped before it could say it was done: said here.
    if (!ReadPlan(doneFile, &plan) || !fits(plan)) return keep();
    if (RemoveStaging(path, kDoneFile)) ++r->removed;
    ++r->finished;
    r->notices << kFinishedNotice;
    return;
  }
  if (!Present(planFile)) {
    // Stopped while unpacking: nothing was moved, unless the folder was
    // left by a restore that kept no list.
    if (HoldsFiles(path + QLatin1Char('/') + kReplaced)) return keep();
    if (QDir(path).removeRecursively()) ++r->removed;
    r->notices << kUnpackingNotice;
    return;
  }
  QList<bool> done;
  if (!ReadPlan(planFile, &plan) || !fits(plan) || !Observe(plan, target, &done).isEmpty()) return keep();
  if (!done.contains(false)) {
    // Every file had moved in: the restore is finished.
    for (const Move& m : plan.moves)
      if (m.kind == Move::kCopyIn) QFile::remove(Beside(target + QLatin1Char('/') + m.to));
    if (!SyncPlanFolders(plan, target) || !MoveFile(planFile, doneFile) || !SyncFolder(path)) return keep();
    RemoveStaging(path, kDoneFile);
    ++r->finished;
    r->notices << kFinishedNotice;
    return;
  }
  if (!Undo(plan, target, &done) || !QFile::remove(planFile) || !SyncFolder(path)) return keep();
  RemoveStaging(path);
  ++r->undone;
  r->notices << kUndoneNotice;
}

// Settles every staging folder of the data folder `target` (a clean path).
// The tables' locks are held.
void SettleIn(const QString& target, SettledRestores* r) {
  const QStringList names = QDir(target).entryList({QStringLiteral(".restore-*")},
                                                   QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& name : names) SettleOne(target, name, r);
}

// The device of the folder a path lies in (its nearest existing folder).
dev_t DeviceOf(const QString& path) {
  struct stat st;
  for (QString p = path; !p.isEmpty(); p = QFileInfo(p).absolutePath()) {
    if (::stat(Local(p).constData(), &st) == 0) return st.st_dev;
    if (p == QLatin1String("/")) break;
  }
  return 0;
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

SettledRestores SettleStoppedRestores(const QString& dataFolder) {
  SettledRestores r;
  if (IsNetworkDataFolder(dataFolder)) return r;
  const QString target = CleanFolder(Paths::Native(dataFolder));
  if (!QFileInfo(target).isDir()) return r;
  if (QDir(target).entryList({QStringLiteral(".restore-*")}, QDir::AllEntries | QDir::Hidden | QDir::System |
                                                                  QDir::NoDotAndDotDot).isEmpty())
    return r;
  TableLocks locks;
  if (!locks.acquire(target, &r.busy)) {
    r.notices << BusyNotice(r.busy);
    return r;
  }
  SettleIn(target, &r);
  return r;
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
  const QString target = CleanFolder(Paths::Native(dataFolder));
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

  // A restore stopped part-way is finished or undone first; with every
  // table locked no other restore runs.
  {
    SettledRestores settled;
    SettleIn(target, &settled);
    result.notices = settled.notices;
  }

  // Unpack everything into a staging folder on the same disk, each file on
  // the disk before anything is moved.
  QByteArray name = Local(target + QStringLiteral("/.restore-XXXXXX"));
  const QString staging = ::mkdtemp(name.data()) ? QFile::decodeName(name) : QString();
  HeldFolder held;
  if (staging.isEmpty() || !held.hold(staging)) {
    if (!staging.isEmpty()) QDir(staging).removeRecursively();
    result.message = QStringLiteral("자료폴더에 임시 폴더를 만들 수 없어 복구하지 못했습니다.");
    return result;
  }
  const QString stagingName = QFileInfo(staging).fileName();
  const auto unchanged = [&](const QString& why) {
    RemoveStaging(staging);
    result.kind = RestoreResult::Kind::kFailed;
    result.message = path_ + QStringLiteral(" 복구에 실패하였습니다.\r") + why + QStringLiteral("\r자료폴더의 파일은 바뀌지 않았습니다.");
    return result;
  };
  qint64 total = 0;
  for (const ArchiveEntry& e : reader_.entries()) total += e.isFolder ? 0 : e.size;
  qint64 done = 0;
  if (progress) progress(0);
  struct Staged {
    QString from;
    QString name;
    QString entry;
  };
  QList<Staged> staged;
  QStringList folders;
  for (const ArchiveEntry& e : reader_.entries()) {
    const QString clean = CleanEntryName(e.name);
    if (e.isFolder) {
      if (!clean.isEmpty()) folders << clean;
      continue;
    }
    const QString file = staging + QLatin1Char('/') + QString::number(e.index);
    const ArchiveResult r = reader_.extract(e, file);
    if (!r.ok) return unchanged(r.message + QStringLiteral(" (") + e.name + QLatin1Char(')'));
    staged.append({file, clean, e.name});
    done += e.size;
    if (progress) progress(total > 0 ? static_cast<int>(done * 100 / total) : 100);
  }

  // The list of the moves: the files replaced (and the journals and index
  // of each table replaced) out into the staging folder, the unpacked files
  // into their places; a place the archive names twice takes its last file.
  Plan plan;
  plan.folder = QFileInfo(target).canonicalFilePath();
  plan.staging = stagingName;
  const QString rootSlash = target + QLatin1Char('/');
  const auto relative = [&](const QString& path) { return path.mid(rootSlash.size()); };
  QList<Staged> placed;
  QHash<QString, qsizetype> placeOf;  // clean absolute path, lower-case -> index in placed
  QSet<QString> placing;
  for (const Staged& s : staged) {
    const QString destination = QDir::cleanPath(Paths::Resolve(Paths::Join(target, s.name)));
    const QString key = destination.toLower();
    Staged p{s.from, destination, s.entry};
    if (placeOf.contains(key)) {
      placed[placeOf.value(key)] = p;
    } else {
      placeOf.insert(key, placed.size());
      placed.append(p);
    }
    placing.insert(key);
  }
  QList<Move> outs, ins;
  QSet<QString> madeSet, movedOut;
  const auto makeFolders = [&](const QString& folder) {
    QStringList missing;
    for (QString f = folder; f.size() > target.size() && !Present(f); f = QFileInfo(f).absolutePath()) missing.prepend(f);
    for (const QString& f : missing) {
      if (madeSet.contains(f)) continue;
      madeSet.insert(f);
      plan.made << relative(f);
    }
  };
  for (const QString& folder : folders) makeFolders(QDir::cleanPath(Paths::Resolve(Paths::Join(target, folder))));
  const dev_t stagingDevice = DeviceOf(staging);
  const auto moveOut = [&](const QString& path, const QString& aside, const QString& entry) {
    Move m{Move::kOut, relative(path), stagingName + QLatin1Char('/') + kReplaced + QLatin1Char('/') + aside,
           IdentityOf(path), entry};
    movedOut.insert(path);
    outs << m;
    return m.id.size >= 0;
  };
  for (const Staged& p : placed) {
    const QString& destination = p.name;
    bool ok = true;
    if (Present(destination)) ok = moveOut(destination, QString::number(outs.size()), p.entry);
    for (const QString& companion : CompanionsOf(destination, placing))
      if (ok && !movedOut.contains(companion)) ok = moveOut(companion, QStringLiteral("j%1").arg(outs.size()), p.entry);
    if (!ok) return unchanged(QStringLiteral("자료폴더의 파일을 읽을 수 없습니다: ") + p.entry);
    makeFolders(QFileInfo(destination).absolutePath());
    const Move::Kind kind = DeviceOf(destination) == stagingDevice ? Move::kIn : Move::kCopyIn;
    ins << Move{kind, relative(p.from), relative(destination), IdentityOf(p.from), p.entry};
  }
  plan.moves = outs + ins;
  if (!QDir().mkdir(staging + QLatin1Char('/') + kReplaced) || !WritePlan(staging, plan))
    return unchanged(QStringLiteral("자료폴더에 임시 파일을 쓸 수 없습니다."));

  // The moves. Everything replaced moves out and that reaches the disk, then
  // the folders are made and everything unpacked moves in, and that reaches
  // the disk, before the restore is done.
  const auto at = [&](const QString& rel) { return rootSlash + rel; };
  QList<bool> moved(plan.moves.size(), false);
  QString failure;
  qsizetype i = 0;
  for (; failure.isEmpty() && i < plan.moves.size() && plan.moves[i].kind == Move::kOut; ++i) {
    if (MoveFile(at(plan.moves[i].from), at(plan.moves[i].to))) moved[i] = true;
    else failure = plan.moves[i].entry;
  }
  if (failure.isEmpty() && !SyncPlanFolders(plan, target)) failure = QStringLiteral("-");
  for (const QString& f : plan.made) {
    if (!failure.isEmpty()) break;
    if (!QDir().mkdir(at(f)) && !QFileInfo(at(f)).isDir()) failure = f;
    else if (!SyncFolder(QFileInfo(at(f)).absolutePath())) failure = QStringLiteral("-");
  }
  for (; failure.isEmpty() && i < plan.moves.size(); ++i) {
    const Move& m = plan.moves[i];
    if (m.kind == Move::kIn ? MoveFile(at(m.from), at(m.to)) : CopyIn(at(m.from), at(m.to))) moved[i] = true;
    else failure = m.entry;
  }
  if (failure.isEmpty() && !SyncPlanFolders(plan, target)) failure = QStringLiteral("-");
  const QString what = failure == QLatin1String("-")
                           ? QStringLiteral("자료폴더에 옮긴 파일을 디스크에 기록하지 못했습니다.\r")
                           : QStringLiteral("[") + failure + QStringLiteral("] 파일을 자료폴더에 쓰지 못했습니다.\r");
  if (!failure.isEmpty()) {
    // Back as it was: new files out, replaced files in, new folders gone.
    // What cannot be taken back stays with the list, for the next start.
    const bool undone = Undo(plan, target, &moved) && QFile::remove(staging + QLatin1Char('/') + kPlanFile) &&
                        SyncFolder(staging);
    int left = 0;
    for (qsizetype k = 0; k < plan.moves.size(); ++k) left += moved[k] && plan.moves[k].kind != Move::kOut;
    if (undone) RemoveStaging(staging);
    result.kind = RestoreResult::Kind::kFailed;
    result.filesWritten = undone ? 0 : left;
    result.message = path_ + QStringLiteral(" 복구 중 ") + what +
                     (undone ? QStringLiteral("자료폴더의 파일은 바뀌지 않았습니다.")
                             : QString::number(result.filesWritten) +
                                   QStringLiteral("개의 파일은 되돌리지 못했습니다. 백업파일로 다시 복구하십시오."));
    result.status = path_ + QStringLiteral("  파일복구 갯수:  ") + QString::number(result.filesWritten) +
                    QStringLiteral("개");
    return result;
  }
  // Done: the list says so, then the files replaced go. (Should the list
  // keep its name, the next start finds every file moved in and finishes.)
  if (MoveFile(staging + QLatin1Char('/') + kPlanFile, staging + QLatin1Char('/') + kDoneFile) && SyncFolder(staging))
    RemoveStaging(staging, kDoneFile);
  result.filesWritten = static_cast<int>(staged.size());
  if (progress) progress(100);
  result.kind = RestoreResult::Kind::kRestored;
  result.status = path_ + QStringLiteral("  파일복구 갯수:  ") + QString::number(result.filesWritten) + QStringLiteral("개");
  result.message = path_ + QStringLiteral("으로부터 \r") + QString::number(result.filesWritten) +
                   QStringLiteral("개의 파일을 복구하였습니다.");
  return result;
}

}  // namespace backup
