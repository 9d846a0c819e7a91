// Several PCs of one shop for tests with real processes: one shared data
// folder laid out by the data-folder kit, and per PC a program folder of its
// own whose LOG/SLUSER.INI names that data folder ([SERVER] ServerName), as
// a shop's PCs reach a folder on the network.
//
// Start() forks a process that becomes the given PC (its program folder is
// Paths::ProgramFolder()) and runs a piece of work; the work's return value
// is the process's exit code. Processes started with `gated` wait at a gate
// until Release(), so that PCs act at the same moment. Work runs in the
// child only: its EXPECT/ASSERT results are not seen by the test, so it
// reports through its exit code (0 for success). A process still running
// when the group ends is killed.
//
// Become() makes this process one of the PCs, for steps a test takes
// itself. Environment() gives what a program started with QProcess needs
// to run as a PC (ORVANE_HOME).
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <vector>

#include <sys/types.h>

#include "library/data/Dataset.h"

class PcGroup {
 public:
  // `pcs` program folders around one data folder; record locks time out
  // after `lockTimeoutMs` in this process and in every started one.
  explicit PcGroup(int pcs = 2, int lockTimeoutMs = 300);
  ~PcGroup();
  PcGroup(const PcGroup&) = delete;
  PcGroup& operator=(const PcGroup&) = delete;

  // False when the kit could not lay out the data folder (error() says why).
  bool ok() const { return error_.isEmpty(); }
  const QString& error() const { return error_; }
  int size() const { return int(programs_.size()); }

  // The shared data folder (no trailing "/").
  const QString& data() const { return data_; }
  QString dataFile(const QString& relative) const;
  // The program folder of PC `pc` (0-based), with a trailing "/".
  QString program(int pc) const;
  QString programFile(int pc, const QString& relative) const;

  // This process becomes PC `pc` (Paths::ProgramFolder()).
  void Become(int pc);
  QProcessEnvironment Environment(int pc) const;

  // Starts `work` in a new process as PC `pc`; its pid (-1 when fork
  // failed). With `gated` the work waits for Release().
  pid_t Start(int pc, const std::function<int()>& work, bool gated = false);
  // Lets every gated process go on.
  void Release();
  // The exit code of a started process: -1 when it ended by a signal,
  // -2 when it did not end within `msecs` (it is then killed).
  int Wait(pid_t pid, int msecs = 60000);

  // Runs work(pc) in one process per PC, all let go at once; their exit
  // codes in PC order.
  std::vector<int> RunTogether(const std::function<int(int pc)>& work, int msecs = 60000);

 private:
  QTemporaryDir root_;
  QString data_;
  std::vector<QString> programs_;
  std::vector<pid_t> started_;
  int gate_[2] = {-1, -1};
  dbf::EngineOptions saved_;
  bool became_ = false;
  QString error_;
};
