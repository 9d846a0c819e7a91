// Bringing a backup archive back into the data folder.
//
// The restore is all or nothing as far as the archive goes: it refuses an
// archive with an entry that points outside the data folder (an absolute
// path, a drive letter, a ".." step) before writing anything; it unpacks
// every entry into a staging folder inside the data folder first, checking
// password and checksums; only when all entries are unpacked are they moved
// over the files of the data folder (files found whatever their case are
// replaced, missing folders made). A damaged archive or a wrong password
// therefore leaves the data folder as it was.
//
// A power cut or a kill at any moment. Every unpacked file is on the disk
// before anything is moved. Then a list of the moves is written into the
// staging folder (".restore-XXXXXX/plan", synced): each file of the data
// folder the restore replaces moves into the staging folder's "replaced"
// folder, each unpacked file moves into its place, and every file is named
// with its size and a digest of its bytes; the list names the data folder
// and its staging folder too. The files replaced all move out first and
// their moves reach the disk (the folders are synced) before the first
// unpacked file moves in, and those moves reach the disk before the restore
// says it is done and the replaced files are removed. A restore stopped
// part-way (the staging folder left with its list) is settled by the next
// start of either program, or by the next restore, before anything else
// (SettleStoppedRestores): when every unpacked file had moved in, the
// restore is finished; otherwise it is undone, every file moved back. It
// acts only when every file the list names is found, whole, in one of the
// two places the list gives it at one moment of that restore, in that data
// folder; a staging folder that does not fit is left as it is and named to
// the user, so a copy that may be the only one is never removed.
//
// Tables in use. The table engine holds a share-mode lock (flock) on every
// open table file, shared or exclusive. Before anything is written the
// restore takes an exclusive share-mode lock, without waiting, on every
// table (*.DBF) of the data folder and of its COIN and TIME folders; when
// one is refused, another window or another PC has that table open and the
// restore is refused. The locks are held until the restore ends, so no one
// opens an old table while it is being replaced; settling a stopped restore
// takes the same locks. The journals the table engine keeps beside a table
// it replaces ("ANM.DBJ", "ANM.NSJ") describe writes of the old file, and
// its index ("ANM.NSX") the old file's keys: they go with it, never to be
// applied to the table put in its place nor to hide its records from a
// seek (the next open builds the index again). An index the archive itself
// brings stays, however the data folder is spelt (a relative path, "." or
// ".." steps).
//
// UI thread only.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "shell/backup/BackupArchive.h"

namespace backup {

// Exclusive share-mode locks on the tables of a data folder.
class TableLocks {
 public:
  TableLocks() = default;
  ~TableLocks();
  TableLocks(const TableLocks&) = delete;
  TableLocks& operator=(const TableLocks&) = delete;

  // Locks every *.DBF of `dataFolder` (native path), COIN and TIME. On
  // refusal nothing stays locked and *busy names the table in use
  // ("ANM.DBF", "COIN/DB202401.DBF").
  bool acquire(const QString& dataFolder, QString* busy);
  void release();

 private:
  QList<int> fds_;
};

// Why an entry name may not be unpacked (one Korean phrase), or empty when
// it names a place inside the data folder: not the data folder itself
// ("."), no name part over 255 bytes.
QString UnsafeEntryReason(const QString& entryName);

// Why the entries cannot all be placed in the data folder (one Korean
// phrase; *entryName the entry concerned), or empty: a name the archive
// uses both for a file and a folder, a file where the data folder has a
// folder, a folder where it has a file.
QString PlacementProblem(const QString& dataFolder, const QList<ArchiveEntry>& entries, QString* entryName);

// What became of the restores a kill or a power cut stopped part-way.
struct SettledRestores {
  int undone = 0;    // moved back: the data folder as before that restore
  int finished = 0;  // every file had moved in: the data folder as restored
  int removed = 0;   // staging folders (and links named like them) removed
  QStringList kept;  // staging folders left as they are (names)
  QString busy;      // a table in use that kept the settling from running
  QStringList notices;  // what the user is told, one Korean message each
};

// Settles every restore stopped part-way in the data folder `dataFolder`
// (native path; nothing is done for a network share or a missing folder):
// finishes or undoes it, then removes its staging folder. A staging folder
// that another running restore holds is left to it; one whose list does not
// fit the data folder as found, or left without a list while it holds
// replaced files, is kept. Takes the tables' share-mode locks while it
// works, unless there is nothing to settle; when one is refused nothing is
// done. Both programs run it when they start, before any table is opened.
SettledRestores SettleStoppedRestores(const QString& dataFolder);

// True when the data folder text names a network share (this PC is a
// client of the installation).
bool IsNetworkDataFolder(const QString& dataFolder);

// One line of the entry list: name to 18 bytes, "YYYY.MM.DD  HH:MM", the
// size on "999,999,999", two blanks and the folder to 10 bytes.
QString ListingLine(const ArchiveEntry& entry);

struct RestoreResult {
  enum class Kind {
    kRestored,  // every entry written
    kRefused,   // refused before anything was written
    kFailed,    // stopped; filesWritten says how many reached the data folder
  };
  Kind kind = Kind::kRefused;
  int filesWritten = 0;
  QString message;  // the message for the user
  // Told before the message: what became of a restore stopped part-way
  // that this one found (SettledRestores::notices).
  QStringList notices;
  QString status;   // the status line after the run (empty when refused)

  // The index files must be rebuilt when any table may have been replaced.
  bool needsIndexRebuild() const { return filesWritten > 0; }
};

class ArchiveRestorer {
 public:
  // Opens the archive (with the backup password) and reads its entries.
  ArchiveResult open(const QString& archivePath);
  void close() {
    reader_.close();
    path_.clear();
  }
  bool isOpen() const { return reader_.isOpen(); }
  const QString& archivePath() const { return path_; }
  const QList<ArchiveEntry>& entries() const { return reader_.entries(); }
  QStringList listing() const;

  // Restores every entry into `dataFolder` (native path; the data folder
  // text as the settings give it decides the network check).
  RestoreResult restoreInto(const QString& dataFolder, const PercentCallback& progress = {});

 private:
  ArchiveReader reader_;
  QString path_;
};

}  // namespace backup
