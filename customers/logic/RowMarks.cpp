/*
 * Deletes rows while noting their record number and fingerprint, by which Recall later recognises
 * them and DeleteAgain finds them once more.
 */
#include "customers/logic/RowMarks.h"

namespace RowMarks {

DbResult MarkDeleted(Dataset& ds, QList<RowMark>* marks) {
  const RowMark mark{ds.recNo(), DeletionNotes::Fingerprint(ds)};
  DbResult r = ds.deleteRecord();
  if (r) r = ds.commit();
  if (r) marks->append(mark);
  return r;
}

DbResult Recall(Dataset& ds, const QList<RowMark>& marks, QList<RowMark>* recalled) {
  for (const RowMark& mark : marks) {
    // The table may hold fewer records than when the mark was made, so go() is not tried beyond
    // its end.
    if (mark.recNo == 0 || mark.recNo > ds.recordCount()) continue;
    DbResult r = ds.go(mark.recNo);
    if (!r) return r;
    if (!ds.deleted() || DeletionNotes::Fingerprint(ds) != mark.print) continue;
    r = ds.recall();
    if (r) r = ds.commit();
    if (!r) return r;
    if (recalled) recalled->append(mark);
  }
  return DbResult::Ok();
}

DbResult DeleteAgain(Dataset& ds, const QList<RowMark>& marks) {
  DbResult first;
  for (const RowMark& mark : marks) {
    DbResult r = ds.go(mark.recNo);
    if (r && !ds.deleted()) r = ds.deleteRecord();
    if (r) r = ds.commit();
    // Later rows are still tried after a failure, unlike in Recall.
    if (!r && first) first = r;
  }
  return first;
}

}  // namespace RowMarks
