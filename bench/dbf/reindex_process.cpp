// The whole "dbfutil reindex" process rebuilding the eight customer tags of
// the generated customer table (1,000,000 customers; ORVANE_BENCH_CUSTOMERS
// =4000000 for the 2.5 GB one), page cache warm: wall time and peak
// resident memory (mapped file pages included), side by side with the
// floor in the same run, a fresh process reading the table with read().
#include <filesystem>

#include "customer_table.h"
#include "dbf/Table.h"
#include "dbf/index/NsxIndexSet.h"
#include "fresh_process.h"

namespace {

using benchcustomers::Customers;
using benchcustomers::CustomerTags;

// The table with its eight tags, made once (in a child, so that this
// process never maps or holds the table).
const std::string& IndexedTable() {
  static const std::string path = [] {
    const std::string p = benchcustomers::CustomerTable(Customers());
    bool exists = false;
    dbf::NsxIndexSet::PathFor(p, &exists);
    if (!exists) {
      const benchfresh::Run r = benchfresh::InChild([&] {
        dbf::OpenOptions o;
        o.exclusive = true;
        std::unique_ptr<dbf::Table> t;
        return dbf::Table::Open(p, o, &t).ok() && dbf::NsxIndexSet::Create(t.get(), CustomerTags()).ok() &&
               t->Close().ok();
      });
      if (!r.ok) std::abort();
    }
    return p;
  }();
  return path;
}

void BM_ReindexEightTagsWholeProcess(benchmark::State& state) {
  const std::string path = IndexedTable();
  benchfresh::ReadWhole(path);  // page cache warm
  benchfresh::Compare(state, "reindex, whole process",
                      {{"read", [&] { return benchfresh::InChild([&] { return benchfresh::ReadWhole(path); }); }},
                       {"dbfutil_reindex", [&] { return benchfresh::Program({DBFUTIL_PATH, "reindex", path}); }}},
                      3);
}
BENCHMARK(BM_ReindexEightTagsWholeProcess)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
