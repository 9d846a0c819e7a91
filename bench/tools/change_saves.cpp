// The save of a change over what other PCs saved meanwhile, against the
// floor of the same write done plainly in the same run:
//   a yearly event: YearlyEvents::Save with the record read at F3 (lock,
//     read afresh, merge, write only what changed, unlock, commit) against
//     lock, the six fields, unlock, commit;
//   a memo pad: the merge's second read of the file before the whole-file
//     save, against the save alone.
// Files go to $ORVANE_BENCH_DIR/change_saves (default
// /tmp/orvane-bench-data/change_saves), made anew by every run.
#include <benchmark/benchmark.h>

#include <QDir>

#include <cstdlib>

#include "../repetitions.h"
#include "library/data/DataKit.h"
#include "library/data/Dataset.h"
#include "library/data/RecordMerge.h"
#include "tools/memo/MemoPad.h"
#include "tools/schedule/YearlyEvents.h"

namespace {

QString Data() {
  static const QString folder = [] {
    const char* dir = std::getenv("ORVANE_BENCH_DIR");
    const QString f = QString::fromUtf8(dir ? dir : "/tmp/orvane-bench-data") + QStringLiteral("/change_saves");
    QDir(f).removeRecursively();
    QDir().mkpath(f);
    if (!xMakeDataFolder(f, QString()).ok) std::abort();
    Dataset events;
    if (!YearlyEvents::Open(f, events) || !YearlyEvents::Save(events, true, {"03.01", "양", "삼일절", "비고", "참고"}))
      std::abort();
    return f;
  }();
  return folder;
}

void ExpectOk(benchmark::State& state, const DbResult& r) {
  if (!r) state.SkipWithError(r.message.toStdString().c_str());
}

void BM_EventSavePlain(benchmark::State& state) {
  Dataset events;
  ExpectOk(state, YearlyEvents::Open(Data(), events));
  int n = 0;
  for (auto _ : state) {
    DbResult r = events.lockRecord();
    if (r) r = events.setText("SLMS02M", "03.01");
    if (r) r = events.setText("SLMS03", "양");
    if (r) r = events.setText("SLMS04", "삼일절");
    if (r) r = events.setText("SLMS05", "Y");
    if (r) r = events.setText("SLMS06", QStringLiteral("비고%1").arg(++n % 100));
    if (r) r = events.setText("SLMS08", "참고");
    if (r) r = events.unlockRecord();
    if (r) r = events.commit();
    ExpectOk(state, r);
  }
}

void BM_EventSaveMerged(benchmark::State& state) {
  Dataset events;
  ExpectOk(state, YearlyEvents::Open(Data(), events));
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    RecordMerge read;  // F3
    read.read(events);
    state.ResumeTiming();
    ExpectOk(state, YearlyEvents::Save(events, false, {"03.01", "양", "삼일절", QStringLiteral("비고%1").arg(++n % 100), "참고"},
                                       &read, {}));
  }
}

QString MemoText() { return QStringLiteral("2024.03.05 전화 상담: 렌즈 교체 문의\n").repeated(40); }

void BM_MemoSavePlain(benchmark::State& state) {
  const QString file = Data() + QStringLiteral("/MEMO/ANM-1.TXT");
  QString error;
  int n = 0;
  for (auto _ : state)
    if (!xSaveMemoPad(MemoText() + QString::number(++n), file, &error)) state.SkipWithError("memo not saved");
}

void BM_MemoSaveMerged(benchmark::State& state) {
  const QString file = Data() + QStringLiteral("/MEMO/ANM-2.TXT");
  QString error;
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const QString base = xMemoPadText(file);  // F3
    state.ResumeTiming();
    const QString mine = MemoText() + QString::number(++n);
    if (xMemoPadChangeWrites(base, mine, file, {}) && !xSaveMemoPad(mine, file, &error))
      state.SkipWithError("memo not saved");
  }
}

template <class B>
void Stats(B* b) {
  b->Unit(benchmark::kMicrosecond)
      ->Repetitions(15)
      ->ComputeStatistics("min", bench_stats::Min)
      ->ComputeStatistics("max", bench_stats::Max);
}

}  // namespace

BENCHMARK(BM_EventSavePlain)->Apply(Stats);
BENCHMARK(BM_EventSaveMerged)->Apply(Stats);
BENCHMARK(BM_MemoSavePlain)->Apply(Stats);
BENCHMARK(BM_MemoSaveMerged)->Apply(Stats);
