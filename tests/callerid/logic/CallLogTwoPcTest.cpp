// Two PCs with their own program folders record calls into one shared log
// at the same moment (two processes): a call whose lock the other PC holds
// that moment is kept and written by the next refresh; every call is then
// in the log once and whole, the table passes the table tool's check, and
// each PC lists every call of both.
#include "callerid/logic/CallRecorder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>

#include "../support/CallerFixture.h"
#include "library/data/Openers.h"
#include "platform/Paths.h"

namespace {

constexpr int kCallsEach = 60;

bool WaitFor(const QString& path) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!QFile::exists(path)) {
    if (std::chrono::steady_clock::now() > until) return false;
    QThread::msleep(5);
  }
  return true;
}

// One PC: records its calls, refreshes until it keeps no call (30 seconds
// at most), says so, waits for the other and refreshes once more. Exit code
// 0 when its list then holds every call of both.
int Pc(const QString& data, const QString& home, const QString& me, const QString& other) {
  Paths::SetProgramFolderForTesting(home);
  Dataset log;
  if (!OpenSLCIDTTable(data, log, true, false).ok) return 10;
  CallListModel model;
  CallRecorder recorder(&log, &model);
  recorder.LoadGrid();
  int seed = me == QLatin1String("A") ? 1 : 50000;
  recorder.setRandomSource([&seed] { return seed++; });
  QFile(data + QStringLiteral("/ready-") + me).open(QIODevice::WriteOnly);
  if (!WaitFor(data + QStringLiteral("/go"))) return 11;
  for (int i = 0; i < kCallsEach; ++i) {
    const QString number = QStringLiteral("0%1%2").arg(me == QLatin1String("A") ? 2 : 31).arg(10000000 + i);
    recorder.RecordCall(1, 1, QString(), QStringLiteral("2024.03.05 10:%1").arg(i % 60, 2, 10, QLatin1Char('0')),
                        number, QString(), QString());
  }
  if (model.count() != kCallsEach) return 12;  // every call listed as it came, kept or written
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!recorder.Pending().isEmpty() && std::chrono::steady_clock::now() < until) {
    recorder.TimerNetworkTimer();
    QThread::msleep(5);
  }
  if (!recorder.Pending().isEmpty()) return 16;
  QFile(data + QStringLiteral("/done-") + me).open(QIODevice::WriteOnly);
  if (!WaitFor(data + QStringLiteral("/done-") + other)) return 13;
  if (!recorder.TimerNetworkTimer().ok) return 14;
  return model.count() == 2 * kCallsEach ? 0 : 15;
}

TEST(CallLogTwoPc, BothRecordAtOnceAndSeeEachOther) {
  TempDataFolder shop;
  QTemporaryDir homes;
  const QString data = shop.data();
  {
    Dataset made;  // the index file, as a shop's log has it
    CallerFixture::OpenLog(data, made);
  }
  pid_t pids[2];
  const char* names[2] = {"A", "B"};
  for (int i = 0; i < 2; ++i) {
    const QString home = homes.filePath(QString::fromLatin1(names[i]));
    QDir().mkpath(home);
    pids[i] = fork();
    ASSERT_GE(pids[i], 0);
    if (pids[i] == 0) _exit(Pc(data, home, QString::fromLatin1(names[i]), QString::fromLatin1(names[1 - i])));
  }
  // Both have loaded their lists; now both record at once.
  EXPECT_TRUE(WaitFor(data + QStringLiteral("/ready-A")) && WaitFor(data + QStringLiteral("/ready-B")));
  QFile(data + QStringLiteral("/go")).open(QIODevice::WriteOnly);
  for (int i = 0; i < 2; ++i) {
    int status = 0;
    ASSERT_EQ(waitpid(pids[i], &status, 0), pids[i]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << names[i];
  }

  Dataset log;
  CallerFixture::OpenLog(data, log);
  // An append taken back after another PC appended behind it stays as a
  // deleted record: the calls are the live records.
  EXPECT_GE(log.recordCount(), 2u * kCallsEach);
  QSet<QString> serials, numbers;
  int live = 0;
  log.setOrder(0);
  for (DbResult r = log.first(); r && !log.eof(); r = log.next()) {
    ++live;
    serials.insert(log.text("CIDSNUM"));
    numbers.insert(log.text("CIDDATA"));
    EXPECT_EQ(log.text("CIDSTAT"), "T");
    EXPECT_EQ(log.text("CIDSNUM").size(), 23);
    EXPECT_FALSE(log.text("CIDTELE").isEmpty());
  }
  EXPECT_EQ(live, 2 * kCallsEach);
  EXPECT_EQ(serials.size(), 2 * kCallsEach);
  EXPECT_EQ(numbers.size(), 2 * kCallsEach);
  log.close();

#ifdef DBFUTIL_PATH
  int argc = 1;
  char name[] = "callerid_tests";
  char* argv[] = {name, nullptr};
  std::unique_ptr<QCoreApplication> app;
  if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);
  QProcess check;
  check.start(QStringLiteral(DBFUTIL_PATH), {QStringLiteral("check"), data + QStringLiteral("/SLCIDT.DBF")});
  ASSERT_TRUE(check.waitForFinished(60000));
  EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString()
                                 << check.readAllStandardError().toStdString();
#endif
}

}  // namespace
