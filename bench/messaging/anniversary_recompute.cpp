// The anniversary list's yearly recompute: 100,000 rows of SLMS.DBF (one in
// three lunar, one in ten one-time) over a master of 1,000,000 customers,
// each row's owner read through the customer reader, every row written
// under its lock with one commit at the end.
//
// The data folder is made once in $ORVANE_BENCH_DIR/anniversary (default
// /tmp/orvane-bench-data/anniversary) and reused by later runs; each run
// recomputes the same rows (the writes leave the row count and keys alone).
#include <benchmark/benchmark.h>


#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "../customers/shop_folder.h"
#include "../random_text.h"
#include "customers/logic/CustomerDMRecord.h"
#include "dbf/Table.h"
#include "library/data/Openers.h"
#include "library/text/Cp949.h"
#include "messaging/anniversary/AnniversaryList.h"

namespace fs = std::filesystem;

namespace {

// Fills a customer table and an anniversary table with random but seeded records, then times
// AnniversaryList::Recompute over them for the year 2024. Generate writes both tables directly
// through dbf::Table and runs only when MakeShop calls for it; the benchmark opens them as
// Datasets through the program's own openers. The two tables are tied by the customer number,
// which Number() pads to the same ten characters on both sides. A failure while preparing the data
// aborts the program, and a failed recompute is reported as a skipped run.
constexpr uint32_t kCustomers = 1000000;
constexpr uint32_t kRows = 100000;

std::string Bytes(const char* text) { return Cp949::Encode(QString::fromUtf8(text)).toStdString(); }
// Right-aligns in ten characters: 42 becomes eight spaces and 42. The largest uint32_t has exactly
// ten digits, so the pad length can't go below zero.
std::string Number(uint32_t n) {
  const std::string s = std::to_string(n);
  return std::string(10 - s.size(), ' ') + s;
}

std::unique_ptr<dbf::Table> OpenExclusive(const fs::path& file) {
  dbf::OpenOptions o;
  o.exclusive = true;
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::Open(file.string(), o, &t).ok()) std::abort();
  return t;
}

void Generate(const fs::path& data) {
  std::mt19937 rng(20240101);
  {
    // The block closes this exclusive handle before the openers at the end of Generate take the
    // same file again.
    std::unique_ptr<dbf::Table> t = OpenExclusive(data / "ANM.DBF");
    auto set = [&](const char* field, const std::string& value) {
      if (!t->SetText(t->FieldIndex(field), value).ok()) std::abort();
    };
    const std::string address = Bytes("서울 강남구 역삼동");
    for (uint32_t n = 1; n <= kCustomers; ++n) {
      if (!t->AppendBlank().ok()) std::abort();
      set("SLM05", Number(n));
      set("SLM01", Syllable(rng) + Syllable(rng) + Syllable(rng));
      set("SLM12", "010-" + Digits(rng, 4) + "-" + Digits(rng, 4));
      set("SLM31", "123-456");
      set("SLM32", address);
      set("SLM39", "2");
      set("SLM49", "1");
      // Releases the record just appended before the next one is added, so locks don't pile up
      // over a million records.
      if (!t->Unlock(t->RecNo()).ok()) std::abort();
    }
    if (!t->Commit().ok()) std::abort();
  }
  {
    std::unique_ptr<dbf::Table> t = OpenExclusive(data / "SLMS.DBF");
    auto set = [&](const char* field, const std::string& value) {
      if (!t->SetText(t->FieldIndex(field), value).ok()) std::abort();
    };
    const std::string solar = Bytes("양"), lunar = Bytes("음"), birthday = Bytes("생일기념");
    // Numbers 1,000,001 to 1,010,000 have no customer record, so roughly 990 of the 100,000 rows
    // make the recompute handle an owner that isn't found.
    std::uniform_int_distribution<uint32_t> owner(1, kCustomers + kCustomers / 100);  // 1% gone
    // The lunar and the one-time choices depend on n alone and overlap: row 30 is both, row 3 only
    // lunar, row 10 only one-time.
    for (uint32_t n = 1; n <= kRows; ++n) {
      if (!t->AppendBlank().ok()) std::abort();
      // Days stop at 28, so each date exists in every month, February included. The years run from
      // 1940 to 2019.
      const uint32_t year = 1940 + rng() % 80, month = 1 + rng() % 12, day = 1 + rng() % 28;
      // Ten characters such as 2019.12.28 and the closing zero.
      char date[11];
      std::snprintf(date, sizeof date, "%04u.%02u.%02u", year, month, day);
      set("SLMS01", "M" + Number(owner(rng)));
      set("SLMS02", date);
      set("SLMS03", n % 3 == 0 ? lunar : solar);
      set("SLMS04", birthday);
      set("SLMS05", n % 10 == 0 ? "N" : "Y");
      if (!t->Unlock(t->RecNo()).ok()) std::abort();
    }
    if (!t->Commit().ok()) std::abort();
  }
  Dataset anm, slms;
  const QString folder = QString::fromStdString(data.string());
  if (!OpenCustomerTable(folder, anm, false, false).ok || !OpenSLMSTable(folder, slms, false, false).ok) std::abort();
}

QString DataFolder() {
  // The static makes MakeShop run once per process, however often the folder is asked for.
  static const QString folder = bench_shop::MakeShop("anniversary", {"ANM.NSX", "SLMS.NSX"}, Generate);
  return folder;
}

void BM_RecomputeYear(benchmark::State& state) {
  Dataset anm, slms;
  // Ordered by customer number, the key by which a row's owner is identified. Opening and ordering
  // stay outside the timed loop.
  if (!OpenCustomerTable(DataFolder(), anm, false, false).ok || !anm.setOrder(QStringLiteral("SLM05")).ok)
    std::abort();
  if (!OpenSLMSTable(DataFolder(), slms, false, false).ok) std::abort();
  for (auto _ : state) {
    const DbResult r = AnniversaryList::Recompute(slms, anm, &ReadCustomerDMRecord, 2024, {});
    if (!r.ok) state.SkipWithError(r.message.toStdString().c_str());
  }
  state.counters["rows"] = static_cast<double>(slms.queryCount());
}
BENCHMARK(BM_RecomputeYear)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
