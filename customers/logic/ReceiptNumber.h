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

// How long a draw waits for a free number: the clock moving on this far
// from the first draw, or standing still this long, ends the search.
inline constexpr int kGiveUpMs = 2000;

// The message when no free number could be drawn.
QString NoNumberMessage();

// A receipt number that no live visit of `customerNo` (10 characters as
// SLM05 holds it) holds: drawn from the system clock and tested with an
// exact seek on tag ANS60 (key ANS60+ANS01 over its whole width) of a
// second open of `ans`'s table, so the caller's order and position stay.
// A number in use is drawn again after the clock moved on, as long as it
// takes (one second holds only a hundred numbers, so a burst of entries for
// one customer waits for the next second). When the clock moved kGiveUpMs
// past the first draw, or gave no new number for kGiveUpMs, the result is
// the message above and *receipt is left alone: a taken number is never
// returned. Callers that must not race other PCs draw while the customer
// record is locked (VisitStore).
// REQUIRES `ans` open on ANS.DBF (OpenVisitTable).
DbResult NewReceiptNo(Dataset& ans, const QString& customerNo, QString* receipt);

}  // namespace ReceiptNumber
