// One-pass tag builds over a million keys: sort plus page writing.
#include <benchmark/benchmark.h>

#include "nsx_bench_util.h"

namespace {

// Times the building of one tag from a ready key list into a newly created index file. Copying the
// keys and creating the file happen with the clock paused; adding the tag and closing the index
// are timed. Both benchmarks use the same path, so they must not run at once.
void Build(benchmark::State& state, const dbf::KeyList& source, const dbf::TagInfo& tag) {
  const std::string path = nsxbench::Scratch() + "/BUILD.NSX";
  for (auto _ : state) {
    state.PauseTiming();
    // AddTag gets a pointer it may change the keys through, so each iteration starts from a fresh
    // unsorted copy.
    dbf::KeyList keys = source;
    std::unique_ptr<dbf::NsxIndex> ix;
    if (!dbf::NsxIndex::Create(path, nsxbench::Exclusive(), &ix).ok()) state.SkipWithError("create");
    state.ResumeTiming();
    if (!ix->AddTag(tag, static_cast<uint32_t>(source.size()), &keys).ok()) state.SkipWithError("build");
    ix.reset();  // closes the file after the writes
  }
  state.SetItemsProcessed(state.iterations() * source.size());
}

void BM_BuildCharacterTag(benchmark::State& state) {
  // Static because the library may call this function several times while settling the iteration
  // count. The first call fixes the size, so a second Arg would need its own list.
  static const dbf::KeyList keys = nsxbench::NameKeys(static_cast<uint32_t>(state.range(0)));
  Build(state, keys, nsxbench::Tag("NAME", dbf::nsx::KeyType::kCharacter, nsxbench::kNameLength));
}
BENCHMARK(BM_BuildCharacterTag)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BuildNumericTag(benchmark::State& state) {
  static const dbf::KeyList keys = nsxbench::NumberKeys(static_cast<uint32_t>(state.range(0)));
  Build(state, keys, nsxbench::Tag("BAL", dbf::nsx::KeyType::kNumeric, 8));
}
BENCHMARK(BM_BuildNumericTag)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
