// The group text-message walk over a customer table of 1,000,000 records
// whose query selects 69,999 people, drawn from 5,000 mobile numbers so
// that most numbers repeat: gathering, laying out and marking the repeats,
// then handing the block over.
//
// The table is generated once into $ORVANE_BENCH_DIR/smsbatch (default
// /tmp/orvane-bench-data/smsbatch) and reused by later runs.
#include <benchmark/benchmark.h>

#include <QFile>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "../random_text.h"
#include "dbf/Table.h"
#include "library/data/DataKit.h"
#include "library/data/Dataset.h"
#include "library/data/TableLayouts.h"
#include "messaging/sms/SmsBatch.h"

namespace fs = std::filesystem;

namespace {

// Times xBuildSmsBatch over a large table in which a query leaves a small share of the records,
// many of them with the same mobile number. Table() makes the file if it is missing, opens it and
// sets the query, all before the timed loop starts, and keeps the Dataset open for the process.
// Each iteration gathers the recipients afresh and moves them out of the result. The counters show
// the last iteration's values.
constexpr uint32_t kCustomers = 1000000;
// The table has 71,428 multiples of 14, so this cap is what ends the selection: the last selected
// customer is number 979,986 (69,999 * 14).
constexpr uint32_t kSelected = 69999;
// About 14 selected people share each number (69,999 / 5,000).
constexpr uint32_t kNumbers = 5000;

// An unset and an empty variable both fall back to the default folder.
fs::path Folder() {
  const char* env = std::getenv("ORVANE_BENCH_DIR");
  fs::path dir = fs::path(env && *env ? env : "/tmp/orvane-bench-data") / "smsbatch";
  fs::create_directories(dir);
  return dir;
}

void Generate(const fs::path& file) {
  TableLayout layout;
  layout.fileName = QStringLiteral("PEOPLE.DBF");
  layout.fields = {CharField("SLM05", 10), CharField("SLM01", 20), CharField("SLM12", 20), CharField("SLM49", 1),
                   CharField("SLM04", 10)};
  if (!xCreateTable(QString::fromStdString(file.string()), layout).ok) std::abort();
  std::unique_ptr<dbf::Table> t;
  dbf::OpenOptions o;
  o.exclusive = true;
  if (!dbf::Table::Open(file.string(), o, &t).ok()) std::abort();
  std::mt19937 rng(42);
  // Every 14th customer (69,999 of them) is in the class "EVENT".
  uint32_t selected = 0;
  for (uint32_t n = 1; n <= kCustomers; ++n) {
    if (!t->AppendBlank().ok()) std::abort();
    const uint32_t number = static_cast<uint32_t>(rng() % kNumbers);
    // The sum stays between 10000000 and 10034993, so a number always has eleven digits, and
    // different draws give different numbers. A draw of 3 gives 01010000021.
    const std::string mobile = "010" + std::to_string(10000000 + number * 7);
    t->SetText(t->FieldIndex("SLM05"), std::to_string(n));
    t->SetText(t->FieldIndex("SLM01"), Syllable(rng) + Syllable(rng) + Syllable(rng));
    t->SetText(t->FieldIndex("SLM12"), mobile);
    // About one person in ten gets 0 here, in the field the benchmark later names as ConsentField.
    t->SetText(t->FieldIndex("SLM49"), rng() % 10 == 0 ? "0" : "1");
    if (n % 14 == 0 && selected < kSelected) {
      t->SetText(t->FieldIndex("SLM04"), "EVENT");
      ++selected;
    }
    if (!t->Unlock(t->RecNo()).ok()) std::abort();
  }
  if (!t->Commit().ok()) std::abort();
}

Dataset& Table() {
  static Dataset table;
  if (!table.isOpen()) {
    const fs::path file = Folder() / "PEOPLE.DBF";
    // Only the file's absence leads to a new table. After a change to Generate or to the constants
    // above, the old file has to be deleted, or the runs go on using it.
    if (!fs::exists(file)) Generate(file);
    table.setFolder(QString::fromStdString(Folder().string()));
    table.setTableName(QStringLiteral("PEOPLE.DBF"));
    DatasetOpen how;
    // The walk is measured on a table opened without its index and for reading only, so the reused
    // file stays as generated.
    how.index = false;
    how.readOnly = true;
    if (!table.open(how).ok) std::abort();
    if (!table.setQuery(QStringLiteral("SLM04 = 'EVENT'")).ok) std::abort();
  }
  return table;
}

void BM_SmsBatchOverQuery(benchmark::State& state) {
  Dataset& table = Table();
  SmsBatchFields fields;
  fields.ConsentField = QStringLiteral("SLM49");
  fields.KeyField = QStringLiteral("SLM05");
  fields.NameField = QStringLiteral("SLM01");
  fields.PhoneField = QStringLiteral("SLM12");
  int count = 0, dupes = 0;
  for (auto _ : state) {
    SmsBatchResult r = xBuildSmsBatch(table, fields, [](qint64) { return true; });
    // Moving hands over the recipient list without copying it. The counts are read from the new
    // owner, since the result is left in a moved-from state.
    SmsRecipients window = std::move(r.Recipients);  // the hand-over to the send window
    count = window.Count;
    dupes = window.DupeCount;
    // Keeps the compiler from treating the list as unused.
    benchmark::DoNotOptimize(window.Items.data());
  }
  state.counters["recipients"] = count;
  state.counters["duplicates"] = dupes;
  state.counters["walked"] = static_cast<double>(xSmsWalkSize(table));
}
BENCHMARK(BM_SmsBatchOverQuery)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
