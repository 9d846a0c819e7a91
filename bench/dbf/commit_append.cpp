// Appends and updates with full commit (every write on the disk before the
// call returns) to a shared table with a memo file and an index of three tags,
// against the floors: the same record bytes written plainly to a file and
// synced (one write, one fdatasync: the sync latency of the disk), and that
// done twice, to two files one after the other (what an append that syncs
// twice costs at least). Then the same writes with normal commit. All in
// the same run, in a folder of
// $ORVANE_BENCH_DIR (default /tmp/orvane-bench); repetitions give min,
// median and max.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "customer_table.h"
#include "dbf/Table.h"
#include "dbf/index/NsxIndexSet.h"

namespace {

std::string FreshFolder(const char* name) {
  const std::string dir = benchcustomers::Folder() + "/" + name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

std::vector<dbf::FieldDesc> Fields() {
  return {{"NAME", 'C', 30, 0, 0}, {"CITY", 'C', 20, 0, 0}, {"TEL", 'C', 14, 0, 0},
          {"AGE", 'N', 3, 0, 0},   {"NOTE", 'M', 10, 0, 0}};
}

// The table of the normal-commit writes.
constexpr int kNormalRecords = 50000;

// A table of `records` customers with its three tags, opened shared with
// full commit (or normal commit).
std::unique_ptr<dbf::Table> IndexedTable(const char* folder, int records, bool full = true) {
  const std::string dir = FreshFolder(folder);
  const std::string path = dir + "/CUST.DBF";
  if (!dbf::Table::Create(path, Fields(), {}).ok()) std::abort();
  {
    dbf::OpenOptions o;
    o.exclusive = true;
    std::unique_ptr<dbf::Table> t;
    if (!dbf::Table::Open(path, o, &t).ok()) std::abort();
    const int name = t->FieldIndex("NAME"), city = t->FieldIndex("CITY");
    for (int i = 0; i < records; ++i)
      if (!t->AppendBlank().ok() || !t->SetText(name, "N" + std::to_string(i)).ok() ||
          !t->SetText(city, "C" + std::to_string(i % 100)).ok() || !t->Commit().ok())
        std::abort();
    if (!dbf::NsxIndexSet::Create(t.get(), {{"NAME", "NAME", "", false, false},
                                            {"CITY", "CITY+NAME", "", false, false},
                                            {"TEL", "TEL", "", false, false}})
             .ok())
      std::abort();
  }
  dbf::OpenOptions o;
  o.commit = full ? dbf::CommitLevel::kFull : dbf::CommitLevel::kNormal;
  std::unique_ptr<dbf::Table> t;
  dbf::IndexAttachOptions ia;
  ia.syncWrites = full;
  if (!dbf::Table::Open(path, o, &t).ok() || !dbf::NsxIndexSet::Attach(t.get(), ia).ok()) std::abort();
  return t;
}

void BM_FullCommitAppend(benchmark::State& state) {
  std::unique_ptr<dbf::Table> t = IndexedTable("commit-append", 0);
  std::mt19937 rng(11);
  const int name = t->FieldIndex("NAME"), city = t->FieldIndex("CITY"), tel = t->FieldIndex("TEL"),
            note = t->FieldIndex("NOTE");
  for (auto _ : state) {
    dbf::Status s = t->AppendBlank();
    if (s.ok()) s = t->SetText(name, "N" + std::to_string(rng()));
    if (s.ok()) s = t->SetText(city, "C" + std::to_string(rng() % 100));
    if (s.ok()) s = t->SetText(tel, "010-" + std::to_string(rng() % 10000));
    if (s.ok()) s = t->SetMemo(note, std::string(40, 'm'));
    if (s.ok()) s = t->Commit();
    if (s.ok()) s = t->UnlockAll();
    if (!s.ok()) state.SkipWithError(s.ToString().c_str());
  }
  state.SetItemsProcessed(state.iterations());
}

// Full-commit updates of a random record: of a field in no tag (AGE: no
// index journal, the record written and synced), of a field in two tags
// (CITY: journal, record and pages, two waits), and (2) of the field in no
// tag on the few records whose AGE lies across a 512-byte sector, every
// digit changed (the record journal's entry, the bytes and the entry's
// wipe: three waits).
void BM_FullCommitUpdate(benchmark::State& state) {
  const bool key = state.range(0) == 1;
  const bool across = state.range(0) == 2;
  std::unique_ptr<dbf::Table> t =
      IndexedTable(key ? "commit-update-key" : across ? "commit-update-across" : "commit-update-nokey", 2000);
  std::mt19937 rng(5);
  const int field = t->FieldIndex(key ? "CITY" : "AGE");
  std::vector<uint32_t> spanning;
  if (across) {
    std::ifstream in(t->path(), std::ios::binary);
    unsigned char head[12] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    const uint64_t headerLength = head[8] | (head[9] << 8), length = t->layout().recordLength;
    const uint64_t offset = t->field(field).offset, width = t->field(field).length;
    for (uint32_t r = 1; r <= 2000; ++r) {
      const uint64_t at = headerLength + (r - 1) * length + offset;
      if (at / 512 != (at + width - 1) / 512) spanning.push_back(r);
    }
    if (spanning.empty()) std::abort();
  }
  uint64_t n = 0;
  for (auto _ : state) {
    const uint32_t r = across ? spanning[n % spanning.size()] : 1 + rng() % 2000;
    std::string value = key ? "C" + std::to_string(rng() % 1000) : std::to_string(rng() % 100);
    if (across) value = (n / spanning.size()) % 2 ? "123" : "456";
    ++n;
    dbf::Status s = t->GoTo(r);
    if (s.ok()) s = t->Lock(r);
    if (s.ok()) s = t->SetText(field, value);
    if (s.ok()) s = t->Commit();
    if (s.ok()) s = t->UnlockAll();
    if (!s.ok()) state.SkipWithError(s.ToString().c_str());
  }
  state.SetItemsProcessed(state.iterations());
}

// The floor: one record's bytes appended to a plain file, then synced.
void BM_FloorWriteAndSync(benchmark::State& state) {
  const std::string dir = FreshFolder("commit-floor");
  const int fd = ::open((dir + "/PLAIN.DAT").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) std::abort();
  const size_t len = 1 + 30 + 20 + 14 + 3 + 10;
  std::vector<uint8_t> rec(len, ' ');
  off_t at = 0;
  for (auto _ : state) {
    if (::pwrite(fd, rec.data(), rec.size(), at) != static_cast<ssize_t>(rec.size()) || ::fdatasync(fd) != 0)
      state.SkipWithError("write failed");
    at += static_cast<off_t>(rec.size());
  }
  ::close(fd);
  state.SetItemsProcessed(state.iterations());
}

// The second floor: a write and its sync, twice (to two files, as a record
// and its index would be).
void BM_FloorTwiceWriteAndSync(benchmark::State& state) {
  const std::string dir = FreshFolder("commit-floor2");
  const int a = ::open((dir + "/PLAIN.DAT").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int b = ::open((dir + "/PLAIN.IDX").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (a < 0 || b < 0) std::abort();
  const size_t len = 1 + 30 + 20 + 14 + 3 + 10;
  std::vector<uint8_t> rec(len, ' ');
  off_t at = 0;
  for (auto _ : state) {
    for (int fd : {a, b})
      if (::pwrite(fd, rec.data(), rec.size(), at) != static_cast<ssize_t>(rec.size()) || ::fdatasync(fd) != 0)
        state.SkipWithError("write failed");
    at += static_cast<off_t>(rec.size());
  }
  ::close(a);
  ::close(b);
  state.SetItemsProcessed(state.iterations());
}

// Normal commit (written to the files, the disk not waited for) on a table
// of kNormalRecords customers: appends with a memo text, and updates of a
// random record's field in no tag (arg 0) or in two tags (arg 1); the floor
// is the record's bytes written plainly to a random place of a file.
void BM_NormalCommitAppend(benchmark::State& state) {
  std::unique_ptr<dbf::Table> t = IndexedTable("normal-append", kNormalRecords, false);
  std::mt19937 rng(11);
  const int name = t->FieldIndex("NAME"), city = t->FieldIndex("CITY"), note = t->FieldIndex("NOTE");
  for (auto _ : state) {
    dbf::Status s = t->AppendBlank();
    if (s.ok()) s = t->SetText(name, "N" + std::to_string(rng()));
    if (s.ok()) s = t->SetText(city, "C" + std::to_string(rng() % 100));
    if (s.ok()) s = t->SetMemo(note, std::string(40, 'm'));
    if (s.ok()) s = t->Commit();
    if (s.ok()) s = t->UnlockAll();
    if (!s.ok()) state.SkipWithError(s.ToString().c_str());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_NormalCommitUpdate(benchmark::State& state) {
  const bool key = state.range(0) == 1;
  std::unique_ptr<dbf::Table> t =
      IndexedTable(key ? "normal-update-key" : "normal-update-nokey", kNormalRecords, false);
  std::mt19937 rng(5);
  const int field = t->FieldIndex(key ? "CITY" : "AGE");
  for (auto _ : state) {
    const uint32_t r = 1 + rng() % kNormalRecords;
    dbf::Status s = t->GoTo(r);
    if (s.ok()) s = t->Lock(r);
    if (s.ok()) s = t->SetText(field, key ? "C" + std::to_string(rng() % 1000) : std::to_string(rng() % 100));
    if (s.ok()) s = t->Commit();
    if (s.ok()) s = t->UnlockAll();
    if (!s.ok()) state.SkipWithError(s.ToString().c_str());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_FloorWrite(benchmark::State& state) {
  const std::string dir = FreshFolder("normal-floor");
  const int fd = ::open((dir + "/PLAIN.DAT").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) std::abort();
  const size_t len = 1 + 30 + 20 + 14 + 3 + 10;
  std::vector<uint8_t> rec(len, ' ');
  if (::ftruncate(fd, static_cast<off_t>(len) * kNormalRecords) != 0) std::abort();
  std::mt19937 rng(5);
  for (auto _ : state) {
    const off_t at = static_cast<off_t>(len) * (rng() % kNormalRecords);
    if (::pwrite(fd, rec.data(), rec.size(), at) != static_cast<ssize_t>(rec.size())) state.SkipWithError("write failed");
  }
  ::close(fd);
  state.SetItemsProcessed(state.iterations());
}

void Aggregates(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)
      ->Iterations(200)
      ->Repetitions(5)
      ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
      ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
      ->ReportAggregatesOnly(true);
}

BENCHMARK(BM_FullCommitAppend)->Apply(Aggregates);
BENCHMARK(BM_FullCommitUpdate)->Arg(0)->Arg(1)->Arg(2)->Apply(Aggregates);
BENCHMARK(BM_FloorWriteAndSync)->Apply(Aggregates);
BENCHMARK(BM_FloorTwiceWriteAndSync)->Apply(Aggregates);
void Written(benchmark::internal::Benchmark* b) {
  Aggregates(b);
  b->Unit(benchmark::kMicrosecond)->Iterations(5000);
}
BENCHMARK(BM_NormalCommitAppend)->Apply(Written);
BENCHMARK(BM_NormalCommitUpdate)->Arg(0)->Arg(1)->Apply(Written);
BENCHMARK(BM_FloorWrite)->Apply(Written);

}  // namespace
