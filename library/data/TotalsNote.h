// What makes a row and the stored totals it moves one unit that a kill, a
// crash or a power cut never leaves apart: a save that writes rows together
// with totals kept from them (a visit and its customer's running totals, a
// ledger entry and the balances after it, a cash-book entry and the month's
// balances) keeps a note on the disk from before its first write until all
// its writes are on the disk, naming the kind of totals, their key (a
// customer number, a ledger's owner key, a month) and a record number. The
// notes are files of
//   <data folder>/LOG/TOTALS/<moment>-<pid>-<n>.JNL
// each made once (its name synced) and held (flock) by its process for its
// saves: Begin() writes the note into a free one and syncs it (one wait),
// Finish() syncs the tables the save wrote without full commit and empties
// it. A note found in a file no process holds belongs to a save that
// stopped (killed, crashed, cut off, or failed without undoing its writes):
// the totals it names may stand apart from their rows. The next start of a
// program, and the next open of the work, count them afresh from the rows
// (xMendStoppedSaves) and remove the file; counting afresh is always right,
// so a note mended twice, or one whose save had in fact ended (its emptying
// lost to a power cut), does no harm. An empty file nobody holds (its
// process has ended) and one whose note was cut short before its save
// wrote anything are removed.
//
// The notes lie in the shared data folder so that whichever PC starts next
// finds them; a save still running on another PC holds its note and is left
// alone. User-interface thread only.
#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>

#include "library/data/Dataset.h"

struct TotalsNoteEntry {
  QString kind;       // "ANM", "SLLST", "COIN"
  QString key;        // the totals' key within the kind
  quint32 recno = 0;  // a record of the totals (0: none)
  QString file;       // the note's file
};

class TotalsNote {
 public:
  explicit TotalsNote(const QString& dataFolder);
  ~TotalsNote();  // Release(): a note not finished stays on the disk
  TotalsNote(const TotalsNote&) = delete;
  TotalsNote& operator=(const TotalsNote&) = delete;

  // The folder holding the notes.
  static QString FolderOf(const QString& dataFolder);

  // Puts the note on the disk and holds it. A note that cannot be written
  // gives a message; nothing is held then, and the save must not write.
  DbResult Begin(const QString& kind, const QString& key, quint32 recno = 0);
  // The save's writes are done: the tables' files (the open datasets given,
  // those without full commit) are synced, then the note goes. A failed sync
  // keeps the note.
  DbResult Finish(std::initializer_list<Dataset*> tables);
  // Lets go of the note without removing it: its totals are counted afresh
  // at the next occasion.
  void Release();
  bool holding() const;

  // The notes of `kind` that no running process holds, oldest first.
  static QList<TotalsNoteEntry> Pending(const QString& dataFolder, const QString& kind);

 private:
  struct Held;
  QString folder_;
  std::unique_ptr<Held> held_;
};

// Counts afresh, with `mend`, the totals of every note of `kind` that no
// running process holds, removing each note once its mend succeeded (a note
// another process takes meanwhile is left to it). *mended (optional) counts
// them. The first failure is returned; its note stays for the next time.
using TotalsMend = std::function<DbResult(const TotalsNoteEntry& note)>;
DbResult xMendStoppedSaves(const QString& dataFolder, const QString& kind, const TotalsMend& mend,
                           int* mended = nullptr);
