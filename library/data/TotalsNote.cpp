#include "library/data/TotalsNote.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dbf/Table.h"
#include "library/files/TextFiles.h"
#include "platform/Clock.h"
#include "platform/Paths.h"

// A note file is made once and kept by its process (locked) for its next
// saves: a save writes the note into it and syncs it (one wait), and empties
// it again when done (no wait: a note that outlasts a power cut only has its
// totals counted once more). A file nobody holds and that is empty belongs
// to a process that has ended: it is removed.

namespace {

const QString kSuffix = QStringLiteral(".JNL");

QByteArray Local(const QString& path) { return QFile::encodeName(path); }

// One line: a note written over a longer one whose emptying did not reach
// the disk leaves the old one's end after it.
QByteArray Encode(const QString& kind, const QString& key, quint32 recno, const QString& started) {
  QJsonObject o;
  o.insert(QStringLiteral("kind"), kind);
  o.insert(QStringLiteral("key"), key);
  o.insert(QStringLiteral("recno"), double(recno));
  o.insert(QStringLiteral("started"), started);
  return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

bool Decode(const QByteArray& bytes, TotalsNoteEntry* e, QString* started) {
  const qsizetype end = bytes.indexOf('\n');
  if (end < 0) return false;
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(bytes.left(end), &error);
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

// The note files this process holds, by folder; `busy` while a save uses one.
struct Slot {
  QString folder;
  QString file;
  int fd = -1;
  bool busy = false;
};
std::vector<Slot>& Slots() {
  static std::vector<Slot> heldFiles;
  return heldFiles;
}

// A held note file of `folder` that no save of this process uses, made when
// there is none; its index in Slots(), or -1.
int FreeSlot(const QString& folder) {
  std::vector<Slot>& heldFiles = Slots();
  for (size_t i = 0; i < heldFiles.size(); ++i)
    if (!heldFiles[i].busy && heldFiles[i].folder == folder) return int(i);
  if (!MakeFolder(folder)) return -1;
  static int counter = 0;
  const QString file = QStringLiteral("%1/%2-%3-%4%5")
                           .arg(folder, Clock::Now().toString(QStringLiteral("yyyyMMddHHmmsszzz")))
                           .arg(qint64(::getpid()))
                           .arg(++counter)
                           .arg(kSuffix);
  const int fd = ::open(Local(file).constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  // Its name on the disk before any note is written into it.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !SyncFolder(folder)) {
    ::unlink(Local(file).constData());
    ::close(fd);
    return -1;
  }
  heldFiles.push_back({folder, file, fd, false});
  return int(heldFiles.size() - 1);
}

}  // namespace

struct TotalsNote::Held {
  QString file;  // the slot's file
};

TotalsNote::TotalsNote(const QString& dataFolder) : folder_(FolderOf(dataFolder)) {}

TotalsNote::~TotalsNote() { Release(); }

QString TotalsNote::FolderOf(const QString& dataFolder) {
  const QString log = Paths::Resolve(Paths::Join(dataFolder, QStringLiteral("LOG")));
  return Paths::Resolve(Paths::Join(log, QStringLiteral("TOTALS")));
}

bool TotalsNote::holding() const { return held_ != nullptr; }

namespace {

Slot* SlotOf(const QString& file) {
  for (Slot& s : Slots())
    if (s.file == file) return &s;
  return nullptr;
}

// Lets go of a slot: its file keeps what it holds, for whoever mends next.
void Drop(const QString& file) {
  std::vector<Slot>& heldFiles = Slots();
  for (auto it = heldFiles.begin(); it != heldFiles.end(); ++it) {
    if (it->file != file) continue;
    ::close(it->fd);  // closing lets go of the lock
    heldFiles.erase(it);
    return;
  }
}

}  // namespace

DbResult TotalsNote::Begin(const QString& kind, const QString& key, quint32 recno) {
  Release();
  const int i = FreeSlot(folder_);
  if (i < 0)
    return DbResult::Fail(
        QStringLiteral("저장 기록 파일을 만들지 못해 저장하지 않았습니다. 자료 폴더의 LOG 폴더를 확인하십시오."),
        folder_);
  Slot& slot = Slots()[size_t(i)];
  const QByteArray bytes =
      Encode(kind, key, recno, Clock::Now().toString(QStringLiteral("yyyy.MM.dd HH:mm:ss.zzz")));
  const bool written = ::ftruncate(slot.fd, 0) == 0 && ::pwrite(slot.fd, bytes.constData(), size_t(bytes.size()), 0) ==
                                                           bytes.size() &&
                       ::fdatasync(slot.fd) == 0;
  if (!written) {
    const QString file = slot.file;
    Drop(file);
    ::unlink(Local(file).constData());
    return DbResult::Fail(
        QStringLiteral("저장 기록 파일을 쓰지 못해 저장하지 않았습니다. 자료 폴더의 LOG 폴더를 확인하십시오."), file);
  }
  slot.busy = true;
  held_ = std::make_unique<Held>();
  held_->file = slot.file;
  return DbResult::Ok();
}

DbResult TotalsNote::Finish(std::initializer_list<Dataset*> tables) {
  if (!held_) return DbResult::Ok();
  for (Dataset* t : tables) {
    // An open with full commit put each write on the disk already.
    if (!t || !t->isOpen() || t->fullCommit()) continue;
    const dbf::Status s = t->table()->SyncFiles();
    if (!s.ok()) {
      Release();
      return xDbResult(s, t->displayName());
    }
  }
  Slot* slot = SlotOf(held_->file);
  if (slot) {
    if (::ftruncate(slot->fd, 0) == 0) {
      slot->busy = false;
    } else {
      Drop(held_->file);  // the note stays for the next mend
    }
  }
  held_.reset();
  return DbResult::Ok();
}

void TotalsNote::Release() {
  if (!held_) return;
  Drop(held_->file);
  held_.reset();
}

QList<TotalsNoteEntry> TotalsNote::Pending(const QString& dataFolder, const QString& kind) {
  QList<QPair<QString, TotalsNoteEntry>> found;  // started, note
  const QDir dir(FolderOf(dataFolder));
  if (!dir.exists()) return {};
  for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
    const QString path = dir.filePath(name);
    const int fd = ::open(Local(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {  // a running process holds it
      ::close(fd);
      continue;
    }
    TotalsNoteEntry e;
    QString started;
    const QByteArray bytes = ReadAll(fd);
    if (!Decode(bytes, &e, &started)) {
      // Empty: its process ended with no save under way. Unreadable: a note
      // whose writing was cut short, before its save wrote anything.
      if (SameFile(fd, path)) ::unlink(Local(path).constData());
      ::close(fd);
      continue;
    }
    ::close(fd);
    if (e.kind != kind) continue;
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
    // Taken over for the mend, so that no other PC mends it at once.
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
