// Saving, changing and cancelling visits together with the customer's
// running totals, finding a visit by its receipt number, and the recount of
// a customer's totals from its visits.
//
// The visit and the totals change together. Every operation
//   1. checks the values (VisitRules::Check) before anything is written;
//   2. locks the customer record (ANM.DBF, sought exactly on tag SLM05 in a
//      private open of the data folder's table) and keeps it locked to the
//      end, so that the totals it reads are the ones of the moment and two
//      PCs saving visits of one customer both count;
//   3. locks (or appends) the visit and reads the stored visit afresh under
//      its lock, so that a change takes back what is really stored;
//   4. assigns the new totals (a total too large for its field stops here
//      with a message and nothing written), writes the visit, then the
//      customer record, and unlocks both.
// A customer record that cannot be locked in time leaves everything as it
// was, with a message. A write that fails after the visit was written is
// undone (EditScope): an appended visit is marked deleted, a changed visit
// gets its old values back, a cancelled visit is recalled. From before the
// first write until both are on the disk the save keeps a note naming the
// customer (TotalsNote): a save a kill, a crash or a power cut stopped in
// between, or one whose undo failed, has the customer's totals counted
// afresh from its visits at the next start (MendStoppedSaves).
// A visit is saved or changed only under a live customer, found again at
// the save: a new visit goes to the customer record the caller found (its
// number as stored now, when another PC renumbered it meanwhile) or to the
// live holder of the number; a changed or cancelled visit belongs to the
// customer its ANS01 names as stored at that moment. A customer deleted
// meanwhile, or a number no live customer holds, refuses a new or changed
// visit with a message and writes nothing; a cancel then only takes the
// visit away (there are no totals to change).
//
// New visits get a receipt number (ANS60) that no live visit of the
// customer holds (ReceiptNumber::NewReceiptNo), drawn while the customer
// record is locked.
//
// `ans` is the caller's open ANS.DBF dataset (OpenVisitTable): new visits
// are appended to it and it ends on the written visit; its order, scope and
// query stay. `dataFolder` is the folder the tables lie in (xDataPath()).
// User-interface thread only.
#pragma once

#include <QString>

#include "customers/logic/VisitTotals.h"
#include "customers/logic/VisitValues.h"
#include "library/data/Dataset.h"
#include "library/data/RecordMerge.h"

namespace VisitStore {

// The kind of the notes of visit saves (TotalsNote): key the customer's
// number, record its record in ANM.DBF.
inline const QString kTotalsNote = QStringLiteral("ANM");

// Counts afresh the totals of every customer a stopped visit save may have
// left apart from its visits (the notes no running save holds), the
// customer the note names by number and the one at its record. Run at the
// start of the programs.
DbResult MendStoppedSaves(const QString& dataFolder, int* mended = nullptr);

// Appends a visit of `customerNo` (10 characters as SLM05 holds it) and adds
// it to the customer's totals. With `customerRecNo` (the customer's record
// as the caller found it) the visit goes to that customer under the number
// it holds now. *receipt (optional) gets its ANS60.
DbResult AddVisit(Dataset& ans, const QString& dataFolder, const QString& customerNo, const VisitValues& visit,
                  QString* receipt = nullptr, quint32 customerRecNo = 0);

// Changes the visit on which `ans` stands to `visit`: its stored share is
// taken back from the totals of its customer (ANS01 as stored; `customerNo`
// when the dataset stands on no visit) and the new one added. ANS01 and
// ANS60 stay. With `read` (the visit as the window read it before the
// change) only the fields the user changed are written over what another
// PC may have saved meanwhile; fields both changed are decided through
// `ask` (none: this PC's values).
DbResult ChangeVisit(Dataset& ans, const QString& dataFolder, const QString& customerNo, const VisitValues& visit,
                     RecordMerge* read = nullptr, const MergeAsk& ask = {});

// Cancels the visit on which `ans` stands: its share is taken back from the
// totals of its customer (ANS01 as stored) and the record is marked deleted. The last-visit
// date stays.
DbResult CancelVisit(Dataset& ans, const QString& dataFolder, const QString& customerNo);

// Finds the visit of `customerNo` with the receipt number `receipt` (exact
// seek on tag ANS60, key ANS60+ANS01 over its whole width). Found: `ans`
// stands on it. The order of `ans` is kept; its position only moves when
// found.
DbResult FindVisit(Dataset& ans, const QString& customerNo, const QString& receipt, bool* found);

// Counts the totals of `customerNo` afresh from its live visits in the data
// folder's ANS.DBF and writes ANM03 to ANM07 into the current record of
// `anm` (which must hold that customer); ANM08 stays. The visits are
// counted while the customer record is locked. *totals (optional) gets
// the result.
DbResult Recount(Dataset& anm, const QString& dataFolder, const QString& customerNo,
                 CustomerTotals* totals = nullptr);

// The shares of the live visits of `customerNo` in the data folder's
// ANS.DBF (a private open), in visit-date order.
DbResult SumVisits(const QString& dataFolder, const QString& customerNo, QList<VisitContribution>* visits);

}  // namespace VisitStore
