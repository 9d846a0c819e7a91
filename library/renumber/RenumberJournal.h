// The journal of number changes in progress: what makes a renumbering that
// stopped half-way (a crash, a power cut, a failed write) finish on the next
// occasion instead of leaving a record split between two numbers.
//
// Before the first write of one move (old number -> new number of one
// master record), or of a batch of moves, an entry naming them is written to
//   <data folder>/LOG/RENUMBER/<table>-<moment>-<pid>.JNL
// (written whole to a temporary name, synced, then renamed), and the entry
// file stays locked (flock) by the process doing the move. When every
// write of the move is done the entry is removed. An entry that is found
// on disk and not locked belongs to a move that ended without finishing:
// Pending() lists such entries and Claim() takes one over, so the move can
// be completed (every step of a move rewrites only what still carries the
// old number, so doing a step twice does no harm).
//
// The data folder is shared by several PCs: the entries lie in its LOG
// folder so that whichever PC renumbers next finds them. A move that is
// still running on another PC holds its lock and is never taken over.
//
// One object holds at most one entry at a time. User-interface thread only.
#pragma once

#include <QList>
#include <QString>

#include <memory>

#include "library/data/DbResult.h"

struct RenumberMove {
  QString table;      // the master table's file name, upper case ("ANM.DBF")
  QString keyField;   // "SLM05"
  QString oldNumber;  // as the key field holds it (10 characters)
  QString newNumber;
  QString secondField;  // a second field changed with the number ("" none)
  QString newSecond;    // its new value
  quint32 recNo = 0;  // the master record
  QString started;    // "YYYY.MM.DD HH:MM" of the system clock when it began
  QString file;       // the entry's file (set by Begin and Pending)
  // Listed ahead with the other moves of a batch: it may never have begun.
  bool planned = false;
};

class RenumberJournal {
 public:
  explicit RenumberJournal(const QString& dataFolder);
  ~RenumberJournal();  // Release()
  RenumberJournal(const RenumberJournal&) = delete;
  RenumberJournal& operator=(const RenumberJournal&) = delete;

  // The folder holding the entries.
  static QString FolderOf(const QString& dataFolder);

  // Records `move` (its `file` and `started` are set here) and holds the
  // entry. Fails with a message when the entry cannot be written; nothing
  // is held then. REQUIRES: no entry held.
  DbResult Begin(RenumberMove& move);
  // The same for a batch of moves in one entry (one sync for all of them,
  // which are marked planned): the entry is pending until every move of
  // the batch is complete.
  DbResult BeginBatch(QList<RenumberMove>& moves);
  // The held move is complete: removes its entry.
  DbResult Finish();
  // Lets go of the held entry without removing it (the move stays pending).
  void Release();
  bool holding() const;

  // Moves of the entries of `table` that no running process holds, oldest
  // entry first, the moves of one entry (one `file`) side by side in their
  // order. An unreadable entry is skipped and named in *unreadable
  // (optional).
  QList<RenumberMove> Pending(const QString& table, QStringList* unreadable = nullptr) const;
  // Holds a pending entry. False when another process holds it, or it is
  // gone (finished meanwhile). REQUIRES: no entry held.
  bool Claim(const RenumberMove& move);

 private:
  DbResult Write(QList<RenumberMove>& moves);
  struct Held;
  QString folder_;
  std::unique_ptr<Held> held_;
};
