// A customer's own birthday in the anniversary table SLMS.DBF: the one row
// under the customer's owner key ("M" + number), "생일기념" and the person
// code "0" (tag SLMS01), from which the anniversary list sends the
// birthday greetings. It holds SLMS00 the number, SLMS01 the owner key,
// SLMS02 the birth date, SLMS02M its "MM.DD", SLMS03 the calendar, SLMS04
// "생일기념", SLMS05 "Y", SLMS06 the customer's name, SLMS07 "0" and SLMS08
// "본인"; the family members' birthdays lie under the same owner key with
// their own person codes (FamilyStore).
//
// Every writer of a customer's birth date keeps the row with Keep: the
// customer window's save and the spreadsheet import. A customer has at
// most one such row; a writer that finds it rewrites it.
//
// User-interface thread only.
#pragma once

#include <QString>

#include "library/data/Dataset.h"

class EditScope;

namespace OwnBirthday {

// The row's key in tag SLMS01.
QString Key(const QString& number);

// True when a birth date keeps a row: a real day "YYYY.MM.DD". An empty
// date (the empty mask, blanks) or a text that names no day keeps none.
bool Has(const QString& birth);

// Makes the row of customer `number` (as SLM05 holds it) follow its birth
// date: with one (Has), the row is written, appended when the customer has
// none yet; without one, the row is marked deleted. Each record is written
// under its lock and committed, and kept in `scope` so that the caller's
// action can be taken back as a whole. `slms` is left in order SLMS01. On
// failure the record is let go unchanged.
DbResult Keep(Dataset& slms, const QString& number, const QString& name, const QString& birth,
              const QString& calendar, EditScope& scope);

}  // namespace OwnBirthday
