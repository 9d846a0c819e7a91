/*
 * Fits the shared number change to companies by naming the tables, the key field SLM05 and the
 * followers. Resuming an unfinished change goes through the same set-up function.
 */
#include "companies/register/logic/CompanyRenumber.h"

#include "companies/data/CompanySides.h"
#include "companies/data/CompanyTables.h"
#include "library/data/Openers.h"
#include "library/renumber/TLibProcChange.h"

CompanyNumberFollowers::CompanyNumberFollowers(const QString& dataFolder)
    : NumberFollowers(dataFolder, Companies::Registers()) {}

void SetUpCompanyRenumber(TLibProcChange& change, CompanyNumberFollowers& followers, Dataset& slc, Dataset& events,
                          const QString& dataFolder) {
  change.Table = &slc;
  change.EventTable = &events;
  change.KeyField = QStringLiteral("SLM05");
  change.DataFolder = dataFolder;
  followers.InstallOn(change);
}

DbResult xResumeCompanyRenumbering(const QString& dataFolder, Dataset& slc, Dataset& events, int* resumed) {
  // The set-up lambda holds this by reference; it has to live until the resume call returns.
  CompanyNumberFollowers followers(dataFolder);
  return xResumeWithFollowers(
      followers, [&](TLibProcChange& change) { SetUpCompanyRenumber(change, followers, slc, events, dataFolder); },
      resumed);
}
