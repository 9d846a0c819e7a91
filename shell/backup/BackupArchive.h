// The backup archive: a zip file whose entries are protected with
// traditional PKWARE encryption and named by their path relative to the
// data folder ("ANM.DBF", "COIN/DB202401.DBF").
//
// Entry names are stored as CP949 bytes without the UTF-8 flag, the way the
// Windows zip tools of the shops expect them; names of archives made
// elsewhere are read as UTF-8 when their entry says so, otherwise as CP949.
//
// One thread at a time per object.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace backup {

// One file to put into an archive.
struct ArchiveSource {
  QString filePath;   // the file on disk
  QString entryName;  // its name inside the archive, "/" between folders
};

// Result of an archive operation: ok, or one Korean sentence for the user.
struct ArchiveResult {
  bool ok = true;
  QString message;
  static ArchiveResult Fail(QString m) { return ArchiveResult{false, std::move(m)}; }
};

// Called with the share of the work done, 0 to 100.
using PercentCallback = std::function<void(int percent)>;

// Writes the files, deflated and encrypted with `password`, into a new
// archive at `archivePath`. The archive is built in a file of its own in
// the same folder ("<archive>.XXXXXX"), which is synced, takes the
// archive's name and has its folder synced before this returns, so that an
// archive reported written is on the disk (on a USB stick too) and on
// failure no archive (and no earlier file of that name) is damaged. Its
// pages then leave the memory: what reads it next reads the disk. A list
// without files is refused.
ArchiveResult WriteArchive(const QString& archivePath, const QList<ArchiveSource>& files,
                           const QByteArray& password, const PercentCallback& progress = {});

// One entry of an archive.
struct ArchiveEntry {
  int index = -1;      // position in the archive
  QString name;        // full name as stored, separators turned into "/"
  QDateTime modified;  // local time
  qint64 size = 0;     // uncompressed size
  bool isFolder = false;

  // The folder part ("COIN/") and the file part ("DB202401.DBF").
  QString folder() const;
  QString fileName() const;
};

// Reads an archive: its directory, and the contents of its entries.
class ArchiveReader {
 public:
  ArchiveReader();
  ~ArchiveReader();
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;

  // Opens the archive and reads its directory. On failure the reader stays
  // closed.
  ArchiveResult open(const QString& archivePath, const QByteArray& password);
  void close();
  bool isOpen() const;

  const QList<ArchiveEntry>& entries() const { return entries_; }

  // Writes the contents of one file entry to `targetPath` (created or
  // truncated), checking password and checksum, gives the file the
  // entry's modification time and syncs it to the disk. On failure the
  // target may hold part of the entry; the caller writes to a staging place.
  ArchiveResult extract(const ArchiveEntry& entry, const QString& targetPath);
  // Reads one file entry to its end, checking password, size and
  // checksum, and writes nothing.
  ArchiveResult check(const ArchiveEntry& entry);

 private:
  struct Handle;
  std::unique_ptr<Handle> handle_;
  QList<ArchiveEntry> entries_;
  QString path_;
};

}  // namespace backup
