// Ringwatch's call window on a shop of 1,000,000 customers and 1,000,000
// logged calls: loading the grid (the latest 9,000 calls) by the recorder
// alone and by the window (with its column sizing), and the time from the
// last byte a caller-ID box puts on the line (a pseudo-terminal as COM1,
// a Callstar USB frame) to the caller's text in the pane, for a known
// caller at a random place and for a number nobody has; the floor is the
// same road with a lookup that finds nobody at once. The first ring after
// a start is timed on its own, with and without the start's warm-up of the
// customers' file.
//
// Uses the shop of bench_call_recording (made on first use); each run adds
// the calls it records to the log.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "caller_shop.h"
#include "callerid/TFormSLCallerMain.h"
#include "callerid/logic/CallerDevices.h"
#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
#include "tests/support/HeldRecordLock.h"
#include "tests/support/PtyPair.h"

namespace {

using namespace caller_shop;

void BM_GridLoadRecorder(benchmark::State& state) {
  Host host;
  for (auto _ : state) {
    if (!host.recorder.LoadGrid().ok) state.SkipWithError("load failed");
    if (host.model.count() != CallListModel::kMaxRows) state.SkipWithError("not 9,000 rows");
  }
  state.counters["log"] = static_cast<double>(host.log.recordCount());
}
BENCHMARK(BM_GridLoadRecorder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_GridLoadWindow(benchmark::State& state) {
  Host host;
  QTimer timer;
  TFormSLCallerMain window(&host.recorder, nullptr, &timer);
  window.show();
  for (auto _ : state) {
    window.LoadGrid();
    if (host.model.count() != CallListModel::kMaxRows) state.SkipWithError("not 9,000 rows");
  }
}
BENCHMARK(BM_GridLoadWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Each ring's time, besides the mean: min, median and max in ms.
void RingCounters(benchmark::State& state, std::vector<double> ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["min_ms"] = ms.front();
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["max_ms"] = ms.back();
}

// The box on COM1 and the call window of a host, as Ringwatch sets them up
// at start: Ring() sends one frame and times the road from its last byte to
// the caller's text in the pane.
struct Line {
  PtyPair box;
  QTimer timer;
  CallerDevices devices;
  std::unique_ptr<TFormSLCallerMain> window;
  std::vector<double> stalls;  // ms each call held the window up

  // Null when the line works, else why not.
  const char* Open(Host& host) {
    if (!box.ok()) return "no pseudo-terminal";
    IniFile(xLocalSettingsFile(QStringLiteral("SLPORT.INI")))
        .writeString(QStringLiteral("PORTS"), QStringLiteral("COM1"), box.slavePath());
    IniFile set(xLocalSettingsFile(QStringLiteral("SLCALLER.INI")));
    set.writeString(QStringLiteral("SET"), QStringLiteral("CIDIS"), QStringLiteral("8"));
    set.writeString(QStringLiteral("SET"), QStringLiteral("CIDP1"), QStringLiteral("Y"));
    window = std::make_unique<TFormSLCallerMain>(&host.recorder, &devices, &timer);
    host.recorder.OnShowCall = [this](const CallDisplay& call) { window->ShowCall(call); };
    devices.OnCall = [this, &host](int port, int line, const QString& at, const QString& number,
                                   const QString& buffer) {
      QElapsedTimer held;
      held.start();
      host.recorder.RecordCall(port, line, QString(), at, number, buffer, QString());
      stalls.push_back(held.nsecsElapsed() / 1e6);
    };
    window->StartCallSources(false);
    if (devices.PortStatus(1) != QLatin1String("Y")) return "COM1 did not open";
    window->show();
    return nullptr;
  }

  // Milliseconds from the last byte to the pane, or a negative number when
  // the pane did not show the caller within 5 s.
  double Ring(const QString& number) {
    const QString expected = QStringLiteral(" 수신번호 : ") + CallerPhoneText(xPhoneFormat(number));
    window->CurrentPane()->clear();
    const QByteArray frame = "\x02" "1I" + number.toLatin1().leftJustified(18, ' ') + "\x03";
    QElapsedTimer clock;
    box.Send(frame);
    clock.start();
    while (!window->CurrentPane()->toPlainText().startsWith(expected) && clock.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    const double ms = clock.nsecsElapsed() / 1e6;
    return window->CurrentPane()->toPlainText().startsWith(expected) ? ms : -1;
  }
};

const QString kNobody = QStringLiteral("0319998877");

// The whole road to the pane, ring after ring in one run. `lookup` false:
// the floor, the same road with a lookup that finds nobody at once. `held`:
// another PC holds the lock of the record the next call would take.
void LastByteToPane(benchmark::State& state, bool known, bool lookup = true, bool held = false) {
  const dbf::EngineOptions saved = Dataset::Environment();
  if (held) {
    dbf::EngineOptions shortened = saved;
    shortened.lockTimeout = std::chrono::milliseconds(3000);
    Dataset::SetEnvironment(shortened);
  }
  Host host;
  if (!lookup) host.recorder.OnLookupCaller = [](const QString&, const QString&, TCallerData& c) { c = TCallerData(); };
  QTemporaryDir keep;
  if (held) host.recorder.KeepPendingIn(keep.filePath(QStringLiteral("SLCIDT-PENDING.JSON")));
  Line line;
  if (const char* why = line.Open(host)) return state.SkipWithError(why);
  std::unique_ptr<HeldRecordLockElsewhere> frozen;
  if (held) {
    frozen = std::make_unique<HeldRecordLockElsewhere>(host.log.filePath(), host.log.recordCount() + 1);
    if (!frozen->held()) return state.SkipWithError("the record lock could not be held");
  }
  std::mt19937 rng(11);
  std::vector<double> rings;
  int shown = 0;
  for (auto _ : state) {
    const double ms = line.Ring(known ? Dialled(1 + rng() % kCustomers) : kNobody);
    if (ms < 0 && !held) return state.SkipWithError("no pane text in 5 s");
    state.SetIterationTime((ms < 0 ? 5000 : ms) / 1e3);
    if (ms >= 0) {
      rings.push_back(ms);
      ++shown;
    }
  }
  state.counters["log"] = static_cast<double>(host.log.recordCount());
  RingCounters(state, std::move(rings));
  if (held) {
    state.counters["shown"] = shown;
    std::vector<double> stalls = line.stalls;
    std::sort(stalls.begin(), stalls.end());
    if (!stalls.empty()) {
      state.counters["stall_ms"] = stalls.back();
      state.counters["stall_median_ms"] = stalls[stalls.size() / 2];
    }
    frozen.reset();
    host.recorder.ReplayPending();  // the kept calls go into the log
    Dataset::SetEnvironment(saved);
  }
}

// The first ring of a freshly started Ringwatch (tables just opened, so the
// customers' file is touched for the first time): each iteration starts a
// host anew, lets it idle `range(1)` ms (the time before the first call
// comes in; -1: until the warm-up has ended, at most kLongestIdleMs) and
// times one ring. range(0): 1 with the background warm-up of the start, 0
// without it (as before it existed). counters: warm_ms, the longest the
// warm-up took where it ended within the idle time, warmed the iterations
// where it did.
constexpr int kLongestIdleMs = 30000;

void FirstRing(benchmark::State& state, bool known) {
  const bool warm = state.range(0) != 0;
  const int idleMs = static_cast<int>(state.range(1));
  std::mt19937 rng(23);
  std::vector<double> rings, warmMs;
  for (auto _ : state) {
    Host host;
    Line line;
    if (const char* why = line.Open(host)) return state.SkipWithError(why);
    QElapsedTimer started;
    started.start();
    if (warm) host.lookup.StartWarmUp();
    double warmedAt = -1;
    QEventLoop idle;
    QTimer look;
    look.callOnTimeout([&] {
      if (warm && warmedAt < 0 && host.lookup.WarmedUp()) warmedAt = started.nsecsElapsed() / 1e6;
      if (idleMs >= 0 ? started.elapsed() >= idleMs : warmedAt >= 0 || started.elapsed() >= kLongestIdleMs)
        idle.quit();
    });
    look.start(10);
    if (idleMs != 0) idle.exec();
    const double ms = line.Ring(known ? Dialled(1 + rng() % kCustomers) : kNobody);
    if (ms < 0) return state.SkipWithError("no pane text in 5 s");
    state.SetIterationTime(ms / 1e3);
    rings.push_back(ms);
    if (warmedAt >= 0) warmMs.push_back(warmedAt);
  }
  RingCounters(state, std::move(rings));
  if (!warmMs.empty()) state.counters["warm_ms"] = *std::max_element(warmMs.begin(), warmMs.end());
  if (warm) state.counters["warmed"] = static_cast<double>(warmMs.size());
}

void BM_FirstRingKnownCaller(benchmark::State& state) { FirstRing(state, true); }
BENCHMARK(BM_FirstRingKnownCaller)->ArgNames({"warm", "idle_ms"})->Args({0, 3000})->Args({1, -1})->Args({0, 0})->Args({1, 0})
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

void BM_FirstRingUnknownCaller(benchmark::State& state) { FirstRing(state, false); }
BENCHMARK(BM_FirstRingUnknownCaller)->ArgNames({"warm", "idle_ms"})->Args({0, 3000})->Args({1, -1})->Args({0, 0})->Args({1, 0})
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

void BM_LastByteToPaneKnownCaller(benchmark::State& state) { LastByteToPane(state, true); }
BENCHMARK(BM_LastByteToPaneKnownCaller)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

void BM_LastByteToPaneUnknownCaller(benchmark::State& state) { LastByteToPane(state, false); }
BENCHMARK(BM_LastByteToPaneUnknownCaller)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_LastByteToPaneFloor(benchmark::State& state) { LastByteToPane(state, true, false); }
BENCHMARK(BM_LastByteToPaneFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

void BM_LastByteToPaneKnownCallerHeldLog(benchmark::State& state) { LastByteToPane(state, true, true, true); }
BENCHMARK(BM_LastByteToPaneKnownCallerHeldLog)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_LastByteToPaneFloorHeldLog(benchmark::State& state) { LastByteToPane(state, true, false, true); }
BENCHMARK(BM_LastByteToPaneFloorHeldLog)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace
