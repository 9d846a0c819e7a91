#include "shell/events/EventLogView.h"

#include <QSet>

#include "EventLogFixture.h"
#include "library/data/EventLog.h"

namespace {

class EventLogView : public EventLogFixture {
 protected:
  void SetUp() override {
    EventLogFixture::SetUp();
    ASSERT_TRUE(OpenSLEVENTTable(data.data(), events, false, false).ok);
  }
  QStringList datesIn(int scope, const QString& from, const QString& to) {
    events.setOrder(QStringLiteral("SLEVENT05"));
    const DbResult r = events.setQuery(xEventRangeCondition(scope, from, to));
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    QStringList dates;
    for (const EventEntry& e : xReadEventEntries(events)) dates << e.date;
    events.clearQuery();
    dates.sort();
    return dates;
  }
  QString after(quint32 recNo) {
    events.go(recNo);
    return events.text(QStringLiteral("SLEVENT06"));
  }

  Dataset events;
};

TEST_F(EventLogView, RangesOfADayAMonthAndAPeriod) {
  struct Case {
    int scope;
    const char* from;
    const char* to;
    QStringList dates;
  } cases[] = {
      {1, "2023.02.28", "", {"2023.02.28", "2023.02.28"}},
      {2, "2023.02", "", {"2023.02.01", "2023.02.15", "2023.02.28", "2023.02.28"}},
      {2, "2023.01", "", {"2023.01.31"}},
      // Both end days belong to the period.
      {3, "2023.03.01", "2023.03.31", {"2023.03.01", "2023.03.15", "2023.03.31"}},
      {3, "2023.02.16", "2023.02.27", {}},
      // Typed text is compared, never run.
      {2, "2023.02\" .or. .t. .or. \"", "", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(datesIn(c.scope, c.from, c.to), c.dates) << c.from;
  EXPECT_TRUE(xEventRangeCondition(0, "2023.02", "").isEmpty());
}

TEST_F(EventLogView, EntriesInTheCurrentOrderAndPositionKept) {
  events.setOrder(QStringLiteral("SLEVENT01"));
  events.go(4);
  const QList<EventEntry> entries = xReadEventEntries(events);
  ASSERT_EQ(entries.size(), 9);
  EXPECT_EQ(entries.first().date, "2023.01.31");
  EXPECT_EQ(entries.last().date, "2023.04.01");
  EXPECT_EQ(entries[6].recNo, 9u);  // 2023.03.15, written last, sorts between
  EXPECT_EQ(events.recNo(), 4u);
  EXPECT_EQ(entries[1].after, "        16");
}

TEST_F(EventLogView, OnlyDeletionsCanBeRecalled) {
  for (const EventEntry& e : xReadEventEntries(events))
    EXPECT_EQ(xEventRecallable(e), e.work == QString::fromUtf8("삭제")) << e.work.toStdString();
}

TEST_F(EventLogView, RecallWritesTheCallbacksAnswerEveryTime) {
  QStringList calls;
  bool answer = false;
  const EventRecallCallback recall = [&](const QString& number, const QString& kind) {
    calls << number + "/" + kind;
    return answer;
  };
  QString message;
  EXPECT_EQ(xRecallEvent(events, 3, recall, &message), EventRecall::kFailed);
  EXPECT_EQ(after(3), EventLog::kRecallFailed);
  answer = true;
  EXPECT_EQ(xRecallEvent(events, 3, recall, &message), EventRecall::kRecalled);
  EXPECT_EQ(after(3), EventLog::kRecallSucceeded);
  EXPECT_EQ(calls, (QStringList{"         7/ANM", "         7/ANM"}));
  EXPECT_TRUE(message.isEmpty());
}

TEST_F(EventLogView, TheEntryBeingRecalledIsKnownOnlyWhileTheCallbackRuns) {
  events.go(3);
  const QString date = events.text(QStringLiteral("SLEVENT01"));
  const QString time = events.text(QStringLiteral("SLEVENT02"));
  EventEntry seen;
  const EventRecallCallback recall = [&](const QString&, const QString&) {
    seen = xRecallingEntry();
    return true;
  };
  QString message;
  EXPECT_EQ(xRecallEvent(events, 3, recall, &message), EventRecall::kRecalled);
  EXPECT_EQ(seen.recNo, 3u);
  EXPECT_EQ(seen.date, date);
  EXPECT_EQ(seen.time, time);
  EXPECT_EQ(xRecallingEntry().recNo, 0u);
  EXPECT_TRUE(xRecallingEntry().date.isEmpty());
}

TEST_F(EventLogView, RecallRefusesOtherProgramsCompaniesAndAMissingCallback) {
  int calls = 0;
  const EventRecallCallback recall = [&](const QString&, const QString&) { return ++calls, true; };
  struct Case {
    quint32 recNo;
    bool withCallback;
    QString message;
  } cases[] = {
      {7, true, xRecallParkingText()},
      {6, true, xRecallCompanyText()},
      {1, false, xRecallUnavailableText()},
  };
  for (const Case& c : cases) {
    QString message;
    EXPECT_EQ(xRecallEvent(events, c.recNo, c.withCallback ? recall : EventRecallCallback(), &message),
              EventRecall::kRefused);
    EXPECT_EQ(message, c.message);
    EXPECT_TRUE(after(c.recNo).isEmpty());
  }
  EXPECT_EQ(calls, 0);
}

}  // namespace
