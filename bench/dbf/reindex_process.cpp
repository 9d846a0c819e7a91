// The whole "dbfutil reindex" process rebuilding the eight customer tags of
// the generated customer table (1,000,000 customers; ORVANE_BENCH_CUSTOMERS
// =4000000 for the 2.5 GB one), page cache warm: wall time and peak
// resident memory (mapped file pages included), side by side with the
// floors in the same run: a fresh process reading the table with read(),
// and one that reads it with read(), copies the eight tags' fields out of
// every record and sorts each tag's keys with std::sort (what any build
// has to do at least).
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "customer_table.h"
#include "dbf/Table.h"
#include "dbf/index/NsxIndexSet.h"
#include "fresh_process.h"

namespace {

using benchcustomers::Customers;
using benchcustomers::CustomerTags;

// The table with its eight tags, made once.
const std::string& IndexedTable() {
  static const std::string path = benchfresh::WithIndex(benchcustomers::CustomerTable(Customers()), CustomerTags());
  return path;
}

// The floor of a build: the table read once with read(), each tag's field
// bytes and record number gathered, each tag's keys sorted (key bytes,
// then record number).
bool ReadAndSortKeys(const std::string& path) {
  std::vector<std::pair<uint32_t, uint32_t>> fields;  // offset, length
  {
    dbf::OpenOptions o;
    o.readOnly = true;
    std::unique_ptr<dbf::Table> t;
    if (!dbf::Table::Open(path, o, &t).ok()) return false;
    for (const dbf::TagDef& d : CustomerTags()) {
      const int f = t->layout().Find(d.keyExpr);
      if (f < 0) return false;
      fields.emplace_back(t->layout().fields[f].offset, t->layout().fields[f].length);
    }
  }
  uint8_t head[32];
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0 || ::pread(fd, head, sizeof head, 0) != static_cast<ssize_t>(sizeof head)) return false;
  ::close(fd);
  const uint32_t count = head[4] | head[5] << 8 | head[6] << 16 | static_cast<uint32_t>(head[7]) << 24;
  const uint32_t headerLength = head[8] | head[9] << 8;
  const uint32_t recordLength = head[10] | head[11] << 8;
  std::vector<std::vector<uint8_t>> keys(fields.size());
  for (size_t i = 0; i < fields.size(); ++i) keys[i].reserve(static_cast<size_t>(count) * fields[i].second);
  std::vector<uint8_t> partial;
  uint64_t at = 0;
  if (!benchfresh::ReadWhole(path, [&](const char* p, size_t n) {
        // Whole records of this chunk (with the piece left from the last).
        partial.insert(partial.end(), p, p + n);
        size_t used = 0;
        if (at < headerLength) {
          used = static_cast<size_t>(std::min<uint64_t>(headerLength - at, partial.size()));
          at += used;
        }
        while (partial.size() - used >= recordLength && (at - headerLength) / recordLength < count) {
          const uint8_t* rec = partial.data() + used;
          for (size_t i = 0; i < fields.size(); ++i)
            keys[i].insert(keys[i].end(), rec + fields[i].first, rec + fields[i].first + fields[i].second);
          used += recordLength;
          at += recordLength;
        }
        partial.erase(partial.begin(), partial.begin() + static_cast<std::ptrdiff_t>(used));
      }))
    return false;
  size_t sorted = 0;
  for (size_t i = 0; i < fields.size(); ++i) {
    const size_t L = fields[i].second;
    const uint8_t* base = keys[i].data();
    std::vector<uint32_t> order(keys[i].size() / L);
    for (uint32_t r = 0; r < order.size(); ++r) order[r] = r;
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
      const int c = std::memcmp(base + size_t(a) * L, base + size_t(b) * L, L);
      return c != 0 ? c < 0 : a < b;
    });
    sorted += order.size();
  }
  return sorted == static_cast<size_t>(count) * fields.size();
}

void BM_ReindexEightTagsWholeProcess(benchmark::State& state) {
  const std::string path = IndexedTable();
  benchfresh::ReadWhole(path);  // page cache warm
  benchfresh::Compare(state, "reindex, whole process",
                      {{"read", [&] { return benchfresh::InChild([&] { return benchfresh::ReadWhole(path); }); }},
                       {"read_sort_keys", [&] { return benchfresh::InChild([&] { return ReadAndSortKeys(path); }); }},
                       {"dbfutil_reindex", [&] { return benchfresh::Program({DBFUTIL_PATH, "reindex", path}); }}},
                      3);
}
BENCHMARK(BM_ReindexEightTagsWholeProcess)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
