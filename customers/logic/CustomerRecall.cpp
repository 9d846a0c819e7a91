/*
 * Brings a deleted customer back together with the rows its deletion marked. Recall checks the
 * event entry, takes the numbering lock, collects the records of the number and lets Choose pick
 * one; RestoreRows then revives the visits, family members and memorial days before the customer
 * record itself is recalled. The list of rows comes from the note in the customer's memo, or from
 * LegacyRows when there is none. If reviving fails, DeleteRowsAgain marks the revived rows deleted
 * again. RestoreRows also serves CustomerDeletion as its undo.
 */
#include "customers/logic/CustomerRecall.h"

#include <QList>

#include "customers/data/CustomerTables.h"
#include "customers/logic/RowMarks.h"
#include "customers/logic/ScheduleMirror.h"
#include "customers/logic/VisitStore.h"
#include "library/data/Dataset.h"
#include "library/data/EventLog.h"
#include "library/data/Openers.h"
#include "library/dates/AnniversaryDates.h"

namespace CustomerRecall {

namespace {

// A deleted-or-live customer record of the number.
struct Candidate {
  quint32 recNo = 0;
  bool deleted = false;
  bool hasNote = false;
  DeletionNote note;
};

DbResult OpenShowingDeleted(TableOpener opener, const QString& dataFolder, Dataset& ds, const QString& tag) {
  DbResult r = opener(dataFolder, ds, true, false);
  if (r) r = ds.setOrder(tag);
  // Must be on before the first seek, because the rows wanted here are marked deleted.
  if (r) ds.setShowDeleted(true);
  return r;
}

// Every record of `ds` (in its order, deleted ones shown) whose `field`
// holds `key`, from the first key beginning with it.
template <typename Visit>
DbResult ForEachKey(Dataset& ds, const QString& field, const QString& key, Visit visit) {
  bool found = false;
  DbResult r = ds.seek(key, &found);
  // Compares the whole stored field, so `key` must have the field's full form. The walk goes on
  // with next(), so `visit` must leave the dataset on the same record.
  while (r && found && !ds.eof() && ds.raw(field) == key) {
    visit(ds);
    r = ds.next();
  }
  return r;
}

DbResult DeletedRowsOf(Dataset& ds, const QString& field, const QString& key, QList<RowMark>* marks) {
  return ForEachKey(ds, field, key, [&](Dataset& d) {
    // Record number and fingerprint are the form a note's marks have too, so RestoreRows takes
    // either list.
    if (d.deleted()) marks->append({d.recNo(), DeletionNotes::Fingerprint(d)});
  });
}

// The rows a deletion without a note is taken to have marked: every deleted
// visit and family member of the number.
DbResult LegacyRows(const QString& dataFolder, const QString& number, DeletedRows* rows) {
  // Nothing here tells a visit deleted on its own from one deleted with the customer, so both are
  // returned. Memorial days are not collected.
  Dataset ans, fam;
  DbResult r = OpenShowingDeleted(&OpenVisitTable, dataFolder, ans, QStringLiteral("ANS01"));
  if (r) r = DeletedRowsOf(ans, QStringLiteral("ANS01"), number, &rows->visits);
  if (r) r = OpenShowingDeleted(&OpenSLFAMTable, dataFolder, fam, QStringLiteral("SLFAM01"));
  if (r) r = DeletedRowsOf(fam, QStringLiteral("SLFAM01"), Customers::OwnerKey(number), &rows->family);
  return r;
}

// The deleted record to bring back, or 0 with *message.
quint32 Choose(const QList<Candidate>& candidates, const QString& stamp, QString* message) {
  if (candidates.isEmpty()) {
    *message = NotFoundText();
    return 0;
  }
  const Candidate* byStamp = nullptr;
  const Candidate* latest = nullptr;
  const Candidate* withoutNote = nullptr;
  // One live record of the number ends the search, whatever else was deleted under it, because two
  // live customers must not share a number.
  for (const Candidate& c : candidates) {
    if (!c.deleted) {
      *message = NumberTakenText();
      return 0;
    }
    if (!c.hasNote) {
      if (!withoutNote) withoutNote = &c;
      continue;
    }
    if (c.note.stamp == stamp) byStamp = &c;  // the last of equal stamps: the newest record
    // With >= the later of two equal stamps wins, in line with byStamp.
    if (!latest || c.note.stamp >= latest->note.stamp) latest = &c;
  }
  // An entry without a date asks for the newest deletion that has a note. If `latest` is null
  // here, withoutNote is set: the list is not empty and each record passed the loop as one or the
  // other.
  if (stamp.isEmpty()) {
    if (latest) return latest->recNo;
    return withoutNote->recNo;
  }
  // With a stamp, the matching note comes first, then a record without a note, which may belong to
  // this entry. When all notes carry other stamps, the entry is refused rather than a different
  // deletion recalled.
  if (byStamp) return byStamp->recNo;
  if (withoutNote) return withoutNote->recNo;
  *message = OtherDeletionText();
  return 0;
}

QList<ScheduleMirror::Change> ThisYearLines(Dataset& slms, const QList<RowMark>& rows, ScheduleMirror::Op op,
                                            int year) {
  QList<ScheduleMirror::Change> lines;
  for (const RowMark& m : rows) {
    // A row that can no longer be reached gives no schedule line.
    if (!slms.go(m.recNo)) continue;
    lines.append({op, AnniversaryDates::InYear(slms.text(QStringLiteral("SLMS02")), year),
                  slms.text(QStringLiteral("SLMS03")), slms.text(QStringLiteral("SLMS06")),
                  slms.text(QStringLiteral("SLMS08")), slms.text(QStringLiteral("SLMS04"))});
  }
  return lines;
}

QString Joined(const QString& a, const QString& b) {
  if (a.isEmpty()) return b;
  if (b.isEmpty()) return a;
  return a + QStringLiteral("\r") + b;
}

}  // namespace

QString NotFoundText() {
  return QStringLiteral(
      "해당 고객번호의 삭제된 자료가 존재하지 않습니다\r"
      "삭제자료가 존재하지 않는 이유는 { 환경정보-시스템점검 }을 한 상태이거나 다른 원인이 있습니다");
}

QString NumberTakenText() {
  return QStringLiteral(
      "동일한 고객번호가 이미 존재하므로 복구가 안됩니다\r"
      "{ 관리대장 }에서 고객번호를 변경하고 나서 복구하셔야 합니다");
}

QString OtherDeletionText() {
  return QStringLiteral(
      "이 삭제기록의 고객은 이미 복구되었다가 그 뒤에 다시 삭제되었습니다\r"
      "같은 고객번호의 가장 최근 삭제기록에서 복구하십시오");
}

QString NotADeletionText() {
  return QStringLiteral("한 고객을 삭제한 기록이 아닙니다\r"
                        "부분자료삭제로 지운 고객은 관련된 자료와 함께 삭제되어 복구할 수 없습니다");
}

QString NotCustomerText(const QString& kind) {
  if (kind.trimmed() == EventLog::kCompany)
    return QStringLiteral("거래처를 삭제한 기록입니다\r고객 삭제자료 복구로는 거래처를 되살릴 수 없습니다");
  return QStringLiteral("고객을 삭제한 기록이 아닙니다\r고객 삭제자료만 복구할 수 있습니다");
}

DbResult RestoreRows(const QString& dataFolder, const DeletedRows& rows, int year, DeletedRows* restored,
                     QString* warning) {
  // Stops at the first failure with `restored` holding what came back until then, which is what
  // the callers need to undo or to report. A schedule that could not be updated is a warning and
  // not a failure.
  Dataset ans, fam, slms;
  DbResult r = OpenShowingDeleted(&OpenVisitTable, dataFolder, ans, QStringLiteral("ANS01"));
  if (r) r = RowMarks::Recall(ans, rows.visits, &restored->visits);
  if (r) r = OpenShowingDeleted(&OpenSLFAMTable, dataFolder, fam, QStringLiteral("SLFAM01"));
  if (r) r = RowMarks::Recall(fam, rows.family, &restored->family);
  if (r) r = OpenShowingDeleted(&OpenSLMSTable, dataFolder, slms, QStringLiteral("SLMS01"));
  if (r) r = RowMarks::Recall(slms, rows.anniversaries, &restored->anniversaries);
  if (!r) return r;
  // Built from the rows actually revived, not from those asked for.
  const DbResult lines = ScheduleMirror::Apply(
      dataFolder, ThisYearLines(slms, restored->anniversaries, ScheduleMirror::Op::Add, year));
  if (!lines && warning)
    *warning = QStringLiteral("기념일은 되살렸으나 일정표에 모두 표시하지 못했습니다.\r%1").arg(lines.message);
  return DbResult::Ok();
}

DbResult DeleteRowsAgain(const QString& dataFolder, const DeletedRows& rows, int year) {
  Dataset ans, fam, slms;
  DbResult first;
  // Keeps the first error while the remaining tables are still tried, so that one locked table
  // does not leave the others live.
  auto note = [&first](const DbResult& r) {
    if (!r && first) first = r;
  };
  if (!rows.visits.isEmpty()) {
    DbResult r = OpenShowingDeleted(&OpenVisitTable, dataFolder, ans, QStringLiteral("ANS01"));
    note(r ? RowMarks::DeleteAgain(ans, rows.visits) : r);
  }
  if (!rows.family.isEmpty()) {
    DbResult r = OpenShowingDeleted(&OpenSLFAMTable, dataFolder, fam, QStringLiteral("SLFAM01"));
    note(r ? RowMarks::DeleteAgain(fam, rows.family) : r);
  }
  if (!rows.anniversaries.isEmpty()) {
    DbResult r = OpenShowingDeleted(&OpenSLMSTable, dataFolder, slms, QStringLiteral("SLMS01"));
    if (r) {
      const auto lines = ThisYearLines(slms, rows.anniversaries, ScheduleMirror::Op::Remove, year);
      r = RowMarks::DeleteAgain(slms, rows.anniversaries);
      ScheduleMirror::Apply(dataFolder, lines);
    }
    note(r);
  }
  return first;
}

Outcome Recall(const QString& dataFolder, const Request& request, int year) {
  Outcome out;
  if (request.kind.trimmed() != EventLog::kCustomer) {
    out.message = NotCustomerText(request.kind);
    return out;
  }
  // An empty work text is accepted as a deletion; a text other than 삭제 is refused.
  if (!request.work.trimmed().isEmpty() && request.work.trimmed() != QStringLiteral("삭제")) {
    out.message = NotADeletionText();
    return out;
  }
  bool numberOk = false;
  // Brings the number into the stored form that ForEachKey compares with.
  const QString number = Customers::NumberForm(request.number, &numberOk);
  if (!numberOk) {
    out.message = NotFoundText();
    return out;
  }

  // The number is tested and the customer brought back under the numbering
  // lock every new customer takes, so that another PC cannot give the
  // number to a new customer in between.
  Customers::NewNumberLock numberLock;
  DbResult r = numberLock.Acquire(dataFolder);
  if (!r) {
    out.message = QStringLiteral("삭제된 고객을 복구하지 못했습니다.\r%1").arg(r.message);
    return out;
  }

  // The records of the number, deleted or not.
  Dataset anm;
  r = OpenShowingDeleted(&OpenCustomerTable, dataFolder, anm, QStringLiteral("SLM05"));
  QList<Candidate> candidates;
  if (r) {
    const bool memo = anm.fieldIndex(DeletionNotes::kMemoField) >= 0;
    r = ForEachKey(anm, QStringLiteral("SLM05"), number, [&](Dataset& d) {
      Candidate c;
      c.recNo = d.recNo();
      c.deleted = d.deleted();
      c.hasNote = memo && DeletionNotes::Read(d.memo(DeletionNotes::kMemoField), &c.note);
      candidates.append(c);
    });
  }
  if (!r) {
    out.message = r.message;
    return out;
  }
  const QString stamp = request.date.trimmed().isEmpty() ? QString() : DeletionNotes::Stamp(request.date, request.time);
  const quint32 target = Choose(candidates, stamp, &out.message);
  if (target == 0) return out;

  // The customer record stays locked until it is back, so that two PCs do
  // not recall it at once.
  r = anm.go(target);
  if (r) r = anm.lockRecord();
  if (!r) {
    out.message = r.message;
    return out;
  }
  // Tested again under the lock: another PC may have recalled the record since the candidates were
  // read.
  if (!anm.deleted()) {
    anm.unlockRecord();
    out.message = NumberTakenText();
    return out;
  }
  DeletionNote note;
  out.withNote = anm.fieldIndex(DeletionNotes::kMemoField) >= 0 &&
                 DeletionNotes::Read(anm.memo(DeletionNotes::kMemoField), &note);
  DeletedRows rows;
  r = out.withNote ? DbResult::Ok() : LegacyRows(dataFolder, number, &rows);
  if (out.withNote) rows = note.rows;

  QString warning;
  // The customer goes live last, so after a failure here its record stays deleted and the recall
  // can be tried again.
  if (r) r = RestoreRows(dataFolder, rows, year, &out.restored, &warning);
  if (r) r = anm.recall();
  if (r) r = anm.commit();
  if (!r) {
    anm.cancel();
    anm.unlockRecord();
    // Undoes the rows this call revived and not the whole list, which may name rows that were live
    // before.
    DeleteRowsAgain(dataFolder, out.restored, year);
    out.restored = DeletedRows();
    out.message = QStringLiteral("삭제된 고객을 복구하지 못했습니다.\r%1").arg(r.message);
    return out;
  }
  // The note has served; the memo keeps what it held before. A note left
  // behind on a live customer does no harm (the next deletion replaces it).
  if (out.withNote &&
      anm.setMemo(DeletionNotes::kMemoField, DeletionNotes::Detach(anm.memo(DeletionNotes::kMemoField))))
    anm.commit();
  anm.cancel();
  anm.unlockRecord();
  numberLock.Release();  // the customer stands live under its number
  out.ok = true;

  // ok is already set: a failed recount adds a warning, since the customer is back. With ok true,
  // the message is a warning or empty.
  r = VisitStore::Recount(anm, dataFolder, number, &out.totals);
  if (!r)
    warning = Joined(warning, QStringLiteral("고객은 복구되었으나 누계를 다시 계산하지 못했습니다. 고객의 거래내역에서 누계를 다시 계산하십시오.\r%1")
                                  .arg(r.message));
  out.message = warning;
  return out;
}

}  // namespace CustomerRecall
