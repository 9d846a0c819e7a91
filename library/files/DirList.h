// Folder listings in the fixed record form the backup and the system check
// read.
// Thread-safe (no shared state).
#pragma once

#include <QList>
#include <QString>

// One folder entry.
struct aDirectoryEntry {
  QString name;      // the entry's name, cut to 32 CP949 bytes and blank-filled to 32
  qint32 size = 0;   // bytes (0 for folders; files past 2 GB read as 2147483647)
  QString date;      // last write "YYYY.MM.DD" (local time)
  QString time;      // last write "HH:MM"
  QString kind;      // "D" folder, "F" file
};
using aDirectory = QList<aDirectoryEntry>;

// Replaces *list by the entries that match `pathWithWildcard`, a folder and
// a name pattern such as "<data folder>\*.DBF" or "<data>/IMAGE/*.*" (the
// pattern and the folder match without regard to case; "*.*" matches every
// name, as on Windows, "." and ".." included). Hidden entries are listed;
// empty files are left out, folders never. Entries come in name order. A
// folder that does not exist gives an empty list.
void xDirList(const QString& pathWithWildcard, aDirectory* list);
