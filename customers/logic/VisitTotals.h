// The one rule by which a customer's running totals in ANM.DBF follow the
// customer's visits in ANS.DBF. Every writer of visits applies it: the visit
// entry, the cancel of a visit, the recount and the customer window's own
// visit part.
//
//   ANM03 points earned   sum of ANS21
//   ANM04 points left     sum of ANS21 - ANS22
//   ANM05 visits          one per visit
//   ANM06 sales           sum of ANS12
//   ANM07 unpaid          sum of ANS15 of the visits whose ANS17 is "미납"
//   ANM08 last visit      the latest ANS02 a save wrote (moves forward only)
//
// Insert adds a visit's contribution (ANM08 takes the visit date when it is
// later in plain text order); change takes the stored contribution back and
// adds the new one; cancel takes it back (ANM08 stays); recount sums afresh
// (ANM08 stays). Whole numbers; nothing keeps a total from going below 0.
//
// Several PCs: UpdateCustomerTotals changes the totals under the customer
// record's lock and reads them after the lock is granted, so two PCs saving
// visits of one customer at the same moment both count.
//
// Plain functions; the Dataset ones run on the user-interface thread.
#pragma once

#include <QList>
#include <QString>

#include <functional>

#include "library/data/Dataset.h"

// What one visit adds to its customer's totals.
struct VisitContribution {
  qint64 earned = 0;   // ANS21
  qint64 used = 0;     // ANS22
  qint64 total = 0;    // ANS12
  qint64 balance = 0;  // ANS15
  bool unpaid = false;  // ANS17 == "미납"
  QString date;         // ANS02
};

// ANM03 to ANM08 of one customer.
struct CustomerTotals {
  qint64 earned = 0;  // ANM03
  qint64 left = 0;    // ANM04
  qint64 count = 0;   // ANM05
  qint64 sales = 0;   // ANM06
  qint64 unpaid = 0;  // ANM07
  QString lastDate;   // ANM08

  bool operator==(const CustomerTotals&) const = default;
};

namespace VisitTotals {

// The payment states of ANS17.
inline const QString kPaid = QStringLiteral("완납");
inline const QString kUnpaid = QStringLiteral("미납");

// Insert: the visit's contribution added; ANM08 moves forward to its date.
CustomerTotals Added(CustomerTotals totals, const VisitContribution& visit);
// Cancel: the visit's contribution taken back; ANM08 unchanged.
CustomerTotals Removed(CustomerTotals totals, const VisitContribution& visit);
// Change: the old contribution taken back, the new one added.
CustomerTotals Changed(const CustomerTotals& totals, const VisitContribution& before, const VisitContribution& after);
// Recount: sums over the visits; ANM08 taken from `lastDate` unchanged.
CustomerTotals Recounted(const QList<VisitContribution>& visits, const QString& lastDate);

// The contribution of the current record of an open ANS.DBF dataset.
VisitContribution ReadVisit(const Dataset& ans);
// The totals of the current record of an open ANM.DBF dataset.
CustomerTotals ReadTotals(const Dataset& anm);
// Assigns ANM03 to ANM08. REQUIRES the current record locked.
DbResult WriteTotals(Dataset& anm, const CustomerTotals& totals);

// Changes the totals of the customer record on which `anm` stands: locks it
// (which re-reads it), reads the totals, applies `change`, writes, unlocks
// and commits. A lock not granted in time or a value too large for its
// field gives the message and leaves the record as it was.
DbResult UpdateCustomerTotals(Dataset& anm, const std::function<void(CustomerTotals&)>& change);

}  // namespace VisitTotals
