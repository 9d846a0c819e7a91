/*
 * Deletes a customer as one reversible sequence: lock the record, append the event entry, mark the
 * dependent rows, write the note if the table has its memo field, mark the customer itself. `made`
 * collects the marked rows along the way, because the same list goes into the note for a later
 * recall and into CustomerRecall::RestoreRows when a step fails. The event entry stays under an
 * EditScope until the end, so it can be withdrawn.
 */
#include "customers/logic/CustomerDeletion.h"

#include "customers/data/CustomerTables.h"
#include "customers/logic/CustomerRecall.h"
#include "customers/logic/FamilyStore.h"
#include "customers/logic/RowMarks.h"
#include "library/data/EditScope.h"
#include "library/data/EventLog.h"
#include "library/data/Openers.h"

namespace CustomerDeletion {

namespace {

const QString kDeleteWork = QStringLiteral("삭제");

// Marks deleted every live row of `ds` (order `tag`) whose `field` holds
// `key`.
DbResult MarkAll(Dataset& ds, const QString& tag, const QString& field, const QString& key, QList<RowMark>* marks) {
  DbResult r = ds.setOrder(tag);
  // Each pass seeks from the start again, so the loop relies on a row just marked no longer being
  // found.
  for (bool found = true; r && found;) {
    r = ds.seek(key, &found);
    if (!r || !found) break;
    if (ds.raw(field).left(key.size()) != key) break;
    r = RowMarks::MarkDeleted(ds, marks);
  }
  return r;
}

DbResult MarkSideRows(const QString& dataFolder, const QString& number, int year, DeletedRows* rows,
                      QString* warning) {
  Dataset ans;
  DbResult r = OpenVisitTable(dataFolder, ans, true, false);
  if (r) r = MarkAll(ans, QStringLiteral("ANS01"), QStringLiteral("ANS01"), number, &rows->visits);
  if (!r) return r;
  DeletedRows family;
  r = FamilyStore::DeleteFamily(dataFolder, Customers::OwnerKey(number), year, &family, warning);
  // Appended before the result is tested, so that rows marked ahead of a failure are undone too.
  rows->append(family);
  if (!r) return r;
  // Memorial days written under the bare number.
  Dataset slms;
  r = OpenSLMSTable(dataFolder, slms, true, false);
  if (r) r = MarkAll(slms, QStringLiteral("SLMS01"), QStringLiteral("SLMS01"), number, &rows->anniversaries);
  return r;
}

DbResult LockMessage(DbResult r) {
  if (r.code == dbf::Status::Code::kLocked)
    r.message = QStringLiteral("다른 사용자가 이 고객의 자료를 사용하고 있어 삭제하지 못했습니다. 잠시 후 다시 하십시오.");
  return r;
}

}  // namespace

DbResult Delete(Dataset& anm, Dataset& events, const QString& dataFolder, int year, DeletionNote* note,
                QString* warning) {
  if (anm.eof()) return DbResult::Fail(QStringLiteral("삭제할 고객이 선택되지 않았습니다."));
  DbResult r = anm.lockRecord();  // re-reads the customer
  if (!r) return LockMessage(r);
  // Tested after the lock, since another PC may have deleted the customer while it was on screen.
  if (anm.deleted()) {
    anm.unlockRecord();
    return DbResult::Fail(QStringLiteral("이 고객은 다른 곳에서 이미 삭제되었습니다."));
  }
  const QString number = anm.raw(QStringLiteral("SLM05"));

  EditScope entry;
  r = xEventLog(EventLog::kCustomer, kDeleteWork, number, events);
  if (r) entry.keepAppended(events);
  DeletionNote made;
  // Reads the stamp from the entry just appended, so `events` must still stand on it.
  made.stamp = DeletionNotes::Stamp(events.text(QStringLiteral("SLEVENT01")), events.text(QStringLiteral("SLEVENT02")));
  if (r) r = MarkSideRows(dataFolder, number, year, &made.rows, warning);
  const bool withNote = anm.fieldIndex(DeletionNotes::kMemoField) >= 0;
  if (r && withNote)
    r = anm.setMemo(DeletionNotes::kMemoField, DeletionNotes::Attach(anm.memo(DeletionNotes::kMemoField), made));
  if (r) r = anm.commit();
  if (r) r = anm.deleteRecord();
  if (r) r = anm.commit();
  if (!r) {
    // Put everything back: the rows marked so far, the note, the entry.
    anm.cancel();
    // The note may already be committed when a later step fails, and cancel() does not take that
    // back; it is removed here by a write of its own.
    if (withNote && !anm.deleted()) {
      const QString memo = anm.memo(DeletionNotes::kMemoField);
      if (DeletionNotes::Detach(memo) != memo && anm.setMemo(DeletionNotes::kMemoField, DeletionNotes::Detach(memo)))
        anm.commit();
    }
    anm.unlockRecord();
    DeletedRows back;
    const DbResult undo = CustomerRecall::RestoreRows(dataFolder, made.rows, year, &back);
    entry.rollback();
    r = LockMessage(r);
    r.message = QStringLiteral("고객을 삭제하지 못했습니다.\r%1").arg(r.message);
    // Comparing the counts catches rows that were skipped without an error.
    if (!undo || back.count() != made.rows.count())
      r.message += QStringLiteral("\r지우던 거래내역이나 가족사항 가운데 일부를 되살리지 못했습니다. 잠시 후 고객 삭제를 다시 하십시오.");
    return r;
  }
  anm.unlockRecord();
  entry.commit();
  if (note) *note = made;
  return DbResult::Ok();
}

}  // namespace CustomerDeletion
