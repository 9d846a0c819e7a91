// Seeks that stay flat as the tag grows: 100,000 seeks of random full keys
// in a name tag of 100,000 keys (the floor) and of 4,000,000 keys, taken in
// turn in the same run, with the index opened shared (every seek takes the
// index's read lock and re-reads the root header, as in the shop's use) and
// opened exclusively. Beside them, in the same rounds, the same seeks done
// plainly on the same file mapped into memory (the operating system's
// cache of the warm file: a branch page searched, a leaf decoded up to the
// key), which grows with the tag as much as the processor's caches make
// any search grow. The keys of a round are drawn before it is timed.
// Reports microseconds a seek as min / median / max of the
// rounds, elapsed and of processor time (which the other work on a loaded
// machine disturbs less), the ratios of the medians (4M against 100k; ours
// against the plain seeks), and the process's resident memory after the
// seeks.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "dbf/index/NsxCursor.h"
#include "fresh_process.h"
#include "nsx_bench_util.h"

namespace {

constexpr uint32_t kSeeks = 100000;
constexpr int kRounds = 7;

// Microseconds of processor time the thread has used.
double CpuMicros() {
  timespec ts;
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

// Microseconds a seek of one round, elapsed and of processor time.
struct Round {
  double wall = 0, cpu = 0;
};

template <typename Seeks>
Round Timed(Seeks&& seeks) {
  const auto t0 = std::chrono::steady_clock::now();
  const double c0 = CpuMicros();
  seeks();
  Round r;
  r.cpu = (CpuMicros() - c0) / kSeeks;
  r.wall = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / kSeeks;
  return r;
}

// The tag's file mapped, searched plainly.
struct Mapped {
  const uint8_t* bytes = nullptr;
  size_t size = 0;
  dbf::nsx::RootHeader root;
  dbf::nsx::TagHeader tag;
  dbf::nsx::LeafKeys leaf;

  explicit Mapped(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) abort();
    size = static_cast<size_t>(st.st_size);
    void* p = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) abort();
    ::close(fd);
    bytes = static_cast<const uint8_t*>(p);
    if (!dbf::nsx::DecodeRootHeader(bytes, path, &root).ok() ||
        !dbf::nsx::DecodeTagHeader(bytes + root.tags[0].header, root.mode(), path, &tag).ok())
      abort();
  }
  ~Mapped() { ::munmap(const_cast<uint8_t*>(bytes), size); }

  // Whether the key is in the tag: down the branches by binary search,
  // the leaf decoded until a key that does not come before it.
  bool Find(const uint8_t* key) {
    using namespace dbf::nsx;
    const int L = tag.keyLength;
    const uint8_t* prev = nullptr;
    const uint8_t* page = bytes + tag.root;
    while (page[0] == kNodeBranch || page[0] == kNodeRootBranch) {
      int lo = 0, hi = Get16(page + 2);
      while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (std::memcmp(BranchSlot(page, L, mid) + 8, key, L) < 0)
          lo = mid + 1;
        else
          hi = mid;
      }
      if (lo > 0) prev = BranchSlot(page, L, lo - 1) + 8;
      page = bytes + root.mode().ToOffset(Get32(lo == 0 ? page + 4 : BranchSlot(page, L, lo - 1)));
    }
    if (!DecodeLeafHead(page, L, std::string(), &leaf).ok()) abort();
    for (int j = 0; j < leaf.count; ++j) {
      if (!DecodeLeafKeys(page, TrailByte(tag.type), prev, std::string(), j + 1, &leaf).ok()) abort();
      const int c = std::memcmp(leaf.Key(j), key, L);
      if (c >= 0) return c == 0;
    }
    // Past the leaf's keys: the branch key above (the seeks look for keys
    // that are there).
    return true;
  }
};

struct Sized {
  uint32_t keys = 0;
  dbf::KeyList list{nsxbench::kNameLength};  // in record order
  std::unique_ptr<dbf::NsxIndex> shared, exclusive;
  std::unique_ptr<Mapped> mapped;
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
  s->mapped = std::make_unique<Mapped>(base + "X.NSX");
  return s;
}

// The keys of a round: kSeeks random keys of the tag, drawn before the
// round is timed and laid one after the other, so that a seek's own
// reading of its key is not a miss in the list of every key (96 MB at
// 4,000,000), which a seek at 100,000 keys never pays.
std::vector<uint8_t> RoundKeys(const Sized& s, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> keys(size_t{kSeeks} * nsxbench::kNameLength);
  for (uint32_t i = 0; i < kSeeks; ++i)
    std::memcpy(keys.data() + size_t{i} * nsxbench::kNameLength, s.list.Key(rng() % s.keys), nsxbench::kNameLength);
  return keys;
}

// A round of kSeeks seeks of random keys of the tag.
Round SeekRound(Sized& s, bool exclusive, uint32_t seed) {
  auto cur = (exclusive ? s.exclusive : s.shared)->NewCursor(0);
  const std::vector<uint8_t> keys = RoundKeys(s, seed);
  bool found = false;
  return Timed([&] {
    for (uint32_t i = 0; i < kSeeks; ++i) {
      const std::string_view key(reinterpret_cast<const char*>(keys.data()) + size_t{i} * nsxbench::kNameLength,
                                 nsxbench::kNameLength);
      if (!cur->Seek(key, &found).ok() || !found) abort();
    }
  });
}

// The same keys sought plainly on the mapped file.
Round PlainRound(Sized& s, uint32_t seed) {
  const std::vector<uint8_t> keys = RoundKeys(s, seed);
  return Timed([&] {
    for (uint32_t i = 0; i < kSeeks; ++i)
      if (!s.mapped->Find(keys.data() + size_t{i} * nsxbench::kNameLength)) abort();
  });
}

void BM_SeekFlatAcrossSizes(benchmark::State& state) {
  const bool exclusive = state.range(0) != 0;
  static std::unique_ptr<Sized> small = Make(100000), large = Make(4000000);
  // Elapsed and processor time of each round: ours and the plain seeks, at
  // 100,000 and at 4,000,000 keys.
  std::vector<double> a, b, pa, pb, ca, cb, cpa, cpb;
  for (auto _ : state) {
    // A first round of each warms the caches (the operating system's and
    // the index's own) and is not counted.
    SeekRound(*small, exclusive, 1);
    SeekRound(*large, exclusive, 1);
    PlainRound(*small, 1);
    PlainRound(*large, 1);
    for (int r = 0; r < kRounds; ++r) {
      const Round x = SeekRound(*small, exclusive, 100 + r), y = SeekRound(*large, exclusive, 100 + r);
      const Round px = PlainRound(*small, 100 + r), py = PlainRound(*large, 100 + r);
      a.push_back(x.wall), ca.push_back(x.cpu);
      b.push_back(y.wall), cb.push_back(y.cpu);
      pa.push_back(px.wall), cpa.push_back(px.cpu);
      pb.push_back(py.wall), cpb.push_back(py.cpu);
    }
  }
  const benchfresh::Stats sa = benchfresh::Of(a), sb = benchfresh::Of(b);
  const benchfresh::Stats fa = benchfresh::Of(pa), fb = benchfresh::Of(pb);
  const benchfresh::Stats csa = benchfresh::Of(ca), csb = benchfresh::Of(cb);
  const benchfresh::Stats cfa = benchfresh::Of(cpa), cfb = benchfresh::Of(cpb);
  struct rusage ru {};
  ::getrusage(RUSAGE_SELF, &ru);
  state.counters["100k_us_min"] = sa.min;
  state.counters["100k_us_med"] = sa.median;
  state.counters["100k_us_max"] = sa.max;
  state.counters["4M_us_min"] = sb.min;
  state.counters["4M_us_med"] = sb.median;
  state.counters["4M_us_max"] = sb.max;
  state.counters["ratio_4M_100k"] = sb.median / sa.median;
  state.counters["cpu_ratio_4M_100k"] = csb.median / csa.median;
  state.counters["plain_ratio_4M_100k"] = fb.median / fa.median;
  std::fprintf(stderr, "\n100,000 seeks (%s)  %24s %8s %10s %24s %8s %10s\n", exclusive ? "exclusive" : "shared",
               "min/median/max us", "ratio", "vs plain", "CPU min/median/max us", "ratio", "vs plain");
  const auto row = [](const char* what, const benchfresh::Stats& t, double ratio, double plain,
                      const benchfresh::Stats& c, double cpuRatio, double cpuPlain) {
    std::fprintf(stderr, "%-26s %8.2f/%5.2f/%5.2f %8.2f %10.2f %8.2f/%5.2f/%5.2f %8.2f %10.2f\n", what, t.min,
                 t.median, t.max, ratio, plain > 0 ? t.median / plain : 1.0, c.min, c.median, c.max, cpuRatio,
                 cpuPlain > 0 ? c.median / cpuPlain : 1.0);
  };
  row("100,000 keys", sa, 1.0, fa.median, csa, 1.0, cfa.median);
  row("4,000,000 keys", sb, sb.median / sa.median, fb.median, csb, csb.median / csa.median, cfb.median);
  row("plain, 100,000 keys", fa, 1.0, 0, cfa, 1.0, 0);
  row("plain, 4,000,000 keys", fb, fb.median / fa.median, 0, cfb, cfb.median / cfa.median, 0);
  std::fprintf(stderr, "peak resident memory of the process: %.1f MB\n", ru.ru_maxrss / 1024.0);
}
BENCHMARK(BM_SeekFlatAcrossSizes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
