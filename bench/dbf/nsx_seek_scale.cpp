// Seeks that stay flat as the tag grows: 100,000 seeks of random full keys
// in a name tag of 100,000 keys (the floor) and of 4,000,000 keys, taken in
// turn in the same run, with the index opened shared (every seek takes the
// index's read lock and re-reads the root header, as in the shop's use) and
// opened exclusively. Reports microseconds a seek as min / median / max of
// the rounds and the ratio of the medians (4M against 100k), and the
// process's resident memory after the seeks.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>

#include "dbf/index/NsxCursor.h"
#include "fresh_process.h"
#include "nsx_bench_util.h"

namespace {

constexpr uint32_t kSeeks = 100000;
constexpr int kRounds = 5;

struct Sized {
  uint32_t keys = 0;
  dbf::KeyList list{nsxbench::kNameLength};  // in record order
  std::unique_ptr<dbf::NsxIndex> shared, exclusive;
};

std::unique_ptr<Sized> Make(uint32_t n) {
  auto s = std::make_unique<Sized>();
  s->keys = n;
  s->list = nsxbench::NameKeys(n, 3);
  for (const char* suffix : {"S", "X"}) {
    dbf::KeyList copy = s->list;
    std::unique_ptr<dbf::NsxIndex> w;
    const std::string path = nsxbench::Scratch() + "/SEEK" + std::to_string(n) + suffix + ".NSX";
    if (!dbf::NsxIndex::Create(path, nsxbench::Exclusive(), &w).ok()) abort();
    if (!w->AddTag(nsxbench::Tag("NAME", dbf::nsx::KeyType::kCharacter, nsxbench::kNameLength), n, &copy).ok())
      abort();
  }
  const std::string base = nsxbench::Scratch() + "/SEEK" + std::to_string(n);
  if (!dbf::NsxIndex::Open(base + "S.NSX", dbf::IndexOptions{}, &s->shared).ok()) abort();
  if (!dbf::NsxIndex::Open(base + "X.NSX", nsxbench::Exclusive(), &s->exclusive).ok()) abort();
  return s;
}

// Microseconds a seek over kSeeks seeks of random keys of the tag.
double SeekRound(Sized& s, bool exclusive, uint32_t seed) {
  auto cur = (exclusive ? s.exclusive : s.shared)->NewCursor(0);
  std::mt19937 rng(seed);
  bool found = false;
  const auto t0 = std::chrono::steady_clock::now();
  for (uint32_t i = 0; i < kSeeks; ++i) {
    const size_t k = rng() % s.keys;
    const std::string_view key(reinterpret_cast<const char*>(s.list.Key(k)), nsxbench::kNameLength);
    if (!cur->Seek(key, &found).ok() || !found) abort();
  }
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / kSeeks;
}

void BM_SeekFlatAcrossSizes(benchmark::State& state) {
  const bool exclusive = state.range(0) != 0;
  static std::unique_ptr<Sized> small = Make(100000), large = Make(4000000);
  std::vector<double> a, b;
  for (auto _ : state) {
    // A first round of each warms the caches (the operating system's and
    // the index's own) and is not counted.
    SeekRound(*small, exclusive, 1);
    SeekRound(*large, exclusive, 1);
    for (int r = 0; r < kRounds; ++r) {
      a.push_back(SeekRound(*small, exclusive, 100 + r));
      b.push_back(SeekRound(*large, exclusive, 100 + r));
    }
  }
  const benchfresh::Stats sa = benchfresh::Of(a), sb = benchfresh::Of(b);
  struct rusage ru {};
  ::getrusage(RUSAGE_SELF, &ru);
  state.counters["100k_us_min"] = sa.min;
  state.counters["100k_us_med"] = sa.median;
  state.counters["100k_us_max"] = sa.max;
  state.counters["4M_us_min"] = sb.min;
  state.counters["4M_us_med"] = sb.median;
  state.counters["4M_us_max"] = sb.max;
  state.counters["ratio_4M_100k"] = sb.median / sa.median;
  std::fprintf(stderr, "\n100,000 seeks (%s)   %10s %10s %10s %8s\n", exclusive ? "exclusive" : "shared", "min us",
               "median us", "max us", "ratio");
  std::fprintf(stderr, "%-28s %10.2f %10.2f %10.2f %8.2f\n", "100,000 keys", sa.min, sa.median, sa.max, 1.0);
  std::fprintf(stderr, "%-28s %10.2f %10.2f %10.2f %8.2f\n", "4,000,000 keys", sb.min, sb.median, sb.max,
               sb.median / sa.median);
  std::fprintf(stderr, "peak resident memory of the process: %.1f MB\n", ru.ru_maxrss / 1024.0);
}
BENCHMARK(BM_SeekFlatAcrossSizes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
