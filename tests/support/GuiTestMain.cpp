#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "library/data/Dataset.h"
#include "library/ui/ApplicationKit.h"
#include "tests/support/PcWork.h"

namespace {

std::map<QString, PcWork>& PcWorks() {
  static std::map<QString, PcWork> works;
  return works;
}

// The work xRunPcWork started this program for: the PC's lock time-out,
// then the work; its value is the exit code (99: no such work).
int RunPcWork(const QString& name) {
  const auto it = PcWorks().find(name);
  if (it == PcWorks().end()) {
    std::fprintf(stderr, "no work named %s\n", qPrintable(name));
    return 99;
  }
  dbf::EngineOptions env = Dataset::Environment();
  env.lockTimeout = std::chrono::milliseconds(qEnvironmentVariableIntValue("ORVANE_TEST_LOCK_MS"));
  Dataset::SetEnvironment(env);
  const QString args = qEnvironmentVariable("ORVANE_TEST_PC_WORK_ARGS");
  return it->second(args.isEmpty() ? QStringList() : args.split(QChar(0x1f)));
}

// Another program's always-on-top window (Ringwatch's call window), for the
// window-manager tests that need a second program beside the one tested:
// the test binary started with ORVANE_TEST_ONTOP_WINDOW=<title> shows such a
// window, prints "WID <window id>" and ends on the line "quit" on its input.
int RunOnTopWindow(const QString& title) {
  QWidget window(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
  window.setWindowTitle(title);
  window.setGeometry(0, 0, 900, 700);
  window.show();
  window.raise();
  window.activateWindow();
  std::printf("WID %llu\n", static_cast<unsigned long long>(window.winId()));
  std::fflush(stdout);
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  std::string line;
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char buffer[256];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
      QApplication::quit();
      return;
    }
    line.append(buffer, static_cast<size_t>(n));
    for (size_t end; (end = line.find('\n')) != std::string::npos; line.erase(0, end + 1)) {
      const std::string command = line.substr(0, end);
      if (command == "quit") QApplication::quit();
    }
  });
  return QApplication::exec();
}

// The virtual screen of the widget tests: as large as a big desktop, so
// that the screen rule (library/ui/ScreenFit.h) leaves the designed sizes
// alone; the tests of that rule give it the screen areas they mean. The
// programs a test starts inherit the same screen.
void UseLargeOffscreenScreen() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (!platform.isEmpty() && platform != "offscreen") return;
  const QByteArray config = R"({"screens": [{"name": "tests", "x": 0, "y": 0, "width": 1920, "height": 1200}]})";
  const QString path = QDir::temp().filePath(QStringLiteral("orvane-tests-screen-1920x1200.json"));
  QFile existing(path);
  if (!existing.open(QIODevice::ReadOnly) || existing.readAll() != config) {
    existing.close();
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
      file.write(config);
      file.commit();
    }
  }
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
}

}  // namespace

bool xRegisterPcWork(const QString& name, PcWork work) {
  PcWorks()[name] = std::move(work);
  return true;
}

int main(int argc, char** argv) {
  UseLargeOffscreenScreen();
  QApplication app(argc, argv);
  xSetUpApplication();
  if (!qEnvironmentVariableIsEmpty("ORVANE_TEST_PC_WORK")) return RunPcWork(qEnvironmentVariable("ORVANE_TEST_PC_WORK"));
  if (!qEnvironmentVariableIsEmpty("ORVANE_TEST_ONTOP_WINDOW"))
    return RunOnTopWindow(qEnvironmentVariable("ORVANE_TEST_ONTOP_WINDOW"));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
