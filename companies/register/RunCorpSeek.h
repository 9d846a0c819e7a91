// The company quick search as every window calls it: shows TFormCorpSeek
// modally inside the caller's selection (its hit count and filter; a count
// of 0 searches the whole table whatever the filter text) and, when a
// company is chosen, returns true with its fields. Cancelled, or nothing
// chosen: false and *pick emptied.
//
// The same shape as CompanySeekRoutine (tools/front/TFormSLFront.h), so the main
// window can hand it to windows that cannot include the dialog.
// User-interface thread only.
#pragma once

#include <QString>

#include "library/data/CompanyPick.h"

bool RunCorpSeek(int filterCount, const QString& filter, CompanyPick& pick);
