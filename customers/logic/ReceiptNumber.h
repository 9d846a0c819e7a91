// Receipt numbers of visits (ANS60): the moment of entry as
// "YYMMDDHHMMSSZZ" (two-digit year, month, day, hour, minute, second, then
// the milliseconds written with at least two digits), cut to 14 characters.
// A receipt number is unique together with the customer number (tag ANS60
// on ANS60+ANS01); visits are found by the two.
//
// The visit entry and the customer window's visit part draw new numbers
// with NewReceiptNo, so that no visit ever gets a number that a live visit
// of the same customer already holds.
//
// User-interface thread only.
#pragma once

#include <QDateTime>
#include <QString>

#include "library/data/Dataset.h"

namespace ReceiptNumber {

// The receipt number of a moment.
QString At(const QDateTime& moment);

// The number of different numbers tried before giving up.
inline constexpr int kMaxDraws = 20;

// The message when no free number could be drawn.
QString NoNumberMessage();

// A receipt number that no live visit of `customerNo` (10 characters as
// SLM05 holds it) holds: drawn from the system clock and tested with an
// exact seek on tag ANS60 of `ans`'s table (a second open, so the caller's
// order and position stay). A number in use is drawn again only after the
// clock moved on to a different number; after kMaxDraws numbers in use (or
// a clock that does not move for two seconds) the result is the message
// above and *receipt is left alone: a taken number is never returned.
// REQUIRES `ans` open on ANS.DBF (OpenVisitTable).
DbResult NewReceiptNo(Dataset& ans, const QString& customerNo, QString* receipt);

}  // namespace ReceiptNumber
