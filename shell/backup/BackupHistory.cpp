/*
 * Keeps the backup history by opening the table anew in each call, working on it through a local
 * Dataset and closing it again. The object itself holds only the folder path, so nothing stays
 * open or locked between calls. Load hands out record numbers, and remove takes one of them to
 * find its record again.
 */
#include "shell/backup/BackupHistory.h"

#include "library/data/Dataset.h"
#include "library/data/Openers.h"
#include "library/text/Cp949.h"
#include "shell/backup/BackupText.h"

namespace backup {

namespace {

HistoryResult From(const DbResult& r) { return HistoryResult{r.ok, r.message}; }

}  // namespace

bool HistoryEntry::failed() const { return IsFailedLocation(location); }

BackupHistory::BackupHistory(QString dataFolder) : dataFolder_(std::move(dataFolder)) {}

HistoryResult BackupHistory::append(const HistoryEntry& e) {
  Dataset table;
  DbResult r = OpenSLBACKTable(dataFolder_, table, false, false);
  if (!r) return From(r);
  // From here each step runs only while the previous ones succeeded, so r ends up holding the
  // first error.
  r = table.appendBlank();  // leaves the new record locked
  if (r) r = table.setText(QStringLiteral("SLBACK01"), e.date);
  if (r) r = table.setText(QStringLiteral("SLBACK02"), e.time);
  // The limit counts CP949 bytes, not characters: a Hangul syllable takes two, so 15 of them fill
  // the column.
  if (r) r = table.setText(QStringLiteral("SLBACK03"), Cp949::LeftBytes(e.computer, 30));
  if (r) r = table.setText(QStringLiteral("SLBACK04"), HistoryLocation(e.location));
  if (r) r = table.setText(QStringLiteral("SLBACK05"), e.size);
  if (r) r = table.setInteger(QStringLiteral("SLBACK11"), e.customers);
  if (r) r = table.unlockRecord();
  if (r) r = table.commit();
  // The table is closed even after a failed step; an error from closing is reported only when no
  // earlier one exists.
  const DbResult closed = table.close();
  return From(r ? closed : r);
}

HistoryResult BackupHistory::load(QList<HistoryEntry>* out) const {
  out->clear();
  Dataset table;
  DbResult r = OpenSLBACKTable(dataFolder_, table, false, false);
  // A failed open leaves *out empty, whereas a failure while stepping through the records leaves
  // the entries read so far, so callers must check ok.
  if (!r) return From(r);
  // The default order is the descending tag on date and time: newest first.
  for (r = table.first(); r && !table.eof(); r = table.next()) {
    HistoryEntry e;
    e.recNo = table.recNo();
    e.date = table.text(QStringLiteral("SLBACK01")).trimmed();
    e.time = table.text(QStringLiteral("SLBACK02")).trimmed();
    e.computer = table.text(QStringLiteral("SLBACK03")).trimmed();
    e.location = table.text(QStringLiteral("SLBACK04")).trimmed();
    e.size = table.text(QStringLiteral("SLBACK05")).trimmed();
    e.customers = table.integer(QStringLiteral("SLBACK11"));
    out->append(e);
  }
  table.close();
  return From(r);
}

HistoryResult BackupHistory::remove(quint32 recNo) {
  Dataset table;
  DbResult r = OpenSLBACKTable(dataFolder_, table, false, false);
  if (!r) return From(r);
  r = table.go(recNo);
  // The record is locked before it is marked deleted and unlocked before the commit, the same
  // order append uses.
  if (r) r = table.lockRecord();
  if (r) r = table.deleteRecord();
  if (r) r = table.unlockRecord();
  if (r) r = table.commit();
  const DbResult closed = table.close();
  return From(r ? closed : r);
}

}  // namespace backup
