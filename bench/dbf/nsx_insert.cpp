// Inserting 100,000 keys one by one into a tag, each its own update (write
// pages, rewrite the root header), exclusive and shared.
#include <benchmark/benchmark.h>

#include "nsx_bench_util.h"

namespace {

// Both benchmarks run one shared body and differ only in the open mode. An untimed stretch creates
// the index and gives it a tag with no keys; the timed loop then feeds it the prepared keys with
// their record numbers.
constexpr uint32_t kInserts = 100000;

void Insert(benchmark::State& state, bool exclusive) {
  // Static, so the list is generated on the first call, before the timing loop, and later runs of
  // either benchmark insert the same keys in the same order.
  static const dbf::KeyList keys = nsxbench::NameKeys(kInserts, 11);
  const std::string path = nsxbench::Scratch() + "/INSERT.NSX";
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<dbf::NsxIndex> ix;
    dbf::IndexOptions o;
    o.exclusive = exclusive;
    if (!dbf::NsxIndex::Create(path, o, &ix).ok()) state.SkipWithError("create");
    dbf::KeyList none(nsxbench::kNameLength);
    if (!ix->AddTag(nsxbench::Tag("NAME", dbf::nsx::KeyType::kCharacter, nsxbench::kNameLength), 0, &none).ok())
      state.SkipWithError("tag");
    state.ResumeTiming();
    for (uint32_t i = 0; i < kInserts; ++i)
      if (!ix->Insert(0, keys.Key(i), keys.Recno(i)).ok()) state.SkipWithError("insert");
  }
  state.SetItemsProcessed(state.iterations() * kInserts);
}

void BM_Insert100kExclusive(benchmark::State& state) { Insert(state, true); }
BENCHMARK(BM_Insert100kExclusive)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Insert100kShared(benchmark::State& state) { Insert(state, false); }
BENCHMARK(BM_Insert100kShared)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
