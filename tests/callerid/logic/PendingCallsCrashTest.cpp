// The file of kept calls against kills and power cuts: the writer of
// crash/PendingCallsCrashDriver.cpp keeps calls, marks one, writes two and
// empties the list under the file-call recorder, and every state a kill
// leaves, and a sample of those a power cut leaves, is opened as the next
// run opens it. Each gives the list as the last change reported done left
// it, or as the change under way made it: never a call lost that was
// reported kept, never one back that was reported written (beyond the one
// under way, which its serial keeps from being written twice), never a file
// taken for damaged and moved aside.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "../crash/PendingCallsScript.h"
#include "tests/support/CrashStates.h"

#if defined(PENDING_CALLS_CRASH_DRIVER) && defined(FILE_CALL_RECORDER)

namespace {

// What the next run finds in a folder a crash left: its list, or why not.
QString Opened(const crashstates::Folder& files, QList<CallRecord>* calls) {
  QTemporaryDir dir;
  crashstates::WriteFolder(files, dir.path().toStdString());
  PendingCalls list;
  QString aside, why;
  const QString file = dir.filePath(QLatin1String(pendingscript::kFileName));
  const bool opened = list.Open(file, pendingscript::Owner(), &aside, &why);
  if (!aside.isEmpty()) return QStringLiteral("set aside: ") + why;
  if (!opened) return QStringLiteral("not opened: ") + why;
  *calls = list.calls();
  return QString();
}

TEST(PendingCallsCrash, AKillOrAPowerCutLeavesTheListBeforeOrAfterTheChangeUnderWay) {
  QTemporaryDir folder, logs;
  const std::string path = folder.path().toStdString();
  const std::string failed =
      crashstates::RunRecorded({PENDING_CALLS_CRASH_DRIVER, path}, FILE_CALL_RECORDER, path,
                               logs.filePath("calls.log").toStdString(), logs.filePath("stderr").toStdString());
  ASSERT_EQ(failed, "");
  const crashstates::History h({}, {}, crashstates::ReadLog(logs.filePath("calls.log").toStdString()));
  ASSERT_EQ(h.marks().size(), size_t(pendingscript::kSteps));

  // The list after each change reported done.
  std::vector<QList<CallRecord>> after{{}};
  PendingCalls memory;
  for (int i = 0; i < pendingscript::kSteps; ++i) {
    QString error;
    ASSERT_TRUE(pendingscript::Step(i, memory, &error));
    after.push_back(memory.calls());
  }

  std::set<std::pair<uint64_t, int>> seen;
  int states = 0, broken = 0;
  std::string first;
  auto check = [&](const crashstates::Folder& files, size_t k, const std::string& how) {
    const int done = h.MarksIn(k);
    if (!seen.insert({crashstates::Fingerprint(files), done}).second) return;
    ++states;
    QList<CallRecord> calls;
    const QString why = Opened(files, &calls);
    const bool fits = why.isEmpty() && (calls == after[size_t(done)] ||
                                        (size_t(done) + 1 < after.size() && calls == after[size_t(done) + 1]));
    if (fits) return;
    ++broken;
    if (first.empty())
      first = how + " (" + std::to_string(done) + " done): " +
              (why.isEmpty() ? std::to_string(calls.size()) + " calls" : why.toStdString());
  };
  h.ForEachCrash(2000, 73, check);
  EXPECT_GT(states, 30);
  EXPECT_EQ(broken, 0) << "of " << states << " states; first: " << first;
}

}  // namespace

#endif
