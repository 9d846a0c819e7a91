// The company quick search on a data folder of 100,000 companies (one in
// ten deleted, one in eight with a Latin name and address): each search as
// the dialog runs it, the query over the records and the listing of the
// hits in number or name order for the grid, and the opening of the dialog
// on the whole table.
//
// The data folder is made once in $ORVANE_BENCH_DIR/company-seek (default
// /tmp/orvane-bench-data/company-seek) and reused by later runs.
#include <benchmark/benchmark.h>

#include <QFile>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "../../customers/shop_folder.h"
#include "companies/register/logic/CompanyCard.h"
#include "companies/register/logic/CorpSeek.h"
#include "library/data/Openers.h"
#include "library/ui/DatasetGridModel.h"

namespace fs = std::filesystem;

namespace {

constexpr int kCompanies = 100000;

const char* const kCities[] = {"서울 중구 명동", "부산 해운대구 센텀", "대전 유성구 대학로", "광주 북구 용봉동",
                               "인천 남동구 구월동", "대구 수성구 범어동", "울산 남구 삼산동", "수원 팔달구 인계동"};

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
  std::mt19937 rng(20261212);
  for (int n = 1; n <= kCompanies; ++n) {
    CompanyCard c = CompanyCards::Blank(1);
    const bool latin = n % 8 == 0;
    c.set(QStringLiteral("SLM01"), latin ? QStringLiteral("Trading %1 Co").arg(rng() % 100000)
                                         : QStringLiteral("한빛%1 상사").arg(rng() % 100000));
    c.set(QStringLiteral("SLC08"), QStringLiteral("대표%1").arg(rng() % 5000));
    c.set(QStringLiteral("SLM07"), QStringLiteral("2024.05.01"));
    c.set(QStringLiteral("SLM13"), QStringLiteral("010-%1-%2").arg(1000 + rng() % 9000).arg(rng() % 10000, 4, 10, QLatin1Char('0')));
    c.set(QStringLiteral("SLM27"), QStringLiteral("02  -%1-%2").arg(100 + rng() % 900).arg(rng() % 10000, 4, 10, QLatin1Char('0')));
    c.set(QStringLiteral("SLM22"), latin ? QStringLiteral("Seoul Gangnam-daero %1").arg(rng() % 900)
                                         : QString::fromUtf8(kCities[rng() % 8]));
    c.set(QStringLiteral("SLM23"), QStringLiteral("%1-%2").arg(rng() % 500).arg(rng() % 50));
    c.set(QStringLiteral("SLC41"), QStringLiteral("거래등급 %1").arg(QChar(static_cast<char16_t>(u'A' + rng() % 5))));
    if (!slc.appendBlank().ok ||
        !slc.setText(QStringLiteral("SLM05"), QString::number(n).rightJustified(10, QLatin1Char(' '))).ok ||
        !CompanyCards::Write(slc, c).ok)
      std::abort();
    if (n % 10 == 0 && !slc.deleteRecord().ok) std::abort();
  }
  if (!slc.commit().ok || !slc.close().ok) std::abort();
  Dataset indexed;
  if (!OpenSLCTable(data, indexed, false, false).ok) std::abort();
}

QString DataFolder() {
  static const QString folder = bench_shop::MakeShop("company-seek", {"SLC.NSX"}, Generate);
  return folder;
}

// One search as the dialog runs it: the query, then the grid's listing.
void Search(benchmark::State& state, int item, const QString& typed, bool next, bool byName) {
  Dataset slc;
  if (!OpenSLCTable(DataFolder(), slc, false, false).ok) std::abort();
  DatasetGridModel grid(slc, {{"SLM05", "관리번호", 80, 'R'}, {"SLM01", "업체명", 160, 'L'}});
  CorpSeek seek(slc, 0, QString());
  qint64 hits = 0;
  for (auto _ : state) {
    DbResult error;
    hits = seek.Run(item, typed, next, byName, &error).count;
    if (!error) state.SkipWithError(error.message.toStdString().c_str());
    grid.Reload();
    benchmark::DoNotOptimize(grid.rowCount());
  }
  state.counters["hits"] = static_cast<double>(hits);
}

void BM_SeekTelephoneDigits(benchmark::State& state) { Search(state, 0, QStringLiteral("555-12"), false, false); }
BENCHMARK(BM_SeekTelephoneDigits)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SeekKoreanName(benchmark::State& state) { Search(state, 0, QStringLiteral("한빛1234"), false, true); }
BENCHMARK(BM_SeekKoreanName)->Unit(benchmark::kMillisecond)->UseRealTime();

// A text found nowhere: all four continued queries run.
void BM_SeekContinuedWithoutHits(benchmark::State& state) { Search(state, 0, QStringLiteral("없는업체"), true, false); }
BENCHMARK(BM_SeekContinuedWithoutHits)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SeekAddressAnyCase(benchmark::State& state) { Search(state, 1, QStringLiteral("gangnam-daero 12"), false, false); }
BENCHMARK(BM_SeekAddressAnyCase)->Unit(benchmark::kMillisecond)->UseRealTime();

// The worst listing: every live company a hit, in name order.
void BM_SeekEveryCompanyByName(benchmark::State& state) { Search(state, 0, QStringLiteral("2024.05.01"), false, true); }
BENCHMARK(BM_SeekEveryCompanyByName)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SeekExactNumber(benchmark::State& state) { Search(state, 0, QStringLiteral("/54321"), false, false); }
BENCHMARK(BM_SeekExactNumber)->Unit(benchmark::kMillisecond)->UseRealTime();

// The dialog's opening on the whole table: the open, the kept state (none)
// and the grid's listing of every company in number order.
void BM_OpenOnTheWholeTable(benchmark::State& state) {
  for (auto _ : state) {
    Dataset slc;
    if (!OpenSLCTable(DataFolder(), slc, false, false).ok) std::abort();
    DatasetGridModel grid(slc, {{"SLM05", "관리번호", 80, 'R'}, {"SLM01", "업체명", 160, 'L'}});
    CorpSeek seek(slc, 0, QString());
    CorpSeekState none;
    none.count = 0;
    if (!seek.Restore(none, false).ok) state.SkipWithError("restore failed");
    grid.Reload();
    benchmark::DoNotOptimize(grid.data(grid.index(grid.rowCount() - 1, 1)));
  }
}
BENCHMARK(BM_OpenOnTheWholeTable)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
