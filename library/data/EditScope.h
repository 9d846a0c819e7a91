// One user action that writes several records, possibly in several tables
// (a customer save writes the customer, the own birthday and the event
// log): commit() keeps the writes; a scope that ends without commit()
// undoes what it can, so a failure part-way does not leave half of the
// action behind.
//
//   EditScope scope;
//   r = anm.lockRecord();            // or appendBlank()
//   scope.keep(anm);                 // before the first assignment
//   ... assign, unlockRecord(), commit() ...
//   r = slms.appendBlank(); scope.keepAppended(slms); ...
//   if (!r) return r;                // the destructor undoes
//   scope.commit();
//
// What the undo does: every kept record gets back the field values (memo
// texts included) and the deleted mark it had when keep() was called,
// written under a record lock (so a record deleted by the action comes
// back); every appended record is marked deleted. The datasets' positions
// are restored afterwards.
//
// What it cannot promise (the tables have no journal):
//   - a crash or power cut between the writes and the undo leaves the
//     writes in place;
//   - another user who changed the same record in between loses that
//     change to the undo;
//   - a record lock not granted within the time-out, or a failing write,
//     leaves that record as written; undoFailures() lists such records.
// Deleted-marked appends keep their index keys until the system check
// packs the table, as every deletion does.
//
// The datasets must stay open while the scope lives. One thread.
#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include "library/data/Dataset.h"

class EditScope {
 public:
  EditScope() = default;
  ~EditScope();  // rollback() unless committed
  EditScope(const EditScope&) = delete;
  EditScope& operator=(const EditScope&) = delete;

  // Remembers the current record of `ds` as it is now (call after locking,
  // before assigning). A record kept twice keeps its first state.
  DbResult keep(Dataset& ds);
  // Remembers that the current record of `ds` was appended by this action.
  void keepAppended(Dataset& ds);

  // Keeps every write; the scope forgets them.
  void commit();
  // Undoes now (at most once). Ok when everything was undone.
  DbResult rollback();
  // One line per record the undo could not restore.
  const QStringList& undoFailures() const { return failures_; }

 private:
  struct Kept {
    Dataset* ds = nullptr;
    quint32 recno = 0;
    bool appended = false;
    bool deleted = false;             // the deleted mark when kept
    std::vector<std::string> fields;  // stored bytes; memo fields: their text
  };
  DbResult Undo(const Kept& k);

  std::vector<Kept> kept_;
  QStringList failures_;
  bool done_ = false;
};
