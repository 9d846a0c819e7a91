/*
 * Ties customer renumbering to the shared number-change code: one set-up routine equips a change
 * object, and resuming unfinished changes runs through that same routine, so tables, key field and
 * followers match.
 */
#include "customers/logic/CustomerRenumber.h"

#include "customers/data/CustomerSides.h"
#include "customers/data/CustomerTables.h"
#include "library/data/Openers.h"
#include "library/renumber/TLibProcChange.h"

CustomerNumberFollowers::CustomerNumberFollowers(const QString& dataFolder)
    : NumberFollowers(dataFolder, Customers::Registers()) {}

void SetUpCustomerRenumber(TLibProcChange& change, CustomerNumberFollowers& followers, Dataset& anm,
                           Dataset& events, const QString& dataFolder) {
  // Only the addresses are stored, so both datasets must outlive their use by the change.
  change.Table = &anm;
  change.EventTable = &events;
  change.KeyField = QStringLiteral("SLM05");
  change.DataFolder = dataFolder;
  followers.InstallOn(change);
}

DbResult xResumeCustomerRenumbering(const QString& dataFolder, Dataset& anm, Dataset& events, int* resumed) {
  // Lives until the resume returns, because the lambda below captures it by reference.
  CustomerNumberFollowers followers(dataFolder);
  return xResumeWithFollowers(
      followers, [&](TLibProcChange& change) { SetUpCustomerRenumber(change, followers, anm, events, dataFolder); },
      resumed);
}
