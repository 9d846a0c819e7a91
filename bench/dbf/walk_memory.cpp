// Resident memory of the read paths that go through a whole table, each in
// a fresh process, on the generated customer table (1,000,000 customers;
// ORVANE_BENCH_CUSTOMERS=4000000 for the 2.5 GB one), page cache warm, side
// by side with the floor in the same run, a fresh process reading the
// table with read(): a walk through the name order by steps (every record
// loaded), a walk back through it, a scan of every record and a substring
// query. Wall time and peak resident memory (mapped file pages included).
#include "customer_table.h"
#include "dbf/Table.h"
#include "dbf/index/NsxIndexSet.h"
#include "dbf/table/RecordScanner.h"
#include "fresh_process.h"

namespace {

using benchcustomers::Customers;

// The table with a name tag, made once (in a child, so that this process
// never holds the table).
const std::string& NamedTable() {
  static const std::string path = [] {
    const std::string p = benchcustomers::CustomerTable(Customers());
    bool exists = false;
    dbf::NsxIndexSet::PathFor(p, &exists);
    if (!exists) {
      const benchfresh::Run r = benchfresh::InChild([&] {
        dbf::OpenOptions o;
        o.exclusive = true;
        std::unique_ptr<dbf::Table> t;
        dbf::TagDef name;
        name.name = "SLM01";
        name.keyExpr = "SLM01";
        return dbf::Table::Open(p, o, &t).ok() && dbf::NsxIndexSet::Create(t.get(), {name}).ok() &&
               t->Close().ok();
      });
      if (!r.ok) std::abort();
    }
    return p;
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
       {"scan", [&] {
          return benchfresh::InChild([&] {
            std::unique_ptr<dbf::Table> t;
            if (!dbf::Table::Open(path, {}, &t).ok()) return false;
            uint32_t live = 0;
            return t->ScanRecords([&](uint32_t, const uint8_t* rec) {
                     live += rec[0] == ' ';
                     return true;
                   }).ok() &&
                   live == n;
          });
        }},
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
