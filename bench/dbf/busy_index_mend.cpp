// The open that finds the customer index marked busy (a writer stopped in
// the middle of an update, another program having met the mark since) and
// builds its eight tags again from the records before it clears the mark,
// over the generated table of 1,000,000 customers: a shared writing open
// with the index attached, from a file marked busy with no journal.
//
// Floor: the same tags built plainly in the same run (NsxIndexSet::Create
// in an exclusive open, as `dbfutil reindex` builds them).
//
// ORVANE_BENCH_CUSTOMERS sets another table size.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "../repetitions.h"
#include "customer_table.h"
#include "dbf/Table.h"
#include "dbf/index/NsxIndexSet.h"

namespace {

using benchcustomers::CustomerTable;
using benchcustomers::CustomerTags;
using benchcustomers::Customers;

std::string IndexOf(const std::string& table) { return table.substr(0, table.size() - 4) + ".NSX"; }

// The table with its eight tags, built once.
const std::string& TableWithTags() {
  static const std::string path = [] {
    const std::string p = CustomerTable(Customers());
    dbf::OpenOptions o;
    o.exclusive = true;
    std::unique_ptr<dbf::Table> t;
    if (!dbf::Table::Open(p, o, &t).ok() || !dbf::NsxIndexSet::Create(t.get(), CustomerTags()).ok()) std::abort();
    return p;
  }();
  return path;
}

void MarkBusy(const std::string& index) {
  std::fstream f(index, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(1);
  f.put(0x01);
}

void BM_PlainReindex(benchmark::State& state) {
  const std::string& path = TableWithTags();
  for (auto _ : state) {
    dbf::OpenOptions o;
    o.exclusive = true;
    std::unique_ptr<dbf::Table> t;
    dbf::Status s = dbf::Table::Open(path, o, &t);
    if (s.ok()) s = dbf::NsxIndexSet::Create(t.get(), CustomerTags());
    if (!s.ok()) state.SkipWithError(s.ToString().c_str());
  }
  state.counters["records"] = Customers();
}

void BM_OpenMendsBusyIndex(benchmark::State& state) {
  const std::string& path = TableWithTags();
  for (auto _ : state) {
    state.PauseTiming();
    MarkBusy(IndexOf(path));
    state.ResumeTiming();
    dbf::OpenOptions o;
    o.commit = dbf::CommitLevel::kFull;
    std::unique_ptr<dbf::Table> t;
    dbf::Status s = dbf::Table::Open(path, o, &t);
    dbf::IndexAttachOptions ia;
    ia.syncWrites = true;
    if (s.ok()) s = dbf::NsxIndexSet::Attach(t.get(), ia);
    if (!s.ok()) state.SkipWithError(s.ToString().c_str());
  }
  state.counters["records"] = Customers();
}

BENCHMARK(BM_PlainReindex)->Apply([](benchmark::internal::Benchmark* b) { bench_stats::SingleRuns(b, 5); });
BENCHMARK(BM_OpenMendsBusyIndex)->Apply([](benchmark::internal::Benchmark* b) { bench_stats::SingleRuns(b, 5); });

}  // namespace
