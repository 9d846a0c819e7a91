#include "library/data/EventLog.h"

#include "library/settings/Rights.h"
#include "library/text/Cp949.h"
#include "platform/Clock.h"

DbResult xEventLog(const QString& kind, const QString& work, const QString& numberBefore, Dataset& eventTable,
                   const QString& numberAfter, const QString& user) {
  const QDateTime now = Clock::Now();
  const QString values[][2] = {
      {QStringLiteral("SLEVENT01"), now.date().toString(QStringLiteral("yyyy.MM.dd"))},
      {QStringLiteral("SLEVENT02"), now.time().toString(QStringLiteral("HH:mm"))},
      {QStringLiteral("SLEVENT03"), kind},
      {QStringLiteral("SLEVENT04"), work},
      {QStringLiteral("SLEVENT05"), numberBefore},
      {QStringLiteral("SLEVENT06"), numberAfter},
      {QStringLiteral("SLEVENT07"), user.isEmpty() ? xUserID() : user},
  };
  if (!eventTable.isOpen())
    return DbResult::Fail(QStringLiteral("작업이력 파일 SLEVENT.DBF가 열려 있지 않습니다."));
  // Everything is checked before the entry is started.
  for (const auto& v : values) {
    if (eventTable.fieldIndex(v[0]) < 0)
      return DbResult::Fail(QStringLiteral("%1 파일에 %2 항목이 없습니다.").arg(eventTable.displayName(), v[0]));
    const qsizetype bad = Cp949::Unmappable(v[1]);
    if (bad >= 0)
      return DbResult::Fail(QStringLiteral("작업이력에 저장할 수 없는 글자 '%1'이(가) 있습니다.").arg(v[1].mid(bad, 1)));
  }
  DbResult r = eventTable.appendBlank();
  if (!r) return r;
  for (const auto& v : values) {
    r = eventTable.setText(v[0], v[1]);
    if (!r) break;
  }
  if (!r) {
    // No half entry: the blank record is marked deleted.
    eventTable.cancel();
    eventTable.deleteRecord();
    eventTable.unlockRecord();
    return r;
  }
  r = eventTable.unlockRecord();
  if (r) r = eventTable.commit();
  return r;
}

DbResult xEventLogRecallResult(Dataset& eventTable, const QString& result) {
  DbResult r = eventTable.lockRecord();
  if (!r) return r;
  r = eventTable.setText(QStringLiteral("SLEVENT06"), result);
  DbResult u = eventTable.unlockRecord();
  if (r) r = u;
  if (r) r = eventTable.commit();
  return r;
}
