// The customer lists without their windows: the unpaid list with the
// total of the balances, the period counts behind the good-customer and
// dormant-customer lists, the filters the lists apply, and the register's
// registration-date range.
//
// The period counts write the visit count of the period into ANM14 and
// (good customers) the amount into ANM15 of every customer: they are
// working fields of these lists, and the last count of either list wins.
// A customer's visits are found through tag ANS01 (ANS01+ANS02): one soft
// seek on number + first day, then forward while the visit belongs to the
// customer and lies in the period; both ends count.
//
// Dates are taken as typed and enter conditions through xQuote.
// User-interface thread only.
#pragma once

#include <QString>

#include <functional>

#include "library/data/Dataset.h"

namespace CustomerLists {

// ---- Unpaid customers ---------------------------------------------------------------------------
inline const QString kUnpaidFilter = QStringLiteral("ANM07 > 0");

// Applies the unpaid filter to `anm`, adds up ANM07 of its records (each
// taken as a whole number) and leaves the dataset on the last of them.
DbResult ShowUnpaid(Dataset& anm, qint64* hits, qint64* total);
// "미수총액: 1,234,567".
QString UnpaidLabel(qint64 total);

// ---- Period counts --------------------------------------------------------------------------------
// Called for every customer before it is counted (done so far, count).
using CountProgress = std::function<void(qint64 done, qint64 count)>;

// Counts the visits of every customer of `anm` in the period [from, to]
// (ANS02) and writes ANM14 (and, with `amounts`, ANM15 = sum of ANS12),
// each customer under its record lock. `anm` is walked in record order
// without a query; its order comes back afterwards and it ends on its
// first record in that order. `ans` must be open (any order).
DbResult CountPeriod(Dataset& anm, Dataset& ans, const QString& from, const QString& to, bool amounts,
                     const CountProgress& progress = {});

// The period label " ( from ~ to )".
QString PeriodTitle(const QString& from, const QString& to);
// The title label of the good and dormant lists without a period.
QString NoPeriodTitle();

// The good-customer filter by option (1 every customer: "", 2 amount and
// count strictly above the values, 3 count from..to inclusive).
QString GoodFilter(int option, qint64 amount, qint64 count, qint64 countFrom, qint64 countTo);

// Customers without a visit in the period, registered by its last day.
QString DormantFilter(const QString& to);

// Applies `filter` (none when empty): *hits gets the query's count (0 for
// no filter). Goes to the first record.
DbResult ApplyFilter(Dataset& anm, const QString& filter, qint64* hits);

// ---- The register's registration-date range ---------------------------------------------------
// Mode 1 one day, 2 one month ("YYYY.MM"), 3 a period.
QString RegistrationFilter(int mode, const QString& from, const QString& to);

}  // namespace CustomerLists
