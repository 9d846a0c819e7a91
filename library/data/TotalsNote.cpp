#include "library/data/TotalsNote.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dbf/Table.h"
#include "library/files/TextFiles.h"
#include "platform/Clock.h"
#include "platform/Paths.h"

namespace {

const QString kSuffix = QStringLiteral(".JNL");
const QString kTempSuffix = QStringLiteral(".TMP");

QByteArray Local(const QString& path) { return QFile::encodeName(path); }

QByteArray Encode(const QString& kind, const QString& key, quint32 recno, const QString& started) {
  QJsonObject o;
  o.insert(QStringLiteral("kind"), kind);
  o.insert(QStringLiteral("key"), key);
  o.insert(QStringLiteral("recno"), double(recno));
  o.insert(QStringLiteral("started"), started);
  return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

bool Decode(const QByteArray& bytes, TotalsNoteEntry* e, QString* started) {
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return false;
  const QJsonObject o = doc.object();
  e->kind = o.value(QStringLiteral("kind")).toString();
  e->key = o.value(QStringLiteral("key")).toString();
  e->recno = quint32(o.value(QStringLiteral("recno")).toDouble());
  *started = o.value(QStringLiteral("started")).toString();
  return !e->kind.isEmpty();
}

bool SyncFolder(const QString& path) {
  const int dir = ::open(Local(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool synced = dir >= 0 && ::fsync(dir) == 0;
  if (dir >= 0) ::close(dir);
  return synced;
}

// Makes the folder (and a missing LOG above it), each new name on the disk.
bool MakeFolder(const QString& folder) {
  if (QDir(folder).exists()) return true;
  const QString log = QFileInfo(folder).absolutePath();
  const bool logMade = !QDir(log).exists();
  if (!QDir().mkpath(folder)) return false;
  return SyncFolder(log) && (!logMade || SyncFolder(QFileInfo(log).absolutePath()));
}

// Whether the file that `fd` has open is still the one at `path`.
bool SameFile(int fd, const QString& path) {
  struct stat a {}, b {};
  if (::fstat(fd, &a) != 0 || ::stat(Local(path).constData(), &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

QByteArray ReadAll(int fd) {
  QFile file;
  QByteArray bytes;
  if (file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) bytes = file.readAll();
  return bytes;
}

}  // namespace

struct TotalsNote::Held {
  int fd = -1;
  QString file;
  ~Held() {
    if (fd >= 0) ::close(fd);  // closing lets go of the lock
  }
};

TotalsNote::TotalsNote(const QString& dataFolder) : folder_(FolderOf(dataFolder)) {}

TotalsNote::~TotalsNote() { Release(); }

QString TotalsNote::FolderOf(const QString& dataFolder) {
  const QString log = Paths::Resolve(Paths::Join(dataFolder, QStringLiteral("LOG")));
  return Paths::Resolve(Paths::Join(log, QStringLiteral("TOTALS")));
}

bool TotalsNote::holding() const { return held_ != nullptr; }

DbResult TotalsNote::Begin(const QString& kind, const QString& key, quint32 recno) {
  Release();
  const auto fail = [](const QString& why) {
    return DbResult::Fail(
        QStringLiteral("저장 기록 파일을 만들지 못해 저장하지 않았습니다. 자료 폴더의 LOG 폴더를 확인하십시오."), why);
  };
  if (!MakeFolder(folder_)) return fail(folder_);
  static int counter = 0;
  const QDateTime now = Clock::Now();
  const QString stem = QStringLiteral("%1-%2-%3-%4")
                           .arg(kind, now.toString(QStringLiteral("yyyyMMddHHmmsszzz")))
                           .arg(qint64(::getpid()))
                           .arg(++counter);
  const QString temp = folder_ + QLatin1Char('/') + stem + kTempSuffix;
  const QString file = folder_ + QLatin1Char('/') + stem + kSuffix;
  auto held = std::make_unique<Held>();
  held->fd = ::open(Local(temp).constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
  if (held->fd < 0) return fail(temp);
  const QByteArray bytes = Encode(kind, key, recno, now.toString(QStringLiteral("yyyy.MM.dd HH:mm:ss.zzz")));
  const bool written = ::flock(held->fd, LOCK_EX | LOCK_NB) == 0 && xWriteAll(held->fd, bytes) &&
                       ::fdatasync(held->fd) == 0 && ::rename(Local(temp).constData(), Local(file).constData()) == 0;
  if (!written) {
    ::unlink(Local(temp).constData());
    return fail(file);
  }
  // The name reaches the disk before the save writes anything.
  if (!SyncFolder(folder_)) {
    ::unlink(Local(file).constData());
    return fail(folder_);
  }
  held->file = file;
  held_ = std::move(held);
  return DbResult::Ok();
}

DbResult TotalsNote::Finish(std::initializer_list<Dataset*> tables) {
  if (!held_) return DbResult::Ok();
  for (Dataset* t : tables) {
    if (!t || !t->isOpen()) continue;
    const dbf::Status s = t->table()->SyncFiles();
    if (!s.ok()) {
      Release();
      return xDbResult(s, t->displayName());
    }
  }
  // A removal lost to a power cut only has the totals counted once more.
  ::unlink(Local(held_->file).constData());
  held_.reset();
  return DbResult::Ok();
}

void TotalsNote::Release() { held_.reset(); }

QList<TotalsNoteEntry> TotalsNote::Pending(const QString& dataFolder, const QString& kind) {
  QList<QPair<QString, TotalsNoteEntry>> found;  // started, note
  const QDir dir(FolderOf(dataFolder));
  if (!dir.exists()) return {};
  const QString prefix = kind + QLatin1Char('-');
  for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
    if (!name.startsWith(prefix, Qt::CaseInsensitive)) continue;
    const bool temp = name.endsWith(kTempSuffix, Qt::CaseInsensitive);
    if (!temp && !name.endsWith(kSuffix, Qt::CaseInsensitive)) continue;
    const QString path = dir.filePath(name);
    const int fd = ::open(Local(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {  // a running save holds it
      ::close(fd);
      continue;
    }
    if (temp) {
      // A note that never got its name: its save had not written anything.
      if (SameFile(fd, path)) ::unlink(Local(path).constData());
      ::close(fd);
      continue;
    }
    TotalsNoteEntry e;
    QString started;
    const bool read = Decode(ReadAll(fd), &e, &started);
    ::close(fd);
    if (!read || e.kind != kind) continue;
    e.file = path;
    found.append({started, e});
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  QList<TotalsNoteEntry> notes;
  for (const auto& f : found) notes.append(f.second);
  return notes;
}

DbResult xMendStoppedSaves(const QString& dataFolder, const QString& kind, const TotalsMend& mend, int* mended) {
  if (mended) *mended = 0;
  DbResult first = DbResult::Ok();
  for (const TotalsNoteEntry& note : TotalsNote::Pending(dataFolder, kind)) {
    // Taken over for the mend, so that no other PC mends it at once and no
    // save of ours counts it as its own.
    const int fd = ::open(Local(note.file).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !SameFile(fd, note.file)) {
      ::close(fd);
      continue;
    }
    const DbResult r = mend(note);
    if (r) {
      ::unlink(Local(note.file).constData());
      if (mended) ++*mended;
    } else if (first) {
      first = r;
    }
    ::close(fd);
  }
  return first;
}
