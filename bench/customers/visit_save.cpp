// One visit saved with its customer's running totals (VisitStore::AddVisit,
// as "저장[F12]" of the visit entry saves it) on a data folder of 100,000
// customers and 200,000 visits, against its floor: the same two records
// written plainly (the customer's totals under its record lock, the visit
// appended, each committed to the disk) on datasets already open, without
// the save's checks, the receipt number's test or the note that makes the
// two one unit. Each run is one save; the table grows by the runs.
//
// The data folder is made once in $ORVANE_BENCH_DIR/visit-save (default
// /tmp/orvane-bench-data/visit-save) and reused by later runs.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "../repetitions.h"
#include "customer_shop.h"
#include "customers/logic/VisitStore.h"
#include "library/data/Openers.h"
#include "shop_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kCustomers = 100000;
constexpr uint32_t kVisits = 200000;
constexpr int kRuns = 30;

QString Number(uint32_t n) { return QString::number(n).rightJustified(10, QLatin1Char(' ')); }

void Generate(const fs::path& data) {
  bench_shop::GenerateCustomers(data, kCustomers);
  dbf::OpenOptions o;
  o.exclusive = true;
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::Open((data / "ANS.DBF").string(), o, &t).ok()) std::abort();
  for (uint32_t v = 0; v < kVisits; ++v) {
    if (!t->AppendBlank().ok()) std::abort();
    if (!t->SetText(t->FieldIndex("ANS01"), Number(1 + v % kCustomers).toStdString()).ok()) std::abort();
    if (!t->SetText(t->FieldIndex("ANS60"), std::to_string(10000000000000ULL + v)).ok()) std::abort();
    if (!t->SetText(t->FieldIndex("ANS02"), "2024.03.05").ok()) std::abort();
    if (!t->SetInt(t->FieldIndex("ANS12"), 50000).ok()) std::abort();
    if (!t->Unlock(t->RecNo()).ok()) std::abort();
  }
  if (!t->Commit().ok()) std::abort();
  t.reset();
  Dataset ans;
  if (!OpenVisitTable(QString::fromStdString(data.string()), ans, false, false).ok) std::abort();
}

QString DataFolder() {
  static const QString folder = bench_shop::MakeShop("visit-save", {"ANM.NSX", "ANS.NSX"}, Generate);
  return folder;
}

VisitValues Visit() {
  VisitValues v = VisitRules::NewVisit();
  v.orderDate = QStringLiteral("2024.03.05");
  v.product = QStringLiteral("누진다초점 렌즈");
  v.total = 80000;
  v.advance = 30000;
  v.balance = 50000;
  v.earned = 800;
  return v;
}

void BM_SaveVisit(benchmark::State& state) {
  const QString data = DataFolder();
  Dataset ans;
  if (!OpenVisitTable(data, ans, true, false).ok) std::abort();
  const VisitValues v = Visit();
  for (auto _ : state)
    if (!VisitStore::AddVisit(ans, data, Number(kCustomers / 2), v).ok) state.SkipWithError("save failed");
}
BENCHMARK(BM_SaveVisit)->Apply([](benchmark::internal::Benchmark* b) { bench_stats::SingleRuns(b, kRuns); });

void BM_SaveVisitFloor(benchmark::State& state) {
  const QString data = DataFolder();
  Dataset ans, anm;
  if (!OpenVisitTable(data, ans, true, false).ok || !OpenCustomerTable(data, anm, true, false).ok) std::abort();
  const VisitValues v = Visit();
  const QString no = Number(kCustomers / 2 + 1);
  bool found = false;
  if (!anm.seekExact(no, &found).ok || !found) std::abort();
  for (auto _ : state) {
    DbResult r = anm.lockRecord();
    if (r) r = VisitTotals::WriteTotals(anm, VisitTotals::Added(VisitTotals::ReadTotals(anm), VisitRules::ContributionOf(v)));
    if (r) r = anm.unlockRecord();
    if (r) r = anm.commit();
    if (r) r = ans.appendBlank();
    if (r) r = ans.setText(QStringLiteral("ANS60"), QStringLiteral("24030510000000"));
    if (r) r = ans.setText(QStringLiteral("ANS01"), no);
    if (r) r = VisitRules::Write(ans, v);
    if (r) r = ans.unlockRecord();
    if (r) r = ans.commit();
    if (!r) state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_SaveVisitFloor)->Apply([](benchmark::internal::Benchmark* b) { bench_stats::SingleRuns(b, kRuns); });

}  // namespace
