// Orvane's start on the data folder of 1,000,000 customers that
// bench_guest_window makes ($ORVANE_BENCH_DIR/guest).
//
// BM_FreshProcessToMainWindow: a fresh process (this program run again, so
// the shared libraries are loaded, the fonts found and the settings read as
// at a real start) does what Orvane's main() does up to the main window
// shown and painted, then ends; the floor is a fresh process of the same
// program showing a plain main window with a menu bar. Both are timed from
// the start of the process to its end, in turn.
//
// Inside one process: the main window made, the work windows offered (each
// made when first opened) and the main window shown and painted; for
// comparison the same with every work window made at start, as the program
// did before. Run with QT_QPA_PLATFORM=offscreen (set by default).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "../customers/shop_folder.h"
#include "../dbf/fresh_process.h"
#include "../repetitions.h"
#include "apps/orvane/mainwindow/FormMainAN.h"
#include "apps/orvane/mainwindow/ProgramServices.h"
#include "apps/orvane/mainwindow/WorkWindows.h"
#include "library/ui/ApplicationKit.h"
#include "library/ui/Message.h"
#include "shell/admin/TFormSLLogin.h"

namespace {

// Set in the fresh processes: which start they make.
const char kChild[] = "ORVANE_BENCH_START_CHILD";

bool Shop() {
  static const bool ready = [] {
    const std::filesystem::path data = bench_shop::Home("guest") / "DATA";
    if (!std::filesystem::exists(data / "ANM.NSX")) return false;
    // Names the data folder for the program and makes it the current one.
    bench_shop::MakeShop("guest", {"ANM.NSX"}, [](const std::filesystem::path&) {});
    return true;
  }();
  return ready;
}

// Shows a window and lets it paint.
void ShowPainted(QWidget* window) {
  window->show();
  QCoreApplication::processEvents();
}

// The fresh process (only there): Orvane's start on the program folder of
// ORVANE_HOME ("orvane") or the plain window ("plain"), then the end of the
// process without tearing anything down; exit status 0 when the window was
// shown without a message.
void StartChild(benchmark::State& state) {
  const QByteArray kind = qgetenv(kChild);
  for (auto _ : state) {
    MessageCapture quiet;
    if (kind == "orvane") {
      xSetUpApplication();
      QCoreApplication::setApplicationName(QStringLiteral("안경점관리"));
      InstallOrvaneServices();
      if (!TFormSLLogin::Run()) _exit(3);
      FormMainAN = new TFormMainAN();
      OfferWorkWindows();
      ShowPainted(FormMainAN);
    } else {
      auto* window = new QMainWindow();
      window->menuBar()->addMenu(QStringLiteral("파일"));
      window->resize(800, 100);
      ShowPainted(window);
    }
    _exit(quiet.texts().isEmpty() ? 0 : 4);
  }
}
const bool kChildRegistered =
    qEnvironmentVariableIsSet(kChild) && benchmark::RegisterBenchmark("StartChild", StartChild)->Iterations(1);

void BM_FreshProcessToMainWindow(benchmark::State& state) {
  if (!Shop()) {
    state.SkipWithError("run bench_guest_window first: it makes the data folder of 1,000,000 customers");
    return;
  }
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string home = bench_shop::Home("guest").string();
  const auto start = [&](const char* kind) {
    return [self, home, kind] {
      return benchfresh::InChild([&] {
        ::setenv(kChild, kind, 1);
        ::setenv("ORVANE_HOME", home.c_str(), 1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        const std::string filter = "--benchmark_filter=^StartChild/";
        char* args[] = {const_cast<char*>(self.c_str()), const_cast<char*>(filter.c_str()), nullptr};
        ::execv(args[0], args);
        return false;
      });
    };
  };
  benchfresh::Compare(state, "fresh process to main window",
                      {{"plain_window", start("plain")}, {"orvane", start("orvane")}}, 7);
}
BENCHMARK(BM_FreshProcessToMainWindow)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void Start(benchmark::State& state, bool everyWindow) {
  if (!Shop()) {
    state.SkipWithError("run bench_guest_window first: it makes the data folder of 1,000,000 customers");
    return;
  }
  MessageCapture quiet;
  for (auto _ : state) {
    FormMainAN = new TFormMainAN();
    everyWindow ? CreateWorkWindows() : OfferWorkWindows();
    ShowPainted(FormMainAN);
    state.PauseTiming();
    DestroyWorkWindows();
    delete FormMainAN;
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}

void BM_StartToMainWindow(benchmark::State& state) { Start(state, false); }
void BM_StartMakingEveryWorkWindow(benchmark::State& state) { Start(state, true); }

BENCHMARK(BM_StartToMainWindow)->Apply([](benchmark::internal::Benchmark* b) { bench_stats::SingleRuns(b, 5); });
BENCHMARK(BM_StartMakingEveryWorkWindow)->Apply([](benchmark::internal::Benchmark* b) {
  bench_stats::SingleRuns(b, 5);
});

}  // namespace
