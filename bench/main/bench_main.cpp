// The main() of every Qt benchmark program: the Qt application the program's
// work needs, then Google Benchmark with its command-line flags. A program
// that shows windows (ORVANE_BENCH_WIDGETS) runs on the offscreen platform
// unless QT_QPA_PLATFORM names another one.
#include <benchmark/benchmark.h>

#ifdef ORVANE_BENCH_WIDGETS
#include <QApplication>
#else
#include <QCoreApplication>
#endif

int main(int argc, char** argv) {
#ifdef ORVANE_BENCH_WIDGETS
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
#else
  QCoreApplication app(argc, argv);
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
