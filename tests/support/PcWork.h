// Work a widget test program does as another PC of a PcGroup, in a process
// of its own that shows windows: the test starts its own program again
// (xRunPcWork) naming the work and its arguments, and main() runs that work
// instead of the tests. A new program rather than a fork, since a forked
// copy of a process that shows windows cannot show windows of its own.
//
//   const bool kRegistered = xRegisterPcWork("cash book", [](const QStringList& args) { ...; return 0; });
//   EXPECT_EQ(xRunPcWork(pcs, 1, "cash book", {"SLB03", "비고"}), 0);
//
// The work's process is the PC (ORVANE_HOME is its program folder) with the
// group's lock time-out; its return value is the exit code.
#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

#include "tests/support/PcGroup.h"

using PcWork = std::function<int(const QStringList& args)>;

// Registers the work under `name` (at static initialisation); true.
bool xRegisterPcWork(const QString& name, PcWork work);

// Runs the registered work `name` as PC `pc` of the group in a new process
// of this program; its exit code: -1 when it did not start or crashed, -2
// when it did not end within `msecs` (it is then killed).
inline int xRunPcWork(const PcGroup& pcs, int pc, const QString& name, const QStringList& args, int msecs = 60000) {
  QProcess process;
  QProcessEnvironment env = pcs.Environment(pc);
  env.insert(QStringLiteral("ORVANE_TEST_PC_WORK"), name);
  env.insert(QStringLiteral("ORVANE_TEST_PC_WORK_ARGS"), args.join(QChar(0x1f)));
  env.insert(QStringLiteral("ORVANE_TEST_LOCK_MS"),
             QString::number(std::chrono::milliseconds(Dataset::Environment().lockTimeout).count()));
  process.setProcessEnvironment(env);
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start(QCoreApplication::applicationFilePath(), {});
  if (!process.waitForStarted(msecs)) return -1;
  if (!process.waitForFinished(msecs)) {
    process.kill();
    process.waitForFinished();
    return -2;
  }
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}
