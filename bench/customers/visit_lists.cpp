// The visit lists on a data folder of 1,000,000 customers and 2,000,000
// visits (one in every 400 visits is customer 1's, who so has 5,000):
// - one customer's visit history (" 거래내역") as the window lists it,
//   against the earlier way of narrowing it with a condition over the whole
//   table;
// - the period count of the good-customer and dormant lists (ANM14/ANM15 of
//   every customer), against the earlier count by one seek per customer;
// - listing the rows of a list (the record numbers of an order with its
//   query), by a walk of the dataset as before and as the lists do now.
//
// The data folder is made once in $ORVANE_BENCH_DIR/visits (default
// /tmp/orvane-bench-data/visits) and reused by later runs. Run with
// QT_QPA_PLATFORM=offscreen (set by default).
#include <benchmark/benchmark.h>

#include <QTableView>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "../random_text.h"
#include "shop_folder.h"
#include "customers/logic/AllVisits.h"
#include "customers/logic/CustomerLists.h"
#include "customers/windows/TFormANSales.h"
#include "dbf/Table.h"
#include "library/data/DataKit.h"
#include "library/data/Openers.h"
#include "library/settings/IniFile.h"
#include "library/text/Cp949.h"
#include "library/ui/Message.h"
#include "platform/Paths.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kVisits = 2000000;
constexpr uint32_t kCustomers = 1000000;

std::string Number(uint32_t n) {
  const std::string s = std::to_string(n);
  return std::string(10 - s.size(), ' ') + s;
}

// Customers and visits written straight into ANM.DBF and ANS.DBF, then the
// indexes made by the tables' openers.
void Generate(const fs::path& data) {
  dbf::OpenOptions o;
  o.exclusive = true;
  std::unique_ptr<dbf::Table> t;
  std::mt19937 rng(20240305);
  if (!dbf::Table::Open((data / "ANM.DBF").string(), o, &t).ok()) std::abort();
  for (uint32_t n = 1; n <= kCustomers; ++n) {
    if (!t->AppendBlank().ok()) std::abort();
    char date[16];
    std::snprintf(date, sizeof date, "%04u.%02u.%02u", 2000 + unsigned(rng() % 26), 1 + unsigned(rng() % 12),
                  1 + unsigned(rng() % 28));
    if (!t->SetText(t->FieldIndex("SLM05"), Number(n)).ok()) std::abort();
    if (!t->SetText(t->FieldIndex("SLM01"), Syllable(rng) + Syllable(rng) + Syllable(rng)).ok()) std::abort();
    if (!t->SetText(t->FieldIndex("SLM07"), date).ok()) std::abort();
    if (!t->Unlock(t->RecNo()).ok()) std::abort();
  }
  if (!t->Commit().ok()) std::abort();
  t.reset();
  Dataset anm;
  if (!OpenCustomerTable(QString::fromStdString(data.string()), anm, false, false).ok) std::abort();
  anm.close();
  if (!dbf::Table::Open((data / "ANS.DBF").string(), o, &t).ok()) std::abort();
  auto set = [&](const char* field, const std::string& value) {
    if (!t->SetText(t->FieldIndex(field), value).ok()) std::abort();
  };
  const std::string paid = Cp949::Encode(QStringLiteral("완납")).toStdString();
  const std::string unpaid = Cp949::Encode(QStringLiteral("미납")).toStdString();
  const std::string product = Cp949::Encode(QStringLiteral("누진다초점 렌즈 1.67 + 티타늄 안경테")).toStdString();
  for (uint32_t v = 0; v < kVisits; ++v) {
    if (!t->AppendBlank().ok()) std::abort();
    const uint32_t customer = v % 400 == 0 ? 1 : 1 + rng() % kCustomers;
    char date[16], receipt[20];
    const unsigned y = 2015 + rng() % 12, m = 1 + rng() % 12, d = 1 + rng() % 28;
    std::snprintf(date, sizeof date, "%04u.%02u.%02u", y, m, d);
    std::snprintf(receipt, sizeof receipt, "%02u%02u%02u%06u%02u", y % 100, m, d, unsigned(rng() % 1000000), v % 100);
    set("ANS01", Number(customer));
    set("ANS02", date);
    if (rng() % 20 != 0) set("ANS04", date);
    set("ANS11", product);
    set("ANS12", std::to_string(rng() % 500 * 1000));
    set("ANS17", rng() % 10 == 0 ? unpaid : paid);
    set("ANS60", receipt);
    if (!t->Unlock(t->RecNo()).ok()) std::abort();
  }
  if (!t->Commit().ok()) std::abort();
  t.reset();
  Dataset ans;
  if (!OpenVisitTable(QString::fromStdString(data.string()), ans, false, false).ok) std::abort();
}

// The program folder with its data folder, made once.
QString DataFolder() {
  static const QString folder = bench_shop::MakeShop("visits", {"ANS.NSX", "ANM.NSX"}, Generate);
  return folder;
}

// The earlier history: the customer's visits as a condition over every
// visit, then the list walked in ANS01 order.
void BM_HistoryByCondition(benchmark::State& state) {
  Dataset ans;
  if (!OpenVisitTable(DataFolder(), ans, true, false).ok) std::abort();
  ans.setOrder(QStringLiteral("ANS01"));
  const QString number = QString::fromStdString(Number(uint32_t(state.range(0))));
  qint64 rows = 0;
  for (auto _ : state) {
    ans.setQuery(QStringLiteral("ANS01 = ") + xQuote(number));
    rows = 0;
    for (DbResult r = ans.first(); r && !ans.eof(); r = ans.next()) ++rows;
  }
  state.counters["rows"] = double(rows);
}
BENCHMARK(BM_HistoryByCondition)->Arg(1)->Arg(500000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The history window as it opens now: its table, the customer's visits
// and the grid.
void BM_HistoryWindow(benchmark::State& state) {
  DataFolder();
  MessageCapture quiet;
  TFormANSales window;
  window.CustomerNo = QString::fromStdString(Number(uint32_t(state.range(0))));
  int rows = 0;
  for (auto _ : state) {
    window.show();
    rows = window.Grid()->model()->rowCount();
    state.PauseTiming();
    window.close();
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
  if (!quiet.texts().isEmpty()) state.SkipWithError(quiet.texts().first().toStdString().c_str());
}
BENCHMARK(BM_HistoryWindow)->Arg(1)->Arg(500000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The earlier period count: one soft seek on number + first day per
// customer, then forward through the visits, every customer written.
DbResult CountBySeeks(Dataset& anm, Dataset& ans, const QString& from, const QString& to, bool amounts) {
  DbResult r = anm.setOrder(0);
  if (r) r = ans.setOrder(QStringLiteral("ANS01"));
  if (r) r = anm.first();
  for (; r && !anm.eof(); r = anm.next()) {
    const QString customer = anm.raw(QStringLiteral("SLM05"));
    qint64 visits = 0, amount = 0;
    bool found = false;
    r = ans.seek(customer + from, &found);
    for (; r && !ans.eof(); r = ans.next()) {
      const QString date = ans.raw(QStringLiteral("ANS02"));
      if (ans.raw(QStringLiteral("ANS01")) != customer || date < from || date > to) break;
      ++visits;
      amount += qint64(std::llround(ans.number(QStringLiteral("ANS12"))));
    }
    if (r) r = anm.lockRecord();
    if (r && amounts) r = anm.setInteger(QStringLiteral("ANM15"), amount);
    if (r) r = anm.setInteger(QStringLiteral("ANM14"), visits);
    if (r) r = anm.unlockRecord();
  }
  if (r) r = anm.commit();
  return r;
}

// Each iteration counts another year, so most customers' figures change
// (state.range(1) == 0), or the same year again (1), where they stay.
template <bool kEarlier>
void PeriodCount(benchmark::State& state) {
  Dataset anm, ans;
  // Opened as the good-customer and dormant lists open it.
  if (!OpenCustomerTable(DataFolder(), anm, false, false).ok) std::abort();
  if (!OpenVisitTable(DataFolder(), ans, false, false).ok) std::abort();
  const bool amounts = state.range(0) != 0;
  const bool sameYear = state.range(1) != 0;
  int year = 2016;
  if (sameYear) CustomerLists::CountPeriod(anm, ans, "2016.01.01", "2016.12.31", amounts);
  for (auto _ : state) {
    const QString y = QString::number(sameYear ? 2016 : ++year);
    const DbResult r = kEarlier ? CountBySeeks(anm, ans, y + ".01.01", y + ".12.31", amounts)
                                : CustomerLists::CountPeriod(anm, ans, y + ".01.01", y + ".12.31", amounts);
    if (!r) state.SkipWithError(r.message.toStdString().c_str());
  }
}
void BM_PeriodCountBySeeks(benchmark::State& state) { PeriodCount<true>(state); }
void BM_PeriodCount(benchmark::State& state) { PeriodCount<false>(state); }
// Arguments: amounts (good list 1, dormant list 0), the same year again.
BENCHMARK(BM_PeriodCountBySeeks)->Args({1, 0})->Args({0, 1})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PeriodCount)->Args({1, 0})->Args({0, 1})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The rows of a list: argument 0 the register (1M customers in number
// order), 1 the visits picked up (all-visits list, ANS02 order, its query).
void OpenList(benchmark::State& state, Dataset& ds) {
  if (state.range(0) == 0) {
    if (!OpenCustomerTable(DataFolder(), ds, false, false).ok) std::abort();
    ds.setOrder(QStringLiteral("SLM05"));
  } else {
    if (!OpenVisitTable(DataFolder(), ds, false, false).ok) std::abort();
    ds.setOrder(QStringLiteral("ANS02"));
    ds.setQuery(AllVisits::FilterOf(AllVisits::State::Done));
  }
}
void BM_ListRowsByWalk(benchmark::State& state) {
  Dataset ds;
  OpenList(state, ds);
  std::vector<quint32> rows;
  for (auto _ : state) {
    rows.clear();
    for (DbResult r = ds.first(); r && !ds.eof(); r = ds.next()) rows.push_back(ds.recNo());
  }
  state.counters["rows"] = double(rows.size());
}
void BM_ListRows(benchmark::State& state) {
  Dataset ds;
  OpenList(state, ds);
  std::vector<quint32> rows;
  for (auto _ : state) ds.visibleRecNos(&rows);
  state.counters["rows"] = double(rows.size());
}
BENCHMARK(BM_ListRowsByWalk)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ListRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
