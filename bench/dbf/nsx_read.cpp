// Reading a tag of a million keys: seeks, a full walk, scope counts.
// Argument 0: the index opened shared, so every operation takes the index
// read lock and re-reads the root header (three system calls), as in the
// shop's use; argument 1: opened exclusively (no locks).
#include <benchmark/benchmark.h>

#include "dbf/index/NsxCursor.h"
#include "nsx_bench_util.h"

namespace {

constexpr uint32_t kKeys = 1000000;

struct Fixture {
  dbf::KeyList sorted{nsxbench::kNameLength};
  std::unique_ptr<dbf::NsxIndex> shared, exclusive;
  Fixture() {
    dbf::KeyList keys = nsxbench::NameKeys(kKeys);
    sorted = keys;
    sorted.Sort(false);
    for (const char* name : {"/READ.NSX", "/READX.NSX"}) {
      dbf::KeyList copy = keys;
      std::unique_ptr<dbf::NsxIndex> w;
      const std::string path = nsxbench::Scratch() + name;
      if (!dbf::NsxIndex::Create(path, nsxbench::Exclusive(), &w).ok()) abort();
      if (!w->AddTag(nsxbench::Tag("NAME", dbf::nsx::KeyType::kCharacter, nsxbench::kNameLength), kKeys, &copy)
               .ok())
        abort();
    }
    if (!dbf::NsxIndex::Open(nsxbench::Scratch() + "/READ.NSX", dbf::IndexOptions{}, &shared).ok()) abort();
    if (!dbf::NsxIndex::Open(nsxbench::Scratch() + "/READX.NSX", nsxbench::Exclusive(), &exclusive).ok()) abort();
  }
  dbf::NsxIndex& Index(const benchmark::State& state) { return state.range(0) ? *exclusive : *shared; }
};

Fixture& F() {
  static Fixture f;
  return f;
}

void BM_SeekFullKey(benchmark::State& state) {
  auto cur = F().Index(state).NewCursor(0);
  std::mt19937 rng(7);
  bool found = false;
  for (auto _ : state) {
    const size_t i = rng() % kKeys;
    const std::string_view key(reinterpret_cast<const char*>(F().sorted.Key(i)), nsxbench::kNameLength);
    if (!cur->Seek(key, &found).ok() || !found) state.SkipWithError("seek");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SeekFullKey)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SeekPrefix(benchmark::State& state) {
  auto cur = F().Index(state).NewCursor(0);
  std::mt19937 rng(8);
  bool found = false;
  for (auto _ : state) {
    const size_t i = rng() % kKeys;
    const std::string_view key(reinterpret_cast<const char*>(F().sorted.Key(i)), 4);
    if (!cur->Seek(key, &found).ok() || !found) state.SkipWithError("seek");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SeekPrefix)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_WalkWholeTag(benchmark::State& state) {
  auto cur = F().Index(state).NewCursor(0);
  uint64_t n = 0;
  for (auto _ : state) {
    n = 0;
    if (!cur->First().ok()) state.SkipWithError("first");
    while (cur->Valid()) {
      ++n;
      if (!cur->Next().ok()) state.SkipWithError("next");
    }
    if (n != kKeys) state.SkipWithError("count");
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_WalkWholeTag)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Keys whose first (Hangul) character falls in a range of about 1/8 of all.
void BM_ScopeCount(benchmark::State& state) {
  auto cur = F().Index(state).NewCursor(0);
  cur->SetScope(std::string("\xB4"), std::string("\xB6"));
  uint64_t n = 0;
  for (auto _ : state) {
    if (!cur->Count(&n).ok()) state.SkipWithError("count");
  }
  state.counters["keys"] = static_cast<double>(n);
}
BENCHMARK(BM_ScopeCount)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same count when the index changed since the last one (no cached
// subtree counts): pages are walked by their headers only.
void BM_ScopeCountCold(benchmark::State& state) {
  auto cur = F().Index(state).NewCursor(0);
  cur->SetScope(std::string("\xB4"), std::string("\xB6"));
  uint64_t n = 0;
  const std::string key(nsxbench::kNameLength, '~');
  for (auto _ : state) {
    state.PauseTiming();
    if (!F().Index(state).Insert(0, reinterpret_cast<const uint8_t*>(key.data()), kKeys + 1).ok() ||
        !F().Index(state).Delete(0, reinterpret_cast<const uint8_t*>(key.data()), kKeys + 1).ok())
      state.SkipWithError("update");
    state.ResumeTiming();
    if (!cur->Count(&n).ok()) state.SkipWithError("count");
  }
  state.counters["keys"] = static_cast<double>(n);
}
BENCHMARK(BM_ScopeCountCold)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
