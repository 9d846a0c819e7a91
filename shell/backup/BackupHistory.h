// The backup history SLBACK.DBF of the data folder: one record per backup.
//
//   SLBACK01 C 10  date "YYYY.MM.DD"        SLBACK02 C 5   time "HH:MM"
//   SLBACK03 C 30  computer name            SLBACK04 C 50  location ("/" for "\")
//   SLBACK05 C 8   size in MB               SLBACK11 N 10  customer count
//
// A backup that did not complete is recorded with its location behind a
// failure mark (see FailedHistoryLocation), so the layout other programs
// read stays as it is. The table ships with the data folder; it is never
// created here. Each call opens the table through its opener (which keeps
// the index tag SLBACK01, date and time descending) and closes it again.
// UI thread only.
#pragma once

#include <QList>
#include <QString>

namespace backup {

struct HistoryEntry {
  quint32 recNo = 0;  // filled by Load
  QString date;
  QString time;
  QString computer;
  QString location;
  QString size;
  qint64 customers = 0;

  bool failed() const;
};

struct HistoryResult {
  bool ok = true;
  QString message;  // one Korean sentence when !ok
};

class BackupHistory {
 public:
  // `dataFolder` is a native path.
  explicit BackupHistory(QString dataFolder);

  // Appends one entry (lock, write, unlock, commit).
  HistoryResult append(const HistoryEntry& entry);
  // Every entry not deleted, newest first (date and time descending).
  HistoryResult load(QList<HistoryEntry>* out) const;
  // Marks the entry of record `recNo` deleted; the archive is not touched.
  HistoryResult remove(quint32 recNo);

 private:
  QString dataFolder_;
};

}  // namespace backup
