#include "shell/events/EventLogView.h"

#include "library/data/Dataset.h"
#include "library/data/EventLog.h"

namespace {

const QString kDeleted = QStringLiteral("삭제");

EventEntry& RecallingEntry() {
  static EventEntry entry;
  return entry;
}

// The event log's current record.
EventEntry EntryAt(Dataset& events) {
  EventEntry e;
  e.recNo = events.recNo();
  e.date = events.text(QStringLiteral("SLEVENT01"));
  e.time = events.text(QStringLiteral("SLEVENT02"));
  e.kind = events.text(QStringLiteral("SLEVENT03"));
  e.work = events.text(QStringLiteral("SLEVENT04"));
  e.before = events.text(QStringLiteral("SLEVENT05"));
  e.after = events.text(QStringLiteral("SLEVENT06"));
  e.user = events.text(QStringLiteral("SLEVENT07"));
  return e;
}

// Publishes the entry being recalled for the length of the callback.
class RecallingScope {
 public:
  explicit RecallingScope(Dataset& events) { RecallingEntry() = EntryAt(events); }
  ~RecallingScope() { RecallingEntry() = EventEntry(); }
  RecallingScope(const RecallingScope&) = delete;
  RecallingScope& operator=(const RecallingScope&) = delete;
};

}  // namespace

EventEntry xRecallingEntry() { return RecallingEntry(); }

QString xRecallParkingText() { return QStringLiteral("주차관리에서는 지원되지 않는 기능입니다"); }

QString xRecallCompanyText() {
  return QStringLiteral("업체자료의 삭제는 여기에서 복구할 수 없습니다.\r고객자료의 삭제만 복구할 수 있습니다.");
}

QString xRecallUnavailableText() { return QStringLiteral("삭제자료 복구 기능을 사용할 수 없습니다."); }

QList<EventEntry> xReadEventEntries(Dataset& events) {
  QList<EventEntry> entries;
  if (!events.isOpen()) return entries;
  const bool atEnd = events.eof();
  const quint32 saved = events.recNo();
  for (DbResult r = events.first(); r && !events.eof(); r = events.next()) {
    entries.append(EntryAt(events));
  }
  if (!atEnd && saved > 0) events.go(saved);
  return entries;
}

QString xEventRangeCondition(int scope, const QString& from, const QString& to) {
  switch (scope) {
    case 1:
      return QStringLiteral("SLEVENT01 = %1").arg(xQuote(from.trimmed()));
    case 2:
      return QStringLiteral("SLEVENT01 > %1 .and. SLEVENT01 < %2")
          .arg(xQuote(from.trimmed() + QStringLiteral(".00")), xQuote(from.trimmed() + QStringLiteral(".32")));
    case 3:
      return QStringLiteral("SLEVENT01 >= %1 .and. SLEVENT01 <= %2").arg(xQuote(from.trimmed()), xQuote(to.trimmed()));
    default:
      return QString();
  }
}

bool xEventRecallable(const EventEntry& entry) { return entry.work == kDeleted; }

EventRecall xRecallEvent(Dataset& events, quint32 recNo, const EventRecallCallback& recall, QString* message) {
  DbResult r = events.go(recNo);
  if (!r) {
    *message = r.message;
    return EventRecall::kRefused;
  }
  const QString kind = events.text(QStringLiteral("SLEVENT03")).trimmed();
  if (kind == QLatin1String("CRD")) {
    *message = xRecallParkingText();
    return EventRecall::kRefused;
  }
  if (kind == EventLog::kCompany) {
    *message = xRecallCompanyText();
    return EventRecall::kRefused;
  }
  if (!recall) {
    *message = xRecallUnavailableText();
    return EventRecall::kRefused;
  }
  // The entry is held from before the recall until its result is written,
  // so that a second PC recalling the same entry waits for the first one
  // (or is refused when the lock time runs out) and never recalls twice.
  r = events.lockRecord();
  if (!r) {
    *message = r.message;
    return EventRecall::kRefused;
  }
  bool back = false;
  {
    const RecallingScope recalling(events);
    back = recall(events.text(QStringLiteral("SLEVENT05")), events.text(QStringLiteral("SLEVENT03")));
  }
  // The undelete may have moved nothing here, but the entry is found again
  // by its record number before its result is written.
  r = events.go(recNo);
  if (r) r = xEventLogRecallResult(events, back ? EventLog::kRecallSucceeded : EventLog::kRecallFailed);
  if (!r) *message = r.message;
  return back ? EventRecall::kRecalled : EventRecall::kFailed;
}
