/*
 * Reads and writes the day records of a year table: appointment slots, memo and memo summary.
 * Plain writes run inside WriteDay, which puts lock, unlock and commit around them, while the
 * saves of a shown day go through SaveShownDay and the field merge. Yearly and monthly events
 * first find or make their day, then move their line to the end of its memo. Functions taking a
 * Dataset named day work on its current record, so the caller must already stand on the right one.
 */
#include "tools/schedule/YearSchedule.h"

#include <QDate>

#include "library/data/Dataset.h"
#include "library/data/PeriodTables.h"
#include "library/dates/Dates.h"
#include "library/text/DayMemo.h"
#include "library/text/TextConvert.h"

namespace YearSchedule {

namespace {

const QString kDateTag = QStringLiteral("DATE");

// Locks the current day, runs the assignments, unlocks and commits; on a
// failure nothing of the assignments is written.
DbResult LockFailed(DbResult r) {
  // Only the wording changes; the code stays kLocked, and any other result, success included,
  // passes through untouched.
  if (r.code == dbf::Status::Code::kLocked)
    r.message = QStringLiteral("다른 사용자가 같은 날짜의 일정을 고치고 있습니다. 잠시 후 다시 하십시오.");
  return r;
}

// A lock the caller already holds is reused. AddEventLine and AddMonthlyEvent depend on this: they
// lock, read the memo and write it back without letting the record go in between. Either way the
// lock is gone when this returns successfully.
template <typename Assign>
DbResult WriteDay(Dataset& day, Assign assign) {
  DbResult r = day.isLocked() ? DbResult::Ok() : day.lockRecord();
  if (!r) return LockFailed(r);
  r = assign();
  if (r) r = day.unlockRecord();
  if (r) r = day.commit();
  // The pending assignments are dropped before the lock is released. The result of this unlock is
  // ignored, so r still reports the first cause.
  if (!r) {
    day.cancel();
    if (day.isLocked()) day.unlockRecord();
  }
  return r;
}

// Mode "N" converts solar to lunar, and "R" in Solar goes the other way. The leap flag is not
// passed on, so LUNAR holds a date without any mark of a leap month.
QString Lunar(const QString& solar) {
  bool leap = false;
  QString result;
  return xLunarConvert(solar, leap, QStringLiteral("N"), result);
}

QString Solar(const QString& lunar) {
  bool leap = false;
  QString result;
  return xLunarConvert(lunar, leap, QStringLiteral("R"), result);
}

// A slot's time as stored: an empty slot's time is blank, not "  :  ".
QString StoredTime(const QString& time) { return time == kEmptyTime ? QString() : time; }

// "YYYY.MM.DD" of a real day, or empty.
QString RealDay(int year, int month, int day) {
  // A day the month lacks gives an invalid QDate and so an empty text: 2023, 2, 29 returns empty,
  // while 2024, 2, 29 returns a date.
  const QDate d(year, month, day);
  return d.isValid() ? xDateToStr(d) : QString();
}

// Checks the form only: "13.45" is read as 13 and 45 and returns true, so callers must test the
// range themselves. "3.01" is refused because it has four characters. The outputs may have been
// written even when false is returned.
bool ReadMonthDay(const QString& monthDay, int* month, int* day) {
  const QString t = monthDay.trimmed();
  if (t.size() != 5 || t[2] != QLatin1Char('.')) return false;
  bool okm = false, okd = false;
  *month = t.left(2).toInt(&okm);
  *day = t.mid(3, 2).toInt(&okd);
  return okm && okd;
}

}  // namespace

// Exchange sort on a copy. The times (empty), "14:00", "09:30" become "14:00", (empty), "09:30",
// then "09:30", (empty), "14:00", and in the second round "09:30", "14:00", (empty). An empty slot
// has to be tested apart, since its leading blanks would sort before every digit.
Slots SortSlots(const Slots& slotList) {
  Slots s = slotList;
  for (int i = 0; i < kSlotCount - 1; ++i) {
    for (int j = i + 1; j < kSlotCount; ++j) {
      const bool jUsed = s[size_t(j)].time != kEmptyTime;
      const bool iEmpty = s[size_t(i)].time == kEmptyTime;
      if (jUsed && (iEmpty || s[size_t(i)].time > s[size_t(j)].time)) std::swap(s[size_t(i)], s[size_t(j)]);
    }
  }
  return s;
}

// Only an exact text match counts. Called with kEmptyTime it returns the first unused slot, or -1
// when all thirty are taken.
int SlotOfTime(const Slots& slotList, const QString& time) {
  for (int i = 0; i < kSlotCount; ++i)
    if (slotList[size_t(i)].time == time) return i;
  return -1;
}

QString TimeField(int index) { return QStringLiteral("H%1").arg(index + 1, 2, 10, QLatin1Char('0')); }
QString TextField(int index) { return QStringLiteral("T%1").arg(index + 1, 2, 10, QLatin1Char('0')); }

DbResult OpenYear(const QString& dataFolder, Dataset& table, int year) {
  DbResult r = OpenTimeYearTable(dataFolder, table, true, year, false);
  // GoToOrAddDay and AddEventLine look days up by date with seekExact and rely on this order being
  // set.
  if (r) r = table.setOrder(kDateTag);
  return r;
}

Slots ReadSlots(const Dataset& day) {
  Slots s;
  for (int i = 0; i < kSlotCount; ++i) {
    QString time = day.raw(TimeField(i));
    // Undoes StoredTime: a blank field and a bare ":" both become kEmptyTime, the one form that
    // SortSlots recognizes as unused.
    if (time.trimmed().isEmpty() || time.trimmed() == QLatin1String(":")) time = kEmptyTime;
    s[size_t(i)] = {time, day.text(TextField(i)).trimmed()};
  }
  return s;
}

DbResult WriteSlots(Dataset& day, const Slots& slotList) {
  return WriteDay(day, [&] {
    // A default DbResult counts as success, which lets the loop start. The first failing field
    // ends it, and WriteDay then cancels the fields already set.
    DbResult r;
    for (int i = 0; r && i < kSlotCount; ++i) {
      r = day.setText(TimeField(i), StoredTime(slotList[size_t(i)].time));
      if (r) r = day.setText(TextField(i), slotList[size_t(i)].text);
    }
    return r;
  });
}

DbResult WriteTexts(Dataset& day, const Slots& slotList) {
  return WriteDay(day, [&] {
    DbResult r;
    for (int i = 0; r && i < kSlotCount; ++i) r = day.setText(TextField(i), slotList[size_t(i)].text);
    return r;
  });
}

// The summary is taken from the same text and written under the same lock, so STR1 and MEMO1
// change together or not at all.
DbResult WriteMemo(Dataset& day, const QString& memo) {
  return WriteDay(day, [&] {
    DbResult r = day.setText(QStringLiteral("STR1"), DayMemo::SummaryOf(memo));
    if (r) r = day.setMemo(QStringLiteral("MEMO1"), memo);
    return r;
  });
}

QString FieldCaption(const QString& field) {
  // STR1 shares the memo's caption because it is worked out from the memo. A slot field keeps its
  // number: "H07" becomes "시간07".
  if (field == QLatin1String("MEMO1") || field == QLatin1String("STR1")) return QStringLiteral("메모내용");
  if (field.size() == 3 && field[0] == QLatin1Char('H')) return QStringLiteral("시간") + field.mid(1);
  if (field.size() == 3 && field[0] == QLatin1Char('T')) return QStringLiteral("일정") + field.mid(1);
  return field;
}

namespace {

// The derived fields and the rework step are lent to `shown` for this one merge. They are cleared
// afterwards on success and failure alike, because the rework refers to the caller's `day` and
// must not linger in an object that outlives the call.
DbResult SaveShownDay(Dataset& day, RecordMerge& shown, const std::function<DbResult(Dataset&)>& assign,
                      const QStringList& derived, const std::function<DbResult()>& rework, const MergeAsk& ask) {
  shown.setDerived(derived, rework);
  const DbResult r = xWriteMerged(day, shown, assign, ask, FieldCaption,
                                  QStringLiteral("이 날짜는 다른 PC에서 삭제되었습니다. 저장하지 않았습니다."));
  shown.setDerived({}, {});
  return LockFailed(r);
}

}  // namespace

DbResult SaveSlots(Dataset& day, const Slots& slotList, bool textsOnly, RecordMerge& shown, const MergeAsk& ask) {
  const auto assign = [&](Dataset& d) {
    DbResult r;
    for (int i = 0; r && i < kSlotCount; ++i) {
      // With textsOnly, r keeps the success of the previous round, so the text below is still
      // written.
      if (!textsOnly) r = d.setText(TimeField(i), StoredTime(slotList[size_t(i)].time));
      if (r) r = d.setText(TextField(i), slotList[size_t(i)].text);
    }
    return r;
  };
  // The merged slots are put in time order again: a slot the other PC
  // added sorts among this PC's.
  const auto sortMerged = [&day] {
    const Slots sorted = SortSlots(ReadSlots(day));
    DbResult r;
    // Times are written here even for a textsOnly save: sorting moves a text together with its
    // time, and writing the texts alone would pair them with the wrong hours.
    for (int i = 0; r && i < kSlotCount; ++i) {
      r = day.setText(TimeField(i), StoredTime(sorted[size_t(i)].time));
      if (r) r = day.setText(TextField(i), sorted[size_t(i)].text);
    }
    return r;
  };
  return SaveShownDay(day, shown, assign, {}, sortMerged, ask);
}

DbResult SaveMemo(Dataset& day, const QString& memo, RecordMerge& shown, const MergeAsk& ask) {
  const auto assign = [&](Dataset& d) { return d.setMemo(QStringLiteral("MEMO1"), memo); };
  // Reads the memo back from the record instead of using `memo`, because the merge may have left
  // another PC's text there and the summary must describe what is stored.
  const auto summary = [&day] {
    return day.setText(QStringLiteral("STR1"), DayMemo::SummaryOf(day.memo(QStringLiteral("MEMO1"))));
  };
  return SaveShownDay(day, shown, assign, {QStringLiteral("STR1")}, summary, ask);
}

QString DayOfYear(int year, const QString& monthDay, QString* refusal) {
  int month = 0, day = 0;
  const bool read = ReadMonthDay(monthDay, &month, &day);
  const QString date = read ? RealDay(year, month, day) : QString();
  // The refusal may be null when the caller needs no message. On success *refusal is left as it
  // was, so test the returned date instead.
  if (date.isEmpty() && refusal) {
    *refusal = QStringLiteral("%1년에는 %2 날짜가 없습니다.\r\r월과 일을 확인 후 다시 입력하여 주십시오.")
                   .arg(year)
                   .arg(monthDay.trimmed());
  }
  return date;
}

// A found day is returned unlocked, and a new one is unlocked and committed here. A caller that
// wants to change the day must therefore lock it afterwards. *made turns true only after the
// commit has succeeded.
DbResult GoToOrAddDay(Dataset& table, const QString& date, bool* made) {
  if (made) *made = false;
  bool found = false;
  DbResult r = table.seekExact(date, &found);
  if (!r || found) return r;
  r = table.appendBlank();
  if (!r) return r;
  r = table.setText(kDateTag, date);
  if (r) r = table.setText(QStringLiteral("LUNAR"), Lunar(date));
  if (r) r = table.unlockRecord();
  if (r) r = table.commit();
  if (!r) {
    // No half-made day stays behind.
    table.cancel();
    table.deleteRecord();
    if (table.isLocked()) table.unlockRecord();
    return r;
  }
  if (made) *made = true;
  return r;
}

// The lock is released even when the delete fails. The table is not moved afterwards, so the
// caller has to go to another day itself.
DbResult DeleteDay(Dataset& table) {
  DbResult r = table.deleteRecord();
  if (table.isLocked()) table.unlockRecord();
  if (r) r = table.commit();
  return r;
}

// Each day is locked and committed on its own. The first failure, such as a day locked elsewhere,
// stops the walk, and the days before it keep their new value. Only LUNAR is written, so the DATE
// order being walked does not shift.
DbResult RecomputeLunar(Dataset& table) {
  DbResult r = table.first();
  while (r && !table.eof()) {
    const QString lunar = Lunar(table.text(kDateTag));
    r = WriteDay(table, [&] { return table.setText(QStringLiteral("LUNAR"), lunar); });
    if (r) r = table.next();
  }
  return r;
}

QString EventLine(const QString& content, const QString& remark, const QString& note) {
  const QString c = content.trimmed(), rem = remark.trimmed(), n = note.trimmed();
  // A note without a remark is dropped. The texts below go into one arg() call, so a "%1" typed in
  // the content is not taken for a placeholder.
  if (rem.isEmpty()) return c;
  if (n.isEmpty()) return QStringLiteral("(%1)%2").arg(c, rem);
  return QStringLiteral("(%1/%2)%3").arg(c, n, rem);
}

// Gives back the stored text when nothing changes; callers compare the two to save a needless
// write.
QString MoveLineToEnd(const QString& memo, const QString& line) {
  return DayMemo::AddLine(DayMemo::RemoveLine(memo, line), line);
}

DbResult AddEventLine(Dataset& table, const QString& solar, const QString& lunar, const QString& line) {
  if (line.trimmed().isEmpty()) return DbResult::Ok();
  bool found = false;
  DbResult r = table.seekExact(solar, &found);
  if (!r) return r;
  if (!found) {
    r = table.appendBlank();
    if (!r) return r;
    r = table.setText(kDateTag, solar);
    if (r) r = table.setText(QStringLiteral("LUNAR"), lunar);
    // DATE and LUNAR have no commit of their own. WriteMemo's commit stores them with the memo, so
    // a new day appears complete.
    if (r) r = WriteMemo(table, line);
    if (!r) {
      table.cancel();
      table.deleteRecord();
      if (table.isLocked()) table.unlockRecord();
    }
    return r;
  }
  r = table.lockRecord();  // re-reads the day
  if (!r) return LockFailed(r);
  // Read only after the lock, so a line another PC has just added is part of the text that is
  // written back.
  const QString stored = table.memo(QStringLiteral("MEMO1"));
  const QString memo = MoveLineToEnd(stored, line);
  if (memo == stored) return table.unlockRecord();
  return WriteMemo(table, memo);
}

// Record numbers are gathered first and then visited one by one. An error returns at once and
// leaves the lines already written in place. Running the copy again is harmless, because a line
// already on its day is moved, not doubled. For the same reason `lines` also counts lines that
// were there before.
DbResult CopyYearlyEvents(Dataset& table, Dataset& events, int year, CopyReport* report) {
  CopyReport local;
  CopyReport& out = report ? *report : local;
  out = {};
  std::vector<quint32> recnos;
  DbResult listed = events.visibleRecNos(&recnos);
  if (!listed) return listed;
  for (quint32 recno : recnos) {
    DbResult r = events.go(recno);
    if (!r) return r;
    if (events.text(QStringLiteral("SLMS05")).trimmed() != QLatin1String("Y")) continue;
    const QString monthDay = events.raw(QStringLiteral("SLMS02M"));
    const QString line = EventLine(events.text(QStringLiteral("SLMS04")), events.text(QStringLiteral("SLMS06")),
                                   events.text(QStringLiteral("SLMS08")));
    if (line.trimmed().isEmpty()) continue;
    int month = 0, day = 0;
    const bool read = ReadMonthDay(monthDay, &month, &day);
    QList<QPair<QString, QString>> days;  // solar, lunar
    if (read && events.text(QStringLiteral("SLMS03")).trimmed() == QStringLiteral("양")) {
      const QString solar = RealDay(year, month, day);
      if (!solar.isEmpty()) days.append({solar, Lunar(solar)});
    } else if (read && month >= 1 && month <= 12 && day >= 1 && day <= 30) {
      // The event of the previous lunar year first: it falls early in the
      // year; then this lunar year's, when it is still in this solar year.
      for (int lunarYear : {year - 1, year}) {
        // For 2023 and "12.20", lunar 2022.12.20 is solar 2023.01.11 and is kept, while lunar
        // 2023.12.20 is solar 2024.01.30 and is dropped. Depending on the date, both years, one or
        // neither may match.
        const QString lunar = QStringLiteral("%1.%2.%3")
                                  .arg(lunarYear, 4, 10, QLatin1Char('0'))
                                  .arg(month, 2, 10, QLatin1Char('0'))
                                  .arg(day, 2, 10, QLatin1Char('0'));
        const QString solar = Solar(lunar);
        // A conversion that yields an empty text reads as year 0 and is dropped here as well.
        if (solar.left(4).toInt() == year) days.append({solar, lunar});
      }
    }
    // Reached by an unreadable month and day as well as by a date this year lacks, such as solar
    // "02.29" in 2023.
    if (days.isEmpty()) {
      out.skipped << QStringLiteral("%1 %2").arg(monthDay.trimmed(), line);
      continue;
    }
    for (const auto& d : days) {
      r = AddEventLine(table, d.first, d.second, line);
      if (!r) return r;
      ++out.lines;
    }
  }
  return DbResult::Ok();
}

QString CopyMessage(const CopyReport& report) {
  QString text = QStringLiteral("연중행사에 등록된 행사를 가져왔습니다.");
  if (!report.skipped.isEmpty()) {
    text += QStringLiteral("\r\r올해에 해당 날짜가 없어 가져오지 못한 행사:\r") + report.skipped.join(QStringLiteral("\r"));
  }
  return text;
}

// Text and day are checked before the first record is touched. After that each month is committed
// separately, so a failure in May leaves January to April written. Entering the same event again
// then completes the year without doubling lines.
DbResult AddMonthlyEvent(Dataset& table, int year, const QString& day, const QString& text) {
  const QString line = text.trimmed();
  if (line.isEmpty()) return DbResult::Fail(QStringLiteral("기념내용을 입력하여 주십시오."));
  bool ok = false;
  const int d = day.trimmed().toInt(&ok);
  if (!ok || d < 1 || d > 32)
    return DbResult::Fail(QStringLiteral("행사일자는 1일부터 31일까지 입력하여 주십시오.\r매월 말일은 32를 입력합니다."));
  for (int month = 1; month <= 12; ++month) {
    const int last = QDate(year, month, 1).daysInMonth();
    // Day 32 in 2023 gives 31 for January, 28 for February and 30 for April; day 30 changes only
    // February, to 28.
    const QString date = RealDay(year, month, std::min(d, last));
    bool made = false;
    DbResult r = GoToOrAddDay(table, date, &made);
    if (r) r = table.lockRecord();  // re-reads the day
    if (!r) return LockFailed(r);
    const QString stored = table.memo(QStringLiteral("MEMO1"));
    const QString memo = MoveLineToEnd(stored, line);
    // Both branches release the lock taken above: the first directly, the second through WriteDay,
    // which reuses it.
    r = memo == stored ? table.unlockRecord() : WriteMemo(table, memo);
    if (!r) return r;
  }
  return DbResult::Ok();
}

}  // namespace YearSchedule
