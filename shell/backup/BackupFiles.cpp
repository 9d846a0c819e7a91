/*
 * Turns a data folder into the ordered list of files an archive is made from, reading only
 * directory information and no file contents. CollectBackupFiles sends the table folders through
 * AppendTables, which puts a memo behind its table, and the plain folders straight through
 * ListFolder. Both paths feed one list and one running count of matched entries. The count is
 * therefore not the length of the list: folders and empty files raise only the count, memos only
 * the list.
 */
#include "shell/backup/BackupFiles.h"

#include <QDir>
#include <QFileInfo>

#include "platform/Paths.h"

namespace backup {

namespace {

// The folder `sub` of the data folder as it is spelled on disk ("" for the
// data folder itself); empty when it does not exist.
QString FolderOnDisk(const QString& dataFolder, const QString& sub) {
  const QString path = sub.isEmpty() ? Paths::Native(dataFolder) : Paths::Resolve(Paths::Join(dataFolder, sub));
  return QFileInfo(path).isDir() ? path : QString();
}

QString EntryName(const QString& subOnDisk, const QString& fileName) {
  return subOnDisk.isEmpty() ? fileName : subOnDisk + QLatin1Char('/') + fileName;
}

// The memo file beside a table, found whatever its case; empty when there
// is none worth saving.
QString MemoBeside(const QFileInfo& table) {
  // Only the last extension is replaced, so "A.B.DBF" looks for "A.B.SMT".
  const QString memo = Paths::Resolve(table.absolutePath() + QLatin1Char('/') + table.completeBaseName() +
                                      QStringLiteral(".SMT"));
  const QFileInfo info(memo);
  return info.isFile() && info.size() > 0 ? memo : QString();
}

void AppendTables(const QString& dataFolder, const QString& sub, bool skipPostcode, QList<ArchiveSource>* out,
                  int* listed) {
  const ListedFolder tables = ListFolder(dataFolder, sub, QStringLiteral("*.DBF"));
  *listed += tables.listed;
  for (const ArchiveSource& table : tables.files) {
    const QFileInfo info(table.filePath);
    // Skipping here drops the memo of that table too, while the table itself is already in the
    // count.
    if (skipPostcode && info.fileName().toUpper() == QLatin1String("POSTCODE.DBF")) continue;
    out->append(table);
    const QString memo = MemoBeside(info);
    if (!memo.isEmpty()) {
      // The memo's entry lies in the table's folder.
      const QString folder = table.entryName.left(table.entryName.lastIndexOf(QLatin1Char('/')) + 1);
      // The memo must come directly after its table, because StageBackupFiles looks for it only at
      // the next position and then copies both under the table's lock. For "COIN/A.DBF" the prefix
      // is "COIN/"; for a root table lastIndexOf gives -1, so left(0) yields no prefix.
      out->append({memo, folder + QFileInfo(memo).fileName()});
    }
  }
}

}  // namespace

ListedFolder ListFolder(const QString& dataFolder, const QString& subFolder, const QString& mask) {
  ListedFolder result;
  const QString folder = FolderOnDisk(dataFolder, subFolder);
  if (folder.isEmpty()) return result;
  // The name is taken from the resolved path, so entries carry the folder's spelling on disk and
  // not the one asked for.
  const QString subOnDisk = subFolder.isEmpty() ? QString() : QFileInfo(folder).fileName();
  const QDir dir(folder);
  // QDir matches name filters without regard to case unless told otherwise, so "*.DBF" also finds
  // "a.dbf".
  const QFileInfoList entries =
      dir.entryInfoList(QStringList{mask}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& entry : entries) {
    ++result.listed;
    if (!entry.isFile() || entry.size() == 0) continue;
    result.files.append({entry.absoluteFilePath(), EntryName(subOnDisk, entry.fileName())});
  }
  return result;
}

QList<ArchiveSource> CollectBackupFiles(const QString& dataFolder, bool includePictures, int* listedTotal) {
  QList<ArchiveSource> files;
  int listed = 0;
  AppendTables(dataFolder, QString(), true, &files, &listed);
  AppendTables(dataFolder, QStringLiteral("COIN"), false, &files, &listed);
  AppendTables(dataFolder, QStringLiteral("TIME"), false, &files, &listed);
  struct Plain {
    const char* folder;
    const char* mask;
  };
  const Plain plain[] = {{"IMAGE", "*"}, {"SYS", "*.TXT"}, {"MEMO", "*.TXT"}, {"LOG", "*.INI"}};
  for (const Plain& p : plain) {
    if (!includePictures && qstrcmp(p.folder, "IMAGE") == 0) continue;
    const ListedFolder listing = ListFolder(dataFolder, QLatin1String(p.folder), QLatin1String(p.mask));
    listed += listing.listed;
    files += listing.files;
  }
  if (listedTotal) *listedTotal = listed;
  return files;
}

}  // namespace backup
