// Finding the deleted records of the generated customer table (1,000,000
// customers, about 625 MB; ORVANE_BENCH_CUSTOMERS for another size), as the
// windows' counters do on a thread of their own: the deleted flag of every
// record read in large reads. In a fresh process, page cache warm, side by
// side with the floor in the same run: read() of the same file alone.
#include "customer_table.h"
#include "dbf/Table.h"
#include "fresh_process.h"

namespace {

const std::string& Path() {
  static const std::string path = benchcustomers::CustomerTable(benchcustomers::Customers());
  return path;
}

void BM_DeletedRecordsInFreshProcess(benchmark::State& state) {
  const std::string path = Path();
  benchfresh::ReadWhole(path);  // page cache warm
  benchfresh::Compare(state, "deleted records, fresh process",
                      {{"read", [&] { return benchfresh::InChild([&] { return benchfresh::ReadWhole(path); }); }},
                       {"deleted_flags", [&] {
                          return benchfresh::InChild([&] {
                            std::unique_ptr<dbf::Table> t;
                            dbf::Table::DeletedRecNosJob job;
                            std::vector<uint32_t> deleted;
                            return dbf::Table::Open(path, {}, &t).ok() && t->DeletedRecNos(&job).ok() &&
                                   job(&deleted).ok();
                          });
                        }}},
                      7);
}
BENCHMARK(BM_DeletedRecordsInFreshProcess)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
