// The customers' lookup of a ring alone, on the shop of bench_call_window
// (1,000,000 customers): the customers' file opened anew for each lookup,
// as a fresh Ringwatch has it, then the whole number and the number
// without its area code looked for (CallerLookup::FindCustomer), for a
// known caller at a random place and for a number nobody has. Wall and
// With warm:1 the start's warm-up of the lookup (readying the memory of
// the order's read) has ended before the clock starts (warm_ms: how long
// it took). Wall time, CPU time
// and first touches of fresh memory (minor page faults) of each
// lookup, min/median/max; the first repetition is the process's first
// lookup.
//
// Beside them, in the same run: the keys of the search-text order handed
// out with nothing looked for in them (what reading and decoding the
// order costs), and the floor, the index file read plainly in 1 MB pieces.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <vector>

#include "../repetitions.h"
#include "caller_shop.h"
#include "dbf/IndexHooks.h"
#include "dbf/table/RecordScanner.h"

namespace {

using namespace caller_shop;

double CpuMs() {
  timespec ts{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double MinorFaults() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_minflt);
}

void BM_Lookup(benchmark::State& state) {
  const bool known = state.range(0) != 0;
  const bool warm = state.range(1) != 0;
  const QString data = DataFolder();
  std::mt19937 rng(31);
  for (auto _ : state) {
    state.PauseTiming();
    Dataset anm;
    if (!OpenCustomerTable(data, anm, true, false).ok) return state.SkipWithError("no customers");
    anm.setOrder(0);
    const QString t = known ? Dialled(1 + rng() % kCustomers) : QStringLiteral("0319998877");
    const QString s = CallerLookup::WithoutAreaCode(t, true);
    if (warm) {
      const auto begun = std::chrono::steady_clock::now();
      std::unique_ptr<dbf::TableWarmUp> warmUp;
      dbf::Table* table = anm.table();
      if (!dbf::RecordScanner::StartKeysWarmUp(table, table->FieldIndex("SLM65"), &warmUp).ok() || !warmUp)
        return state.SkipWithError("no warm-up");
      warmUp->Wait();
      state.counters["warm_ms"] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count();
    }
    state.ResumeTiming();
    const double cpu = CpuMs();
    const double faults = MinorFaults();
    const bool found = CallerLookup::FindCustomer(anm, {t, s});
    state.counters["cpu_ms"] = CpuMs() - cpu;
    state.counters["minflt"] = MinorFaults() - faults;
    if (found != known) return state.SkipWithError("wrong answer");
  }
}
BENCHMARK(BM_Lookup)->ArgNames({"known", "warm"})->Args({1, 0})->Args({0, 0})->Args({1, 1})->Args({0, 1})->Apply([](benchmark::internal::Benchmark* b) {
  bench_stats::SingleRuns(b, 9);
});

// Every key of the search-text order handed out, nothing looked for.
void BM_KeysHandedOut(benchmark::State& state) {
  const QString data = DataFolder();
  uint64_t keys = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Dataset anm;
    if (!OpenCustomerTable(data, anm, true, false).ok) return state.SkipWithError("no customers");
    dbf::Table* t = anm.table();
    state.ResumeTiming();
    const double cpu = CpuMs();
    bool found = false;
    keys = 0;
    const dbf::Status s = t->index()->VisitFieldKeys(
        "SLM65", t->field(t->FieldIndex("SLM65")).length,
        [&keys](const dbf::KeyBlock& block) {
          keys += block.count;
          return true;
        },
        &found);
    state.counters["cpu_ms"] = CpuMs() - cpu;
    if (!s.ok() || !found) return state.SkipWithError("no search-text order");
  }
  state.counters["keys"] = static_cast<double>(keys);
}
BENCHMARK(BM_KeysHandedOut)->Apply([](benchmark::internal::Benchmark* b) { bench_stats::SingleRuns(b, 9); });

// The floor: the whole index file (every order) read plainly.
void BM_IndexFileRead(benchmark::State& state) {
  const std::string path = (DataFolder() + QStringLiteral("/ANM.NSX")).toStdString();
  std::vector<char> buffer(1 << 20);
  uint64_t bytes = 0;
  for (auto _ : state) {
    const double cpu = CpuMs();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    bytes = 0;
    for (ssize_t got; (got = ::pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(bytes))) > 0;)
      bytes += static_cast<uint64_t>(got);
    ::close(fd);
    state.counters["cpu_ms"] = CpuMs() - cpu;
  }
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_IndexFileRead)->Apply([](benchmark::internal::Benchmark* b) { bench_stats::SingleRuns(b, 9); });

}  // namespace
