// The received-call log SLCIDT.DBF as a company save touches it: the call a
// company window was opened from (its serial CIDSNUM) is filed under the
// company saved there.
//
// User-interface thread only.
#pragma once

#include <QString>

#include "library/data/Dataset.h"

namespace CompanyCallLog {

// Files the call `serial` (exact, whole-width match on tag CIDSNUM) under
// the company: CIDSERI = number, CIDNAME = name, CIDMODE = "C", CIDADDR =
// address, written under the row's lock. A serial with no live row leaves
// the log alone (*filed false, result ok). A blank serial does nothing.
DbResult FileCall(const QString& dataFolder, const QString& serial, const QString& number, const QString& name,
                  const QString& address, bool* filed = nullptr);

// The address text of a call row: business-site line 1 and line 2, each
// trimmed, with one blank between.
QString CallAddress(const QString& line1, const QString& line2);

}  // namespace CompanyCallLog
