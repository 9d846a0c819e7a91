// Company ledgers on a data folder of 10,000 companies and 1,000,000 ledger
// entries (100 per company, in random order of entry; one company in twenty
// owes anything), and one company more with a ledger of 10,000 entries:
//   - the receivables list (one seek per company on SLLST01, all 10,001);
//   - the period list of one month;
//   - the whole recompute of the 10,000-entry ledger, once with every
//     balance to write and once with the balances already right;
//   - a new entry saved at the end of that ledger with its recompute,
//     against the same entry and balance written plainly.
//
// The data folder is made once in $ORVANE_BENCH_DIR/ledger-2 (default
// /tmp/orvane-bench-data/ledger-2) and reused by later runs.
#include <benchmark/benchmark.h>

#include <QDate>
#include <QFile>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "../../customers/shop_folder.h"
#include "../../repetitions.h"
#include "companies/ledger/logic/LedgerBook.h"
#include "companies/ledger/logic/LedgerLists.h"
#include "companies/register/logic/CompanyCard.h"
#include "library/data/Openers.h"

namespace fs = std::filesystem;

namespace {

constexpr int kCompanies = 10000;
constexpr int kEntriesEach = 100;
constexpr int kBigLedger = 10001;  // the company with the long ledger
constexpr int kBigEntries = 10000;

QString Number(int n) { return QString::number(n).rightJustified(10, QLatin1Char(' ')); }

Dataset& Exclusive(Dataset& ds, const QString& data, const QString& table) {
  ds.setFolder(data);
  ds.setTableName(table);
  DatasetOpen how;
  how.exclusive = true;
  how.index = false;
  QFile::remove(data + QLatin1Char('/') + QString(table).replace(QStringLiteral(".DBF"), QStringLiteral(".NSX")));
  if (!ds.open(how).ok) std::abort();
  return ds;
}

void AddEntry(Dataset& sllst, int company, const QString& date, qint64 amount, qint64 received, qint64 balance) {
  if (!sllst.appendBlank().ok) std::abort();
  sllst.setText(QStringLiteral("SLLST01"), Number(company) + QStringLiteral("C"));
  sllst.setText(QStringLiteral("SLLST02"), date);
  sllst.setText(QStringLiteral("SLLST03"), QStringLiteral("안경테"));
  sllst.setText(QStringLiteral("SLLST08"), QStringLiteral("99:99"));
  sllst.setText(QStringLiteral("SLLST13"), QStringLiteral("C"));
  sllst.setInteger(QStringLiteral("SLLST04"), amount);
  sllst.setInteger(QStringLiteral("SLLST05"), amount - received);
  sllst.setInteger(QStringLiteral("SLLST06"), received);
  sllst.setInteger(QStringLiteral("SLLST07"), balance);
}

QString Date(int day) {
  return QDate(2020, 1, 1).addDays(day).toString(QStringLiteral("yyyy.MM.dd"));
}

void Generate(const fs::path& path) {
  const QString data = QString::fromStdString(path.string());
  {
    Dataset slc;
    Exclusive(slc, data, QStringLiteral("SLC.DBF"));
    for (int n = 1; n <= kBigLedger; ++n) {
      CompanyCard c = CompanyCards::Blank(1);
      c.set(QStringLiteral("SLM01"), QStringLiteral("업체%1 상사").arg(n));
      c.set(QStringLiteral("SLM22"), QStringLiteral("서울 중구 명동"));
      if (!slc.appendBlank().ok || !slc.setText(QStringLiteral("SLM05"), Number(n)).ok ||
          !CompanyCards::Write(slc, c).ok)
        std::abort();
    }
    if (!slc.commit().ok || !slc.close().ok) std::abort();
  }
  {
    Dataset sllst;
    Exclusive(sllst, data, QStringLiteral("SLLST.DBF"));
    std::mt19937 rng(20240301);
    std::uniform_int_distribution<int> company(1, kCompanies), day(0, 1800), amount(0, 500);
    // One company in twenty owes anything (balances are not the point
    // here), so the receivables list walks every company.
    for (int i = 0; i < kCompanies * kEntriesEach; ++i) {
      const qint64 a = amount(rng) * 1000 + 1000;
      const int c = company(rng);
      AddEntry(sllst, c, Date(day(rng)), a, a / 2, c % 20 == 0 ? a : 0);
    }
    for (int i = 0; i < kBigEntries; ++i) AddEntry(sllst, kBigLedger, Date(i / 10), 10000, 3000, 0);
    if (!sllst.commit().ok || !sllst.close().ok) std::abort();
  }
  Dataset slc, sllst;
  if (!OpenSLCTable(data, slc, false, false).ok || !OpenSLLSTTable(data, sllst, false, false).ok) std::abort();
}

QString DataFolder() {
  static const QString folder = bench_shop::MakeShop("ledger-2", {"SLC.NSX", "SLLST.NSX"}, Generate);
  return folder;
}

void BM_Receivables(benchmark::State& state) {
  const QString data = DataFolder();
  SheetRows rows;
  for (auto _ : state) {
    if (!LedgerLists::Receivables(data, QStringLiteral("C"), &rows).ok) state.SkipWithError("list failed");
  }
  // One company in twenty, and the long ledger's once it was recomputed.
  if (rows.size() < kCompanies / 20 || rows.size() > kCompanies / 20 + 1)
    state.SkipWithError("expected one company in twenty");
}
BENCHMARK(BM_Receivables)->Unit(benchmark::kMillisecond);

void BM_PeriodOfAMonth(benchmark::State& state) {
  const QString data = DataFolder();
  SheetRows rows;
  for (auto _ : state) {
    if (!LedgerLists::Period(data, QStringLiteral("2022.03.01"), QStringLiteral("2022.03.31"), &rows).ok)
      state.SkipWithError("list failed");
  }
  state.counters["rows"] = rows.size();
}
BENCHMARK(BM_PeriodOfAMonth)->Unit(benchmark::kMillisecond);

// The whole ledger recomputed; every other run finds every balance wrong
// (they are spoilt before it, outside the timing).
void BM_RecomputeLedger(benchmark::State& state) {
  const bool stale = state.range(0) != 0;
  Ledger::Book book;
  if (!book.Open(DataFolder(), Number(kBigLedger), QStringLiteral("C")).ok) std::abort();
  if (!book.RecomputeAll().ok) std::abort();
  for (auto _ : state) {
    if (stale) {
      state.PauseTiming();
      Dataset raw;
      if (!OpenSLLSTTable(DataFolder(), raw, false, false).ok) std::abort();
      for (quint32 rec = kCompanies * kEntriesEach + 1; rec <= raw.recordCount(); ++rec) {
        raw.go(rec);
        raw.lockRecord();
        raw.setInteger(QStringLiteral("SLLST07"), -1);
        raw.unlockRecord();
        raw.commit();
      }
      state.ResumeTiming();
    }
    if (!book.RecomputeAll().ok) state.SkipWithError("recompute failed");
  }
  state.counters["entries"] = book.count();
}
BENCHMARK(BM_RecomputeLedger)->Arg(1)->Arg(0)->ArgNames({"stale"})->Unit(benchmark::kMillisecond)->Iterations(3);

// One entry appended to the 10,000-entry ledger (full commit) and the
// balances after it recomputed; deleted again outside the timing.
void BM_SaveEntryAtTheEnd(benchmark::State& state) {
  Ledger::Book book;
  if (!book.Open(DataFolder(), Number(kBigLedger), QStringLiteral("C")).ok) std::abort();
  Ledger::EntryForm form;
  form.date = QStringLiteral("2099.12.31");
  form.content = QStringLiteral("안경테");
  form.amount = form.receivable = QStringLiteral("10000");
  for (auto _ : state) {
    if (!book.Save(form, true).ok) state.SkipWithError("save failed");
    state.PauseTiming();
    if (!book.DeleteCurrent().ok) std::abort();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SaveEntryAtTheEnd)->Apply([](benchmark::internal::Benchmark* b) { bench_stats::SingleRuns(b, 20); });

// The floor of that save: the same entry with its balance written plainly
// into the open table (appended, fields and balance, committed to the
// disk), without the ledger's lock, its checks, the look for the balance
// before it or the note that makes entry and balances one unit.
void BM_SaveEntryAtTheEndFloor(benchmark::State& state) {
  Dataset sllst;
  if (!OpenSLLSTTable(DataFolder(), sllst, true, false).ok) std::abort();
  for (auto _ : state) {
    DbResult r = sllst.appendBlank();
    if (r) r = sllst.setText(QStringLiteral("SLLST01"), Number(kBigLedger) + QStringLiteral("C"));
    if (r) r = sllst.setText(QStringLiteral("SLLST02"), QStringLiteral("2099.12.31"));
    if (r) r = sllst.setText(QStringLiteral("SLLST03"), QStringLiteral("안경테"));
    if (r) r = sllst.setText(QStringLiteral("SLLST08"), QStringLiteral("99:99"));
    if (r) r = sllst.setText(QStringLiteral("SLLST13"), QStringLiteral("C"));
    if (r) r = sllst.setInteger(QStringLiteral("SLLST04"), 10000);
    if (r) r = sllst.setInteger(QStringLiteral("SLLST05"), 10000);
    if (r) r = sllst.setInteger(QStringLiteral("SLLST07"), 10000);
    if (r) r = sllst.unlockRecord();
    if (r) r = sllst.commit();
    if (!r) state.SkipWithError("write failed");
    state.PauseTiming();
    if (!sllst.deleteRecord().ok) std::abort();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SaveEntryAtTheEndFloor)->Apply([](benchmark::internal::Benchmark* b) { bench_stats::SingleRuns(b, 20); });

}  // namespace
