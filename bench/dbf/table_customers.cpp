// Table engine benchmarks on a generated customer table (the ANM.DBF
// layout, 1,000,000 records, about 625 MB): a substring query over the
// search field SLM65, a registration-date range query, random reads by
// record number, and appends through the write protocol.
//
// The table is generated once into $ORVANE_BENCH_DIR (default
// /tmp/orvane-bench) and reused by later runs.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "customer_table.h"
#include "dbf/Table.h"

namespace {

using benchcustomers::CustomerFields;
using benchcustomers::FillCustomer;
using benchcustomers::Folder;

constexpr uint32_t kCustomers = 1000000;

const std::string& CustomerTable() {
  static const std::string path = benchcustomers::CustomerTable(kCustomers);
  return path;
}

std::unique_ptr<dbf::Table> OpenShared(const std::string& path) {
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::Open(path, dbf::OpenOptions{}, &t).ok()) std::abort();
  return t;
}

void RunQuery(benchmark::State& state, const std::string& expression) {
  const std::string& path = CustomerTable();
  auto t = OpenShared(path);
  const uint64_t bytes = std::filesystem::file_size(path);
  for (auto _ : state) {
    dbf::Status s = t->SetQuery(expression);
    if (!s.ok()) state.SkipWithError(s.ToString().c_str());
    benchmark::DoNotOptimize(t->QueryCount());
  }
  state.counters["hits"] = t->QueryCount();
  state.counters["records/s"] =
      benchmark::Counter(static_cast<double>(t->RecCount()), benchmark::Counter::kIsIterationInvariantRate);
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}

void BM_QueryContainsInSearchField(benchmark::State& state) {
  RunQuery(state, "\"12345\" $ SLM65 .and. !deleted()");
}
BENCHMARK(BM_QueryContainsInSearchField)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_QueryKoreanNameInSearchField(benchmark::State& state) {
  RunQuery(state, "\"\xB1\xE8\xB9\xCE\" $ SLM65");  // a two-syllable name part
}
BENCHMARK(BM_QueryKoreanNameInSearchField)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_QueryDateRange(benchmark::State& state) {
  RunQuery(state, "SLM07 >= \"2020.01.01\" .and. SLM07 <= \"2020.12.31\"");
}
BENCHMARK(BM_QueryDateRange)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_RandomReadByRecordNumber(benchmark::State& state) {
  auto t = OpenShared(CustomerTable());
  std::mt19937 rng(7);
  const int name = t->FieldIndex("SLM01");
  for (auto _ : state) {
    t->GoTo(1 + rng() % kCustomers);
    benchmark::DoNotOptimize(t->Raw(name).data());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(t->layout().recordLength));
}
BENCHMARK(BM_RandomReadByRecordNumber)->Unit(benchmark::kMicrosecond);

// 100,000 new customers through the write protocol (append, fields,
// unlock, commit) in a fresh table, shared (arg 0) or exclusive (arg 1).
void BM_Append100k(benchmark::State& state) {
  const std::string path = Folder() + "/APPEND.DBF";
  const uint32_t n = 100000;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(path);
    std::filesystem::remove(Folder() + "/APPEND.SMT");
    if (!dbf::Table::Create(path, CustomerFields(), {}).ok()) std::abort();
    dbf::OpenOptions o;
    o.exclusive = state.range(0) == 1;
    std::unique_ptr<dbf::Table> t;
    if (!dbf::Table::Open(path, o, &t).ok()) std::abort();
    std::mt19937 rng(1);
    state.ResumeTiming();
    for (uint32_t i = 1; i <= n; ++i) {
      t->AppendBlank();
      FillCustomer(t.get(), i, rng);
      t->Unlock(t->RecNo());
      t->Commit();
    }
    t->Close();
  }
  state.counters["records/s"] = benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(n) * 625);
}
BENCHMARK(BM_Append100k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
