// All eight tags of the customer table built in one pass over a generated
// table of 1,000,000 customers (ANM layout, about 625 MB) within the
// engine's default index build memory (64 MB): time, and the peak of the
// process's anonymous memory while it runs (the table's mapping not
// counted), sampled from /proc/self/status.
//
// ORVANE_BENCH_CUSTOMERS=4000000 runs it on a larger table (made once,
// about 2.5 GB) to show that the memory stays the same.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "customer_table.h"
#include "dbf/Table.h"
#include "dbf/index/NsxIndexSet.h"

namespace {

using benchcustomers::Customers;
using benchcustomers::CustomerTags;

// Anonymous resident memory of this process in kB.
long AnonKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("RssAnon:", 0) == 0) return std::atol(line.c_str() + 8);
  return 0;
}

// Samples the anonymous memory every millisecond while it lives.
class PeakSampler {
 public:
  PeakSampler() : thread_([this] {
      while (!stop_) {
        const long kb = AnonKb();
        if (kb > peak_) peak_ = kb;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }) {}
  ~PeakSampler() { Stop(); }
  long Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return peak_;
  }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<long> peak_{0};
  std::thread thread_;
};

void BM_BuildEightCustomerTags(benchmark::State& state) {
  const std::string path = benchcustomers::CustomerTable(Customers());
  dbf::OpenOptions o;
  o.exclusive = true;
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::Open(path, o, &t).ok()) std::abort();
  const std::vector<dbf::TagDef> tags = CustomerTags();
  // The table is read once before, so that every iteration finds it in the
  // page cache as a shop's server does after the first check.
  if (!dbf::NsxIndexSet::Create(t.get(), tags).ok()) std::abort();
  long peak = 0;
  for (auto _ : state) {
    PeakSampler sampler;
    const dbf::Status s = dbf::NsxIndexSet::Create(t.get(), tags);
    if (!s.ok()) state.SkipWithError(s.ToString().c_str());
    peak = std::max(peak, sampler.Stop());
  }
  state.counters["records"] = t->RecCount();
  state.counters["peak_anon_MB"] = static_cast<double>(peak) / 1024.0;
  state.counters["records/s"] =
      benchmark::Counter(static_cast<double>(t->RecCount()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BuildEightCustomerTags)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
