// Ringwatch's call window on a shop of 1,000,000 customers and 1,000,000
// logged calls: loading the grid (the latest 9,000 calls) by the recorder
// alone and by the window (with its column sizing), and the time from the
// last byte a caller-ID box puts on the line (a pseudo-terminal as COM1,
// a Callstar USB frame) to the caller's text in the pane, for a known
// caller at a random place and for a number nobody has; the floor is the
// same road with a lookup that finds nobody at once.
//
// Uses the shop of bench_call_recording (made on first use); each run adds
// the calls it records to the log.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTimer>

#include <algorithm>
#include <random>
#include <vector>

#include "caller_shop.h"
#include "callerid/TFormSLCallerMain.h"
#include "callerid/logic/CallerDevices.h"
#include "library/settings/Folders.h"
#include "library/settings/IniFile.h"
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

// The box on COM1 and the whole road to the pane. `lookup` false: the
// floor, the same road with a lookup that finds nobody at once.
void LastByteToPane(benchmark::State& state, bool known, bool lookup = true) {
  Host host;
  if (!lookup) host.recorder.OnLookupCaller = [](const QString&, const QString&, TCallerData& c) { c = TCallerData(); };
  PtyPair box;
  if (!box.ok()) return state.SkipWithError("no pseudo-terminal");
  IniFile(xLocalSettingsFile(QStringLiteral("SLPORT.INI")))
      .writeString(QStringLiteral("PORTS"), QStringLiteral("COM1"), box.slavePath());
  IniFile set(xLocalSettingsFile(QStringLiteral("SLCALLER.INI")));
  set.writeString(QStringLiteral("SET"), QStringLiteral("CIDIS"), QStringLiteral("8"));
  set.writeString(QStringLiteral("SET"), QStringLiteral("CIDP1"), QStringLiteral("Y"));
  QTimer timer;
  CallerDevices devices;
  TFormSLCallerMain window(&host.recorder, &devices, &timer);
  host.recorder.OnShowCall = [&](const CallDisplay& call) { window.ShowCall(call); };
  devices.OnCall = [&](int port, int line, const QString& at, const QString& number, const QString& buffer) {
    host.recorder.RecordCall(port, line, QString(), at, number, buffer, QString());
  };
  window.StartCallSources(false);
  if (devices.PortStatus(1) != QLatin1String("Y")) return state.SkipWithError("COM1 did not open");
  window.show();
  std::mt19937 rng(11);
  std::vector<double> rings;
  for (auto _ : state) {
    const QString number = known ? Dialled(1 + rng() % kCustomers) : QStringLiteral("0319998877");
    const QString expected = QStringLiteral(" 수신번호 : ") + xPhoneFormat(number);
    window.CurrentPane()->clear();
    const QByteArray frame = "\x02" "1I" + number.toLatin1().leftJustified(18, ' ') + "\x03";
    QElapsedTimer clock;
    box.Send(frame);
    clock.start();
    while (!window.CurrentPane()->toPlainText().startsWith(expected) && clock.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    state.SetIterationTime(clock.nsecsElapsed() / 1e9);
    rings.push_back(clock.nsecsElapsed() / 1e6);
    if (!window.CurrentPane()->toPlainText().startsWith(expected)) state.SkipWithError("no pane text in 5 s");
  }
  state.counters["log"] = static_cast<double>(host.log.recordCount());
  RingCounters(state, std::move(rings));
}

void BM_LastByteToPaneKnownCaller(benchmark::State& state) { LastByteToPane(state, true); }
BENCHMARK(BM_LastByteToPaneKnownCaller)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

void BM_LastByteToPaneUnknownCaller(benchmark::State& state) { LastByteToPane(state, false); }
BENCHMARK(BM_LastByteToPaneUnknownCaller)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_LastByteToPaneFloor(benchmark::State& state) { LastByteToPane(state, true, false); }
BENCHMARK(BM_LastByteToPaneFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

}  // namespace
