// Resident memory of the read paths that go through a whole table, each in
// a fresh process, on the generated customer table (1,000,000 customers;
// ORVANE_BENCH_CUSTOMERS=4000000 for the 2.5 GB one), page cache warm, side
// by side with the floor in the same run, a fresh process reading the
// table with read(): a walk through the name order by steps (every record
// loaded), a walk back through it, a scan of every record and a substring
// query. Wall time and peak resident memory (mapped file pages included).
#include "customer_table.h"
#include "dbf/Table.h"
#include "dbf/table/RecordScanner.h"
#include "fresh_process.h"

namespace {

using benchcustomers::Customers;

// The table with a name tag, made once.
const std::string& NamedTable() {
  static const std::string path = [] {
    dbf::TagDef name;
    name.name = "SLM01";
    name.keyExpr = "SLM01";
    return benchfresh::WithIndex(benchcustomers::CustomerTable(Customers()), {name});
  }();
  return path;
}

bool OpenNamed(const std::string& path, std::unique_ptr<dbf::Table>* t) {
  return dbf::Table::Open(path, {}, t).ok() && dbf::NsxIndexSet::Attach(t->get()).ok() && (*t)->SetOrder(1).ok();
}

void BM_WholeTableReadPathsMemory(benchmark::State& state) {
  const std::string path = NamedTable();
  const uint32_t n = Customers();
  benchfresh::ReadWhole(path);  // page cache warm
  benchfresh::Compare(
      state, "whole-table read paths",
      {{"read", [&] { return benchfresh::InChild([&] { return benchfresh::ReadWhole(path); }); }},
       {"walk_name_order", [&] {
          return benchfresh::InChild([&] {
            std::unique_ptr<dbf::Table> t;
            if (!OpenNamed(path, &t) || !t->GoTop().ok()) return false;
            uint32_t seen = 0;
            for (; !t->Eof(); ++seen)
              if (!t->Skip(1).ok()) return false;
            return seen == n;
          });
        }},
       {"walk_back_name_order", [&] {
          return benchfresh::InChild([&] {
            std::unique_ptr<dbf::Table> t;
            if (!OpenNamed(path, &t)) return false;
            dbf::RecordScanner::BackWalk walk(t.get());
            uint32_t r = 0, seen = 0;
            const uint8_t* rec = nullptr;
            while (walk.Next(&r, &rec).ok() && r != 0) ++seen;
            return seen == n;
          });
        }},
       {"scan", [&] { return benchfresh::InChild([&] { return benchfresh::LiveRecords(path) == n; }); }},
       {"query_1234_in_SLM65", [&] {
          return benchfresh::InChild([&] {
            std::unique_ptr<dbf::Table> t;
            return dbf::Table::Open(path, {}, &t).ok() && t->SetQuery(R"("1234" $ SLM65)").ok();
          });
        }}},
      3);
}
BENCHMARK(BM_WholeTableReadPathsMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
