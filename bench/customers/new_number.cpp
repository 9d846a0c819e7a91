// The number of a new customer and the test of a typed one, on a shop of
// 100,000 customers with 300,000 visits, 100,000 calls, 20,000 cash
// receipts and 50,000 consultations: Customers::NextNumber (F2) and
// Customers::NumberTaken (the save of a new customer), which also look at
// what lies under the number in every register keyed by it, against their
// floor, the same tests on the customer table alone (xNextKeyNumber,
// xNumberHeld). min/median/max over repetitions.
//
// The data folder is made once in $ORVANE_BENCH_DIR/new-number (default
// /tmp/orvane-bench-data/new-number) and reused.
#include <benchmark/benchmark.h>

#include <QFile>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "../repetitions.h"
#include "customers/data/CustomerTables.h"
#include "library/data/NewNumber.h"
#include "library/data/Openers.h"
#include "shop_folder.h"

namespace {

constexpr int kCustomers = 100000;

QString Number(int n) { return QString::number(n).rightJustified(10, QLatin1Char(' ')); }

// One table's rows appended in one exclusive open, then its index made by
// its opener.
void Fill(const std::filesystem::path& data, const char* file, TableOpener opener, int rows,
          const std::function<void(Dataset&, int)>& row) {
  const QString folder = QString::fromStdString(data.string());
  Dataset t;
  t.setFolder(folder);
  t.setTableName(QLatin1String(file));
  DatasetOpen how;
  how.exclusive = true;
  how.index = false;
  QFile::remove(folder + QLatin1Char('/') + QString::fromLatin1(file).replace(".DBF", ".NSX"));
  if (!t.open(how).ok) std::abort();
  for (int i = 0; i < rows; ++i) {
    if (!t.appendBlank().ok) std::abort();
    row(t, i);
  }
  if (!t.commit().ok || !t.close().ok) std::abort();
  Dataset indexed;
  if (!opener(folder, indexed, false, false).ok) std::abort();
}

void Generate(const std::filesystem::path& data) {
  std::mt19937 rng(96);
  const auto any = [&rng] { return Number(1 + int(rng() % kCustomers)); };
  Fill(data, "ANM.DBF", &OpenCustomerTable, kCustomers, [](Dataset& t, int i) {
    t.setText("SLM05", Number(i + 1));
    t.setText("SLM01", QStringLiteral("고객%1").arg(i + 1));
  });
  Fill(data, "ANS.DBF", &OpenVisitTable, 3 * kCustomers, [&](Dataset& t, int) { t.setText("ANS01", any()); });
  Fill(data, "SLCIDT.DBF", &OpenSLCIDTTable, 100000, [&](Dataset& t, int) {
    t.setText("CIDSERI", any());
    t.setText("CIDMODE", "P");
  });
  Fill(data, "SLECASH.DBF", &OpenSLECASHTable, 20000, [&](Dataset& t, int i) {
    t.setText("SLEC14", any());
    t.setText("SLEC16", "P");
    t.setText("SLEC18", QString::number(i).rightJustified(10));
  });
  Fill(data, "SLFRONT.DBF", &OpenSLFRONTTable, 50000, [&](Dataset& t, int) { t.setText("SLFRONT10", any()); });
}

QString DataFolder() {
  static const QString folder =
      bench_shop::MakeShop("new-number", {"ANM.NSX", "ANS.NSX", "SLCIDT.NSX", "SLECASH.NSX", "SLFRONT.NSX"}, Generate);
  return folder;
}

Dataset& Customers() {
  static Dataset anm;
  if (!anm.isOpen() && !OpenCustomerTable(DataFolder(), anm, false, false).ok) std::abort();
  return anm;
}

void Stats(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMicrosecond)->Repetitions(7)->DisplayAggregatesOnly()
      ->ComputeStatistics("min", bench_stats::Min)->ComputeStatistics("max", bench_stats::Max);
}

void BM_NextNumber(benchmark::State& state) {
  QString number;
  for (auto _ : state)
    if (!Customers::NextNumber(Customers(), &number)) state.SkipWithError("next number failed");
  if (number != Number(kCustomers + 1)) state.SkipWithError("wrong next number");
}
BENCHMARK(BM_NextNumber)->Apply(Stats);

void BM_NextNumberFloorTableOnly(benchmark::State& state) {
  QString number;
  for (auto _ : state)
    if (!xNextKeyNumber(Customers(), QStringLiteral("SLM05"), QStringLiteral("고객번호"), &number))
      state.SkipWithError("next number failed");
}
BENCHMARK(BM_NextNumberFloorTableOnly)->Apply(Stats);

// Typed numbers: held ones and free ones (beyond the last).
void BM_NumberTaken(benchmark::State& state) {
  std::mt19937 rng(7);
  for (auto _ : state) {
    bool taken = false;
    Customers::NumberTaken(Customers(), QString::number(1 + rng() % (2 * kCustomers)), &taken);
    benchmark::DoNotOptimize(taken);
  }
}
BENCHMARK(BM_NumberTaken)->Apply(Stats);

void BM_NumberTakenFloorTableOnly(benchmark::State& state) {
  std::mt19937 rng(7);
  for (auto _ : state) {
    bool taken = false;
    xNumberHeld(Customers(), QStringLiteral("SLM05"), Number(1 + int(rng() % (2 * kCustomers))), &taken);
    benchmark::DoNotOptimize(taken);
  }
}
BENCHMARK(BM_NumberTakenFloorTableOnly)->Apply(Stats);

}  // namespace
