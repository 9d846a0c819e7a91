// The customer window on a data folder of 1,000,000 customers: opening its
// tables and showing the first record (with and without the window
// itself), the customer register's opening and closing, and the quick search ($ over SLM65) for telephone digits, a
// Korean name and a name in Latin letters (compared without case).
//
// The data folder is made once in $ORVANE_BENCH_DIR/guest (default
// /tmp/orvane-bench-data/guest) and reused by later runs. Run with
// QT_QPA_PLATFORM=offscreen (set by default).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTableView>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../dbf/fresh_process.h"
#include "customer_shop.h"
#include "shop_folder.h"
#include "customers/data/CustomerTables.h"
#include "customers/logic/CustomerCard.h"
#include "customers/logic/CustomerSeek.h"
#include "customers/logic/GuestTables.h"
#include "customers/windows/TFormANGuest.h"
#include "customers/windows/TFormANGuestRep.h"
#include "library/data/Openers.h"
#include "library/ui/DatasetGridModel.h"
#include "library/ui/Message.h"
#include "platform/Paths.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kCustomers = 1000000;

// The program folder with its data folder, made once.
QString DataFolder() {
  static const QString folder = bench_shop::MakeShop(
      "guest", {"ANM.NSX"}, [](const fs::path& data) { bench_shop::GenerateCustomers(data, kCustomers); });
  return folder;
}

// Opening the window's five tables and showing the first customer with its
// latest visit, without widgets.
void BM_OpenTablesAndShowFirst(benchmark::State& state) {
  const QString data = DataFolder();
  for (auto _ : state) {
    GuestTables tables;
    if (!tables.Open(data, 1).ok) state.SkipWithError("open failed");
    tables.customers.first();
    const CustomerCard card = CustomerCards::ReadCustomer(tables.customers);
    tables.ScopeVisits(card.number);
    benchmark::DoNotOptimize(card.name);
    tables.Close();
  }
}
BENCHMARK(BM_OpenTablesAndShowFirst)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same through the window: showing TFormANGuest (tables, settings, the
// last customer of the order) and moving to the first customer.
void BM_ShowCustomerWindow(benchmark::State& state) {
  DataFolder();
  MessageCapture quiet;
  TFormANGuest window;
  for (auto _ : state) {
    window.show();
    QMetaObject::invokeMethod(window.findChild<QObject*>(QStringLiteral("DBNavigator1First")), "click");
    benchmark::DoNotOptimize(window.PositionText());
    state.PauseTiming();
    window.close();
    state.ResumeTiming();
  }
  if (!quiet.texts().isEmpty()) state.SkipWithError(quiet.texts().first().toStdString().c_str());
}
BENCHMARK(BM_ShowCustomerWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

// Listing every customer for the browse-all window (one walk of the order).
void BM_BrowseAllListing(benchmark::State& state) {
  Dataset anm;
  if (!OpenCustomerTable(DataFolder(), anm, true, false).ok) std::abort();
  DatasetGridModel model(anm, {{"SLM05", "고객번호", 80, 'R'}, {"SLM01", "고객성명", 110, 'L'}});
  for (auto _ : state) model.Reload();
  state.counters["rows"] = model.rowCount();
}
BENCHMARK(BM_BrowseAllListing)->Unit(benchmark::kMillisecond)->UseRealTime();

// The customer register (고객관리대장) over every customer: showing it
// (the table, its order, the rows counted, the last customer current and
// the first paint, which reads the rows it shows) and closing it (order and
// layout saved, table closed, rows dropped).
void BM_RegisterOpen(benchmark::State& state) {
  DataFolder();
  MessageCapture quiet;
  TFormANGuestRep window;
  int rows = 0;
  QString last;
  for (auto _ : state) {
    window.show();
    QCoreApplication::processEvents();
    rows = window.Model()->rowCount();
    state.PauseTiming();
    last = window.Model()->data(window.Grid()->currentIndex().siblingAtColumn(3)).toString();
    window.close();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
  if (last.isEmpty()) state.SkipWithError("the last customer was not painted");
  if (!quiet.texts().isEmpty()) state.SkipWithError(quiet.texts().first().toStdString().c_str());
}
BENCHMARK(BM_RegisterOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(3);

// The floor of the register's opening: the same table opened as the
// register opens it, its order chosen, and the records of one screen (30
// rows up from the last) read field by field, without a window.
void BM_RegisterFirstScreenFloor(benchmark::State& state) {
  const QString data = DataFolder();
  const QStringList fields = {"SLM99", "SLM39", "SLM49", "SLM05", "SLM07", "SLM04", "SLM01", "SLM02", "SLM03",
                              "ANM01", "ANM02", "ANM09", "ANM10", "SLM31", "SLM32", "SLM33", "SLM27", "SLM28",
                              "SLM12", "SLM13", "SLM18", "ANM06", "ANM07", "ANM08", "ANM05", "ANM03", "ANM04"};
  qint64 chars = 0;
  for (auto _ : state) {
    Dataset anm;
    if (!OpenCustomerTable(data, anm, true, false).ok) std::abort();
    anm.setOrder(1);
    anm.last();
    for (int row = 0; row < 30 && !anm.bof(); ++row, anm.prior())
      for (const QString& f : fields) chars += anm.text(f).size();
    benchmark::DoNotOptimize(anm.position());
    anm.close();
  }
  benchmark::DoNotOptimize(chars);
}
BENCHMARK(BM_RegisterFirstScreenFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(3);

void BM_RegisterClose(benchmark::State& state) {
  DataFolder();
  MessageCapture quiet;
  TFormANGuestRep window;
  for (auto _ : state) {
    state.PauseTiming();
    window.show();
    QCoreApplication::processEvents();
    state.ResumeTiming();
    window.close();
    QCoreApplication::processEvents();
  }
  if (!quiet.texts().isEmpty()) state.SkipWithError(quiet.texts().first().toStdString().c_str());
}
BENCHMARK(BM_RegisterClose)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(3);

void Search(benchmark::State& state, CustomerSeek::Mode mode, const QString& typed) {
  Dataset anm;
  if (!OpenCustomerTable(DataFolder(), anm, true, false).ok) std::abort();
  CustomerSeek seek(anm, 0, QString());
  qint64 hits = 0;
  for (auto _ : state) {
    DbResult error;
    hits = seek.Run(mode, typed, false, &error).count;
    if (!error) state.SkipWithError(error.message.toStdString().c_str());
  }
  state.counters["hits"] = static_cast<double>(hits);
}

void BM_QuickSearchTelephoneDigits(benchmark::State& state) {
  Search(state, CustomerSeek::Mode::NameAndPhone, QStringLiteral("1234-56"));
}
BENCHMARK(BM_QuickSearchTelephoneDigits)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QuickSearchKoreanName(benchmark::State& state) {
  Search(state, CustomerSeek::Mode::NameAndPhone, QStringLiteral("김민"));
}
BENCHMARK(BM_QuickSearchKoreanName)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QuickSearchLatinNameAnyCase(benchmark::State& state) {
  Search(state, CustomerSeek::Mode::NameAndPhone, QStringLiteral("leeminho12345"));
}
BENCHMARK(BM_QuickSearchLatinNameAnyCase)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QuickSearchAddress(benchmark::State& state) {
  Search(state, CustomerSeek::Mode::Address, QStringLiteral("해운대구 우동 123-4"));
}
BENCHMARK(BM_QuickSearchAddress)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first quick search of a process (telephone digits): a fresh process
// opens the customer table and searches once, side by side with the floor,
// a fresh process reading ANM.DBF with read().
void BM_FirstQuickSearchInFreshProcess(benchmark::State& state) {
  const QString folder = DataFolder();
  const std::string table = QDir(folder).filePath(QStringLiteral("ANM.DBF")).toStdString();
  benchfresh::ReadWhole(table);  // page cache warm
  const auto search = [&](CustomerSeek::Mode mode, const QString& typed) {
    return benchfresh::InChild([&] {
      Dataset anm;
      if (!OpenCustomerTable(folder, anm, true, false).ok) return false;
      CustomerSeek seek(anm, 0, QString());
      DbResult error;
      seek.Run(mode, typed, false, &error);
      return error.ok;
    });
  };
  benchfresh::Compare(
      state, "first quick search",
      {{"read", [&] { return benchfresh::InChild([&] { return benchfresh::ReadWhole(table); }); }},
       {"quick_search_digits", [&] { return search(CustomerSeek::Mode::NameAndPhone, QStringLiteral("1234-56")); }},
       {"quick_search_name", [&] { return search(CustomerSeek::Mode::NameAndPhone, QStringLiteral("김민")); }}},
      7);
}
BENCHMARK(BM_FirstQuickSearchInFreshProcess)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
