// Deletes the calls of a date range from one call log (SLCIDT.DBF for the
// target "T", SLCID.DBF otherwise): every call from the first one on or
// after the start date through the end date ("YYYY.MM.DD"; an empty end
// date means the start date alone). Each call is locked before it is
// deleted and committed at once; a call locked elsewhere ends the run, and
// the result's message says how many calls were deleted before it.
#pragma once

#include <QString>

#include "library/data/DbResult.h"

namespace CallRangeDelete {

DbResult Run(const QString& dataFolder, const QString& target, const QString& startDate, const QString& endDate,
             int* deleted);

}  // namespace CallRangeDelete
