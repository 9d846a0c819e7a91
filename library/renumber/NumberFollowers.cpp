/*
 * Carries the side records and files of a master record from its old number to a new one. After
 * Open(), Prepare() tests the new number and locks the old one's rows, Move() rewrites the rows
 * and renames the files, and Release() lets go. Sides, tables and number indexes are parallel
 * vectors, so one position stands for the same side in all three. In a batch the files wait for
 * MoveFiles(), which has to run before Batch(false), because that call throws the waiting pairs
 * away.
 */
#include "library/renumber/NumberFollowers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "dbf/Table.h"
#include "library/renumber/NumberSides.h"
#include "library/renumber/TLibProcChange.h"
#include "library/text/Cp949.h"
#include "platform/Paths.h"

namespace {

// True when a stored key field holds `key`: a key narrower than its field
// (a key with room for a kind mark) is followed by blanks.
bool HoldsKey(const QString& stored, const QString& key) {
  // For the key M0000000012, the same text followed by blanks matches, while M0000000012C does
  // not, since it is a key of another form.
  return stored.startsWith(key) && stored.mid(key.size()).trimmed().isEmpty();
}

// The same over the stored bytes of a field.
bool HoldsKeyBytes(QByteArrayView stored, const QByteArray& key) {
  if (!stored.startsWith(key)) return false;
  for (qsizetype i = key.size(); i < stored.size(); ++i)
    if (stored[i] != ' ') return false;
  return true;
}

const QString kNotOpen = QStringLiteral("관련 자료 파일이 열려 있지 않습니다.");

}  // namespace

QString FollowerSide::Key(const QString& number) const { return prefix + number + suffix; }

// The reverse of Key(). With prefix M and suffix C, M0000000012C gives 0000000012; M0000000012
// gives an empty string because the C is absent. Keys of another form in the same field are passed
// over this way.
QString FollowerSide::NumberOf(const QString& stored) const {
  if (!stored.startsWith(prefix)) return QString();
  const QString number = stored.mid(prefix.size(), kKeyNumberWidth);
  if (number.size() < kKeyNumberWidth || number.trimmed().isEmpty()) return QString();
  const QString rest = stored.mid(prefix.size() + kKeyNumberWidth);
  if (!rest.startsWith(suffix) || !rest.mid(suffix.size()).trimmed().isEmpty()) return QString();
  return number;
}

FollowerSide xNumberSide(const char* caption, TableOpener opener, const char* file, const char* tag,
                         const char* field, const char* prefix, const char* suffix) {
  FollowerSide s;
  s.caption = QString::fromUtf8(caption);
  s.opener = opener;
  s.file = QLatin1String(file);
  s.tag = QLatin1String(tag);
  s.field = QLatin1String(field);
  s.prefix = QLatin1String(prefix);
  s.suffix = QLatin1String(suffix);
  return s;
}

FollowerSide xMarkedSide(const char* caption, TableOpener opener, const char* file, const char* tag,
                         const char* field, const char* kindField, const QString& kind, bool link) {
  FollowerSide s = xNumberSide(caption, opener, file, tag, field);
  s.kindField = QLatin1String(kindField);
  if (!s.kindField.isEmpty()) s.kind = kind;
  s.link = link;
  return s;
}

// Only the stored value is trimmed, so `kind` has to be given without blanks around it. ScanKeys()
// makes the same test on raw bytes; the two have to agree, or tagged and untagged sides would
// differ.
bool FollowerSide::KindOf(const Dataset& table) const {
  return kindField.isEmpty() || table.text(kindField).trimmed() == kind;
}

namespace {

// Walks the records of `ds` as the file holds it (deleted ones when
// `deleted`), handing `visit` the stored key of each row of the side's
// kind; false from `visit` stops the walk.
DbResult ScanKeys(Dataset& ds, const FollowerSide& side, bool deleted,
                  const std::function<bool(quint32 recNo, QByteArrayView key)>& visit) {
  dbf::Table* t = ds.table();
  const int field = t->FieldIndex(side.field.toStdString());
  const int kindField = side.kindField.isEmpty() ? -1 : t->FieldIndex(side.kindField.toStdString());
  // A missing field has to be a failure: an empty result would mean that nothing refers to the
  // number.
  if (field < 0 || (!side.kindField.isEmpty() && kindField < 0))
    return DbResult::Fail(QStringLiteral("%1에 %2 필드가 없습니다.").arg(ds.displayName(), side.field));
  const dbf::FieldDesc keyAt = t->field(field);
  const dbf::FieldDesc kindAt = kindField < 0 ? keyAt : t->field(kindField);
  const QByteArray kind = Cp949::Encode(side.kind);
  const dbf::Status s = t->ScanRecords([&](uint32_t recno, const uint8_t* record) {
    if (record[0] == '*' && !deleted) return true;
    const auto bytes = [record](const dbf::FieldDesc& f) {
      return QByteArrayView(reinterpret_cast<const char*>(record) + f.offset, f.length);
    };
    if (kindField >= 0 && bytes(kindAt).trimmed() != kind) return true;
    // The key is a view into the record being scanned, so `visit` has to copy or decode what it
    // wants to keep.
    return visit(recno, bytes(keyAt));
  });
  return xDbResult(s, ds.displayName());
}

}  // namespace

DbResult xScanSide(Dataset& ds, const FollowerSide& side, bool deleted,
                   const std::function<void(quint32 recNo, const QString& number)>& visit) {
  return ScanKeys(ds, side, deleted, [&](quint32 recNo, QByteArrayView key) {
    const QString number = side.NumberOf(Cp949::Decode(key));
    if (!number.isEmpty()) visit(recNo, number);
    return true;
  });
}

// `rows` is cleared first and filled as the search goes, so after a failure it may hold only part
// of the rows; test the result before using it.
DbResult xSideRows(Dataset& table, const FollowerSide& side, const QString& number, QList<quint32>* rows,
                   bool firstOnly) {
  rows->clear();
  if (!table.isOpen()) return DbResult::Fail(kNotOpen);
  const QString key = side.Key(number);
  if (!side.tag.isEmpty()) {
    bool found = false;
    DbResult r = table.seek(key, &found);
    // Equal keys lie together in tag order, so the first key of another number ends the walk. A
    // row of another kind is only skipped, as `continue` still runs next().
    for (; r && found && !table.eof() && HoldsKey(table.raw(side.field), key); r = table.next()) {
      if (!side.KindOf(table)) continue;
      rows->append(table.recNo());
      if (firstOnly) break;
    }
    return r;
  }
  // No tag on the field: the records as the file holds them.
  const QByteArray keyBytes = Cp949::Encode(key);
  return ScanKeys(table, side, table.showDeleted(), [&](quint32 recNo, QByteArrayView stored) {
    if (!HoldsKeyBytes(stored, keyBytes)) return true;
    rows->append(recNo);
    return !firstOnly;
  });
}

NumberFollowers::NumberFollowers(QString dataFolder, std::vector<FollowerSide> sides,
                                 std::function<QStringList(const QString&, const QString&)> files,
                                 std::shared_ptr<NewNumberLock> numberLock, QString owner)
    : dataFolder_(std::move(dataFolder)),
      sides_(std::move(sides)),
      files_(std::move(files)),
      numberLock_(std::move(numberLock)),
      owner_(std::move(owner)) {
  for (size_t i = 0; i < sides_.size(); ++i) {
    tables_.push_back(std::make_unique<Dataset>());
    read_.push_back(nullptr);
  }
}

// The sides are copied, but the file function keeps a reference to `owner`, which has to outlive
// this object.
NumberFollowers::NumberFollowers(QString dataFolder, const NumberOwner& owner)
    : NumberFollowers(
          std::move(dataFolder), owner.sides,
          [&owner](const QString& folder, const QString& number) { return owner.FilesOf(folder, number); },
          owner.numberLock ? owner.numberLock() : nullptr, owner.word) {}

NumberFollowers::~NumberFollowers() { Close(); }

DbResult NumberFollowers::Open() {
  Close();
  for (size_t i = 0; i < sides_.size(); ++i) {
    DbResult r = sides_[i].opener(dataFolder_, *tables_[i], true, false);
    if (r) r = sides_[i].tag.isEmpty() ? tables_[i]->setOrder(0) : tables_[i]->setOrder(sides_[i].tag);
    if (!r) {
      Close();
      return r;
    }
  }
  return DbResult::Ok();
}

// The locks go first, because Release() can unlock only in a table that is still open. The indexes
// go too, as they describe one opening only. A batch is not ended here.
void NumberFollowers::Close() {
  Release();
  for (auto& t : tables_) t->close();
  for (auto& r : read_) r.reset();
}

// A tagged side is searched each time. Any other is read once into a hash from number to record
// numbers, deleted records left out, which later calls use.
DbResult NumberFollowers::Rows(size_t i, const QString& number, QList<quint32>* rows, bool firstOnly) {
  Dataset& table = *tables_[i];
  if (!sides_[i].tag.isEmpty()) return xSideRows(table, sides_[i], number, rows, firstOnly);
  rows->clear();
  if (!read_[i]) {
    auto index = std::make_unique<QHash<QString, QList<quint32>>>();
    const DbResult r =
        xScanSide(table, sides_[i], false, [&](quint32 recNo, const QString& n) { (*index)[n].append(recNo); });
    if (!r) return r;
    // Kept only after a complete scan, so a failed one is repeated and never answers from half an
    // index.
    read_[i] = std::move(index);
  }
  *rows = read_[i]->value(number);
  if (firstOnly && rows->size() > 1) rows->resize(1);
  return DbResult::Ok();
}

// The paths come in the order `files_` gives them. Prepare() and Move() pair old and new names by
// position and rely on that order being the same for both numbers.
QStringList NumberFollowers::Files(const QString& number) {
  QStringList paths;
  for (const QString& f : files_ ? files_(dataFolder_, number) : QStringList()) {
    if (!batch_) {
      paths << Paths::Resolve(f);
      continue;
    }
    // Nothing is renamed during a batch: each folder is resolved and read
    // once, and its names found as Paths::Resolve finds them.
    const QFileInfo info(f);
    const QString folder = info.path();
    auto at = folders_.find(folder);
    if (at == folders_.end()) {
      at = folders_.insert(folder, Paths::Resolve(folder));
      QHash<QString, QStringList>& names = entries_[*at];
      const QStringList list =
          QDir(*at).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
      for (const QString& e : list) names[e.toLower()].append(e);
    }
    // The name as written when it exists, else the first in name order
    // that differs only in letter case.
    const QStringList same = entries_[*at].value(info.fileName().toLower());
    // Asked for M12.BMP in a folder holding only m12.bmp, this gives m12.bmp. With neither there,
    // the name stays as asked, which is how a new file will be named.
    const QString name = same.isEmpty() || same.contains(info.fileName()) ? info.fileName() : same.first();
    paths << QDir(*at).filePath(name);
  }
  return paths;
}

// In a batch the folder's names as first read decide, and moves held back do not change them: a
// file waiting in heldFiles_ still counts under its old name. The match is exact because Files()
// has already taken the disk's spelling.
bool NumberFollowers::Exists(const QString& path) const {
  if (!batch_) return QFileInfo::exists(path);
  const QFileInfo info(path);
  const auto folder = entries_.find(info.path());
  if (folder == entries_.end()) return QFileInfo::exists(path);
  return folder->value(info.fileName().toLower()).contains(info.fileName());
}

DbResult NumberFollowers::Batch(bool on) {
  Release();
  folders_.clear();
  entries_.clear();
  heldFiles_.clear();
  batch_ = false;
  // Released here separately, because Release() above keeps the numbering lock when a batch was
  // on.
  if (numberLock_) numberLock_->Release();
  if (!on) return DbResult::Ok();
  // Taken before the tables are held, as every new master record takes it.
  if (numberLock_) {
    const DbResult locked = numberLock_->Acquire(dataFolder_);
    if (!locked) return locked;
  }
  batch_ = true;
  return DbResult::Ok();
}

// Nothing is written here. Each refusal after the numbering lock is taken goes through Release(),
// so a failed Prepare() leaves no row locked; only the numbering lock of a batch stays.
DbResult NumberFollowers::Prepare(const QString& oldNumber, const QString& newNumber, bool completing) {
  Release();
  // Held until Release: the change tests the new number and writes it under
  // the lock every new master record takes.
  if (numberLock_ && !batch_) {
    const DbResult locked = numberLock_->Acquire(dataFolder_);
    if (!locked) return locked;
  }
  for (size_t i = 0; i < sides_.size(); ++i) {
    const FollowerSide& side = sides_[i];
    Dataset& table = *tables_[i];
    if (!table.isOpen()) {
      Release();
      return DbResult::Fail(kNotOpen);
    }
    if (!completing) {
      QList<quint32> taken;
      const DbResult r = Rows(i, newNumber, &taken, true);
      if (!r || !taken.isEmpty()) {
        Release();
        return r ? DbResult::Fail(QStringLiteral("변경후 번호 %1(으)로 남아 있는 자료(%2)가 있어 번호를 바꾸지 않았습니다. "
                                                 "그 자료를 정리한 뒤 다시 하십시오.")
                                      .arg(newNumber.trimmed(), table.displayName()))
                 : r;
      }
    }
    QList<quint32> rows;
    DbResult r = Rows(i, oldNumber, &rows);
    for (const quint32 recNo : std::as_const(rows)) {
      if (r) r = table.go(recNo);
      if (r) r = table.lockRecord();
      if (!r) break;
      // Noted only once the lock is held, so Release() unlocks just what was locked here.
      held_.push_back({&table, recNo});
    }
    if (!r) {
      Release();
      return DbResult::Fail(
          QStringLiteral("다른 사용자가 이 %1의 자료(%2)를 사용하고 있어 번호를 바꾸지 않았습니다. 잠시 후 다시 하십시오.")
              .arg(owner_, table.displayName()),
          r.detail, r.code);
    }
  }
  // A file under the new number is never overwritten, nor taken over by
  // a record that has none (a deleted record's memo or picture is still
  // its own); a move being completed may find its files moved already.
  const QStringList from = Files(oldNumber);
  const QStringList to = Files(newNumber);
  for (int i = 0; i < from.size(); ++i) {
    if ((!completing || Exists(from[i])) && Exists(to[i])) {
      Release();
      return DbResult::Fail(
          QStringLiteral("변경후 번호의 파일 %1이(가) 이미 있어 번호를 바꾸지 않았습니다. 그 파일을 옮긴 뒤 다시 하십시오.")
              .arg(QFileInfo(to[i]).fileName()),
          to[i]);
    }
  }
  return DbResult::Ok();
}

// Goes back to each record, since unlockRecord() works on the current one; the position the tables
// had before is lost.
void NumberFollowers::Release() {
  for (const Held& h : held_) {
    if (h.table->isOpen() && h.table->go(h.recNo).ok) h.table->unlockRecord();
  }
  held_.clear();
  if (numberLock_ && !batch_) numberLock_->Release();
}

DbResult NumberFollowers::Step(const QString& what) {
  ++writes_;
  return BeforeWrite ? BeforeWrite(what, writes_) : DbResult::Ok();
}

// The record numbers are collected before the first change, because a new key moves its row in the
// tag order and a walk along it would lose its place. Rows are committed one by one, so a run
// after a stop finds just those still under the old number.
DbResult NumberFollowers::MoveSide(size_t i, const QString& oldNumber, const QString& newNumber) {
  const FollowerSide& side = sides_[i];
  Dataset& table = *tables_[i];
  const QString newKey = side.Key(newNumber);
  QList<quint32> rows;
  DbResult r = Rows(i, oldNumber, &rows, side.onePerOwner);
  for (const quint32 recNo : std::as_const(rows)) {
    if (r) r = Step(table.displayName());
    if (r) r = table.go(recNo);
    if (r) r = table.lockRecord();
    if (r) r = table.setText(side.field, newKey);
    if (r && side.alsoWrite) r = side.alsoWrite(table, oldNumber, newNumber);
    if (!r) {
      table.cancel();
      return r;
    }
    r = table.unlockRecord();
    if (r) r = table.commit();
    if (!r) return r;
    // Keeps the index true to the file: moving record 3 from A to B turns A: 3, 8 into A: 8 and B:
    // 3. Later moves of the same opening search here.
    if (read_[i]) {
      (*read_[i])[oldNumber].removeOne(recNo);
      (*read_[i])[newNumber].append(recNo);
    }
  }
  return r;
}

// Rows go first, then files. A failure stops at once and undoes nothing; the way on is to run the
// same move again.
DbResult NumberFollowers::Move(const QString& oldNumber, const QString& newNumber) {
  for (size_t i = 0; i < sides_.size(); ++i) {
    if (!tables_[i]->isOpen()) return DbResult::Fail(kNotOpen);
    const DbResult r = MoveSide(i, oldNumber, newNumber);
    if (!r) return r;
  }
  const QStringList from = Files(oldNumber);
  const QStringList to = Files(newNumber);
  for (int i = 0; i < from.size(); ++i) {
    if (!Exists(from[i])) continue;  // none, or moved already
    DbResult r = Step(QStringLiteral("FILE"));
    if (!r) return r;
    if (Exists(to[i]))
      return DbResult::Fail(QStringLiteral("변경후 번호의 파일 %1이(가) 이미 있어 옮기지 못했습니다.")
                                .arg(QFileInfo(to[i]).fileName()),
                            to[i]);
    if (batch_) {
      heldFiles_.append({from[i], to[i]});
      continue;
    }
    if (!QFile::rename(from[i], to[i]))
      return DbResult::Fail(QStringLiteral("파일 %1의 이름을 바꾸지 못했습니다.").arg(QFileInfo(from[i]).fileName()),
                            from[i]);
  }
  return DbResult::Ok();
}

// Looks at the disk itself, since Exists() answered from names read earlier in the batch. The
// first failure ends the renames, and the list is emptied even then, so a second call has nothing
// to move.
DbResult NumberFollowers::MoveFiles() {
  DbResult r;
  for (const auto& [from, to] : std::as_const(heldFiles_)) {
    if (!r) break;
    if (QFileInfo::exists(to))
      r = DbResult::Fail(
          QStringLiteral("변경후 번호의 파일 %1이(가) 이미 있어 옮기지 못했습니다.").arg(QFileInfo(to).fileName()), to);
    else if (!QFile::rename(from, to))
      r = DbResult::Fail(QStringLiteral("파일 %1의 이름을 바꾸지 못했습니다.").arg(QFileInfo(from).fileName()), from);
  }
  heldFiles_.clear();
  return r;
}

// The table pointers belong to this object. A table that is not open is left out without an error,
// and a side with onePerOwner still gives all its rows.
QList<QPair<Dataset*, quint32>> NumberFollowers::Records(const QString& number) {
  QList<QPair<Dataset*, quint32>> records;
  for (size_t i = 0; i < sides_.size(); ++i) {
    Dataset& table = *tables_[i];
    if (!table.isOpen()) continue;
    QList<quint32> rows;
    Rows(i, number, &rows);
    for (const quint32 recNo : std::as_const(rows)) records.append({&table, recNo});
  }
  return records;
}

// The handlers keep `this`, so the object has to live as long as `change` uses them. Open() is not
// among them; without it Prepare() and Move() fail as not open.
void NumberFollowers::InstallOn(TLibProcChange& change) {
  change.OnPrepare = [this](const QString& o, const QString& n, bool completing) { return Prepare(o, n, completing); };
  change.OnChange = [this](const QString& o, const QString& n) { return Move(o, n); };
  change.OnRelease = [this] { Release(); };
  change.SideRecords = [this](const QString& number) { return Records(number); };
  change.OnBatch = [this](bool on) { return Batch(on); };
  change.MoveFiles = [this] { return MoveFiles(); };
  change.SideTables = [this] {
    QList<Dataset*> tables;
    for (auto& t : tables_) tables << t.get();
    return tables;
  };
}

DbResult xResumeWithFollowers(NumberFollowers& followers, const std::function<void(TLibProcChange&)>& setUp,
                              int* resumed) {
  if (resumed) *resumed = 0;
  TLibProcChange change;
  setUp(change);
  followers.InstallOn(change);
  // Only open the side tables when something is pending.
  bool opened = false;
  // Has to follow InstallOn(), which sets the plain Prepare(). The first pending change opens the
  // tables for those after it; after a failed opening the next change tries again. On return they
  // are still open, for `followers` to close.
  change.OnPrepare = [&](const QString& o, const QString& n, bool completing) {
    if (!opened) {
      const DbResult r = followers.Open();
      if (!r) return r;
      opened = true;
    }
    return followers.Prepare(o, n, completing);
  };
  return change.ResumePending(resumed);
}
