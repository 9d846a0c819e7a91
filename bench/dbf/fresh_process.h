// Timing work in a fresh process, side by side with the floor (the same
// file read plainly) in the same run: each round forks one child per
// contender, in turn, and takes the wall time from fork to exit, the
// child's peak resident memory (mapped file pages included) and its page
// faults. Results are reported as min / median / max per contender and as
// the ratio of the medians to the first contender's.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "dbf/Table.h"
#include "dbf/index/NsxIndexSet.h"

namespace benchfresh {

struct Run {
  double ms = 0;
  double peakMB = 0;  // ru_maxrss
  long faults = 0;    // minor + major
  bool ok = false;
};

// Runs work() in a forked child; the child exits 0 when work() is true.
inline Run InChild(const std::function<bool()>& work) {
  const auto t0 = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(work() ? 0 : 1);
  int status = 0;
  struct rusage ru {};
  ::wait4(pid, &status, 0, &ru);
  Run r;
  r.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  r.peakMB = static_cast<double>(ru.ru_maxrss) / 1024.0;
  r.faults = ru.ru_minflt + ru.ru_majflt;
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return r;
}

// Runs a program (argv[0] a path) as a child, with its output discarded.
inline Run Program(const std::vector<std::string>& argv) {
  return InChild([&] {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    return false;
  });
}

// The file read whole with read() into a reused buffer of `chunk` bytes;
// onChunk (optional) sees every chunk.
inline bool ReadWhole(const std::string& path, const std::function<void(const char*, size_t)>& onChunk = {},
                      size_t chunk = 4u << 20) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  std::vector<char> buf(chunk);
  for (;;) {
    const ssize_t n = ::read(fd, buf.data(), buf.size());
    if (n < 0) return ::close(fd), false;
    if (n == 0) break;
    if (onChunk) onChunk(buf.data(), static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

// Occurrences of needle in the file, read() and memmem (the floor of a
// substring query).
inline long CountByRead(const std::string& path, const std::string& needle) {
  long hits = 0;
  if (!ReadWhole(path, [&](const char* p, size_t n) {
        const char* end = p + n;
        while (const void* m = ::memmem(p, static_cast<size_t>(end - p), needle.data(), needle.size())) {
          ++hits;
          p = static_cast<const char*>(m) + needle.size();
        }
      }))
    return -1;
  return hits;
}

// The table at `path`, given an index of `tags` when it has none yet:
// built in a child, so that this process never maps or holds the table.
inline std::string WithIndex(const std::string& path, const std::vector<dbf::TagDef>& tags) {
  bool exists = false;
  dbf::NsxIndexSet::PathFor(path, &exists);
  if (exists) return path;
  const Run r = InChild([&] {
    dbf::OpenOptions o;
    o.exclusive = true;
    std::unique_ptr<dbf::Table> t;
    return dbf::Table::Open(path, o, &t).ok() && dbf::NsxIndexSet::Create(t.get(), tags).ok() && t->Close().ok();
  });
  if (!r.ok) std::abort();
  return path;
}

// The live records of the table, counted by a scan of every record in this
// process; -1 when the table cannot be read.
inline long LiveRecords(const std::string& path) {
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::Open(path, {}, &t).ok()) return -1;
  long live = 0;
  if (!t->ScanRecords([&](uint32_t, const uint8_t* rec) {
         live += rec[0] == ' ';
         return true;
       }).ok())
    return -1;
  return live;
}

struct Contender {
  std::string name;
  std::function<Run()> run;
};

struct Stats {
  double min = 0, median = 0, max = 0;
};

inline Stats Of(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  Stats s;
  if (v.empty()) return s;
  s.min = v.front();
  s.max = v.back();
  s.median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  return s;
}

// Runs every contender `rounds` times in turn and reports them as counters
// (<name>_ms_min/med/max, <name>_peak_MB, <name>_faults, <name>_ratio: the
// median against the first contender's), and as a table on stderr.
inline void Compare(benchmark::State& state, const char* title, const std::vector<Contender>& contenders,
                    int rounds) {
  std::vector<std::vector<double>> ms(contenders.size()), peak(contenders.size()), faults(contenders.size());
  for (auto _ : state) {
    for (int round = 0; round < rounds; ++round)
      for (size_t i = 0; i < contenders.size(); ++i) {
        const Run r = contenders[i].run();
        if (!r.ok) {
          state.SkipWithError((contenders[i].name + " failed").c_str());
          return;
        }
        ms[i].push_back(r.ms);
        peak[i].push_back(r.peakMB);
        faults[i].push_back(static_cast<double>(r.faults));
      }
  }
  const double floor = Of(ms[0]).median;
  std::fprintf(stderr, "\n%-28s %10s %10s %10s %8s %10s %10s\n", title, "min ms", "median ms",
               "max ms", "ratio", "peak MB", "faults");
  for (size_t i = 0; i < contenders.size(); ++i) {
    const Stats t = Of(ms[i]);
    const Stats p = Of(peak[i]);
    const Stats f = Of(faults[i]);
    const std::string& n = contenders[i].name;
    state.counters[n + "_ms_min"] = t.min;
    state.counters[n + "_ms_med"] = t.median;
    state.counters[n + "_ms_max"] = t.max;
    state.counters[n + "_peak_MB"] = p.max;
    state.counters[n + "_ratio"] = floor > 0 ? t.median / floor : 0;
    std::fprintf(stderr, "%-28s %10.1f %10.1f %10.1f %8.2f %10.1f %10.0f\n", n.c_str(), t.min, t.median, t.max,
                 floor > 0 ? t.median / floor : 0, p.max, f.median);
  }
}

}  // namespace benchfresh
