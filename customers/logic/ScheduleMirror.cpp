/*
 * Adds a line to, or takes it from, the memo of one day in a yearly schedule table. Update works
 * out the day and the line, finds the day's record and leaves the writing to WriteMemo, which
 * keeps MEMO1 and its summary STR1 in step; LockMessage rewords a refused lock for the user. Apply
 * runs a list of such changes, each opening the table anew.
 */
#include "customers/logic/ScheduleMirror.h"

#include "library/data/Dataset.h"
#include "library/data/PeriodTables.h"
#include "library/dates/AnniversaryDates.h"
#include "library/dates/Dates.h"
#include "library/dates/LunarCalendar.h"
#include "library/text/DayMemo.h"
#include "library/text/TextConvert.h"

namespace ScheduleMirror {

namespace {

// True when the current day record holds no appointment in any slot.
bool SlotsEmpty(const Dataset& day) {
  for (int slot = 1; slot <= 30; ++slot) {
    const QString n = QStringLiteral("%1").arg(slot, 2, 10, QLatin1Char('0'));
    if (!day.text(QStringLiteral("H") + n).trimmed().isEmpty()) return false;
    if (!day.text(QStringLiteral("T") + n).trimmed().isEmpty()) return false;
  }
  return true;
}

DbResult WriteMemo(Dataset& day, const QString& memo) {
  // For a day it found, Update already holds the lock; one is requested only if missing. Success
  // and failure both end with the lock released.
  DbResult r = day.isLocked() ? DbResult::Ok() : day.lockRecord();
  if (!r) return r;
  r = day.setMemo(QStringLiteral("MEMO1"), memo);
  if (r) r = day.setText(QStringLiteral("STR1"), DayMemo::SummaryOf(memo));
  if (r) r = day.unlockRecord();
  if (r) r = day.commit();
  if (!r) {
    day.cancel();
    if (day.isLocked()) day.unlockRecord();
  }
  return r;
}

DbResult LockMessage(DbResult r) {
  if (r.code == dbf::Status::Code::kLocked)
    r.message = QStringLiteral("다른 사용자가 일정표의 같은 날짜를 사용하고 있어 일정에 반영하지 못했습니다. 잠시 후 다시 하십시오.");
  return r;
}

}  // namespace

DbResult Update(const QString& dataFolder, Op op, const QString& date, const QString& flag, const QString& owner,
                const QString& reference, const QString& content) {
  const QString day = AnniversaryDates::ScheduleDay(date, flag);
  if (day.isEmpty()) {
    // Only Add reports a lunar date outside the table; taking a line out succeeds, as Add puts
    // none in for such a date.
    if (op == Op::Add && AnniversaryDates::OutsideLunarTable(date, flag))
      return DbResult::Fail(QStringLiteral("음력 %1은(는) 양력 날짜를 알 수 있는 해(%2~%3년) 밖이라 일정표에 넣지 못했습니다.")
                                .arg(date.trimmed())
                                .arg(LunarCalendar::kFirstYear)
                                .arg(LunarCalendar::kLastYear));
    return DbResult::Ok();
  }
  const QString line = AnniversaryDates::ScheduleLine(content, reference, owner);

  Dataset table;
  // The table is chosen by the year of the computed day, not of `date`, since a lunar date late in
  // the year can fall in the next solar year.
  DbResult r = OpenTimeYearTable(dataFolder, table, true, day.left(4).toInt(), false);
  if (r) r = table.setOrder(QStringLiteral("DATE"));
  if (!r) return r;
  bool found = false;
  r = table.seekExact(day, &found);
  if (!r) return r;

  if (op == Op::Add) {
    if (found) {
      r = table.lockRecord();  // re-reads the day
      if (!r) return LockMessage(r);
      const QString stored = table.memo(QStringLiteral("MEMO1"));
      const QString memo = DayMemo::AddLine(stored, line);
      if (memo == stored) return table.unlockRecord();  // the day shows the line already
      return LockMessage(WriteMemo(table, memo));
    }
    bool leap = false;
    QString result;
    r = table.appendBlank();
    if (!r) return r;
    r = table.setText(QStringLiteral("DATE"), day);
    if (r) r = table.setText(QStringLiteral("LUNAR"), xLunarConvert(day, leap, QStringLiteral("N"), result));
    if (r) r = WriteMemo(table, line);
    // If WriteMemo failed it has already cancelled and unlocked; these steps also cover a failed
    // setText. r keeps the original error.
    if (!r) {
      // No half-made day stays behind.
      table.cancel();
      if (table.isLocked()) table.unlockRecord();
      table.deleteRecord();
    }
    return LockMessage(r);
  }

  if (!found) return DbResult::Ok();
  r = table.lockRecord();  // re-reads the day
  if (!r) return LockMessage(r);
  const QString stored = table.memo(QStringLiteral("MEMO1"));
  const QString memo = DayMemo::RemoveLine(stored, line);
  if (xIsEmpty(memo) && SlotsEmpty(table)) {
    r = table.deleteRecord();
    // Runs even if the deletion failed, so the day does not stay locked.
    table.unlockRecord();
    if (r) r = table.commit();
    return LockMessage(r);
  }
  // Tested after the empty case, so a day with blank memo and slots is deleted even when the line
  // was not in it.
  if (memo == stored) return table.unlockRecord();  // the line was not there
  return LockMessage(WriteMemo(table, memo));
}

DbResult Apply(const QString& dataFolder, const QList<Change>& changes) {
  DbResult first;
  // A failed change does not stop the rest; the caller learns only of the first failure.
  for (const Change& c : changes) {
    const DbResult r = Update(dataFolder, c.op, c.date, c.flag, c.owner, c.reference, c.content);
    if (!r && first) first = r;
  }
  return first;
}

}  // namespace ScheduleMirror
