#include "customers/logic/FamilyStore.h"

#include <QList>

#include "customers/logic/RowMarks.h"
#include "customers/logic/ScheduleMirror.h"
#include "library/data/Dataset.h"
#include "library/data/EditScope.h"
#include "library/data/Openers.h"
#include "library/dates/AnniversaryDates.h"
#include "library/text/TextConvert.h"
#include "library/text/TextFill.h"

namespace FamilyStore {

namespace {

using AnniversaryDates::kBirthday;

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

// One save: the records written so far and how to put them back.
class SaveRun {
 public:
  SaveRun(Dataset& slms, Dataset& fam) : slms_(slms), fam_(fam) {}

  DbResult Row(const QString& ownerKey, const QString& ownerName, const QString& code, const FamilyRow& row,
               int year, QList<ScheduleMirror::Change>* removals, QList<ScheduleMirror::Change>* additions) {
    bool found = false;
    DbResult r = slms_.seekExact(BirthdayKey(ownerKey, code), &found);
    if (!r) return r;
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
    if (!r) return r;
    // The family record.
    r = fam_.seekExact(ownerKey + code, &found);
    if (!r) return r;
    if (removing) return found ? RowMarks::MarkDeleted(fam_, &deleted_.family) : DbResult::Ok();
    if (!found && row.name.trimmed().isEmpty() && row.relation.trimmed().isEmpty()) return DbResult::Ok();
    if (found) {
      r = LockKept(fam_, scope_);
    } else {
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
  static const QString kCodes = QStringLiteral("123456789ABCDEFGHIJK");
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
    FamilyRow row;
    if (r && found) {
      row.name = fam.text(QStringLiteral("SLFAM07")).trimmed();
      row.relation = fam.text(QStringLiteral("SLFAM03")).trimmed();
      const QString birth = fam.text(QStringLiteral("SLFAM04"));
      row.birth = xIsEmpty(birth) ? QString() : birth.trimmed();
      row.calendar = fam.text(QStringLiteral("SLFAM05")).trimmed();
      row.remark = fam.text(QStringLiteral("SLFAM06")).trimmed();
    }
    (*rows)[i] = row;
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
              const FamilyRows& loaded, int year, QString* warning) {
  const QString problem = Check(rows, loaded);
  if (!problem.isEmpty()) return DbResult::Fail(problem);
  Dataset slms, fam;
  DbResult r = OpenTables(dataFolder, slms, fam);
  if (!r) return r;

  QList<ScheduleMirror::Change> removals, additions;
  SaveRun run(slms, fam);
  for (int i = 0; i < kFamilyRowCount; ++i) {
    if (rows[i] == loaded[i]) continue;
    r = run.Row(ownerKey, ownerName, RowCode(i + 1), rows[i], year, &removals, &additions);
    if (!r) {
      r = LockMessage(r);
      if (!run.Undo())
        r.message += QStringLiteral("\r저장하던 내용을 모두 되돌리지 못했습니다. 가족사항을 다시 확인하십시오.");
      return r;
    }
  }
  run.Keep();

  const DbResult lines = ScheduleMirror::Apply(dataFolder, removals + additions);
  if (!lines && warning) *warning = ScheduleWarning(lines);
  return DbResult::Ok();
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
