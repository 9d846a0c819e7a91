/*
 * Finds what still lies under numbers whose master record is gone, and either reports it, sets it
 * aside or removes it. UnderNumber answers for one number; NumberSweep collects the gone numbers
 * with FindGone(), copies their records with CopyRows() and takes the originals away with
 * Remove(). xSetAsideNumbers() runs these in that order under the numbering locks, and nothing is
 * removed before the copies and their LIST.TXT are written. A table that the data folder does not
 * have counts as empty throughout.
 */
#include "library/renumber/NumberSides.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

#include "dbf/Table.h"
#include "dbf/index/NsxIndexSet.h"
#include "dbf/io/PosixFile.h"
#include "library/files/FolderNames.h"
#include "library/data/TableLayouts.h"
#include "library/files/TextFiles.h"
#include "library/sheet/NumberedImportStore.h"
#include "library/text/Cp949.h"
#include "platform/Clock.h"
#include "platform/Paths.h"

namespace {

std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Opens a side table as the sweeps read it: through its opener, in the
// side's tag order (record order without one).
DbResult OpenSide(const FollowerSide& side, const QString& dataFolder, Dataset& ds, bool commit) {
  DbResult r = side.opener(dataFolder, ds, commit, false);
  if (r) r = side.tag.isEmpty() ? ds.setOrder(0) : ds.setOrder(side.tag);
  return r;
}

// A table the data folder does not have holds nothing under any number.
bool Missing(const DbResult& r) { return !r && r.code == dbf::Status::Code::kNotFound; }

// The entries of a data folder's folder (found whatever its case), by name.
QStringList EntriesOf(const QString& folder) {
  return QDir(Paths::Resolve(folder)).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Moves a file into `folder` (made when missing) under its own name, or
// removes it when `folder` is empty. A name already taken there gets a
// counter. False with *error on failure.
bool MoveOrRemove(const QString& file, const QString& folder, QString* error) {
  if (folder.isEmpty()) {
    // A file that is already gone counts as removed; only one that is still there afterwards is a
    // failure.
    if (QFile::remove(file) || !QFileInfo::exists(file)) return true;
    *error = QStringLiteral("%1 파일을 지우지 못했습니다.").arg(QFileInfo(file).fileName());
    return false;
  }
  QDir().mkpath(folder);
  const QFileInfo info(file);
  QString to = QDir(folder).filePath(info.fileName());
  // With M12.BMP taken, the names tried are M12(2).BMP, M12(3).BMP and so on. A name without an
  // extension gets no dot.
  for (int n = 2; QFileInfo::exists(to); ++n)
    to = QDir(folder).filePath(QStringLiteral("%1(%2)%3%4")
                                   .arg(info.completeBaseName())
                                   .arg(n)
                                   .arg(info.suffix().isEmpty() ? QString() : QStringLiteral("."), info.suffix()));
  if (QFile::rename(file, to)) return true;
  // Another disk: a copy on the disk first, then the original goes.
  QFile in(file);
  QByteArray bytes;
  if (in.open(QIODevice::ReadOnly)) bytes = in.readAll();
  // The original is removed only after the copy is saved. The test of in.error() comes first, so a
  // file that could not be opened or read is not replaced by an empty or partial copy.
  if (in.error() == QFile::NoError && xSaveBytesSynced(bytes, to, error) && QFile::remove(file)) return true;
  if (error->isEmpty()) *error = QStringLiteral("%1 파일을 옮기지 못했습니다.").arg(info.fileName());
  return false;
}

// Copies the record on which `from` stands to a new record of `to` (same
// fields), its memo texts and deletion mark included.
dbf::Status CopyRecord(dbf::Table& from, dbf::Table& to) {
  dbf::Status s = to.AppendBlank();
  for (int i = 0; s.ok() && i < to.FieldCount(); ++i) {
    const int j = from.FieldIndex(to.field(i).name);
    if (j < 0) continue;
    // A memo field holds only a reference into its own table's memo file, which would mean nothing
    // in the copy, so the text itself is read and stored anew.
    if (from.field(j).type == 'M') {
      std::string memo;
      s = from.Memo(j, &memo);
      if (s.ok() && !memo.empty()) s = to.SetMemo(i, memo);
    } else {
      const std::string_view raw = from.Raw(j);
      if (raw.find_first_not_of(' ') != std::string_view::npos) s = to.SetText(i, from.Text(j));
    }
  }
  if (s.ok() && from.Deleted()) s = to.Delete();
  if (s.ok()) s = to.Commit();
  if (s.ok()) s = to.Unlock(to.RecNo());
  return s;
}

// A copy table in `folder`, made from the structure of `from` on first use.
class CopyTable {
 public:
  CopyTable(QString folder, QString name) : path_(QDir(std::move(folder)).filePath(std::move(name))) {}
  // The file is made with the first record, so a table without rows to copy leaves no empty file
  // in the folder.
  dbf::Status Add(dbf::Table& from) {
    if (!table_) {
      dbf::CreateOptions c;
      c.memoBlockSize = 64;
      dbf::Status s = from.CopyStructure(LocalPath(path_), c);
      if (!s.ok()) return s;
      dbf::OpenOptions o;
      o.exclusive = true;
      o.engine = Dataset::Environment();
      s = dbf::Table::Open(LocalPath(path_), o, &table_);
      if (!s.ok()) return s;
      table_->DeferSyncs(true);
    }
    return CopyRecord(from, *table_);
  }
  // Closed with everything on the disk, the header the close rewrites too.
  dbf::Status Close() {
    if (!table_) return dbf::Status::Ok();
    // The paths are taken while the table still exists, as they are needed after the close. The
    // table is closed even when the sync failed, and the first error is the one returned.
    const std::string table = table_->path(), memo = table_->memoPath();
    dbf::Status s = table_->SyncFiles();
    const dbf::Status closed = table_->Close();
    table_.reset();
    if (s.ok()) s = closed;
    for (const std::string& file : {table, memo}) {
      if (!s.ok() || file.empty()) continue;
      // Opened again only to sync: fsync needs a descriptor, and the table's own are gone after
      // the close.
      const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0 || ::fsync(fd) != 0) s = dbf::Status::IOError(file + ": sync failed");
      if (fd >= 0) ::close(fd);
    }
    return s;
  }

 private:
  QString path_;
  std::unique_ptr<dbf::Table> table_;
};

// Syncs a folder itself (its names), so that what was made in it lasts.
dbf::Status SyncFolder(const QString& folder) {
  // The function called syncs the directory in which a path lies. With "folder/." that is the
  // folder itself, not its parent.
  return dbf::io::SyncDirectoryOf(LocalPath(QDir(folder).filePath(QStringLiteral("."))));
}

// Removes a folder with everything in it.
void RemoveTree(const QString& folder) { QDir(folder).removeRecursively(); }

}  // namespace

// ---- NumberOwner --------------------------------------------------------------------------------

QStringList NumberOwner::FilesOf(const QString& dataFolder, const QString& number) const {
  // One path for each entry of `files`, in the same order, by which Find() gets from a path to its
  // caption. With before M and after .TXT, a number padded with blanks to "        12" gives
  // M12.TXT.
  QStringList paths;
  for (const NumberedFile& f : files)
    paths << Paths::Join(dataFolder, f.folder + QLatin1Char('/') + f.before + number.trimmed() + f.after);
  return paths;
}

QString NumberOwner::NumberOfFile(const NumberedFile& f, const QString& fileName) const {
  // Keeps the two ends from overlapping: with before AB and after BC, the name ABC passes both
  // tests below but has no room for a number.
  if (fileName.size() <= f.before.size() + f.after.size()) return QString();
  if (!fileName.startsWith(f.before, Qt::CaseInsensitive) || !fileName.endsWith(f.after, Qt::CaseInsensitive))
    return QString();
  const QString bare = fileName.mid(f.before.size(), fileName.size() - f.before.size() - f.after.size());
  bool ok = false;
  const QString number = xNumberForm(bare, &ok);
  // FilesOf() writes the number trimmed, so a name with blanks around its number is not one of its
  // making and gives no number.
  return ok && bare == bare.trimmed() ? number : QString();
}

// ---- UnderNumber -------------------------------------------------------------------------------

UnderNumber::UnderNumber(const NumberOwner& owner, QString dataFolder)
    : owner_(owner), dataFolder_(std::move(dataFolder)) {
  for (size_t i = 0; i < owner_.sides.size(); ++i) {
    tables_.push_back(std::make_unique<Dataset>());
    scanned_.push_back(nullptr);
  }
}

UnderNumber::~UnderNumber() = default;

DbResult UnderNumber::OpenToRead(const FollowerSide& side, Dataset& table) {
  // Read only, so that a look makes nothing of the writers' (their
  // journals); through the opener first when the table's index is still to
  // be made (or the side names no file).
  const QString path = Paths::Resolve(Paths::Join(dataFolder_, side.file));
  bool indexed = false;
  // Without a file name `indexed` stays false, so such a side goes through its opener as well.
  // When a named table lacks its index, the opener runs once to make it, and the reading open
  // below follows.
  if (!side.file.isEmpty()) dbf::NsxIndexSet::PathFor(LocalPath(path), &indexed);
  if (!indexed) {
    Dataset opened;
    const DbResult r = side.opener(dataFolder_, opened, false, false);
    if (!r || side.file.isEmpty()) {
      if (r) table.openSameTable(opened);
      return r.ok && table.isOpen() ? (side.tag.isEmpty() ? table.setOrder(0) : table.setOrder(side.tag)) : r;
    }
  }
  table.setFolder(QFileInfo(path).absolutePath());
  table.setTableName(QFileInfo(path).fileName());
  // The opener is bypassed here, so the password it would give has to come from the table's
  // layout.
  if (const TableLayout* layout = FindTableLayout(side.file)) table.setPassword(layout->password);
  DatasetOpen how;
  how.readOnly = true;
  DbResult r = table.open(how);
  if (r) r = side.tag.isEmpty() ? table.setOrder(0) : table.setOrder(side.tag);
  if (r || Missing(r)) return r;
  // What only a writing open mends (a stopped writer's journal): the opener.
  r = OpenSide(side, dataFolder_, table, false);
  return r;
}

DbResult UnderNumber::Find(const QString& number, QString* what) {
  what->clear();
  // Counts this call when it returns, on whichever path. During the first call finds_ is therefore
  // 0, and an untagged table is searched directly, stopping at the first hit.
  struct Count {
    int* finds;
    ~Count() { ++*finds; }
  } count{&finds_};
  for (size_t i = 0; i < owner_.sides.size(); ++i) {
    const FollowerSide& side = owner_.sides[i];
    Dataset& table = *tables_[i];
    if (!table.isOpen()) {
      const DbResult r = OpenToRead(side, table);
      if (Missing(r)) continue;
      if (!r) return r;
    }
    bool lies = false;
    if (side.tag.isEmpty() && finds_ > 0) {
      // Asked again (an import, the next free number): the numbers the
      // table refers to, read once.
      if (!scanned_[i]) {
        auto numbers = std::make_unique<QSet<QString>>();
        const DbResult r = xScanSide(table, side, false, [&](quint32, const QString& n) { numbers->insert(n); });
        if (!r) return r;
        // These numbers are kept for the life of this object; rows added or removed afterwards do
        // not show. Whoever changes the tables has to start with a new UnderNumber.
        scanned_[i] = std::move(numbers);
      }
      lies = scanned_[i]->contains(number);
    } else {
      QList<quint32> rows;
      const DbResult r = xSideRows(table, side, number, &rows, true);
      if (!r) return r;
      lies = !rows.isEmpty();
    }
    // The first side that has something names it and ends the search. An Ok result with `what`
    // left empty means that nothing lies under the number.
    if (lies) {
      *what = side.caption.isEmpty() ? table.displayName() : side.caption;
      return DbResult::Ok();
    }
  }
  const QStringList files = owner_.FilesOf(dataFolder_, number);
  for (int i = 0; i < files.size(); ++i) {
    if (QFileInfo::exists(Paths::Resolve(files[i]))) {
      *what = owner_.files[i].caption;
      return DbResult::Ok();
    }
  }
  return DbResult::Ok();
}

QString xLeftoverQuestion(const QString& numberName, const QString& number, const QString& what) {
  return QStringLiteral("%1는\r중복되어서는 안됩니다.!\r\r%1 %2에는 없어진 자료(%3)가 남아 있습니다.\r"
                        "(다음 시스템점검 때 따로 보관됩니다.)\r\r새로운 %1를 자동으로 부여한 후\r저장하겠습니까 ?")
      .arg(numberName, number.trimmed(), what);
}

// ---- NumberSweep -------------------------------------------------------------------------------

NumberSweep::NumberSweep(const NumberOwner& owner, QString dataFolder)
    : owner_(owner), dataFolder_(std::move(dataFolder)) {}

DbResult NumberSweep::FindGone(bool deletedRecords, SweptNumbers* gone) {
  Dataset master;
  DbResult r = owner_.masterOpener(dataFolder_, master, false, false);
  if (r) r = master.setOrder(owner_.keyField);
  if (!r) return r;
  // Deleted records have to show for both tests below. They also make seekExact() find a number
  // held only by deleted records, so without `deletedRecords` such a number is not taken as gone
  // and its rows stay.
  master.setShowDeleted(true);
  QSet<QString> numbers;
  if (deletedRecords) {
    // Numbers whose every record is deleted.
    QString current, name;
    bool live = false;
    // Ends one group of equal numbers. With 12 deleted, 12 live and 13 deleted, only 13 is gone,
    // since one live record keeps a number. The empty `current` before the first group and blank
    // numbers are passed over.
    const auto close = [&] {
      if (!current.isEmpty() && !live && !current.trimmed().isEmpty()) {
        numbers.insert(current);
        gone->names.insert(current, name);
      }
    };
    for (r = master.first(); r && !master.eof(); r = master.next()) {
      const QString number = master.raw(owner_.keyField);
      if (number != current) {
        close();
        current = number;
        name = master.text(owner_.nameField).trimmed();
        live = false;
      }
      live = live || !master.deleted();
    }
    // The last group has no following number to end it, so it is closed here.
    close();
    if (!r) return r;
  }
  // Numbers no record holds at all, under which something lies.
  const auto heldByNone = [&](const QString& number, bool* none) {
    bool found = false;
    const DbResult s = master.seekExact(number, &found);
    *none = s && !found;
    return s;
  };
  for (const FollowerSide& side : owner_.sides) {
    Dataset table;
    r = OpenSide(side, dataFolder_, table, false);
    if (Missing(r)) continue;
    if (!r) return r;
    QSet<QString> referred;
    if (side.tag.isEmpty()) {
      r = xScanSide(table, side, false, [&](quint32, const QString& n) { referred.insert(n); });
    } else {
      // Tag order: a number's rows lie together.
      QString last;
      for (r = table.first(); r && !table.eof(); r = table.next()) {
        const QString n = side.NumberOf(table.raw(side.field));
        // `last` saves searches in the master: rows under 12, 12, 12 and 15 lead to two searches,
        // not four.
        if (n.isEmpty() || !side.KindOf(table) || n == last) continue;
        last = n;
        if (numbers.contains(n)) continue;
        bool none = false;
        r = heldByNone(n, &none);
        // Leaves the loop before next() can overwrite the failure in `r`, which is tested after
        // the loop.
        if (!r) break;
        if (none) numbers.insert(n);
      }
    }
    if (!r) return r;
    for (const QString& n : std::as_const(referred)) {
      if (numbers.contains(n)) continue;
      bool none = false;
      r = heldByNone(n, &none);
      if (!r) return r;
      if (none) numbers.insert(n);
    }
  }
  for (const NumberedFile& f : owner_.files) {
    for (const QString& name : EntriesOf(Paths::Join(dataFolder_, f.folder))) {
      const QString n = owner_.NumberOfFile(f, name);
      if (n.isEmpty() || numbers.contains(n)) continue;
      bool none = false;
      r = heldByNone(n, &none);
      if (!r) return r;
      if (none) numbers.insert(n);
    }
  }
  gone->numbers = QStringList(numbers.begin(), numbers.end());
  // The set has no order of its own; sorted, the numbers come out the same way in the list of each
  // run.
  std::sort(gone->numbers.begin(), gone->numbers.end());
  return DbResult::Ok();
}

// Copies only; the data folder's tables keep their records. On failure the folder may be left half
// filled, and the caller has to remove it, as xSetAsideNumbers() does.
DbResult NumberSweep::CopyRows(const QSet<QString>& numbers, const QString& folder, SweptNumbers* counts) {
  if (numbers.isEmpty()) return DbResult::Ok();
  QDir().mkpath(folder);
  QStringList sorted(numbers.begin(), numbers.end());
  std::sort(sorted.begin(), sorted.end());
  // The master records of the numbers (deleted ones: the live ones stay).
  {
    Dataset master;
    DbResult r = owner_.masterOpener(dataFolder_, master, false, false);
    if (r) r = master.setOrder(owner_.keyField);
    if (!r) return r;
    master.setShowDeleted(true);
    CopyTable copy(folder, owner_.masterFile);
    for (const QString& number : std::as_const(sorted)) {
      bool found = false;
      r = master.seekExact(number, &found);
      for (; r && found && !master.eof() && master.raw(owner_.keyField) == number; r = master.next()) {
        // A live record under the number is never copied as gone. When the numbers come from a
        // sweep without deleted records, this loop finds none at all.
        if (!master.deleted()) continue;
        r = xDbResult(copy.Add(*master.table()), owner_.masterFile);
        if (!r) break;
        ++counts->records;
      }
      if (!r) return r;
    }
    r = xDbResult(copy.Close(), owner_.masterFile);
    if (!r) return r;
  }
  for (const FollowerSide& side : owner_.sides) {
    Dataset table;
    DbResult r = OpenSide(side, dataFolder_, table, false);
    if (Missing(r)) continue;
    if (!r) return r;
    // Rows already deleted are copied too, on tagged sides through this setting and on the others
    // through the `true` given to xScanSide().
    table.setShowDeleted(true);
    QList<quint32> rows;
    if (side.tag.isEmpty()) {
      r = xScanSide(table, side, true, [&](quint32 recNo, const QString& n) {
        if (numbers.contains(n)) rows.append(recNo);
      });
    } else {
      for (const QString& number : std::as_const(sorted)) {
        QList<quint32> of;
        r = xSideRows(table, side, number, &of);
        if (!r) break;
        rows += of;
      }
    }
    if (!r) return r;
    CopyTable copy(folder, table.displayName());
    for (const quint32 recNo : std::as_const(rows)) {
      r = table.go(recNo);
      if (r) r = xDbResult(copy.Add(*table.table()), table.displayName());
      if (!r) return r;
      ++counts->rows;
    }
    r = xDbResult(copy.Close(), table.displayName());
    if (!r) return r;
  }
  return SyncFolder(folder).ok() ? DbResult::Ok()
                                 : DbResult::Fail(QStringLiteral("%1 폴더를 디스크에 쓰지 못했습니다.").arg(folder));
}

// Scans for the chosen rows first and changes them afterwards by record number, so the changes do
// not disturb the scan. Rows of a link side lose only their reference; the others are deleted,
// along with the files they name. `touched` collects the folders whose names changed, for the
// caller to sync.
DbResult NumberSweep::RemoveSide(const FollowerSide& side, const Chosen& chosen, const QString& filesTo,
                                 SweptNumbers* counts, bool bulk, bool emptyWhole, QSet<QString>* touched) {
  QString error;
  Dataset table;
  DbResult r = OpenSide(side, dataFolder_, table, !bulk);
  if (Missing(r)) return DbResult::Ok();
  if (!r) return r;
  QList<QPair<quint32, QString>> rows;
  r = xScanSide(table, side, false, [&](quint32 recNo, const QString& n) {
    if (chosen(n)) rows.append({recNo, n});
  });
  if (!r) return r;
  // A link side is left out because its records have to stay, and one with rowFiles because each
  // row has to be read for its files.
  if (emptyWhole && !side.link && !side.rowFiles) {
    // Every record of the table is one of the owner's: emptied at once when
    // it can be held alone.
    quint32 records = 0, owners = 0;
    r = xDbResult(table.table()->ScanRecords([&](uint32_t, const uint8_t*) {
                    ++records;
                    return true;
                  }),
                  table.displayName());
    if (r) r = xScanSide(table, side, true, [&](quint32, const QString&) { ++owners; });
    if (!r) return r;
    // Deleted records count on both sides: with 50 records and 50 of the owner's the table is
    // emptied, but with 48 of the owner's the other two belong elsewhere and the rows go one by
    // one.
    if (owners == records) {
      const QString file = table.filePath();
      // Closed first, since the exclusive opening needs the table for itself. If it is refused,
      // the table is opened again and the rows found above are removed singly.
      table.close();
      Dataset alone;
      alone.setFolder(QFileInfo(file).absolutePath());
      alone.setTableName(QFileInfo(file).fileName());
      DatasetOpen how;
      how.exclusive = true;
      how.fullCommit = true;
      if (alone.open(how) && alone.zap()) {
        counts->rows += int(rows.size());
        return alone.close();
      }
      alone.close();
      r = OpenSide(side, dataFolder_, table, !bulk);
      if (!r) return r;
    }
  }
  for (const auto& [recNo, number] : std::as_const(rows)) {
    r = table.go(recNo);
    // Another user may have changed it since the scan.
    if (r && (table.eof() || table.deleted() || side.NumberOf(table.raw(side.field)) != number || !side.KindOf(table)))
      continue;
    QStringList files;
    // Read before the row is changed, while it still names its files.
    if (r && side.rowFiles) files = side.rowFiles(table, dataFolder_);
    if (r && side.link) {
      r = table.lockRecord();
      if (r) r = table.setText(side.field, QString());
      if (r) r = table.unlockRecord();
      if (r) r = table.commit();
      if (!r) table.cancel();
      if (r) ++counts->links;
    } else if (r) {
      r = table.deleteRecord();
      if (r) ++counts->rows;
    }
    // Each number gets its own folder, DOC-12 for number 12, so documents of different owners do
    // not mix. Without `filesTo` the files are deleted.
    const QString docs =
        filesTo.isEmpty() ? QString() : QDir(filesTo).filePath(QStringLiteral("DOC-%1").arg(number.trimmed()));
    for (const QString& f : std::as_const(files)) {
      if (!r) break;
      const QString at = Paths::Resolve(f);
      if (!QFileInfo(at).isFile()) continue;
      if (!MoveOrRemove(at, docs, &error)) return DbResult::Fail(error);
      touched->insert(QFileInfo(at).absolutePath());
      if (!docs.isEmpty()) touched->insert(docs);
      ++counts->files;
    }
    if (!r) return r;
  }
  // In bulk the table was opened without a commit for each write, so all of them are put on the
  // disk once here.
  if (bulk) r = xDbResult(table.table()->SyncFiles(), table.displayName());
  return r;
}

// Takes the sides first and then the files named after a number. With an empty `filesTo` the files
// are deleted for good, otherwise moved there. Each touched folder is synced once at the end,
// however many files it lost.
DbResult NumberSweep::Remove(const Chosen& chosen, const QString& filesTo, SweptNumbers* counts, bool bulk) {
  QSet<QString> touched;
  for (const FollowerSide& side : owner_.sides) {
    const DbResult r = RemoveSide(side, chosen, filesTo, counts, bulk, false, &touched);
    if (!r) return r;
  }
  QString error;
  for (const NumberedFile& f : owner_.files) {
    const QString folder = Paths::Join(dataFolder_, f.folder);
    for (const QString& name : EntriesOf(folder)) {
      const QString n = owner_.NumberOfFile(f, name);
      if (n.isEmpty() || !chosen(n)) continue;
      const QString at = Paths::Resolve(Paths::Join(folder, name));
      if (!MoveOrRemove(at, filesTo, &error)) return DbResult::Fail(error);
      touched.insert(QFileInfo(at).absolutePath());
      if (!filesTo.isEmpty()) touched.insert(filesTo);
      ++counts->files;
    }
  }
  for (const QString& folder : std::as_const(touched)) SyncFolder(folder);
  return DbResult::Ok();
}

// Deletes without setting anything aside. The first pass may empty whole tables; Remove() then
// goes over the sides again, where it normally finds nothing more, and deletes the files named
// after numbers. Each pass syncs the folders it touched itself.
DbResult NumberSweep::RemoveAll(SweptNumbers* counts) {
  const Chosen all = [](const QString&) { return true; };
  QSet<QString> touched;
  for (const FollowerSide& side : owner_.sides) {
    const DbResult r = RemoveSide(side, all, QString(), counts, true, true, &touched);
    if (!r) return r;
  }
  const DbResult r = Remove(all, QString(), counts, true);
  for (const QString& folder : std::as_const(touched)) SyncFolder(folder);
  return r;
}

NumberedStoreSides xStoreSidesOf(const NumberOwner& owner, const QString& numberName) {
  // Both functions share one UnderNumber, so its open tables and the numbers it has read serve a
  // whole import. It is made at the first question and keeps that data folder until `empty` drops
  // it. `owner` is held by reference and has to outlive the sides.
  auto under = std::make_shared<std::unique_ptr<UnderNumber>>();
  NumberedStoreSides sides;
  sides.under = [&owner, under](const QString& dataFolder, const QString& number) {
    if (!*under) *under = std::make_unique<UnderNumber>(owner, dataFolder);
    QString what;
    (*under)->Find(number, &what);
    return what;
  };
  // Fills in only the name and leaves a pattern: '%2' becomes '%1' for the number and (%3) becomes
  // (%2) for what was found. All three are replaced in one pass, so the markers put in are not
  // replaced in turn.
  sides.underText = QStringLiteral("%1 '%2'에는 없어진 자료(%3)가 남아 있어 쓸 수 없습니다")
                        .arg(numberName, QStringLiteral("%1"), QStringLiteral("%2"));
  sides.empty = [&owner, under](const QString& dataFolder) {
    // Dropped before the removal: its open tables would stand in the way of emptying them
    // exclusively, and the numbers it has read would be out of date afterwards.
    under->reset();
    SweptNumbers counts;
    const DbResult r = NumberSweep(owner, dataFolder).RemoveAll(&counts);
    return r ? SheetOutcome::Ok() : SheetOutcome::Fail(r.message);
  };
  return sides;
}

// ---- The set-aside -------------------------------------------------------------------------------

QString xAsideFolder(const QString& dataFolder, const QString& stamp) {
  return Paths::Join(dataFolder, QStringLiteral("BackUp/ASIDE-%1").arg(stamp));
}

namespace {

// A new set-aside folder, made: named by the date (and a counter when a
// set-aside of the same second exists). Its list is written last: a folder
// without one is a set-aside that stopped before it was whole, which took
// nothing away; such folders are removed first.
DbResult BeginAside(const QString& dataFolder, QString* folder) {
  const QString backUp = Paths::Resolve(Paths::Join(dataFolder, QStringLiteral("BackUp")));
  for (const QString& name : QDir(backUp).entryList({QStringLiteral("ASIDE-*")}, QDir::Dirs | QDir::Hidden))
    if (!QFileInfo::exists(QDir(backUp).filePath(name + QStringLiteral("/LIST.TXT"))))
      RemoveTree(QDir(backUp).filePath(name));
  const QString stamp = Clock::Now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  *folder = Paths::Resolve(xAsideFolder(dataFolder, stamp));
  // A second set-aside of the same second gets -2 after its name, the next -3.
  for (int n = 2; QFileInfo::exists(*folder); ++n)
    *folder = Paths::Resolve(xAsideFolder(dataFolder, stamp)) + QStringLiteral("-%1").arg(n);
  if (!QDir().mkpath(*folder))
    return DbResult::Fail(QStringLiteral("%1 폴더를 만들지 못했습니다.").arg(QDir::toNativeSeparators(*folder)));
  return DbResult::Ok();
}

// Puts the folder's names on the disk, then its list, which makes it whole.
DbResult FinishAside(const QString& list, const QString& folder) {
  // The list may reach the disk only after what it vouches for, as BeginAside() takes a folder
  // with LIST.TXT for whole. So the subfolders are synced first, then the folder, then the one it
  // lies in.
  bool synced = true;
  for (const QString& sub : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    synced = SyncFolder(QDir(folder).filePath(sub)).ok() && synced;
  synced = synced && SyncFolder(folder).ok() && SyncFolder(QFileInfo(folder).absolutePath()).ok();
  QString error;
  if (!synced) error = QStringLiteral("%1 폴더를 디스크에 쓰지 못했습니다.").arg(QDir::toNativeSeparators(folder));
  if (synced && xSaveBytesSynced(Cp949::Encode(list), QDir(folder).filePath(QStringLiteral("LIST.TXT")), &error))
    return DbResult::Ok();
  // At this point the originals are still in place, so the copies can go without loss.
  RemoveTree(folder);
  return DbResult::Fail(error);
}

}  // namespace

DbResult xSetAsideRecord(const QString& dataFolder, Dataset& table, const QString& sub, const QString& listLine,
                         QString* folder) {
  // Copies the record on which `table` stands and leaves the original alone. `folder` is filled in
  // before the copy is made, so it means something only when the result is Ok.
  DbResult r = BeginAside(dataFolder, folder);
  if (!r) return r;
  const QString at = QDir(*folder).filePath(sub);
  QDir().mkpath(at);
  CopyTable copy(at, table.displayName());
  r = xDbResult(copy.Add(*table.table()), table.displayName());
  // Closed even when the copy failed, so the table is no longer open when its folder is removed;
  // the first error is kept.
  const DbResult closed = xDbResult(copy.Close(), table.displayName());
  if (r) r = closed;
  if (r && !SyncFolder(at).ok()) r = DbResult::Fail(QStringLiteral("%1 폴더를 디스크에 쓰지 못했습니다.").arg(at));
  if (!r) {
    RemoveTree(*folder);
    return r;
  }
  return FinishAside(listLine + QStringLiteral("\r\n"), *folder);
}

QString AsideOutcome::Summary() const {
  // `folder` is filled only once the set-aside is whole, so a run that found nothing or stopped
  // earlier gives no text.
  if (folder.isEmpty()) return QString();
  QStringList parts;
  for (const auto& [owner, swept] : owners)
    if (!swept.numbers.isEmpty())
      parts << QStringLiteral("%1번호 %2개").arg(owner->word).arg(swept.numbers.size());
  return QStringLiteral("정리된 자료(%1)에 딸려 있던 자료를 다음 폴더에 따로 보관하였습니다.\r%2")
      .arg(parts.join(QStringLiteral(", ")), QDir::toNativeSeparators(folder));
}

// Works in passes over all owners: lock, find, copy, write the list, and only then remove. A
// failure up to the list ends the run with the data untouched. After it, an owner's failure goes
// to `problems` and the others go on, so an Ok result still needs a look at `problems`. The locks
// are kept in `locks` until the function returns.
DbResult xSetAsideNumbers(const std::vector<const NumberOwner*>& owners, const QString& dataFolder,
                          bool deletedRecords, const std::function<DbResult(const NumberOwner&)>& beforeRemove,
                          AsideOutcome* outcome) {
  *outcome = AsideOutcome();
  // No new record of another PC takes a number while it is swept.
  std::vector<std::shared_ptr<NewNumberLock>> locks;
  for (const NumberOwner* owner : owners) {
    if (!owner->numberLock) continue;
    locks.push_back(owner->numberLock());
    const DbResult r = locks.back()->Acquire(dataFolder);
    if (!r) return r;
  }
  bool any = false;
  for (const NumberOwner* owner : owners) {
    SweptNumbers gone;
    const DbResult r = NumberSweep(*owner, dataFolder).FindGone(deletedRecords, &gone);
    if (!r) {
      outcome->problems << QStringLiteral("%1: %2").arg(owner->masterFile, r.message);
      // A sweep that failed may have found only some of the numbers; none of them is acted on,
      // while the other owners go on.
      gone.numbers.clear();
    }
    any = any || !gone.numbers.isEmpty();
    outcome->owners.push_back({owner, gone});
  }
  if (!any) return DbResult::Ok();

  QString folder;
  DbResult made = BeginAside(dataFolder, &folder);
  if (!made) return made;
  QString list;
  for (auto& [owner, gone] : outcome->owners) {
    if (gone.numbers.isEmpty()) continue;
    // Each owner gets a subfolder named after its master file: A.DBF goes into A. The removal pass
    // below builds the same path for the files.
    const QString sub = QDir(folder).filePath(QFileInfo(owner->masterFile).completeBaseName());
    const QSet<QString> numbers(gone.numbers.begin(), gone.numbers.end());
    const DbResult r = NumberSweep(*owner, dataFolder).CopyRows(numbers, sub, &gone);
    if (!r) {
      RemoveTree(folder);
      return r;
    }
    for (const QString& n : std::as_const(gone.numbers))
      list += QStringLiteral("%1번호 %2 %3").arg(owner->word, n.trimmed(), gone.names.value(n)).trimmed() +
              QStringLiteral("\r\n");
  }
  made = FinishAside(list, folder);
  if (!made) return made;
  outcome->folder = folder;

  for (auto& [owner, gone] : outcome->owners) {
    if (gone.numbers.isEmpty()) continue;
    if (beforeRemove) {
      const DbResult r = beforeRemove(*owner);
      if (!r) {
        // Its data stay where they are: the folder holds a copy only.
        outcome->problems << QStringLiteral("%1: %2").arg(owner->masterFile, r.message);
        // Emptied so that Summary() does not count numbers whose data were not taken away.
        gone = SweptNumbers();
        continue;
      }
    }
    const QSet<QString> numbers(gone.numbers.begin(), gone.numbers.end());
    const QString sub = QDir(folder).filePath(QFileInfo(owner->masterFile).completeBaseName());
    // Remove() adds the live rows it takes to the same counter. With 5 rows copied, 2 of them
    // deleted before, it would add 3 and make 8; so the counter starts from 0 and then gets the 5
    // back.
    const int copiedRows = gone.rows;
    gone.rows = 0;
    const DbResult r = NumberSweep(*owner, dataFolder)
                           .Remove([&numbers](const QString& n) { return numbers.contains(n); }, sub, &gone);
    // The rows counted are the ones copied (deleted ones too).
    gone.rows = copiedRows;
    // The copy is whole by now, so a removal that stops halfway loses nothing; what is left lies
    // in both places.
    if (!r) outcome->problems << QStringLiteral("%1: %2").arg(owner->masterFile, r.message);
  }
  return DbResult::Ok();
}

// Restored data are swept without `deletedRecords`: only numbers that no master record holds, not
// even a deleted one, are set aside. The text can carry both a summary and problems, and is empty
// when there was nothing to tell.
QString xSetAsideAfterRestore(const std::vector<const NumberOwner*>& owners, const QString& dataFolder) {
  AsideOutcome aside;
  const DbResult r = xSetAsideNumbers(owners, dataFolder, false, {}, &aside);
  QStringList lines;
  const QString summary = aside.Summary();
  if (!summary.isEmpty()) lines << QStringLiteral("복구한 자료에 없는 번호로 남아 있던 자료가 있었습니다.\r") + summary;
  QStringList problems = aside.problems;
  if (!r) problems.prepend(r.message);
  if (!problems.isEmpty())
    lines << QStringLiteral("복구한 자료에 없는 번호로 남아 있는 자료를 따로 보관하지 못했습니다. "
                            "다음 시스템점검 때 다시 보관합니다.\r") +
                 problems.join(QStringLiteral("\r"));
  return lines.join(QStringLiteral("\r\r"));
}
