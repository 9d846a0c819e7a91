/*
 * Builds a temporary shared data folder with one program folder per PC and runs work as those PCs
 * in forked children. The lock time-out is set process-wide before any fork, so the children
 * inherit it, and the destructor restores the old one. Gated children block reading a pipe until
 * Release() closes the parent's write end and makes a fresh pipe. Pids stay in started_ until
 * Wait() reaps them; the destructor kills those left.
 */
#include "tests/support/PcGroup.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "library/settings/IniFile.h"
#include "platform/Paths.h"
#include "tests/support/KitDataFolder.h"

PcGroup::PcGroup(int pcs, int lockTimeoutMs) : saved_(Dataset::Environment()) {
  dbf::EngineOptions env = saved_;
  env.lockTimeout = std::chrono::milliseconds(lockTimeoutMs);
  Dataset::SetEnvironment(env);

  data_ = root_.filePath(QStringLiteral("SHARED/DATA"));
  if (!xCopyKitDataFolder(data_, &error_)) return;
  for (int pc = 0; pc < pcs; ++pc) {
    const QString program = root_.filePath(QStringLiteral("PC%1").arg(pc + 1));
    QDir().mkpath(program + QStringLiteral("/LOG"));
    IniFile ini(program + QStringLiteral("/LOG/SLUSER.INI"));
    if (!ini.writeString(QStringLiteral("SERVER"), QStringLiteral("ServerName"), data_, &error_)) return;
    programs_.push_back(program + QLatin1Char('/'));
  }
  if (::pipe2(gate_, O_CLOEXEC) != 0) error_ = QStringLiteral("no gate: %1").arg(errno);
}

// Children are killed before the gate closes, since closing it first would let gated ones begin
// their work.
PcGroup::~PcGroup() {
  for (pid_t pid : started_) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  for (int fd : gate_)
    if (fd >= 0) ::close(fd);
  if (became_) Paths::SetProgramFolderForTesting(QString());
  Dataset::SetEnvironment(saved_);
}

QString PcGroup::dataFile(const QString& relative) const { return data_ + QLatin1Char('/') + relative; }

QString PcGroup::program(int pc) const { return programs_.at(size_t(pc)); }

QString PcGroup::programFile(int pc, const QString& relative) const { return program(pc) + relative; }

void PcGroup::Become(int pc) {
  Paths::SetProgramFolderForTesting(program(pc));
  became_ = true;
}

QProcessEnvironment PcGroup::Environment(int pc) const {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ORVANE_HOME"), program(pc));
  return env;
}

pid_t PcGroup::Start(int pc, const std::function<int()>& work, bool gated) {
  const QString folder = program(pc);
  const pid_t pid = ::fork();
  if (pid != 0) {
    if (pid > 0) started_.push_back(pid);
    return pid;
  }
  // The child: this PC, waiting at the gate when asked to.
  Paths::SetProgramFolderForTesting(folder);
  ::close(gate_[1]);  // the gate opens when the group's end is closed
  if (gated) {
    char byte = 0;
    // Nothing is written to the pipe: read() returns 0 once no write end is open, and only an
    // interrupting signal repeats it.
    while (::read(gate_[0], &byte, 1) < 0 && errno == EINTR) {
    }
  }
  ::_exit(work() & 0xff);
}

void PcGroup::Release() {
  // Every waiting read ends; a fresh gate serves later starts.
  for (int& fd : gate_) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  if (::pipe2(gate_, O_CLOEXEC) != 0) error_ = QStringLiteral("no gate: %1").arg(errno);
}

int PcGroup::Wait(pid_t pid, int msecs) {
  QElapsedTimer waited;
  waited.start();
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return -1;
    if (waited.elapsed() > msecs) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      // A reaped pid may be reused by the system, so the destructor must no longer find it here.
      std::erase(started_, pid);
      return -2;
    }
    QThread::msleep(5);
  }
  std::erase(started_, pid);
  // Start() keeps the low 8 bits of the result, so work returning -1 arrives as 255, distinct from
  // the -1 for a signal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<int> PcGroup::RunTogether(const std::function<int(int pc)>& work, int msecs) {
  std::vector<pid_t> pids;
  for (int pc = 0; pc < size(); ++pc) pids.push_back(Start(pc, [&work, pc] { return work(pc); }, true));
  Release();
  std::vector<int> codes;
  // The waits run in turn, each with its own msecs: two PCs at 60000 can take 120 seconds
  // together.
  for (pid_t pid : pids) codes.push_back(pid > 0 ? Wait(pid, msecs) : -1);
  return codes;
}
