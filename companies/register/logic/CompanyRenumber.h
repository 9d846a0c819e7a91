// What follows a company to a new number: everything a register keeps under
// the number (Companies::Registers(), companies/data/CompanySides.h): its
// ledger, other details, employees, serial products, related persons,
// documents, registration record, the calls, cash receipts and electronic
// tax documents that refer to it, the memo pad and the picture. The event
// log keeps the old number.
//
// CompanyNumberFollowers is the handler the company register gives the
// number change (NumberFollowers over the companies' numbering lock
// LOG/SLCNO.LCK): side records or files left under the new number by a
// deleted company refuse the change. User-interface thread only.
#pragma once

#include <QString>

#include "library/data/Dataset.h"
#include "library/renumber/NumberFollowers.h"

class TLibProcChange;

// Side tables in the order Companies::Registers() lists them
// (NumberFollowers::SideTable).
class CompanyNumberFollowers : public NumberFollowers {
 public:
  explicit CompanyNumberFollowers(const QString& dataFolder);
};

// The register's renumbering set-up: `change` gets the company table, the
// event log, the key field SLM05, the data folder and the followers.
void SetUpCompanyRenumber(TLibProcChange& change, CompanyNumberFollowers& followers, Dataset& slc, Dataset& events,
                          const QString& dataFolder);

// Completes company renumberings an earlier run left unfinished. Ok when
// there were none.
DbResult xResumeCompanyRenumbering(const QString& dataFolder, Dataset& slc, Dataset& events, int* resumed = nullptr);
