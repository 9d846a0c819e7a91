/*
 * Lists, saves, deletes and searches the anniversary records marked "Y" in SLMS05. Open sets the
 * order and the query, and the stepping in Delete and FindNext moves within that setting, so it
 * has to run first. Save either merges into the current record or appends one and runs the query
 * again. Before changing an existing record, Save and Delete test the mark themselves, so a
 * customer's anniversary is refused even if the table stands on one.
 */
#include "tools/schedule/YearlyEvents.h"

#include <QDate>

#include <QMap>

#include "library/data/Dataset.h"
#include "library/data/Openers.h"

namespace YearlyEvents {

namespace {

const QString kMonthDayTag = QStringLiteral("SLMS02M");

// The same condition as Query(), tested on the current record. The two must be changed together.
bool IsYearlyEvent(const Dataset& events) { return events.text(QStringLiteral("SLMS05")).trimmed() == QLatin1String("Y"); }

}  // namespace

QString Query() { return QStringLiteral("SLMS05=\"Y\""); }

DbResult Open(const QString& dataFolder, Dataset& events) {
  DbResult r = OpenSLMSTable(dataFolder, events, true, false);
  if (r) r = events.setOrder(kMonthDayTag);
  if (r) r = events.setQuery(Query());
  if (r) r = events.first();
  return r;
}

// The month and day come back raw and the kind untrimmed, the other texts trimmed. Save trims the
// month and day again but writes the kind as given.
Event Read(const Dataset& events) {
  return {events.raw(QStringLiteral("SLMS02M")), events.text(QStringLiteral("SLMS03")),
          events.text(QStringLiteral("SLMS04")).trimmed(), events.text(QStringLiteral("SLMS06")).trimmed(),
          events.text(QStringLiteral("SLMS08")).trimmed()};
}

// "02.29" passes and "02.30" does not. "2.29" fails on its length, which is tested before t[2]
// because a shorter text may not have that character.
QString CheckMonthDay(const QString& monthDay) {
  const QString t = monthDay.trimmed();
  bool okm = false, okd = false;
  const int month = t.left(2).toInt(&okm);
  const int day = t.mid(3).toInt(&okd);
  // 2000 is a leap year: every day that some year has exists in it.
  if (t.size() == 5 && t[2] == QLatin1Char('.') && okm && okd && QDate(2000, month, day).isValid()) return {};
  return QStringLiteral("기념일자 \"%1\"는 없는 날짜입니다.\r\r월.일(MM.DD)로 다시 입력하여 주십시오.").arg(t);
}

QString DeletedElsewhereText() { return QStringLiteral("이 연중행사는 다른 곳에서 삭제되었습니다."); }

QString FieldCaption(const QString& field) {
  static const QMap<QString, QString> captions{{QStringLiteral("SLMS02M"), QStringLiteral("기념일자")},
                                               {QStringLiteral("SLMS03"), QStringLiteral("양/음")},
                                               {QStringLiteral("SLMS04"), QStringLiteral("기념내용")},
                                               {QStringLiteral("SLMS06"), QStringLiteral("비고")},
                                               {QStringLiteral("SLMS08"), QStringLiteral("참고사항")}};
  return captions.value(field, field);
}

// A refused date returns before any record is touched. For a new event `read` and `ask` are not
// used, as there is no stored version to merge with.
DbResult Save(Dataset& events, bool isNew, const Event& event, RecordMerge* read, const MergeAsk& ask) {
  const QString refusal = CheckMonthDay(event.monthDay);
  if (!refusal.isEmpty()) return DbResult::Fail(refusal);
  const auto write = [&event](Dataset& events) {
    DbResult r = events.setText(QStringLiteral("SLMS02M"), event.monthDay.trimmed());
    if (r) r = events.setText(QStringLiteral("SLMS03"), event.kind);
    if (r) r = events.setText(QStringLiteral("SLMS04"), event.content.trimmed());
    // Set here for both paths: without the mark a new record would not be a hit of the query and
    // would not be listed.
    if (r) r = events.setText(QStringLiteral("SLMS05"), QStringLiteral("Y"));
    if (r) r = events.setText(QStringLiteral("SLMS06"), event.remark.trimmed());
    if (r) r = events.setText(QStringLiteral("SLMS08"), event.note.trimmed());
    return r;
  };
  if (!isNew) {
    if (events.eof() || !IsYearlyEvent(events)) return DbResult::Fail(QStringLiteral("수정할 연중행사가 없습니다."));
    RecordMerge whole;
    return xWriteMerged(events, read ? *read : whole, write, ask, FieldCaption,
                        DeletedElsewhereText() + QStringLiteral(" 저장하지 않았습니다."));
  }
  DbResult r = events.appendBlank();
  if (!r) return r;
  r = write(events);
  if (r) r = events.unlockRecord();
  if (r) r = events.commit();
  // Takes the appended record back, so a failed save leaves no half-filled event. The results of
  // these steps are ignored to keep the first cause in r.
  if (!r) {
    events.cancel();
    events.deleteRecord();
    if (events.isLocked()) events.unlockRecord();
    return r;
  }
  // The query's hits are fixed when it runs: run it again so that the new
  // event is listed, and stand on it.
  const quint32 recno = events.recNo();
  r = events.setQuery(Query());
  // Reached by its record number, taken before the query ran again.
  if (r) r = events.go(recno);
  return r;
}

DbResult Delete(Dataset& events) {
  if (events.eof() || !IsYearlyEvent(events)) return DbResult::Fail(QStringLiteral("삭제할 연중행사가 없습니다."));
  DbResult r = events.deleteRecord();
  if (events.isLocked()) events.unlockRecord();
  if (r) r = events.commit();
  // Moves off the deleted record to the next event, or back to the last one when the deleted event
  // ended the list. After a failure the table is not moved.
  if (r) {
    r = events.next();
    if (r && events.eof()) r = events.last();
  }
  return r;
}

DbResult FindNext(Dataset& events, const QString& text, const FindOptions& options, bool* found) {
  *found = false;
  const Qt::CaseSensitivity cs = options.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  const QString sought = text.trimmed();
  // Continuing starts behind the current event; otherwise a repeated search would stop at the same
  // hit again.
  DbResult r = options.fromStart ? events.first() : events.next();
  while (r && !events.eof()) {
    // An empty text is passed over for each record, so the walk still runs to the end and *found
    // stays false.
    if (!sought.isEmpty()) {
      for (const char* field : {"SLMS02M", "SLMS04", "SLMS06", "SLMS08"}) {
        const QString value = events.text(QLatin1String(field)).trimmed();
        // Dates are searched as text too: "03." with the substring option finds the events of
        // March. A hit returns at once, which leaves the table on the event found.
        if (options.substring ? value.contains(sought, cs) : value.compare(sought, cs) == 0) {
          *found = true;
          return r;
        }
      }
    }
    r = events.next();
  }
  return r;
}

QString FoundText(const Dataset& events) {
  return QStringLiteral("%1 (%2)").arg(events.text(QStringLiteral("SLMS02M")).trimmed(),
                                       events.text(QStringLiteral("SLMS04")).trimmed());
}

}  // namespace YearlyEvents
