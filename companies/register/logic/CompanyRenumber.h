// What follows a company to a new number: its ledger entries (SLLST01,
// number + "C"), other details (SLCOM01, number + "C"), employees
// (SLCMEM06, the number), serial ranges (SLMODEL07, the number), related
// persons (SLREL01, number + "C"), its documents record (SLDOC01, "C" +
// number, one per company), the memo pad MEMO/SLC-<no>.TXT and the picture
// IMAGE/MC<no>.OLE. The event log and the call logs keep the old number.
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

// Side tables in this order (NumberFollowers::SideTable): SLLST, SLCOM,
// SLCMEM, SLMODEL, SLREL, SLDOC.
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
