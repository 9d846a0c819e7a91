// Ringwatch's whole call history and yearly volume on a shop whose logs
// hold 1,000,000 calls of one year (900,000 in the archive SLCID.DBF,
// 100,000 in the recent log SLCIDT.DBF, interleaved in time, numbers
// repeating now and then): reading the latest 200,000 calls of both logs,
// by the list alone and by the history window (with its column fitting),
// against the floor of reading the records the list holds plainly,
// and counting the year, by the count alone and by the volume window (with
// its progress window).
//
// The shop is made once in $ORVANE_BENCH_DIR/callerid-history (default
// /tmp/orvane-bench-data/callerid-history) and reused by later runs.
#include <benchmark/benchmark.h>

#include <QDate>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>

#include "../customers/shop_folder.h"
#include "../repetitions.h"
#include "callerid/CallHistoryForms.h"
#include "callerid/logic/CallHistory.h"
#include "callerid/logic/CallVolume.h"
#include "dbf/Table.h"
#include "library/data/Openers.h"

namespace {

constexpr uint32_t kCalls = 1000000;
constexpr int kYear = 2024;

void Generate(const std::filesystem::path& data) {
  dbf::OpenOptions o;
  o.exclusive = true;
  std::unique_ptr<dbf::Table> archive, recent;
  if (!dbf::Table::Open((data / "SLCID.DBF").string(), o, &archive).ok()) std::abort();
  if (!dbf::Table::Open((data / "SLCIDT.DBF").string(), o, &recent).ok()) std::abort();
  std::mt19937 rng(20240601);
  std::string phone = "02-1000-0000";
  const QDate first(kYear, 1, 1);
  const uint32_t perDay = kCalls / 365 + 1;
  for (uint32_t i = 0; i < kCalls; ++i) {
    dbf::Table& t = i % 10 == 9 ? *recent : *archive;
    if (!t.AppendBlank().ok()) std::abort();
    auto set = [&t](const char* field, const std::string& value) {
      if (!t.SetText(t.FieldIndex(field), value).ok()) std::abort();
    };
    const uint32_t day = i / perDay, minute = (i % perDay) * 1440 / perDay;
    char time[8];
    std::snprintf(time, sizeof time, "%02u:%02u", minute / 60, minute % 60);
    if (rng() % 20 != 0) {  // one call in twenty repeats the number before
      char number[16];
      std::snprintf(number, sizeof number, "02-%04u-%04u", 1000 + static_cast<unsigned>(rng() % 9000),
                    static_cast<unsigned>(rng() % 10000));
      phone = number;
    }
    set("CIDDATE", first.addDays(day).toString(QStringLiteral("yyyy.MM.dd")).toStdString());
    set("CIDTIME", time);
    set("CIDTELE", phone);
    set("CIDDATA", QString::fromStdString(phone).remove(QLatin1Char('-')).toStdString());
    set("CIDMODE", "P");
    set("CIDSTAT", "T");
    char serial[32];
    std::snprintf(serial, sizeof serial, "c%06u-%09u-%05u", i % 1000000, i, i % 99999);
    set("CIDSNUM", serial);
    if (!t.Unlock(t.RecNo()).ok()) std::abort();
  }
  if (!archive->Commit().ok() || !recent->Commit().ok()) std::abort();
  archive.reset();
  recent.reset();
  Dataset a, r;
  if (!OpenSLCIDTable(QString::fromStdString(data.string()), a, false, false).ok) std::abort();
  if (!OpenSLCIDTTable(QString::fromStdString(data.string()), r, false, false).ok) std::abort();
}

QString DataFolder() {
  static const QString folder = bench_shop::MakeShop("callerid-history", {"SLCID.NSX", "SLCIDT.NSX"}, Generate);
  return folder;
}

void BM_HistoryRead(benchmark::State& state) {
  const QString data = DataFolder();
  for (auto _ : state) {
    HistoryList list;
    if (!CallHistory::Read(data, CallHistory::kCap, &list).ok) state.SkipWithError("read failed");
    if (list.rows.size() != static_cast<size_t>(CallHistory::kCap)) state.SkipWithError("not 200,000 rows");
  }
}
BENCHMARK(BM_HistoryRead)->Apply([](benchmark::internal::Benchmark* b) { bench_stats::SingleRuns(b, 7); });

// The floor of the list: the records it holds read plainly, one
// sequential pass of pread in 1 MB pieces over the stretch of each log
// from the oldest listed record to the end, nothing decoded or ordered.
void BM_HistoryFloor(benchmark::State& state) {
  const QString data = DataFolder();
  HistoryList list;
  if (!CallHistory::Read(data, CallHistory::kCap, &list).ok) return state.SkipWithError("read failed");
  struct Stretch {
    std::string path;
    uint64_t from = 0, to = 0;
  };
  std::vector<Stretch> stretches;
  for (const char source : {'D', 'T'}) {
    uint32_t oldest = 0;
    for (const HistoryRow& row : list.rows)
      if (row.source == source && (oldest == 0 || row.recNo < oldest)) oldest = row.recNo;
    if (oldest == 0) continue;
    const std::string path = QString(data + (source == 'T' ? "/SLCIDT.DBF" : "/SLCID.DBF")).toStdString();
    // The header's length and the record length, from the file's header.
    uint8_t head[12] = {};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool read = fd >= 0 && ::pread(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head);
    const off_t size = fd >= 0 ? ::lseek(fd, 0, SEEK_END) : 0;
    if (fd >= 0) ::close(fd);
    if (!read) return state.SkipWithError("no header");
    const uint64_t header = head[8] | head[9] << 8, length = head[10] | head[11] << 8;
    const uint64_t records = (static_cast<uint64_t>(size) - header) / length;
    stretches.push_back({path, header + (oldest - 1) * length, header + records * length});
  }
  std::vector<char> buffer(1 << 20);
  uint64_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    for (const Stretch& s : stretches) {
      const int fd = ::open(s.path.c_str(), O_RDONLY | O_CLOEXEC);
      for (uint64_t at = s.from; at < s.to; at += buffer.size())
        bytes += static_cast<uint64_t>(::pread(fd, buffer.data(), std::min<uint64_t>(buffer.size(), s.to - at),
                                               static_cast<off_t>(at)));
      ::close(fd);
    }
  }
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_HistoryFloor)->Apply([](benchmark::internal::Benchmark* b) { bench_stats::SingleRuns(b, 7); });

void BM_HistoryWindow(benchmark::State& state) {
  DataFolder();
  TFormSLCallerAll window;
  window.show();  // reads the list once
  for (auto _ : state) {
    window.LoadCalls();
    if (window.model()->count() != CallHistory::kCap) state.SkipWithError("not 200,000 rows");
  }
}
BENCHMARK(BM_HistoryWindow)->Apply([](benchmark::internal::Benchmark* b) { bench_stats::SingleRuns(b, 7); });

void BM_YearCount(benchmark::State& state) {
  const QString data = DataFolder();
  qint64 read = 0;
  for (auto _ : state) {
    YearCounts counts;
    if (!CallVolume::Count(data, kYear, &counts, [&read](qint64 n, qint64) {
          read = n;
          return true;
        }).ok)
      state.SkipWithError("count failed");
    state.counters["counted"] = counts.total();
  }
  state.counters["read"] = static_cast<double>(read);
}
BENCHMARK(BM_YearCount)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_YearCountWindow(benchmark::State& state) {
  DataFolder();
  TFormSLCallerSum window;
  window.Year = kYear;
  for (auto _ : state) {
    window.CountCalls();
    if (window.Counts.total() == 0) state.SkipWithError("nothing counted");
  }
}
BENCHMARK(BM_YearCountWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
