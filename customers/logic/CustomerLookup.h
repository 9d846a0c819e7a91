// Look-ups of the customer window that must not disturb what it shows: the
// duplicate checks while a new customer is typed, the positioning of
// GoToCustomer and the telephone that a call or a list hands over, and the
// substring conditions of the quick searches.
//
// The duplicate checks run on a second open of the customer table, so the
// window's order, scope, query and current record stay as they are.
// User-interface thread only.
#pragma once

#include <QString>
#include <QStringList>

#include "customers/logic/CustomerCard.h"
#include "library/data/Dataset.h"

namespace CustomerLookup {

// The condition "<text> $ <field>" with the text quoted. The search texts
// keep the letters of a name or address as they were typed, so a text with
// ASCII letters is compared upper-cased on both sides ("KIM" finds "Kim");
// other texts (digits, Korean) use the plain test.
QString Contains(const QString& text, const QString& field);

// The text without blanks and "-", as the search texts hold telephones.
QString Squeezed(const QString& text);

// Whether a live customer's name begins with `name` with its blanks
// removed (tag SLM01).
DbResult NameExists(Dataset& anm, const QString& name, bool* exists);

// Telephones worth checking: more than 6 characters once blanks and "-"
// are gone.
bool PhoneWorthChecking(const QString& phone);
// The first live customer whose SLM65 holds the telephone's squeezed text;
// *found false when none.
DbResult FindPhone(Dataset& anm, const QString& phone, bool* found, CustomerCard* card);
// The warning shown for a telephone another customer has.
QString PhoneTakenMessage(const CustomerCard& card);

// Positions `anm` on the customer with this number (trimmed and
// right-aligned to 10), by an exact seek on tag SLM05; the dataset's order
// comes back afterwards. Not found: the dataset returns to the record it
// stood on and *found is false.
DbResult GoToNumber(Dataset& anm, const QString& number, bool* found);

// Which of the shown telephones (telephone 1, telephone 2, mobile 1,
// mobile 2, in that order) has the digits of `phone`: its index, or -1.
// An empty phone matches none.
int MatchingPhone(const QString& phone, const QStringList& shown);

}  // namespace CustomerLookup
