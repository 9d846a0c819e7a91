// Marking rows deleted so that they can be told apart and brought back
// (DeletionNote.h), and bringing them back.
//
// User-interface thread only.
#pragma once

#include <QList>

#include "customers/logic/DeletionNote.h"
#include "library/data/Dataset.h"

namespace RowMarks {

// Marks the current record of `ds` deleted (under its lock) and appends its
// record number and fingerprint to *marks. On failure nothing is appended.
DbResult MarkDeleted(Dataset& ds, QList<RowMark>* marks);

// Brings back every row of `marks` that is still deleted and still has its
// fingerprint; *recalled (optional) receives those. Rows that are live, or
// that no longer match, are left alone. Stops at the first row that cannot
// be recalled (a lock not granted in time), with the rows recalled so far
// in *recalled. `ds` must show deleted records.
DbResult Recall(Dataset& ds, const QList<RowMark>& marks, QList<RowMark>* recalled = nullptr);

// Marks the rows of `marks` deleted again (undoing a recall), as far as it
// goes; the first failure is returned.
DbResult DeleteAgain(Dataset& ds, const QList<RowMark>& marks);

}  // namespace RowMarks
