// The longest one PC waits to write beside another PC writing in a tight
// loop: two processes each change the name of a customer of their own 200
// times over (a save that moves keys of two of the eight tags of the
// customers' table) in the same shared table at once; the time reported is
// the longest of those 400 writes, beside the floor: the longest of the
// same 200 writes done by one process alone, in the same run. The counter
// "inside" gives how many whole writes of the other process fell inside
// that longest write. Arg 1: every write on the disk before the next (full
// commit); arg 0: normal commit. The table (10,000 customers, or
// ORVANE_BENCH_LOCK_CUSTOMERS) is made once under $ORVANE_BENCH_DIR
// (default /tmp/orvane-bench); repetitions give min, median and max.
// Also the cost of a lock nobody else wants, taken and let go, against the
// floor of the same two calls to the system made plainly.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "../repetitions.h"
#include "customer_table.h"
#include "dbf/Table.h"
#include "dbf/index/NsxIndexSet.h"
#include "dbf/io/PosixFile.h"
#include "dbf/lock/LockRanges.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWrites = 200;

// One write: when it began and ended (steady clock, nanoseconds).
struct Span {
  int64_t start, end;
};

uint32_t TableCustomers() {
  const char* env = std::getenv("ORVANE_BENCH_LOCK_CUSTOMERS");
  const long n = env && *env ? std::atol(env) : 0;
  return n > 0 ? static_cast<uint32_t>(n) : 10000;
}

// The customers' table with its eight tags, in a folder of its own.
const std::string& Table() {
  static const std::string path = [] {
    const uint32_t count = TableCustomers();
    const std::string dir = benchcustomers::Folder() + "/lock-turns";
    const std::string p = dir + "/ANM.DBF";
    {
      dbf::OpenOptions o;
      o.readOnly = true;
      std::unique_ptr<dbf::Table> t;
      if (dbf::Table::Open(p, o, &t).ok() && t->RecCount() == count && std::filesystem::exists(dir + "/ANM.NSX"))
        return p;
    }
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string made = benchcustomers::CustomerTable(count);
    for (const char* ext : {".DBF", ".SMT"}) {
      const std::string from = made.substr(0, made.size() - 4) + ext;
      if (std::filesystem::exists(from)) std::filesystem::copy_file(from, dir + "/ANM" + ext);
    }
    dbf::OpenOptions o;
    o.exclusive = true;
    std::unique_ptr<dbf::Table> t;
    if (!dbf::Table::Open(p, o, &t).ok() || !dbf::NsxIndexSet::Create(t.get(), benchcustomers::CustomerTags()).ok())
      std::abort();
    return p;
  }();
  return path;
}

// A process that opens the table as the shop's programs do, waits for the
// go, and changes the name of customer `first` in a tight loop; its
// writes' spans come back through `out`. Exits 0 when every write was
// done.
pid_t Writer(bool full, uint32_t first, int go, int out) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  dbf::OpenOptions o;
  o.engine.lockTimeout = std::chrono::milliseconds(60000);
  o.commit = full ? dbf::CommitLevel::kFull : dbf::CommitLevel::kNormal;
  std::unique_ptr<dbf::Table> t;
  dbf::Status s = dbf::Table::Open(Table(), o, &t);
  dbf::IndexAttachOptions ia;
  ia.syncWrites = full;
  if (s.ok()) s = dbf::NsxIndexSet::Attach(t.get(), ia);
  char byte = 0;
  if (!s.ok() || ::read(go, &byte, 1) != 1) ::_exit(2);
  const int name = t->FieldIndex("SLM01"), search = t->FieldIndex("SLM65");
  std::mt19937 rng(first);
  std::vector<Span> spans;
  spans.reserve(kWrites);
  const uint32_t recno = first;
  for (int i = 0; i < kWrites && s.ok(); ++i) {
    const std::string n = Syllable(rng) + Syllable(rng) + std::to_string(i);
    const auto start = Clock::now();
    s = t->GoTo(recno);
    if (s.ok()) s = t->Lock(recno);
    if (s.ok()) s = t->SetText(name, n);
    if (s.ok()) s = t->SetText(search, n + ",0212345678");
    if (s.ok()) s = t->Unlock(recno);
    spans.push_back({start.time_since_epoch().count(), Clock::now().time_since_epoch().count()});
  }
  if (!s.ok()) std::fprintf(stderr, "writer %u: %s\n", first, s.ToString().c_str());
  const size_t bytes = spans.size() * sizeof(Span);
  ::_exit(s.ok() && ::write(out, spans.data(), bytes) == static_cast<ssize_t>(bytes) ? 0 : 3);
}

// Runs `writers` processes at once (1 or 2); false when one failed.
bool Round(bool full, int writers, std::vector<std::vector<Span>>* spans) {
  int go[2];
  if (::pipe(go) != 0) return false;
  std::vector<pid_t> pids;
  std::vector<int> outs;
  for (int w = 0; w < writers; ++w) {
    int out[2];
    if (::pipe(out) != 0) return false;
    pids.push_back(Writer(full, 1 + static_cast<uint32_t>(w), go[0], out[1]));
    ::close(out[1]);
    outs.push_back(out[0]);
  }
  ::close(go[0]);
  const std::string gos(static_cast<size_t>(writers), 'g');
  bool ok = ::write(go[1], gos.data(), gos.size()) == static_cast<ssize_t>(gos.size());
  ::close(go[1]);
  spans->assign(static_cast<size_t>(writers), {});
  for (int w = 0; w < writers; ++w) {
    std::vector<Span>& s = (*spans)[static_cast<size_t>(w)];
    s.resize(kWrites);
    size_t got = 0;
    char* p = reinterpret_cast<char*>(s.data());
    for (ssize_t r; got < kWrites * sizeof(Span) && (r = ::read(outs[static_cast<size_t>(w)], p + got,
                                                                kWrites * sizeof(Span) - got)) > 0;)
      got += static_cast<size_t>(r);
    ::close(outs[static_cast<size_t>(w)]);
    int status = 0;
    ::waitpid(pids[static_cast<size_t>(w)], &status, 0);
    ok = ok && got == kWrites * sizeof(Span) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return ok;
}

double Ms(int64_t ns) { return static_cast<double>(ns) / 1e6; }

// Beside another process writing: the longest write of either, and how many
// whole writes of the other fell inside it.
void BM_WorstWaitBesideATightLoop(benchmark::State& state) {
  const bool full = state.range(0) == 1;
  Table();
  for (auto _ : state) {
    std::vector<std::vector<Span>> spans;
    if (!Round(full, 2, &spans)) {
      state.SkipWithError("a writer failed");
      return;
    }
    int64_t worst = 0;
    size_t inside = 0;
    for (int w = 0; w < 2; ++w)
      for (const Span& mine : spans[static_cast<size_t>(w)]) {
        if (mine.end - mine.start <= worst) continue;
        worst = mine.end - mine.start;
        const std::vector<Span>& other = spans[static_cast<size_t>(1 - w)];
        inside = static_cast<size_t>(std::count_if(other.begin(), other.end(), [&](const Span& o) {
          return o.start >= mine.start && o.end <= mine.end;
        }));
      }
    state.SetIterationTime(Ms(worst) / 1000.0);
    state.counters["inside"] = static_cast<double>(inside);
  }
}

// The floor: the longest of the same writes done by one process alone.
void BM_WorstWriteAlone(benchmark::State& state) {
  const bool full = state.range(0) == 1;
  Table();
  for (auto _ : state) {
    std::vector<std::vector<Span>> spans;
    if (!Round(full, 1, &spans)) {
      state.SkipWithError("the writer failed");
      return;
    }
    int64_t worst = 0;
    for (const Span& s : spans[0]) worst = std::max(worst, s.end - s.start);
    state.SetIterationTime(Ms(worst) / 1000.0);
  }
}

// A lock nobody else wants (the table's header lock), taken with a wait
// and let go, as every write does with its locks.
void BM_UncontendedLockAndUnlock(benchmark::State& state) {
  dbf::io::PosixFile f;
  if (!f.Open(Table(), true).ok()) std::abort();
  for (auto _ : state) {
    if (!f.LockRange(dbf::lock::kHeaderLockOffset, 1, true, std::chrono::milliseconds(60000)).ok() ||
        !f.UnlockRange(dbf::lock::kHeaderLockOffset, 1).ok())
      std::abort();
  }
}

// The floor: the same lock taken and let go by two plain calls.
void BM_UncontendedLockAndUnlockPlainly(benchmark::State& state) {
  const int fd = ::open(Table().c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) std::abort();
  struct flock fl {};
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(dbf::lock::kHeaderLockOffset);
  fl.l_len = 1;
  for (auto _ : state) {
    fl.l_type = F_WRLCK;
    if (::fcntl(fd, F_OFD_SETLK, &fl) != 0) std::abort();
    fl.l_type = F_UNLCK;
    if (::fcntl(fd, F_OFD_SETLK, &fl) != 0) std::abort();
  }
  ::close(fd);
}

BENCHMARK(BM_UncontendedLockAndUnlockPlainly)->Unit(benchmark::kNanosecond)->Repetitions(5)
    ->ComputeStatistics("min", bench_stats::Min)->ComputeStatistics("max", bench_stats::Max);
BENCHMARK(BM_UncontendedLockAndUnlock)->Unit(benchmark::kNanosecond)->Repetitions(5)
    ->ComputeStatistics("min", bench_stats::Min)->ComputeStatistics("max", bench_stats::Max);

void Runs(benchmark::internal::Benchmark* b) {
  b->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(9)
      ->ComputeStatistics("min", bench_stats::Min)->ComputeStatistics("max", bench_stats::Max);
}

BENCHMARK(BM_WorstWriteAlone)->Apply(Runs);
BENCHMARK(BM_WorstWaitBesideATightLoop)->Apply(Runs);

}  // namespace
