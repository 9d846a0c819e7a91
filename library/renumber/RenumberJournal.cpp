/*
 * Keeps each entry as a compact JSON file whose flock tells a running move from an abandoned one.
 * Begin and BeginBatch go through Write, which leaves the locked descriptor in held_; Finish
 * unlinks the file, while Release only closes it. After a stop, Pending reads entries whose lock
 * is free, and Claim locks one again so that Finish or Release can end it the same way.
 */
#include "library/renumber/RenumberJournal.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "library/files/TextFiles.h"
#include "platform/Clock.h"
#include "platform/Paths.h"

namespace {

const QString kSuffix = QStringLiteral(".JNL");
const QString kTempSuffix = QStringLiteral(".TMP");

// "data/anm.dbf" gives "ANM", the start of the entry's name. A name whose only dot comes first,
// such as ".DBF", stays whole instead of becoming empty.
QString BaseOf(const QString& table) {
  const QString name = QFileInfo(table).fileName().toUpper();
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  return dot > 0 ? name.left(dot) : name;
}

QByteArray Local(const QString& path) { return QFile::encodeName(path); }

QJsonObject Object(const RenumberMove& m) {
  QJsonObject o;
  o.insert(QStringLiteral("table"), m.table);
  o.insert(QStringLiteral("key"), m.keyField);
  o.insert(QStringLiteral("old"), m.oldNumber);
  o.insert(QStringLiteral("new"), m.newNumber);
  o.insert(QStringLiteral("second"), m.secondField);
  o.insert(QStringLiteral("secondValue"), m.newSecond);
  o.insert(QStringLiteral("recno"), double(m.recNo));
  o.insert(QStringLiteral("started"), m.started);
  return o;
}

// One move: its object; a batch: {"moves": [...]}.
QByteArray Encode(const QList<RenumberMove>& moves) {
  QJsonObject o;
  // The planned flag has no field of its own; the shape carries it. A batch of one move is still
  // written as a list, so Decode marks it planned again.
  if (moves.size() == 1 && !moves.front().planned) {
    o = Object(moves.front());
  } else {
    QJsonArray list;
    for (const RenumberMove& m : moves) list.append(Object(m));
    o.insert(QStringLiteral("moves"), list);
  }
  return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

bool DecodeOne(const QJsonObject& o, RenumberMove* m) {
  m->table = o.value(QStringLiteral("table")).toString();
  m->keyField = o.value(QStringLiteral("key")).toString();
  m->oldNumber = o.value(QStringLiteral("old")).toString();
  m->newNumber = o.value(QStringLiteral("new")).toString();
  m->secondField = o.value(QStringLiteral("second")).toString();
  m->newSecond = o.value(QStringLiteral("secondValue")).toString();
  // A double holds every 32-bit record number exactly. A missing value becomes 0, and
  // TLibProcChange::Complete then looks for the record by number.
  m->recNo = quint32(o.value(QStringLiteral("recno")).toDouble());
  m->started = o.value(QStringLiteral("started")).toString();
  return !m->table.isEmpty() && !m->keyField.isEmpty() && !m->oldNumber.isEmpty() && !m->newNumber.isEmpty();
}

bool Decode(const QByteArray& bytes, QList<RenumberMove>* moves) {
  moves->clear();
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return false;
  const QJsonObject o = doc.object();
  if (!o.contains(QStringLiteral("moves"))) {
    RenumberMove m;
    if (!DecodeOne(o, &m)) return false;
    moves->append(m);
    return true;
  }
  for (const QJsonValue& v : o.value(QStringLiteral("moves")).toArray()) {
    RenumberMove m;
    // One bad move rejects the whole entry. The moves before it are still in the list, so callers
    // may use the list only after true.
    if (!v.isObject() || !DecodeOne(v.toObject(), &m)) return false;
    m.planned = true;
    moves->append(m);
  }
  return !moves->isEmpty();
}

// Whether the file that `fd` has open is still the one at `path`.
bool SameFile(int fd, const QString& path) {
  struct stat a {}, b {};
  if (::fstat(fd, &a) != 0 || ::stat(Local(path).constData(), &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

// The open descriptor is the lock. Write and Claim fill a local Held and hand it to held_ only on
// success, so their early returns close it.
struct RenumberJournal::Held {
  int fd = -1;
  QString file;
  ~Held() {
    if (fd >= 0) ::close(fd);  // closing lets go of the lock
  }
};

RenumberJournal::RenumberJournal(const QString& dataFolder) : folder_(FolderOf(dataFolder)) {}

RenumberJournal::~RenumberJournal() { Release(); }

QString RenumberJournal::FolderOf(const QString& dataFolder) {
  const QString log = Paths::Resolve(Paths::Join(dataFolder, QStringLiteral("LOG")));
  return Paths::Resolve(Paths::Join(log, QStringLiteral("RENUMBER")));
}

bool RenumberJournal::holding() const { return held_ != nullptr; }

DbResult RenumberJournal::Begin(RenumberMove& move) {
  QList<RenumberMove> one{move};
  const DbResult r = Write(one);
  if (r) move = one.front();
  return r;
}

DbResult RenumberJournal::BeginBatch(QList<RenumberMove>& moves) {
  for (RenumberMove& m : moves) m.planned = true;
  return Write(moves);
}

DbResult RenumberJournal::Write(QList<RenumberMove>& moves) {
  // An entry still held is let go first and stays on disk as pending. An empty list then succeeds
  // with nothing held, and a later Finish does nothing.
  Release();
  if (moves.isEmpty()) return DbResult::Ok();
  RenumberMove& move = moves.front();
  const auto fail = [](const QString& why) {
    return DbResult::Fail(
        QStringLiteral("번호변경 기록 파일을 만들지 못해 작업을 하지 않았습니다. 자료 폴더의 LOG 폴더를 확인하십시오."), why);
  };
  if (!QDir().mkpath(folder_)) return fail(folder_);
  static int counter = 0;
  const QDateTime now = Clock::Now();
  move.started = now.toString(QStringLiteral("yyyy.MM.dd HH:mm"));
  // The pid separates processes, and the counter separates entries made by one process in the same
  // millisecond.
  const QString stem = QStringLiteral("%1-%2-%3-%4")
                           .arg(BaseOf(move.table), now.toString(QStringLiteral("yyyyMMddHHmmsszzz")))
                           .arg(qint64(::getpid()))
                           .arg(++counter);
  const QString temp = folder_ + QLatin1Char('/') + stem + kTempSuffix;
  move.file = folder_ + QLatin1Char('/') + stem + kSuffix;
  for (RenumberMove& m : moves) {
    m.started = move.started;
    m.file = move.file;
  }

  auto held = std::make_unique<Held>();
  held->fd = ::open(Local(temp).constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
  if (held->fd < 0) return fail(temp);
  // The order matters. The lock comes before the rename, so the entry never appears under its
  // final name unlocked, and it survives the rename because it belongs to the open file, not the
  // name. The sync comes before the rename, so the final name does not stand for content still
  // waiting to reach the disk.
  const bool written = ::flock(held->fd, LOCK_EX | LOCK_NB) == 0 && xWriteAll(held->fd, Encode(moves)) &&
                       ::fsync(held->fd) == 0 && ::rename(Local(temp).constData(), Local(move.file).constData()) == 0;
  if (!written) {
    ::unlink(Local(temp).constData());
    return fail(move.file);
  }
  // The new name reaches the disk too.
  const int dir = ::open(Local(folder_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  held->file = move.file;
  held_ = std::move(held);
  return DbResult::Ok();
}

DbResult RenumberJournal::Finish() {
  if (!held_) return DbResult::Ok();
  const QString file = held_->file;
  // The name goes while the lock is still held, so no other process can claim a finished move in
  // between. A file already gone counts as removed.
  const bool removed = ::unlink(Local(file).constData()) == 0 || errno == ENOENT;
  held_.reset();
  if (!removed)
    return DbResult::Fail(QStringLiteral("번호변경 기록 파일을 지우지 못했습니다. 다음 작업 때 다시 확인합니다."), file);
  return DbResult::Ok();
}

void RenumberJournal::Release() { held_.reset(); }

QList<RenumberMove> RenumberJournal::Pending(const QString& table, QStringList* unreadable) const {
  QList<RenumberMove> moves;
  const QString prefix = BaseOf(table) + QLatin1Char('-');
  const QDir dir(folder_);
  if (!dir.exists()) return moves;
  const QStringList names = dir.entryList(QDir::Files, QDir::Name);
  for (const QString& name : names) {
    if (!name.startsWith(prefix, Qt::CaseInsensitive)) continue;
    const QString path = dir.filePath(name);
    const bool temp = name.endsWith(kTempSuffix, Qt::CaseInsensitive);
    if (!temp && !name.endsWith(kSuffix, Qt::CaseInsensitive)) continue;
    const int fd = ::open(Local(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {  // a running move holds it
      ::close(fd);
      continue;
    }
    if (temp) {
      // An entry that never got its name: its move had not written anything.
      ::unlink(Local(path).constData());
      ::close(fd);
      continue;
    }
    // QFile only borrows the descriptor, which is closed below; that also drops the lock, so Claim
    // has to win it again. If the read fails, the empty bytes fail in Decode and the entry is
    // reported as unreadable.
    QFile file;
    QByteArray bytes;
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) bytes = file.readAll();
    file.close();
    ::close(fd);
    QList<RenumberMove> entry;
    if (!Decode(bytes, &entry)) {
      if (unreadable) unreadable->append(path);
      continue;
    }
    for (RenumberMove& move : entry) {
      // The name prefix alone is not enough: "ANM-" also matches the entries of a table called
      // "ANM-X".
      if (BaseOf(move.table) + QLatin1Char('-') != prefix) continue;
      move.file = path;
      moves.append(move);
    }
  }
  // The year-first text sorts by time, but only to the minute. Stability keeps entries of the same
  // minute in name order and the moves of one entry together, which TLibProcChange::ResumePending
  // needs to group them by file.
  std::stable_sort(moves.begin(), moves.end(),
                   [](const RenumberMove& a, const RenumberMove& b) { return a.started < b.started; });
  return moves;
}

bool RenumberJournal::Claim(const RenumberMove& move) {
  Release();
  auto held = std::make_unique<Held>();
  held->fd = ::open(Local(move.file).constData(), O_RDWR | O_CLOEXEC);
  if (held->fd < 0) return false;
  if (::flock(held->fd, LOCK_EX | LOCK_NB) != 0) return false;
  // The lock can be won on a file that its holder unlinked just after the open above; it then
  // guards an inode this path no longer names.
  if (!SameFile(held->fd, move.file)) return false;  // finished and gone meanwhile
  held->file = move.file;
  held_ = std::move(held);
  return true;
}
