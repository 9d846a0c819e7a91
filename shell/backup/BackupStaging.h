// Copies of the files a backup saves, taken while other PCs may be working
// in the data folder, so that the archive is made from files nobody writes.
//
// A table (*.DBF) and its memo file (the .SMT that follows it in the list)
// are copied together under the table's whole-file lock, the byte-range lock
// every dBASE program of the installation respects: writers of other PCs wait
// for the few moments of the copy, and the copy holds no half-appended record
// and no memo text without its record. Other files (pictures, print
// templates, settings) are copied as they are; a file that changes while it
// is read is read again, and whatever is archived is the copy, never the
// file that is still changing.
//
// One thread at a time per folder.
#pragma once

#include <QList>
#include <QString>

#include <chrono>

#include "shell/backup/BackupArchive.h"

namespace backup {

// Copies every file of `files` (as CollectBackupFiles lists them) into
// `stagingFolder`, which must exist and be empty, and fills *staged with the
// copies under the same entry names, in the same order. A table whose lock
// is not granted within `lockTimeout` stops the copying with one sentence
// naming the table; files that disappeared since they were listed are left
// out.
ArchiveResult StageBackupFiles(const QList<ArchiveSource>& files, const QString& stagingFolder,
                               std::chrono::milliseconds lockTimeout, QList<ArchiveSource>* staged);

}  // namespace backup
