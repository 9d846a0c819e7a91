// Numbers of master records (customers, companies, documents): the
// right-aligned form a key field holds them in, the next number after the
// highest key, and the lock under which a PC tests a new number and writes
// its record.
//
// Plain functions over a Dataset, user-interface thread; the lock may be
// held by any thread.
#pragma once

#include <QString>

#include <functional>

#include "library/data/Dataset.h"

// The width of the number keys (SLM05 and its kind).
inline constexpr int kKeyNumberWidth = 10;

// A number as the user typed it, trimmed and right-aligned to `width` with
// blanks. *ok false (and the text returned unchanged) when it is longer
// than `width` characters or empty after trimming.
QString xNumberForm(const QString& typed, bool* ok = nullptr, int width = kKeyNumberWidth);

// What lies under a number outside its own table, as the registers keyed
// by it find it (side records, references, files; UnderNumber of
// library/renumber/NumberSides.h): *what names the first thing found, ""
// when nothing lies there.
using UnderNumberProbe = std::function<DbResult(const QString& number, QString* what)>;

// The number after the highest key of the tag `tag` (xNextNumber),
// right-aligned to `width`; "1" so aligned for an empty table. Keys of
// deleted records count too, so that a new record never takes over what a
// deleted one may still own (side records, memo, picture) and a recall
// never finds its number taken. The dataset's order, deleted-record
// display and position are left alone (the search runs on a second open).
// `numberName` names the number in the message of a number that would no
// longer fit ("고객번호"). With `under`, a number under which something
// lies (left by a record that is gone) is passed over for the next.
DbResult xNextKeyNumber(Dataset& table, const QString& tag, const QString& numberName, QString* number,
                        int width = kKeyNumberWidth, const UnderNumberProbe& under = {});

// Whether any record, live or deleted, holds `number` (as the key field of
// the tag `tag` stores it) in that tag, compared over the whole key. A
// deleted record's number stays taken for new records: what it owns (side
// records, memo, picture) is still filed under it, and its recall needs it.
// *deleted (optional) tells that only deleted records hold it; *holder
// (optional) gets the live holder, or the first deleted one when no live
// one exists (0: none). Runs on a second open, so the caller's order, query
// and position stay as they are.
// With `under`, a number no record holds but under which something lies
// counts as held too, as by a deleted record (*holder 0), and *what
// (optional) names what lies there.
DbResult xNumberHeld(Dataset& table, const QString& tag, const QString& number, bool* held, bool* deleted = nullptr,
                     quint32* holder = nullptr, const UnderNumberProbe& under = {}, QString* what = nullptr);

// Held by a PC while it tests a new record's number and writes the record
// under it: the new records of other PCs wait for it, so that no two of them
// take the same number. The lock is a byte-range write lock of its own open
// file on the first byte of LOG/<lockFile> of the data folder (created when
// missing), the kind of lock the tables take, so two holders exclude each
// other also within one program; it ends with Release or the object.
class NewNumberLock {
 public:
  // `lockFile`: the file's name in the LOG folder ("ANMNO.LCK");
  // `numberName`: the number in the messages ("고객번호"); `busyMessage`:
  // the sentence shown when the lock is not granted in time.
  NewNumberLock(QString lockFile, QString numberName, QString busyMessage);
  ~NewNumberLock() { Release(); }
  NewNumberLock(const NewNumberLock&) = delete;
  NewNumberLock& operator=(const NewNumberLock&) = delete;

  // Waits for the lock as long as the table engine waits for a record
  // lock; a lock not granted in time gives a kLocked result with the busy
  // message.
  DbResult Acquire(const QString& dataFolder);
  void Release();
  bool Held() const { return fd_ >= 0; }

 private:
  QString lockFile_;
  QString numberName_;
  QString busyMessage_;
  int fd_ = -1;
};
