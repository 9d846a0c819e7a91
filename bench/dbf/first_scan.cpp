// The first whole-table work of a fresh process on the generated customer
// table (1,000,000 customers, about 625 MB; ORVANE_BENCH_CUSTOMERS for
// another size), page cache warm, side by side with the floor in the same
// run: the substring query "1234" $ SLM65 and a whole-table count walk,
// against read() of the same file alone, read() with memmem, and memmem
// over a mapping of the file (what a mapped scan costs).
#include <sys/mman.h>
#include <sys/stat.h>

#include "customer_table.h"
#include "dbf/Table.h"
#include "fresh_process.h"

namespace {

const std::string& Path() {
  static const std::string path = benchcustomers::CustomerTable(benchcustomers::Customers());
  return path;
}

bool MappedMemmem(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) return false;
  void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) return false;
  long hits = 0;
  const char* at = static_cast<const char*>(p);
  const char* end = at + st.st_size;
  while (const void* m = ::memmem(at, static_cast<size_t>(end - at), "1234", 4)) {
    ++hits;
    at = static_cast<const char*>(m) + 4;
  }
  benchmark::DoNotOptimize(hits);
  ::munmap(p, static_cast<size_t>(st.st_size));
  ::close(fd);
  return true;
}

void BM_FirstQueryInFreshProcess(benchmark::State& state) {
  const std::string path = Path();
  benchfresh::ReadWhole(path);  // page cache warm
  benchfresh::Compare(
      state, "first query, fresh process",
      {{"read", [&] { return benchfresh::InChild([&] { return benchfresh::ReadWhole(path); }); }},
       {"read_memmem", [&] { return benchfresh::InChild([&] { return benchfresh::CountByRead(path, "1234") >= 0; }); }},
       {"mmap_memmem", [&] { return benchfresh::InChild([&] { return MappedMemmem(path); }); }},
       {"query_1234_in_SLM65", [&] {
          return benchfresh::InChild([&] {
            std::unique_ptr<dbf::Table> t;
            return dbf::Table::Open(path, {}, &t).ok() && t->SetQuery(R"("1234" $ SLM65)").ok() &&
                   t->QueryCount() > 0;
          });
        }},
       {"count_walk", [&] { return benchfresh::InChild([&] { return benchfresh::LiveRecords(path) > 0; }); }}},
      7);
}
BENCHMARK(BM_FirstQueryInFreshProcess)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The same query run again and again in one process (the later scans).
void BM_LaterQueryInSameProcess(benchmark::State& state) {
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::Open(Path(), {}, &t).ok()) std::abort();
  for (auto _ : state)
    if (!t->SetQuery(R"("1234" $ SLM65)").ok()) state.SkipWithError("query failed");
}
BENCHMARK(BM_LaterQueryInSameProcess)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(1)
    ->UseRealTime()->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });

}  // namespace
