/*
 * Checks how event log entries are filtered by range, read and recalled, on the nine records of
 * the base fixture. xEventRangeCondition builds the query, the dataset applies it, and
 * xReadEventEntries turns the remaining records into values. The recall tests pass a callback to
 * xRecallEvent and then read SLEVENT06 back through after(), since the outcome is stored in the
 * entry itself. Record numbers are written out, so they depend on the order of the history array.
 */
#include "shell/events/EventLogView.h"

#include <QSet>

#include <sys/wait.h>
#include <unistd.h>

#include "EventLogFixture.h"
#include "library/data/EventLog.h"

namespace {

class EventLogView : public EventLogFixture {
 protected:
  // The base fills the table before this second dataset opens it.
  void SetUp() override {
    EventLogFixture::SetUp();
    ASSERT_TRUE(OpenSLEVENTTable(data.data(), events, false, false).ok);
  }
  // Dates of the entries a range lets through. The query is cleared again so the next case starts
  // from the whole table, and the sort frees the expected lists from the SLEVENT05 order.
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
  // Leaves the dataset positioned on `recNo`.
  QString after(quint32 recNo) {
    events.go(recNo);
    return events.text(QStringLiteral("SLEVENT06"));
  }

  Dataset events;
};

TEST_F(EventLogView, RangesOfADayAMonthAndAPeriod) {
  // Scope 1 takes a day, 2 a month written as yyyy.mm and 3 a period; `to` is empty except for a
  // period.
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
  // Record 4 is neither first nor last in date order, so a reader that stopped at either end would
  // be noticed below.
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
  // A false answer is stored in the entry too, and it does not stop a second recall of the same
  // record.
  EXPECT_EQ(xRecallEvent(events, 3, recall, &message), EventRecall::kFailed);
  EXPECT_EQ(after(3), EventLog::kRecallFailed);
  answer = true;
  EXPECT_EQ(xRecallEvent(events, 3, recall, &message), EventRecall::kRecalled);
  EXPECT_EQ(after(3), EventLog::kRecallSucceeded);
  EXPECT_EQ(calls, (QStringList{"         7/ANM", "         7/ANM"}));
  EXPECT_TRUE(message.isEmpty());
}

// The entry is locked before the recall runs: while another PC (here
// another process) holds it, the recall is refused with the lock's
// sentence once the lock time runs out, and the callback is never called.
TEST_F(EventLogView, RecallOfAnEntryAnotherPcHoldsIsRefusedBeforeTheCallback) {
  // `held` carries one byte from the child once its lock attempt is over, and `done` one byte back
  // when it may leave. This keeps the lock in place for the whole first recall.
  int held[2], done[2];
  ASSERT_EQ(::pipe(held), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t other = ::fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    ::close(held[0]);
    ::close(done[1]);
    // The child opens the table anew, because descriptors inherited through fork share their file
    // offset with the parent.
    Dataset theirs;
    const bool locked =
        OpenSLEVENTTable(data.data(), theirs, false, false).ok && theirs.go(3).ok && theirs.lockRecord().ok;
    (void)!::write(held[1], locked ? "l" : "x", 1);
    // Blocks with the lock held until the parent writes. _exit then ends the child without running
    // the test framework's own cleanup.
    char c = 0;
    (void)!::read(done[0], &c, 1);
    ::_exit(0);
  }
  ::close(held[1]);
  ::close(done[0]);
  char c = 0;
  ASSERT_EQ(::read(held[0], &c, 1), 1);
  // The child sends "x" when it could not lock, so a failed setup is not taken for a recall that
  // got through.
  ASSERT_EQ(c, 'l');
  int calls = 0;
  const EventRecallCallback recall = [&](const QString&, const QString&) { return ++calls, true; };
  QString message;
  const EventRecall result = xRecallEvent(events, 3, recall, &message);
  (void)!::write(done[1], "q", 1);
  // The child is released and waited for before the first check, so its lock is gone when the
  // second recall runs.
  int status = 0;
  ::waitpid(other, &status, 0);
  ::close(held[0]);
  ::close(done[1]);
  EXPECT_EQ(result, EventRecall::kRefused);
  EXPECT_EQ(calls, 0) << "the recall ran while the other PC held the entry";
  EXPECT_TRUE(message.contains("SLEVENT.DBF")) << message.toStdString();
  EXPECT_TRUE(after(3).isEmpty());
  // Once the other PC let go, the recall goes through.
  EXPECT_EQ(xRecallEvent(events, 3, recall, &message), EventRecall::kRecalled);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(after(3), EventLog::kRecallSucceeded);
}

TEST_F(EventLogView, TheEntryBeingRecalledIsKnownOnlyWhileTheCallbackRuns) {
  events.go(3);
  const QString date = events.text(QStringLiteral("SLEVENT01"));
  const QString time = events.text(QStringLiteral("SLEVENT02"));
  EventEntry seen;
  const EventRecallCallback recall = [&](const QString&, const QString&) {
    // Copied inside the callback, because the entry is empty again once xRecallEvent has returned.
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
  // Records 7 (CRD) and 6 (SLC) are deletions, so their kind decides the refusal. Record 1 is an
  // ANM deletion, refused for want of a callback.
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
