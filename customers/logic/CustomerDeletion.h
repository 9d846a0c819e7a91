// Deleting a customer with everything that hangs on it, as the customer
// window and the browse-all list do (one routine for both):
//   1. the event-log entry "ANM" / "삭제" with the customer's number;
//   2. the customer's live visits (ANS.DBF), its family members and every
//      memorial day of its owner key with this year's schedule lines
//      (FamilyStore::DeleteFamily), and memorial days keyed by the bare
//      number are marked deleted;
//   3. the customer record receives the deletion note (DeletionNote.h: the
//      entry's date and time and the rows step 2 marked) and is marked
//      deleted.
// Documents, related persons, the memo pad, the picture and the call log
// stay. Everything stays recallable until the system check packs the tables
// (CustomerRecall.h).
//
// One action: when a step fails (a lock not granted in time), the rows
// already marked are brought back, the event entry is withdrawn and the
// customer stays as it was; the message says what failed.
//
// User-interface thread only.
#pragma once

#include <QString>

#include "customers/logic/DeletionNote.h"
#include "library/data/Dataset.h"

namespace CustomerDeletion {

// Deletes the customer on which `anm` (ANM.DBF through OpenCustomerTable)
// stands. `events` is the caller's open SLEVENT.DBF; the side tables are
// opened privately in `dataFolder`, so the caller's datasets keep their
// order and scope (re-read them afterwards). `year` is this year.
// *note (optional) receives what the deletion marked; *warning a sentence
// when only the schedule could not be updated. `anm` stays on the deleted
// record.
DbResult Delete(Dataset& anm, Dataset& events, const QString& dataFolder, int year, DeletionNote* note = nullptr,
                QString* warning = nullptr);

}  // namespace CustomerDeletion
