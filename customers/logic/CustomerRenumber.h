// What follows a customer to a new number: everything a register keeps
// under the number (Customers::Registers(), customers/data/CustomerSides.h):
// visits, anniversaries, family members, related persons, the document
// list, the calls, cash receipts, consultations and electronic tax
// documents that refer to the customer, the memo pad and the picture.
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

// The side tables in the order Customers::Registers() lists them
// (NumberFollowers::SideTable).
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
