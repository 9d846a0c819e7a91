// Repeated single runs of a benchmark reported with their minimum and
// maximum beside Google Benchmark's mean, median and deviation.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace bench_stats {

inline double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
inline double Max(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

// `runs` repetitions of one iteration each, timed on the wall clock.
inline void SingleRuns(benchmark::internal::Benchmark* b, int runs) {
  b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(runs)
      ->ComputeStatistics("min", Min)->ComputeStatistics("max", Max);
}

}  // namespace bench_stats
