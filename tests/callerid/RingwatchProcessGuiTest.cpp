// The built ringwatch program as a shop starts it: a second start in the
// same program folder ends at once and makes the first restore its
// application window and show its call window; a killed first run does not block the next start; two program
// folders each run their own Ringwatch.
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "library/data/DataKit.h"
#include "library/settings/IniFile.h"

#ifdef RINGWATCH_PATH

namespace {

// A program folder with its own data folder.
class Home {
 public:
  Home() {
    const QString data = dir_.filePath(QStringLiteral("DATA"));
    EXPECT_TRUE(xMakeDataFolder(data, QStringLiteral(ORVANE_SOURCE_DIR "/data/kit")).ok);
    QDir().mkpath(dir_.filePath(QStringLiteral("LOG")));
    IniFile(dir_.filePath(QStringLiteral("LOG/SLUSER.INI"))).writeString(QStringLiteral("SERVER"), QStringLiteral("ServerName"), data);
  }
  QString path() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
};

// One run of the program in `home`; its messages ("call window shown")
// go to its error output.
std::unique_ptr<QProcess> Start(const Home& home) {
  auto p = std::make_unique<QProcess>();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ORVANE_HOME"), home.path());
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("orvane.ringwatch.info=true"));
  p->setProcessEnvironment(env);
  p->setProcessChannelMode(QProcess::SeparateChannels);
  p->start(QStringLiteral(RINGWATCH_PATH), {QStringLiteral("1")});
  EXPECT_TRUE(p->waitForStarted(10000));
  return p;
}

// Waits until the run has shown its call window `times` times.
bool Shown(QProcess& p, QByteArray& seen, int times) {
  for (int i = 0; i < 300; ++i) {
    seen += p.readAllStandardError();
    if (seen.count("call window shown") >= times) return true;
    p.waitForReadyRead(50);
  }
  return false;
}

void Stop(QProcess& p) {
  p.terminate();
  if (!p.waitForFinished(5000)) {
    p.kill();
    p.waitForFinished(5000);
  }
}

TEST(RingwatchProcess, SecondStartEndsAndTheFirstShowsItsCallWindow) {
  Home home;
  auto first = Start(home);
  QByteArray seen;
  ASSERT_TRUE(Shown(*first, seen, 1)) << seen.toStdString();

  auto second = Start(home);
  ASSERT_TRUE(second->waitForFinished(5000));
  EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second->exitCode(), 0);
  EXPECT_TRUE(Shown(*first, seen, 2)) << seen.toStdString();
  // The application window comes back too, before the call window.
  EXPECT_EQ(seen.count("application window restored"), 1) << seen.toStdString();
  EXPECT_LT(seen.indexOf("application window restored"), seen.lastIndexOf("call window shown")) << seen.toStdString();
  EXPECT_EQ(first->state(), QProcess::Running);
  Stop(*first);
}

TEST(RingwatchProcess, KilledRunDoesNotBlockTheNextStart) {
  Home home;
  auto first = Start(home);
  QByteArray seen;
  ASSERT_TRUE(Shown(*first, seen, 1)) << seen.toStdString();
  first->kill();
  ASSERT_TRUE(first->waitForFinished(5000));

  auto next = Start(home);
  QByteArray nextSeen;
  EXPECT_TRUE(Shown(*next, nextSeen, 1)) << nextSeen.toStdString();
  EXPECT_EQ(next->state(), QProcess::Running);
  Stop(*next);
}

TEST(RingwatchProcess, TwoProgramFoldersRunSideBySide) {
  Home a, b;
  auto first = Start(a);
  auto second = Start(b);
  QByteArray seenA, seenB;
  EXPECT_TRUE(Shown(*first, seenA, 1)) << seenA.toStdString();
  EXPECT_TRUE(Shown(*second, seenB, 1)) << seenB.toStdString();
  EXPECT_EQ(first->state(), QProcess::Running);
  EXPECT_EQ(second->state(), QProcess::Running);
  Stop(*first);
  Stop(*second);
}

}  // namespace

#endif
