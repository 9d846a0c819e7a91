// What follows a customer to a new number: the customer's visits (ANS01),
// anniversaries (SLMS01, with SLMS00 where it held the old number), family
// members (SLFAM01), related persons (SLREL01), document list (SLDOC01),
// the memo pad MEMO/ANM-<no>.TXT and the picture IMAGE/MP<no>.OLE. The
// consultation log and the call logs keep the old number.
//
// CustomerNumberFollowers is the handler the customer register gives the
// number change (NumberFollowers over the customers' numbering lock
// Customers::NewNumberLock): a side record, picture or memo pad left under
// the new number by a deleted customer, which a recall would need, refuses
// the change. User-interface thread only.
#pragma once

#include <QString>

#include "customers/data/CustomerTables.h"
#include "library/data/Dataset.h"
#include "library/renumber/NumberFollowers.h"

class TLibProcChange;

// The side tables in the order Sides lists them: ANS.DBF, SLMS.DBF,
// SLFAM.DBF, SLREL.DBF, SLDOC.DBF (NumberFollowers::SideTable).
class CustomerNumberFollowers : public NumberFollowers {
 public:
  explicit CustomerNumberFollowers(const QString& dataFolder);
};

// The register's renumbering set-up: `change` gets the customer table, the
// event log, the key field SLM05, the data folder and the followers.
void SetUpCustomerRenumber(TLibProcChange& change, CustomerNumberFollowers& followers, Dataset& anm,
                           Dataset& events, const QString& dataFolder);

// Completes customer renumberings that an earlier run left unfinished (see
// TLibProcChange::ResumePending). Ok when there were none.
DbResult xResumeCustomerRenumbering(const QString& dataFolder, Dataset& anm, Dataset& events,
                                    int* resumed = nullptr);
