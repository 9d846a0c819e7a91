// The system's clock: local date and time, settable by tests.
//
// Every date or time the system stores or shows (captions, receipt numbers,
// event-log entries, backup names) comes from here, so that tests can run at
// a fixed moment. Thread-safe.
#pragma once

#include <QDate>
#include <QDateTime>

namespace Clock {

// The current local date and time (the fixed moment while one is set).
QDateTime Now();
QDate Today();

// Fixes the clock at `moment` (an invalid value lets it run again). While
// fixed, every call of Now() returns `moment` plus `step` times the number of
// earlier calls, so code that waits for the clock to move does not hang.
void SetFixedForTesting(const QDateTime& moment, int stepMilliseconds = 0);

}  // namespace Clock
