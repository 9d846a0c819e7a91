// The company window's numbering and positioning on a data folder of
// 100,000 companies, one in ten of them deleted (their numbers stay taken):
// the next number, the uniqueness test of a typed number, positioning by
// number (GoToCompany) and a whole new-company save, all seeks on SLM05.
//
// The data folder is made once in $ORVANE_BENCH_DIR/companies (default
// /tmp/orvane-bench-data/companies) and reused by later runs.
#include <benchmark/benchmark.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "../../customers/shop_folder.h"
#include "companies/data/CompanyTables.h"
#include "companies/register/logic/CompanyCard.h"
#include "companies/register/logic/CorpMainModel.h"
#include "library/data/Openers.h"
#include "library/text/TextFill.h"

namespace fs = std::filesystem;

namespace {

constexpr int kCompanies = 100000;

QString Number(int n) { return QString::number(n).rightJustified(10, QLatin1Char(' ')); }

// Companies written through the window's own record write in one
// exclusive open, then the index made by the opener.
void Generate(const fs::path& path) {
  const QString data = QString::fromStdString(path.string());
  Dataset slc;
  slc.setFolder(data);
  slc.setTableName(QStringLiteral("SLC.DBF"));
  DatasetOpen how;
  how.exclusive = true;
  how.index = false;
  QFile::remove(data + QStringLiteral("/SLC.NSX"));
  if (!slc.open(how).ok) std::abort();
  std::mt19937 rng(20240501);
  for (int n = 1; n <= kCompanies; ++n) {
    CompanyCard c = CompanyCards::Blank(1);
    c.set(QStringLiteral("SLM01"), QStringLiteral("업체%1 상사").arg(rng() % 1000000));
    c.set(QStringLiteral("SLM07"), QStringLiteral("2024.05.01"));
    c.set(QStringLiteral("SLM27"), QStringLiteral("02  -%1-%2").arg(100 + rng() % 900).arg(rng() % 10000, 4, 10, QLatin1Char('0')));
    c.set(QStringLiteral("SLM22"), QStringLiteral("서울 중구 명동"));
    if (!slc.appendBlank().ok || !slc.setText(QStringLiteral("SLM05"), Number(n)).ok || !CompanyCards::Write(slc, c).ok)
      std::abort();
    if (n % 10 == 0 && !slc.deleteRecord().ok) std::abort();
  }
  if (!slc.commit().ok || !slc.close().ok) std::abort();
  Dataset indexed;
  if (!OpenSLCTable(data, indexed, false, false).ok) std::abort();
}

QString DataFolder() {
  static const QString folder = bench_shop::MakeShop("companies", {"SLC.NSX"}, Generate);
  return folder;
}

void BM_NextNumber(benchmark::State& state) {
  CorpMainModel model;
  if (!model.Open(DataFolder(), 1)) std::abort();
  QString number;
  for (auto _ : state) {
    if (!Companies::NextNumber(model.companies(), &number)) state.SkipWithError("next number failed");
    benchmark::DoNotOptimize(number);
  }
  if (number != Number(kCompanies + 1)) state.SkipWithError("wrong next number");
}
BENCHMARK(BM_NextNumber)->Unit(benchmark::kMicrosecond);

// Typed numbers: live, deleted and free ones.
void BM_NumberTaken(benchmark::State& state) {
  CorpMainModel model;
  if (!model.Open(DataFolder(), 1)) std::abort();
  std::mt19937 rng(7);
  int taken = 0;
  for (auto _ : state) {
    bool t = false;
    Companies::NumberTaken(model.companies(), QString::number(1 + rng() % (kCompanies + kCompanies / 10)), &t);
    taken += t;
  }
  state.counters["taken"] = benchmark::Counter(taken, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_NumberTaken)->Unit(benchmark::kMicrosecond);

// The identity test of renumbering and of the registers (xKeyTaken) on the
// company number, live, deleted and free numbers, and its floor below.
void BM_KeyTaken(benchmark::State& state) {
  CorpMainModel model;
  if (!model.Open(DataFolder(), 1)) std::abort();
  std::mt19937 rng(7);
  int taken = 0;
  for (auto _ : state) {
    bool t = false;
    xKeyTaken(model.companies(), QStringLiteral("SLM05"),
              QString::number(1 + rng() % (kCompanies + kCompanies / 10)).rightJustified(10), &t);
    taken += t;
  }
  state.counters["taken"] = benchmark::Counter(taken, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_KeyTaken)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly()
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });

// The floor: the same exact seeks on a second open of the company table
// kept for the whole run.
void BM_KeyTakenFloorKeptSeek(benchmark::State& state) {
  CorpMainModel model;
  if (!model.Open(DataFolder(), 1)) std::abort();
  Dataset kept;
  if (!kept.openSameTable(model.companies()).ok || !kept.setOrder(QStringLiteral("SLM05")).ok) std::abort();
  std::mt19937 rng(7);
  int taken = 0;
  for (auto _ : state) {
    bool t = false;
    kept.seekExact(QString::number(1 + rng() % (kCompanies + kCompanies / 10)).rightJustified(10), &t);
    taken += t;
  }
  state.counters["taken"] = benchmark::Counter(taken, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_KeyTakenFloorKeptSeek)->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly()
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });

// GoToCompany's positioning (in name order, the window's default) and the
// display of the company found.
void BM_GoToCompany(benchmark::State& state) {
  CorpMainModel model;
  if (!model.Open(DataFolder(), 1)) std::abort();
  std::mt19937 rng(11);
  for (auto _ : state) {
    model.GoToNumber(QString::number(1 + rng() % kCompanies));
    const CorpView v = model.Show();
    benchmark::DoNotOptimize(v.counter);
  }
}
BENCHMARK(BM_GoToCompany)->Unit(benchmark::kMicrosecond);

// A whole new-company save: number lock, uniqueness test, event entry,
// record, memo and remembered mail code; on a copy of the tables, so every
// run starts from the same shop.
void BM_SaveNewCompany(benchmark::State& state) {
  QTemporaryDir copy;
  // The three tables with their index and memo files.
  const QDir shop(DataFolder());
  for (const QString& file : shop.entryList({"SLC.*", "SLEVENT.*", "SLDOC.*"}, QDir::Files))
    if (!QFile::copy(shop.filePath(file), copy.filePath(file))) std::abort();
  CorpMainModel model;
  if (!model.Open(copy.path(), 3)) std::abort();
  for (auto _ : state) {
    CompanyCard card;
    QString last;
    if (!model.BeginNew(&card, &last)) state.SkipWithError("new failed");
    card.set(QStringLiteral("SLM01"), QStringLiteral("벤치 상사"));
    if (!model.Save(card, QString(), {}).ok) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveNewCompany)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
