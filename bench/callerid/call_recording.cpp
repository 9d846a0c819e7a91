// Ringwatch on a shop of 1,000,000 customers and 1,000,000 logged calls:
// the time from a ringing number to the appended call record and the text
// of the caller pane (lookup, append, list row), for a known caller at a
// random place, the last customer of the file and a number nobody has;
// and one 3-second refresh that finds two calls another PC logged.
//
// The data folder is made once in $ORVANE_BENCH_DIR/callerid (default
// /tmp/orvane-bench-data/callerid) and reused by later runs; each run adds
// the calls it records to its log.
#include <benchmark/benchmark.h>


#include <QElapsedTimer>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "caller_shop.h"
#include "callerid/logic/CallRecorder.h"
#include "library/data/Openers.h"
#include "library/text/KoreanText.h"

namespace {

using namespace caller_shop;

void Ring(benchmark::State& state, const std::function<QString(std::mt19937&)>& number, bool known) {
  Host host;
  std::mt19937 rng(7);
  std::vector<double> rings;
  for (auto _ : state) {
    state.PauseTiming();
    const QString n = number(rng);
    state.ResumeTiming();
    QElapsedTimer clock;
    clock.start();
    if (!host.recorder.RecordCall(1, 1, QString(), QStringLiteral("2026.12.12 10:00"), n, QString(), QString()).ok)
      state.SkipWithError("record failed");
    rings.push_back(clock.nsecsElapsed() / 1e6);
    if (known && host.model.row(host.model.count() - 1).cell(CallColumn::kOwner).isEmpty())
      state.SkipWithError("caller not found");
    benchmark::DoNotOptimize(host.pane);
  }
  state.counters["log"] = static_cast<double>(host.log.recordCount());
  // Each ring's time besides the mean: min, median and max in ms.
  std::sort(rings.begin(), rings.end());
  if (!rings.empty()) {
    state.counters["min_ms"] = rings.front();
    state.counters["median_ms"] = rings[rings.size() / 2];
    state.counters["max_ms"] = rings.back();
  }
}

void BM_RingKnownCallerRandomPlace(benchmark::State& state) {
  Ring(state, [](std::mt19937& rng) { return Dialled(1 + rng() % kCustomers); }, true);
}
BENCHMARK(BM_RingKnownCallerRandomPlace)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_RingKnownCallerLastCustomer(benchmark::State& state) {
  Ring(state, [](std::mt19937&) { return Dialled(kCustomers); }, true);
}
BENCHMARK(BM_RingKnownCallerLastCustomer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_RingUnknownCaller(benchmark::State& state) {
  Ring(state, [](std::mt19937&) { return QStringLiteral("0319998877"); }, false);
}
BENCHMARK(BM_RingUnknownCaller)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// One refresh after another PC logged two calls.
void BM_RefreshFindsTwoNewCalls(benchmark::State& state) {
  Host host;
  host.recorder.LoadGrid();
  Dataset other;
  if (!OpenSLCIDTTable(DataFolder(), other, true, false).ok) std::abort();
  CallListModel otherModel;
  CallRecorder otherPc(&other, &otherModel);
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < 2; ++i)
      otherPc.RecordCall(1, 2, QString(), QStringLiteral("2026.12.12 10:01"), QStringLiteral("1234567"), QString(), QString());
    const int before = host.model.count();
    const quint32 lastBefore = before > 0 ? host.model.row(before - 1).recNo() : 0;
    state.ResumeTiming();
    if (!host.recorder.TimerNetworkTimer().ok) {
      state.SkipWithError("refresh failed");
      break;
    }
    // The two calls end the list, which keeps its latest kMaxRows rows.
    const int n = host.model.count();
    if (n != std::min(before + 2, CallListModel::kMaxRows) || n < 2 || host.model.row(n - 2).recNo() <= lastBefore ||
        host.model.row(n - 1).recNo() <= host.model.row(n - 2).recNo()) {
      state.SkipWithError("the two calls were not listed");
      break;
    }
  }
}
BENCHMARK(BM_RefreshFindsTwoNewCalls)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

}  // namespace
