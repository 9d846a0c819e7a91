/*
 * Rewrites a table that falls short of its layout by copying it into a new table and renaming that
 * over the old one. The order carries the protection: the old table is opened exclusively, its
 * files are backed up, the fitted copy is filled, counted, synced and closed, and only then are
 * files replaced. A failure before the replacement removes the fitted copy and leaves the old
 * table in place. BackUp() is shared with xBackUpTableFiles(), which makes the same copies without
 * any rewriting.
 */
#include "library/data/TableUpgrade.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <memory>

#include "dbf/FileName.h"
#include "dbf/Table.h"
#include "dbf/index/NsxIndexSet.h"
#include "dbf/io/PosixFile.h"
#include "library/data/Dataset.h"
#include "library/data/TableFit.h"
#include "library/text/Cp949.h"
#include "platform/Paths.h"

namespace {

// The dbf library takes paths as std::string in the file system's encoding, Qt as QString; these
// two convert between them.
std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }
QString FromLocal(const std::string& path) { return QFile::decodeName(path.c_str()); }

// The fields of the fitted table: the layout's, each as wide as the wider
// of layout and table, then the table's own that the layout lacks.
std::vector<dbf::FieldDesc> FittedFields(const dbf::RecordLayout& old, const TableLayout& layout) {
  std::vector<dbf::FieldDesc> out;
  for (const dbf::FieldDesc& want : layout.fields) {
    dbf::FieldDesc f = want;
    const int at = old.Find(want.name);
    if (at >= 0) {
      const dbf::FieldDesc& had = old.fields[static_cast<size_t>(at)];
      // Widths are merged only when the type is unchanged. If the types differ, the layout's field
      // stands as declared and CopyRecord() converts the values or refuses them.
      if (had.type == want.type && (want.type == 'C' || want.type == 'N')) {
        f.decimals = std::max(had.decimals, want.decimals);
        // The parts before and after the decimals are widened separately, since the longer field
        // need not have the longer whole part. Table N 10,2 and layout N 9,3 give 3 decimals and a
        // whole part of max(8, 6) = 8, so the field becomes N 11,3.
        const int whole = std::max(had.length - had.decimals, want.length - want.decimals);
        f.length = static_cast<uint16_t>(want.type == 'N' ? whole + f.decimals : std::max(had.length, want.length));
      }
    }
    f.offset = 0;
    out.push_back(f);
  }
  for (const dbf::FieldDesc& had : old.fields) {
    bool known = false;
    // The search runs over `out`, which also holds the table's own fields added so far, so a name
    // is not added twice.
    for (const dbf::FieldDesc& f : out) known = known || QString::fromLatin1(f.name.c_str()).compare(
                                                             QString::fromLatin1(had.name.c_str()), Qt::CaseInsensitive) == 0;
    if (known) continue;
    dbf::FieldDesc f = had;
    // The copied offset belongs to the old record and has no meaning in the new one.
    f.offset = 0;
    out.push_back(f);
  }
  return out;
}

// The files of a table that exist: table, memo, index.
QStringList FilesOf(const QString& tablePath) {
  // The table itself is listed without a check; the memo and the index are added only when they
  // are found.
  QStringList files{tablePath};
  const std::string local = LocalPath(tablePath);
  const std::string memo = dbf::FindPathNoCase(dbf::SiblingPath(local, ".SMT"));
  if (!memo.empty()) files << FromLocal(memo);
  bool index = false;
  const std::string nsx = dbf::NsxIndexSet::PathFor(local, &index);
  if (index) files << FromLocal(nsx);
  return files;
}

DbResult BackUp(const QStringList& files, const QString& backupFolder) {
  QString target = Paths::Resolve(backupFolder);
  bool taken = false;
  // One name already taken moves the whole set into a subfolder named by the moment, so files of
  // different backups are not mixed.
  for (const QString& f : files) taken = taken || Paths::Exists(Paths::Join(target, QFileInfo(f).fileName()));
  if (taken) target = Paths::Join(target, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")));
  if (!QDir().mkpath(target))
    return DbResult::Fail(QStringLiteral("백업 폴더 %1을(를) 만들 수 없어 파일 구조를 고치지 않았습니다.")
                              .arg(QDir::toNativeSeparators(target)));
  for (const QString& f : files) {
    const QString to = Paths::Join(target, QFileInfo(f).fileName());
    // QFile::copy() does not overwrite an existing file, and comparing the sizes catches a copy
    // that came out short.
    if (!QFile::copy(f, to) || QFileInfo(to).size() != QFileInfo(f).size())
      return DbResult::Fail(QStringLiteral("%1 파일을 백업 폴더에 복사할 수 없어 파일 구조를 고치지 않았습니다.")
                                .arg(QFileInfo(f).fileName()));
  }
  return DbResult::Ok();
}

// Copies the current record of `from` into a new record of `to`.
DbResult CopyRecord(dbf::Table& from, dbf::Table& to, const QString& file) {
  dbf::Status s = to.AppendBlank();
  for (int i = 0; s.ok() && i < to.FieldCount(); ++i) {
    const dbf::FieldDesc& f = to.field(i);
    const int j = from.FieldIndex(f.name);
    // A field that the old table lacks stays blank in the new record.
    if (j < 0) continue;
    const char had = from.field(j).type;
    std::string value;
    if (had == 'M') {
      s = from.Memo(j, &value);
    } else {
      value = from.Text(j);
    }
    if (!s.ok()) break;
    if (value.empty()) continue;
    if (f.type == 'M') {
      s = to.SetMemo(i, value);
    } else if (f.type == 'C' && had != 'C' && value.size() > f.length) {
      // Refused rather than cut: a memo text of 300 bytes does not go into a C field of 254. A
      // value from a C field needs no such test, because FittedFields() made the new field at
      // least as wide.
      return DbResult::Fail(QStringLiteral("%1 파일의 %2 항목 값이 %3자리보다 길어 파일 구조를 고치지 않았습니다.")
                                .arg(file, QString::fromLatin1(f.name.c_str()))
                                .arg(f.length));
    } else {
      s = to.SetText(i, value);
      if (!s.ok())
        return DbResult::Fail(
            QStringLiteral("%1 파일의 %2 항목 값 '%3'을(를) 새 구조에 옮길 수 없어 파일 구조를 고치지 않았습니다.")
                .arg(file, QString::fromLatin1(f.name.c_str()), Cp949::Decode(QByteArray::fromStdString(value))),
            QString::fromStdString(s.ToString()), s.code());
    }
  }
  if (s.ok() && from.Deleted()) s = to.Delete();
  if (s.ok()) s = to.Commit();
  return xDbResult(s, file);
}

// Results are ignored because either file may be absent: this clears leftovers before the fitted
// table is created as well as after a failure.
void RemoveTable(const std::string& path) {
  std::remove(path.c_str());
  std::remove(dbf::SiblingPath(path, ".SMT").c_str());
}

}  // namespace

DbResult xBackUpTableFiles(const QString& tablePath, const QString& backupFolder) {
  return BackUp(FilesOf(tablePath), backupFolder);
}

DbResult xUpgradeTable(const QString& tablePath, const TableLayout& layout, const QString& backupFolder,
                       bool* changed) {
  if (changed) *changed = false;
  const QString file = QFileInfo(tablePath).fileName().toUpper();
  dbf::OpenOptions o;
  o.exclusive = true;
  o.engine = Dataset::Environment();
  o.password = layout.password.toStdString();
  std::unique_ptr<dbf::Table> old;
  dbf::Status s = dbf::Table::Open(LocalPath(tablePath), o, &old);
  if (!s.ok()) return xTableOpenResult(s, tablePath);
  // A table that already fits returns here, before any backup is made, with *changed still false.
  if (!xFieldShortfall(old->layout(), layout)) return DbResult::Ok();

  DbResult r = BackUp(FilesOf(FromLocal(old->path())), backupFolder);
  if (!r) return r;

  // The fitted table is written beside the old one under a name of its own.
  const std::string oldPath = old->path();
  const QFileInfo oldInfo(FromLocal(oldPath));
  // ANM.DBF is fitted as ANM$FIT.DBF in the same folder, which keeps the later rename within one
  // file system, where it replaces the target in one step.
  const std::string newPath =
      LocalPath(Paths::Join(oldInfo.absolutePath(), oldInfo.completeBaseName() + QStringLiteral("$FIT.DBF")));
  RemoveTable(newPath);
  dbf::CreateOptions c;
  c.memoBlockSize = 64;
  c.password = o.password;
  s = dbf::Table::Create(newPath, FittedFields(old->layout(), layout), c);
  if (!s.ok()) return xDbResult(s, file);
  std::unique_ptr<dbf::Table> fitted;
  s = dbf::Table::Open(newPath, o, &fitted);
  if (!s.ok()) {
    RemoveTable(newPath);
    return xDbResult(s, file);
  }
  // Deleted records must be visited too: CopyRecord() carries their marks over. One append per old
  // record also keeps the record numbers, so old record 7 becomes new record 7.
  old->SetShowDeleted(true);
  const uint32_t count = old->RecCount();
  for (uint32_t rec = 1; r && rec <= count; ++rec) {
    s = old->GoTo(rec);
    r = s.ok() ? CopyRecord(*old, *fitted, file) : xDbResult(s, file);
  }
  if (r && fitted->RecCount() != count)
    r = DbResult::Fail(QStringLiteral("%1 파일의 자료를 모두 옮기지 못해 파일 구조를 고치지 않았습니다.").arg(file));
  // The copy whole on the disk before it takes the old table's place.
  if (r) r = xDbResult(fitted->SyncFiles(), file);
  // Closed whether or not the copy succeeded, so that the files can be removed or renamed
  // afterwards. An error in closing counts as a failed copy, but an earlier error is the one
  // reported.
  const dbf::Status closed = fitted->Close();
  fitted.reset();
  if (r && !closed.ok()) r = xDbResult(closed, file);
  if (!r) {
    RemoveTable(newPath);
    return r;
  }

  // The fitted files take the old ones' places while the old table is still
  // held, so no other program opens it in between.
  bool hadIndex = false;
  // Every check that may refuse the change belongs above this point. From here on the files
  // themselves are replaced, and the messages send the user to the backup.
  const std::string index = dbf::NsxIndexSet::PathFor(oldPath, &hadIndex);
  if (hadIndex) std::remove(index.c_str());
  const std::string newMemo = dbf::SiblingPath(newPath, ".SMT");
  if (QFileInfo::exists(FromLocal(newMemo))) {
    // The existing memo file's own spelling is reused, so that on a case-sensitive file system the
    // new memo replaces it instead of lying beside it under another case.
    std::string oldMemo = dbf::FindPathNoCase(dbf::SiblingPath(oldPath, ".SMT"));
    if (oldMemo.empty()) oldMemo = dbf::SiblingPath(oldPath, ".SMT");
    if (std::rename(newMemo.c_str(), oldMemo.c_str()) != 0)
      return DbResult::Fail(QStringLiteral("%1 파일의 메모 파일을 바꾸지 못했습니다. 백업 폴더의 파일로 되돌리십시오.").arg(file));
  }
  if (std::rename(newPath.c_str(), oldPath.c_str()) != 0)
    return DbResult::Fail(QStringLiteral("%1 파일을 바꾸지 못했습니다. 백업 폴더의 파일로 되돌리십시오.").arg(file));
  (void)dbf::io::SyncDirectoryOf(oldPath);
  // The exclusive hold ends only after both renames.
  old.reset();
  if (changed) *changed = true;
  return DbResult::Ok();
}
