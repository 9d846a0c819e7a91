// The files of a data folder that a backup saves, in archive order.
//
// Folder and file names are matched without regard to letter case, as on
// the Windows PCs the data comes from. Thread-safe (reads the file system
// only).
#pragma once

#include <QList>
#include <QString>

#include "shell/backup/BackupArchive.h"

namespace backup {

// One listing of a folder mask, as the backup walks it: every entry the
// mask matches (folders too, which only advance the progress bar), and the
// files among them that go into the archive.
struct ListedFolder {
  int listed = 0;               // entries the mask matched
  QList<ArchiveSource> files;   // files to save, in listing order
};

// The files to save from `dataFolder` (a native path), in this order:
//  1. every *.DBF at the root except POSTCODE.DBF, each followed by its .SMT;
//  2. every COIN/*.DBF with its .SMT;  3. every TIME/*.DBF with its .SMT;
//  4. every file of IMAGE (only when `includePictures`);
//  5. every SYS/*.TXT;  6. every MEMO/*.TXT;  7. every LOG/*.INI.
// Index files are not saved; the table openers rebuild them. Empty files are
// left out (there is nothing to keep in them). Entry names are relative to
// the data folder with the names as they are on disk. *listedTotal (when
// given) receives the number of entries the masks matched, folders included,
// which sizes the progress bar.
QList<ArchiveSource> CollectBackupFiles(const QString& dataFolder, bool includePictures, int* listedTotal = nullptr);

// The listing of one mask ("*.DBF") in one sub-folder ("" for the root,
// "COIN", ...), as used by CollectBackupFiles.
ListedFolder ListFolder(const QString& dataFolder, const QString& subFolder, const QString& mask);

}  // namespace backup
