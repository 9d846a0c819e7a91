#include "customers/logic/FamilyStore.h"

#include <QList>
#include <QMap>

#include "customers/logic/RowMarks.h"
#include "customers/logic/ScheduleMirror.h"
#include "library/data/Dataset.h"
#include "library/data/EditScope.h"
#include "library/data/Openers.h"
#include "library/data/RecordMerge.h"
#include "library/dates/AnniversaryDates.h"
#include "library/text/TextConvert.h"
#include "library/text/TextFill.h"

namespace FamilyStore {

namespace {

using AnniversaryDates::kBirthday;

// The row codes of rows 1 to 20, in order.
const QString kCodes = QStringLiteral("123456789ABCDEFGHIJK");

QString DeletedElsewhereText(const QString& rowCode) {
  return QStringLiteral("%1번째 줄의 가족은 다른 곳에서 삭제되었습니다. 저장하지 않았습니다.").arg(kCodes.indexOf(rowCode) + 1);
}


DbResult OpenTables(const QString& dataFolder, Dataset& slms, Dataset& fam) {
  DbResult r = OpenSLMSTable(dataFolder, slms, true, false);
  if (r) r = slms.setOrder(QStringLiteral("SLMS01"));
  if (r) r = OpenSLFAMTable(dataFolder, fam, true, false);
  if (r) r = fam.setOrder(QStringLiteral("SLFAM01"));
  return r;
}

DbResult SetTexts(Dataset& ds, std::initializer_list<std::pair<const char*, QString>> values) {
  for (const auto& [field, value] : values) {
    DbResult r = ds.setText(QLatin1String(field), value);
    if (!r) return r;
  }
  return DbResult::Ok();
}

// Ends a locked write: unlock and commit, or throw the assignments away.
DbResult Finish(Dataset& ds, DbResult r) {
  if (r) r = ds.unlockRecord();
  if (r) r = ds.commit();
  if (!r) {
    ds.cancel();
    if (ds.isLocked()) ds.unlockRecord();
  }
  return r;
}

// Locks the current record and keeps its values in `scope`.
DbResult LockKept(Dataset& ds, EditScope& scope) {
  DbResult r = ds.lockRecord();
  if (!r) return r;
  r = scope.keep(ds);
  if (!r) ds.unlockRecord();
  return r;
}

DbResult LockMessage(DbResult r) {
  if (r.code == dbf::Status::Code::kLocked)
    r.message = QStringLiteral("다른 사용자가 이 고객의 가족사항이나 기념일 자료를 사용하고 있어 저장하지 못했습니다. 잠시 후 다시 저장하십시오.");
  return r;
}

QString ScheduleWarning(const DbResult& r) {
  return QStringLiteral("자료는 저장되었으나 일정표의 생일 표시를 모두 고치지 못했습니다.\r%1").arg(r.message);
}

// A row as the fields of its family record, for merging with what another
// PC saved meanwhile.
RecordMerge::Values ValuesOf(const FamilyRow& row) {
  return {{QStringLiteral("SLFAM07"), row.name},
          {QStringLiteral("SLFAM03"), row.relation},
          {QStringLiteral("SLFAM04"), row.birth},
          {QStringLiteral("SLFAM05"), row.calendar},
          {QStringLiteral("SLFAM06"), row.remark}};
}

FamilyRow RowOf(const RecordMerge::Values& v) {
  return {v.value(QStringLiteral("SLFAM07")), v.value(QStringLiteral("SLFAM03")), v.value(QStringLiteral("SLFAM04")),
          v.value(QStringLiteral("SLFAM05")), v.value(QStringLiteral("SLFAM06"))};
}

// The family record on which `fam` stands, as Load gives it.
FamilyRow ReadRow(const Dataset& fam) {
  FamilyRow row;
  row.name = fam.text(QStringLiteral("SLFAM07")).trimmed();
  row.relation = fam.text(QStringLiteral("SLFAM03")).trimmed();
  const QString birth = fam.text(QStringLiteral("SLFAM04"));
  row.birth = xIsEmpty(birth) ? QString() : birth.trimmed();
  row.calendar = fam.text(QStringLiteral("SLFAM05")).trimmed();
  row.remark = fam.text(QStringLiteral("SLFAM06")).trimmed();
  return row;
}

QString FieldCaption(int row, const QString& field) {
  static const QMap<QString, QString> names = {{QStringLiteral("SLFAM07"), QStringLiteral("성명")},
                                               {QStringLiteral("SLFAM03"), QStringLiteral("관계")},
                                               {QStringLiteral("SLFAM04"), QStringLiteral("생년월일")},
                                               {QStringLiteral("SLFAM05"), QStringLiteral("양/음")},
                                               {QStringLiteral("SLFAM06"), QStringLiteral("비고")}};
  return QStringLiteral("%1번째 줄 %2").arg(row).arg(names.value(field, field));
}

// One save: the records written so far and how to put them back.
class SaveRun {
 public:
  SaveRun(Dataset& slms, Dataset& fam) : slms_(slms), fam_(fam) {}

  // Writes row `code` as `merge` makes it of what the user typed (`mine`)
  // and what is stored now, read under the family record's lock. Conflicts
  // left to decide: *conflicts names them and nothing of the row is written.
  DbResult Row(const QString& ownerKey, const QString& ownerName, const QString& code, const FamilyRow& mine,
               const RecordMerge& merge, QStringList* conflicts, int year, QList<ScheduleMirror::Change>* removals,
               QList<ScheduleMirror::Change>* additions) {
    bool famFound = false;
    DbResult r = fam_.seekExact(ownerKey + code, &famFound);
    if (!r) return r;
    if (famFound) {
      r = LockKept(fam_, scope_);
      if (!r) return r;
    }
    // A member read with the window and gone now was removed on another PC:
    // nothing of the save stays (unless this PC removes it too).
    if (!famFound && merge.base() != ValuesOf(FamilyRow()))
      return mine.birth == kRemoveDate ? DbResult::Ok() : DbResult::Fail(DeletedElsewhereText(code));
    const RecordMerge::Result merged = merge.merge(ValuesOf(mine), ValuesOf(famFound ? ReadRow(fam_) : FamilyRow()));
    if (!merged.conflicts.isEmpty()) {
      *conflicts = merged.conflicts;
      if (famFound) fam_.unlockRecord();
      return r;
    }
    const FamilyRow row = RowOf(merged.merged);
    bool found = false;
    r = slms_.seekExact(BirthdayKey(ownerKey, code), &found);
    if (!r) return famFound ? Finish(fam_, r) : r;
    const bool removing = row.birth == kRemoveDate;
    // This year's schedule line follows the birthday.
    if (!xIsEmpty(row.birth)) {
      if (found)
        removals->append({ScheduleMirror::Op::Remove, AnniversaryDates::InYear(slms_.text("SLMS02"), year),
                          slms_.text("SLMS03"), slms_.text("SLMS06"), slms_.text("SLMS08"), slms_.text("SLMS04")});
      if (!removing)
        additions->append({ScheduleMirror::Op::Add, AnniversaryDates::InYear(row.birth, year), row.calendar,
                           ownerName, row.relation, kBirthday});
    }
    // The birthday row.
    if (removing) {
      if (found) r = RowMarks::MarkDeleted(slms_, &deleted_.anniversaries);
    } else if (!xIsEmpty(row.birth)) {
      if (found) {
        r = LockKept(slms_, scope_);
      } else {
        r = slms_.appendBlank();
        if (r) scope_.keepAppended(slms_);
      }
      if (r)
        r = Finish(slms_, SetTexts(slms_, {{"SLMS01", ownerKey},
                                           {"SLMS02", row.birth},
                                           {"SLMS02M", AnniversaryDates::MonthDay(row.birth)},
                                           {"SLMS03", row.calendar},
                                           {"SLMS04", kBirthday},
                                           {"SLMS05", QStringLiteral("Y")},
                                           {"SLMS06", ownerName},
                                           {"SLMS07", code},
                                           {"SLMS08", row.relation}}));
    }
    if (!r) return famFound ? Finish(fam_, r) : r;
    // The family record (locked above when it exists).
    if (removing) {
      if (!famFound) return DbResult::Ok();
      fam_.unlockRecord();
      return RowMarks::MarkDeleted(fam_, &deleted_.family);
    }
    if (!famFound && row.name.trimmed().isEmpty() && row.relation.trimmed().isEmpty()) return DbResult::Ok();
    if (!famFound) {
      r = fam_.appendBlank();
      if (r) scope_.keepAppended(fam_);
      if (r) r = SetTexts(fam_, {{"SLFAM01", ownerKey}, {"SLFAM02", code}});
    }
    if (!r) return Finish(fam_, r);
    return Finish(fam_, SetTexts(fam_, {{"SLFAM03", row.relation},
                                        {"SLFAM04", xIsEmpty(row.birth) ? QString() : row.birth},
                                        {"SLFAM05", row.calendar},
                                        {"SLFAM06", row.remark},
                                        {"SLFAM07", row.name}}));
  }

  void Keep() { scope_.commit(); }

  // Puts back what was written; true when all of it was.
  bool Undo() {
    bool whole = scope_.rollback().ok;
    whole = RowMarks::Recall(slms_, deleted_.anniversaries).ok && whole;
    whole = RowMarks::Recall(fam_, deleted_.family).ok && whole;
    return whole;
  }

 private:
  Dataset& slms_;
  Dataset& fam_;
  EditScope scope_;
  DeletedRows deleted_;
};

}  // namespace

QString RowCode(int row) {
  return row >= 1 && row <= kCodes.size() ? kCodes.mid(row - 1, 1) : QString();
}

QString BirthdayKey(const QString& ownerKey, const QString& rowCode) {
  return ownerKey + xPadRight(kBirthday, 20) + rowCode;
}

DbResult Load(const QString& dataFolder, const QString& ownerKey, FamilyRows* rows) {
  Dataset fam;
  DbResult r = OpenSLFAMTable(dataFolder, fam, true, false);
  if (r) r = fam.setOrder(QStringLiteral("SLFAM01"));
  for (int i = 0; r && i < kFamilyRowCount; ++i) {
    bool found = false;
    r = fam.seekExact(ownerKey + RowCode(i + 1), &found);
    (*rows)[i] = r && found ? ReadRow(fam) : FamilyRow();
  }
  return r;
}

QString Check(const FamilyRows& rows, const FamilyRows& loaded) {
  for (int i = 0; i < kFamilyRowCount; ++i) {
    const FamilyRow& row = rows[i];
    if (row == loaded[i] || xIsEmpty(row.birth) || row.birth == kRemoveDate) continue;
    const QString problem = AnniversaryDates::CheckDate(row.birth, row.calendar);
    if (!problem.isEmpty())
      return QStringLiteral("%1번째 줄(%2)의 생년월일이 올바르지 않습니다.\r%3")
          .arg(i + 1)
          .arg(row.name.trimmed().isEmpty() ? row.relation.trimmed() : row.name.trimmed())
          .arg(problem);
  }
  return QString();
}

DbResult Save(const QString& dataFolder, const QString& ownerKey, const QString& ownerName, const FamilyRows& rows,
              const FamilyRows& loaded, int year, QString* warning, const MergeAsk& ask) {
  const QString problem = Check(rows, loaded);
  if (!problem.isEmpty()) return DbResult::Fail(problem);
  // Each row is saved over what another PC saved meanwhile: only the fields
  // changed here are written, fields both changed are decided by the user.
  std::array<RecordMerge, kFamilyRowCount> merges;
  for (int i = 0; i < kFamilyRowCount; ++i) merges[i].setBase(ValuesOf(loaded[i]));
  for (;;) {
    Dataset slms, fam;
    DbResult r = OpenTables(dataFolder, slms, fam);
    if (!r) return r;
    QList<ScheduleMirror::Change> removals, additions;
    SaveRun run(slms, fam);
    QStringList conflicts;
    int conflictRow = 0;
    for (int i = 0; i < kFamilyRowCount && conflicts.isEmpty(); ++i) {
      if (rows[i] == loaded[i]) continue;
      r = run.Row(ownerKey, ownerName, RowCode(i + 1), rows[i], merges[i], &conflicts, year, &removals, &additions);
      conflictRow = i;
      if (!r) {
        r = LockMessage(r);
        if (!run.Undo())
          r.message += QStringLiteral("\r저장하던 내용을 모두 되돌리지 못했습니다. 가족사항을 다시 확인하십시오.");
        return r;
      }
    }
    if (!conflicts.isEmpty()) {
      // Nothing stays written while the user decides; the save starts again.
      run.Undo();
      QStringList captions;
      for (const QString& f : conflicts) captions << FieldCaption(conflictRow + 1, f);
      merges[conflictRow].decide(conflicts, ask ? ask(captions) : MergeSide::Mine);
      continue;
    }
    run.Keep();
    const DbResult lines = ScheduleMirror::Apply(dataFolder, removals + additions);
    if (!lines && warning) *warning = ScheduleWarning(lines);
    return DbResult::Ok();
  }
}

DbResult DeleteFamily(const QString& dataFolder, const QString& ownerKey, int year, DeletedRows* deleted,
                      QString* warning) {
  DeletedRows done;
  QList<ScheduleMirror::Change> removals;
  Dataset slms, fam;
  DbResult r = OpenTables(dataFolder, slms, fam);
  for (bool found = true; r && found;) {
    r = slms.seek(ownerKey, &found);
    if (!r || !found) break;
    const ScheduleMirror::Change line{ScheduleMirror::Op::Remove,
                                      AnniversaryDates::InYear(slms.text("SLMS02"), year),
                                      slms.text("SLMS03"),
                                      slms.text("SLMS06"),
                                      slms.text("SLMS08"),
                                      slms.text("SLMS04")};
    r = RowMarks::MarkDeleted(slms, &done.anniversaries);
    if (r) removals.append(line);
  }
  for (bool found = true; r && found;) {
    r = fam.seek(ownerKey, &found);
    if (r && found) r = RowMarks::MarkDeleted(fam, &done.family);
  }
  if (deleted) *deleted = done;
  const DbResult lines = ScheduleMirror::Apply(dataFolder, removals);
  if (!lines && warning) *warning = ScheduleWarning(lines);
  return LockMessage(r);
}

}  // namespace FamilyStore
