// How the visit windows tell the customer window that a customer's running
// totals changed (a visit saved, changed or cancelled, or a recount), so
// that it re-reads its table and shows the current customer again.
//
// The visit windows call TotalsChanged after every write; it refreshes the
// customer window (FormANGuest, when it exists; it redisplays only while its
// tables are open). Tests put a listener of their own in its place.
// User-interface thread only.
#pragma once

#include <QString>

#include <functional>

namespace VisitNotify {

using Listener = std::function<void(const QString& customerNo)>;

// Replaces the customer window's refresh by `listener` (an empty function
// brings the refresh back).
void SetListener(Listener listener);
void TotalsChanged(const QString& customerNo);

}  // namespace VisitNotify
