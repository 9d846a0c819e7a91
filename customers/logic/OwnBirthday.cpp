/*
 * Brings the customer's own SLMS row into line with his birth date. Keep looks the row up by Key,
 * lets Has decide between writing and deleting, and registers the record with the caller's
 * EditScope before changing its fields. Failures after the record is taken go through Abandon,
 * which drops the pending values and the lock.
 */
#include "customers/logic/OwnBirthday.h"

#include "customers/data/CustomerTables.h"
#include "customers/logic/FamilyStore.h"
#include "library/data/EditScope.h"
#include "library/dates/AnniversaryDates.h"

namespace OwnBirthday {

namespace {

// The person code of the customer himself.
const QString kSelf = QStringLiteral("0");

// Throws away what was assigned to the current record and lets go of it.
DbResult Abandon(Dataset& slms, const DbResult& r) {
  // The error passed in is returned as it came, so a cleanup step cannot replace it.
  slms.cancel();
  if (slms.isLocked()) slms.unlockRecord();
  return r;
}

}  // namespace

QString Key(const QString& number) { return FamilyStore::BirthdayKey(Customers::OwnerKey(number), kSelf); }

bool Has(const QString& birth) {
  // Comparing as text gives date order because year, month and day stand in that order at fixed
  // width.
  return birth > AnniversaryDates::kNoDate && AnniversaryDates::IsSolarDate(birth);
}

DbResult Keep(Dataset& slms, const QString& number, const QString& name, const QString& birth,
              const QString& calendar, EditScope& scope) {
  DbResult r = slms.setOrder(QStringLiteral("SLMS01"));
  bool found = false;
  if (r) r = slms.seekExact(Key(number), &found);
  if (!r) return r;
  const bool has = Has(birth);
  // No row and no birthday: nothing to do, and no lock is taken.
  if (!found && !has) return DbResult::Ok();
  r = found ? slms.lockRecord() : slms.appendBlank();
  if (!r) return r;
  if (found) {
    // Kept before the first setText or deleteRecord, while the row still has its old values.
    r = scope.keep(slms);
    if (!r) return Abandon(slms, r);
  } else {
    scope.keepAppended(slms);
  }
  if (has) {
    const std::pair<const char*, QString> values[] = {{"SLMS00", number},
                                                      {"SLMS01", Customers::OwnerKey(number)},
                                                      {"SLMS02", birth},
                                                      {"SLMS02M", AnniversaryDates::MonthDay(birth)},
                                                      {"SLMS03", calendar},
                                                      {"SLMS04", AnniversaryDates::kBirthday},
                                                      {"SLMS05", QStringLiteral("Y")},
                                                      {"SLMS06", name},
                                                      {"SLMS07", kSelf},
                                                      {"SLMS08", QStringLiteral("본인")}};
    for (const auto& [field, value] : values) {
      r = slms.setText(QLatin1String(field), value);
      if (!r) return Abandon(slms, r);
    }
  } else {
    r = slms.deleteRecord();
    if (!r) return Abandon(slms, r);
  }
  // When commit fails the lock is already released, so Abandon has to test isLocked before
  // unlocking.
  r = slms.unlockRecord();
  if (r) r = slms.commit();
  if (!r) return Abandon(slms, r);
  return r;
}

}  // namespace OwnBirthday
