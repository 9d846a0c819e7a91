// The visit lists on a data folder of 2,000,000 visits (one customer in
// every 400 visits is customer 1, who so has 5,000): one customer's visit
// history (" 거래내역") as the window lists it, against the earlier way of
// narrowing it with a condition over the whole table.
//
// The data folder is made once in $ORVANE_BENCH_DIR/visits (default
// /tmp/orvane-bench-data/visits) and reused by later runs. Run with
// QT_QPA_PLATFORM=offscreen (set by default).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "../random_text.h"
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

fs::path Home() {
  const char* env = std::getenv("ORVANE_BENCH_DIR");
  return fs::path(env && *env ? env : "/tmp/orvane-bench-data") / "visits";
}

std::string Number(uint32_t n) {
  const std::string s = std::to_string(n);
  return std::string(10 - s.size(), ' ') + s;
}

// Visits written straight into ANS.DBF, then the index made by the visit
// table's opener.
void Generate(const fs::path& data) {
  dbf::OpenOptions o;
  o.exclusive = true;
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::Open((data / "ANS.DBF").string(), o, &t).ok()) std::abort();
  std::mt19937 rng(20240305);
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
  static const QString folder = [] {
    const fs::path home = Home();
    const fs::path data = home / "DATA";
    Paths::SetProgramFolderForTesting(QString::fromStdString(home.string()));
    if (!fs::exists(data / "ANS.NSX")) {
      fs::remove_all(home);
      fs::create_directories(data);
      if (!xMakeDataFolder(QString::fromStdString(data.string()), QString()).ok) std::abort();
      Generate(data);
    }
    fs::create_directories(home / "LOG");
    IniFile ini(QString::fromStdString((home / "LOG" / "SLUSER.INI").string()));
    ini.writeString(QStringLiteral("SERVER"), QStringLiteral("ServerName"), QString::fromStdString(data.string()));
    return QString::fromStdString(data.string());
  }();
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

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
