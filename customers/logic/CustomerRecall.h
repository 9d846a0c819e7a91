// The recall of a deleted customer from its deletion entry in the event log
// (the undelete the main window hands to the event-log viewer).
//
// Which records come back (the rule of DeletionNote.h): the deleted
// customer record of that number whose deletion note carries the entry's
// date and time, and only the visits, family members and memorial days its
// note lists that are still deleted and unchanged. Afterwards the
// customer's running totals are counted afresh from its live visits
// (VisitStore::Recount) and this year's schedule lines of the memorial days
// that came back are written again.
//
// Refusals (each with its message, nothing changed):
//   - an entry of another kind than a customer deletion ("ANM"), above all
//     a company's deletion ("SLC"), which would otherwise bring back a
//     customer that happens to have the company's number;
//   - an entry of a customer's other work, such as the range delete's
//     "시작"/"종료": the shop asked for those customers to go with
//     everything kept under their numbers, which went with them;
//   - no record of that number at all (packed away by the system check);
//   - a live customer holds the number (recalled already, or the number was
//     given again);
//   - the entry's deletion is not the one the deleted record carries (the
//     customer was recalled and deleted again: the later entry recalls it).
// A deletion made without a note (by an earlier version of the program)
// brings back, as that version did, the first deleted customer record of
// the number with every deleted visit and family member of the number.
//
// The number is tested and the customer brought back under the numbering
// lock of new customers (Customers::NewNumberLock), so that a new customer
// saved on another PC meanwhile never shares the number with it.
//
// The recall works on private opens with deleted records shown; the
// engine's setting for every other open table is not touched. When a row
// cannot be brought back (a lock not granted in time), the rows already
// brought back are deleted again and the customer stays deleted.
//
// User-interface thread only.
#pragma once

#include <QString>

#include "customers/logic/DeletionNote.h"
#include "customers/logic/VisitTotals.h"
#include "library/data/DbResult.h"

namespace CustomerRecall {

struct Request {
  QString number;  // SLEVENT05: the deleted customer's number
  QString kind;    // SLEVENT03
  QString date;    // SLEVENT01 "YYYY.MM.DD"; "" when unknown
  QString time;    // SLEVENT02 "HH:MM"
  QString work;    // SLEVENT04 ("삭제"); "" when unknown
};

struct Outcome {
  bool ok = false;
  QString message;        // why it was refused; with ok a warning ("" none)
  bool withNote = false;  // the deletion carried a note
  DeletedRows restored;   // the side rows that came back
  CustomerTotals totals;  // the recounted totals
};

// Recalls the deletion of `request` in the data folder. When the entry's
// date is unknown, the latest deletion of the number is recalled.
Outcome Recall(const QString& dataFolder, const Request& request, int year);

// Brings back the side rows of a deletion of customer `number` (the rows of
// `rows` still deleted and unchanged) and writes this year's schedule lines
// of the memorial days among them. *restored receives what came back, also
// on failure (so that the caller can delete it again). *warning receives a
// sentence when only the schedule could not be updated.
DbResult RestoreRows(const QString& dataFolder, const DeletedRows& rows, int year, DeletedRows* restored,
                     QString* warning = nullptr);
// Deletes again what RestoreRows brought back (undo); the first failure is
// returned.
DbResult DeleteRowsAgain(const QString& dataFolder, const DeletedRows& rows, int year);

// The messages of the refusals.
QString NotFoundText();
QString NumberTakenText();
QString OtherDeletionText();
QString NotCustomerText(const QString& kind);
QString NotADeletionText();

}  // namespace CustomerRecall
