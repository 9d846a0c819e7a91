#include "customers/logic/AnniversaryStore.h"

#include <QList>
#include <QMap>

#include "customers/logic/ScheduleMirror.h"
#include "library/dates/AnniversaryDates.h"

namespace AnniversaryStore {

namespace {

using ScheduleMirror::Change;
using ScheduleMirror::Op;

DbResult SetTexts(Dataset& ds, std::initializer_list<std::pair<const char*, QString>> values) {
  for (const auto& [field, value] : values) {
    DbResult r = ds.setText(QLatin1String(field), value);
    if (!r) return r;
  }
  return DbResult::Ok();
}

// The lines a stored memorial day left: on its date and, when that lies in
// another year, on this year's day (also for a one-time event, where it is
// normally absent and nothing changes).
QList<Change> OldLines(const StoredAnniversary& s, int year) {
  QList<Change> lines{{Op::Remove, s.date, s.flag, s.owner, s.reference, s.content}};
  if (s.date.left(4).toInt() != year)
    lines.append({Op::Remove, AnniversaryDates::InYear(s.date, year), s.flag, s.owner, s.reference, s.content});
  return lines;
}

QList<Change> NewLines(const AnniversaryInput& in, const QString& owner, int year) {
  QList<Change> lines{{Op::Add, in.date, in.flag, owner, in.reference, in.content}};
  if (in.yearly && in.date.left(4).toInt() != year)
    lines.append({Op::Add, AnniversaryDates::InYear(in.date, year), in.flag, owner, in.reference, in.content});
  return lines;
}

QString FieldCaption(const QString& field) {
  static const QMap<QString, QString> names = {{QStringLiteral("SLMS02"), QStringLiteral("기념일자")},
                                               {QStringLiteral("SLMS03"), QStringLiteral("양/음")},
                                               {QStringLiteral("SLMS04"), QStringLiteral("기념일 내용")},
                                               {QStringLiteral("SLMS05"), QStringLiteral("매년/한번")},
                                               {QStringLiteral("SLMS08"), QStringLiteral("참조")}};
  return names.value(field, field);
}

DbResult WriteRecord(Dataset& slms, const AnniversaryOwner& owner, const AnniversaryInput& in, int year) {
  const AnniversaryDates::Occurrence now = AnniversaryDates::OfYear(in.date, in.flag, year);
  const aDMRecord& dm = owner.dm;
  return SetTexts(slms, {{"SLMS00", owner.key.mid(1, 10)},
                         {"SLMS01", owner.key},
                         {"SLMS02", in.date},
                         {"SLMS02M", AnniversaryDates::MonthDay(in.date)},
                         {"SLMS03", in.flag},
                         {"SLMS04", in.content},
                         {"SLMS05", in.yearly ? QStringLiteral("Y") : QStringLiteral("N")},
                         {"SLMS06", owner.text},
                         {"SLMS08", in.reference},
                         {"SLDM02", dm.sex},
                         {"SLDM04", AnniversaryDates::AgeText(in.date, year)},
                         {"SLDM05", now.solar},
                         {"SLDM06", now.lunar},
                         {"SLDM08", dm.phone1},
                         {"SLDM09", dm.phone2},
                         {"SLDM11", dm.mobile},
                         {"SLDM12", dm.kind},
                         {"SLDM13", owner.key.left(1)},
                         {"SLDM21", dm.workZip},
                         {"SLDM22", dm.workAddress1},
                         {"SLDM23", dm.workAddress2},
                         {"SLDM24", dm.company},
                         {"SLDM25", dm.department},
                         {"SLDM26", dm.position},
                         {"SLDM31", dm.homeZip},
                         {"SLDM32", dm.homeAddress1},
                         {"SLDM33", dm.homeAddress2},
                         {"SLDM39", dm.mailFlag},
                         {"SLDM49", dm.smsFlag}});
}

DbResult LockMessage(DbResult r) {
  if (r.code == dbf::Status::Code::kLocked)
    r.message = QStringLiteral("다른 사용자가 이 기념일 자료를 사용하고 있어 저장하지 못했습니다. 잠시 후 다시 하십시오.");
  return r;
}

void ScheduleWarning(const DbResult& lines, QString* warning) {
  if (!lines && warning)
    *warning = QStringLiteral("기념일은 저장되었으나 일정표에 모두 반영하지 못했습니다.\r%1").arg(lines.message);
}

}  // namespace

StoredAnniversary Read(const Dataset& slms) {
  StoredAnniversary s;
  s.date = slms.text(QStringLiteral("SLMS02"));
  s.flag = slms.text(QStringLiteral("SLMS03"));
  s.content = slms.text(QStringLiteral("SLMS04"));
  s.reference = slms.text(QStringLiteral("SLMS08"));
  s.owner = slms.text(QStringLiteral("SLMS06"));
  s.yearly = slms.text(QStringLiteral("SLMS05")) != QLatin1String("N");
  return s;
}

QString Check(const AnniversaryInput& input) {
  if (!AnniversaryDates::IsFlag(input.flag))
    return QStringLiteral("양음구분은 '양', '음' 가운데 하나이거나 비워 두어야 합니다.");
  return AnniversaryDates::CheckDate(input.date, input.flag.trimmed());
}

DbResult Save(Dataset& slms, const QString& dataFolder, const AnniversaryOwner& owner, const AnniversaryInput& typed,
              bool isNew, int year, QString* warning, RecordMerge* read, const MergeAsk& ask) {
  const QString problem = Check(typed);
  if (!problem.isEmpty()) return DbResult::Fail(problem);
  AnniversaryInput in = typed;
  in.flag = in.flag.trimmed();
  in.content = in.content.trimmed();
  in.reference = in.reference.trimmed();

  QList<Change> lines;
  DbResult r;
  if (isNew) {
    r = slms.appendBlank();
    if (r) r = WriteRecord(slms, owner, in, year);
  } else {
    if (slms.eof()) return DbResult::Fail(QStringLiteral("수정할 기념일이 선택되지 않았습니다."));
    RecordMerge whole;
    RecordMerge& merge = read ? *read : whole;
    // Only the typed fields are merged; the rest follows from them and
    // from the owner.
    QStringList derived;
    for (int i = 0; i < slms.fieldCount(); ++i) {
      const QString f = slms.fieldName(i);
      if (!QStringList{"SLMS02", "SLMS03", "SLMS04", "SLMS05", "SLMS08"}.contains(f, Qt::CaseInsensitive)) derived << f;
    }
    merge.setDerived(derived, [&] {
      const StoredAnniversary m = Read(slms);
      in = {m.date, m.flag.trimmed(), m.content.trimmed(), m.reference.trimmed(), m.yearly};
      return WriteRecord(slms, owner, in, year);
    });
    r = xSaveMerged(
        merge,
        [&](QStringList* conflicts) -> DbResult {
          DbResult r = slms.lockRecord();  // re-reads the record
          if (r && slms.deleted()) {
            slms.unlockRecord();
            return DbResult::Fail(QStringLiteral("이 기념일은 다른 곳에서 삭제되었습니다. 저장하지 않았습니다."));
          }
          if (!r) return r;
          lines = OldLines(Read(slms), year);
          const RecordMerge::Values theirs = RecordMerge::Read(slms);
          r = WriteRecord(slms, owner, in, year);
          if (r) r = merge.apply(slms, theirs, conflicts);
          if (!r || !conflicts->isEmpty()) {
            slms.cancel();
            slms.unlockRecord();
          }
          return r;
        },
        ask, [](const QString& field) { return FieldCaption(field); });
    if (!r) return LockMessage(r);
  }
  if (r) r = slms.unlockRecord();
  if (r) r = slms.commit();
  if (!r) {
    slms.cancel();
    if (slms.isLocked()) slms.unlockRecord();
    if (isNew && slms.recNo() <= slms.recordCount()) slms.deleteRecord();  // no blank record left behind
    return LockMessage(r);
  }
  ScheduleWarning(ScheduleMirror::Apply(dataFolder, lines + NewLines(in, owner.text, year)), warning);
  return DbResult::Ok();
}

DbResult Delete(Dataset& slms, const QString& dataFolder, int year, QString* warning) {
  if (slms.eof()) return DbResult::Fail(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
  DbResult r = slms.lockRecord();
  if (!r) return LockMessage(r);
  const StoredAnniversary stored = Read(slms);
  r = slms.deleteRecord();
  slms.unlockRecord();
  if (r) r = slms.commit();
  if (!r) return LockMessage(r);
  ScheduleWarning(ScheduleMirror::Apply(dataFolder, OldLines(stored, year)), warning);
  return DbResult::Ok();
}

}  // namespace AnniversaryStore
