// A program's mark names it while it runs, and never once it has ended,
// whatever took its process number since.
#include "platform/ProcessMark.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A child that waits until it is killed; its mark is taken while it runs.
struct Child {
  pid_t pid = -1;
  QString mark;
  Child() {
    pid = ::fork();
    if (pid == 0) {
      for (;;) ::pause();
    }
    mark = ProcessMark::Of(pid);
  }
  void Kill(bool reap) {
    ::kill(pid, SIGKILL);
    if (reap) {
      ::waitpid(pid, nullptr, 0);
    } else {
      // Ended, not yet asked after by its parent.
      siginfo_t info{};
      ::waitid(P_PID, pid, &info, WEXITED | WNOWAIT);
    }
  }
  ~Child() {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
};

TEST(ProcessMark, NamesARunningProgramAndNoOtherOne) {
  const QString own = ProcessMark::Own();
  ASSERT_FALSE(own.isEmpty());
  EXPECT_TRUE(ProcessMark::Running(own));
  const QStringList parts = own.split('/');
  ASSERT_EQ(parts.size(), 3);

  Child child;
  ASSERT_FALSE(child.mark.isEmpty());
  EXPECT_TRUE(ProcessMark::Running(child.mark));
  EXPECT_NE(child.mark, own);

  const struct {
    const char* what;
    QString mark;
  } notRunning[] = {
      {"the same number, started at another moment", parts[0] + "/" + parts[1] + "/" + QString::number(parts[2].toLongLong() + 1)},
      {"another boot (a restart, or another PC)", "0a1b2c3d-0000-4000-8000-000000000000/" + parts[1] + "/" + parts[2]},
      {"empty", QString()},
      {"damaged", "abc"},
      {"no process number", parts[0] + "//" + parts[2]},
  };
  for (const auto& c : notRunning) EXPECT_FALSE(ProcessMark::Running(c.mark)) << c.what;
}

TEST(ProcessMark, AProgramThatEndedNoLongerRuns) {
  for (const bool reaped : {true, false}) {
    Child child;
    ASSERT_TRUE(ProcessMark::Running(child.mark));
    child.Kill(reaped);
    EXPECT_FALSE(ProcessMark::Running(child.mark)) << (reaped ? "reaped" : "not yet reaped");
  }
}

}  // namespace
