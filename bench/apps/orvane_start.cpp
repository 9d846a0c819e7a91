// Orvane's start inside the process, on the data folder of 1,000,000
// customers that bench_guest_window makes ($ORVANE_BENCH_DIR/guest): the
// main window made, the work windows offered (each made when first opened)
// and the main window shown and painted; for comparison the same with every
// work window made at start, as the program did before. Loading the
// program's shared libraries comes before this and is not measured here.
// Run with QT_QPA_PLATFORM=offscreen (set by default).
#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "../customers/shop_folder.h"
#include "apps/orvane/mainwindow/FormMainAN.h"
#include "apps/orvane/mainwindow/WorkWindows.h"
#include "library/ui/Message.h"

namespace {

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

void Start(benchmark::State& state, bool everyWindow) {
  if (!Shop()) {
    state.SkipWithError("run bench_guest_window first: it makes the data folder of 1,000,000 customers");
    return;
  }
  MessageCapture quiet;
  for (auto _ : state) {
    FormMainAN = new TFormMainAN();
    everyWindow ? CreateWorkWindows() : OfferWorkWindows();
    FormMainAN->show();
    QCoreApplication::processEvents();
    state.PauseTiming();
    DestroyWorkWindows();
    delete FormMainAN;
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}

void BM_StartToMainWindow(benchmark::State& state) { Start(state, false); }
void BM_StartMakingEveryWorkWindow(benchmark::State& state) { Start(state, true); }

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double Max(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

BENCHMARK(BM_StartToMainWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)
    ->ComputeStatistics("min", Min)->ComputeStatistics("max", Max);
BENCHMARK(BM_StartMakingEveryWorkWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)
    ->Repetitions(5)->ComputeStatistics("min", Min)->ComputeStatistics("max", Max);

}  // namespace
