// Table engine benchmarks on a generated customer table (the ANM.DBF
// layout, 1,000,000 records, about 625 MB): a substring query over the
// search field SLM65, a registration-date range query, random reads by
// record number, and appends through the write protocol.
//
// The table is generated once into $ORVANE_BENCH_DIR (default
// /tmp/orvane-bench) and reused by later runs.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "../random_text.h"
#include "dbf/Table.h"

namespace {

constexpr uint32_t kCustomers = 1000000;

std::vector<dbf::FieldDesc> CustomerFields() {
  auto C = [](const char* n, uint16_t w) { return dbf::FieldDesc{n, 'C', w, 0, 0}; };
  auto N = [](const char* n, uint16_t w) { return dbf::FieldDesc{n, 'N', w, 0, 0}; };
  return {C("SLM05", 10), C("SLM01", 30), C("SLM02", 30), C("SLM03", 2),  C("SLM04", 10),
          C("SLM07", 10), C("SLM12", 14), C("SLM13", 14), C("SLM18", 34), C("SLM27", 14),
          C("SLM28", 14), C("SLM31", 7),  C("SLM32", 40), C("SLM33", 40), C("SLM39", 1),
          C("SLM49", 1),  C("SLM65", 80), C("SLM66", 70), C("SLM80", 1),  C("SLM81", 7),
          C("SLM82", 40), C("SLM83", 50), C("SLM98", 2),  C("SLM99", 4),  C("ANM01", 10),
          C("ANM02", 2),  N("ANM03", 8),  N("ANM04", 8),  N("ANM05", 4),  N("ANM06", 10),
          N("ANM07", 10), C("ANM08", 10), C("ANM09", 10), N("ANM10", 3),  N("ANM14", 4),
          N("ANM15", 10), dbf::FieldDesc{"ANM88", 'M', 10, 0, 0}};
}

std::string Folder() {
  const char* env = std::getenv("ORVANE_BENCH_DIR");
  std::string dir = env && *env ? env : "/tmp/orvane-bench";
  std::filesystem::create_directories(dir);
  return dir;
}

std::string Date(std::mt19937& rng) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04u.%02u.%02u", static_cast<unsigned>(2000 + rng() % 27),
                static_cast<unsigned>(1 + rng() % 12), static_cast<unsigned>(1 + rng() % 28));
  return buf;
}

// Fills the current (locked) record with a plausible customer.
void FillCustomer(dbf::Table* t, uint32_t number, std::mt19937& rng) {
  const std::string name = Syllable(rng) + Syllable(rng) + Syllable(rng);
  const std::string tel = "02-" + Digits(rng, 4) + "-" + Digits(rng, 4);
  const std::string mobile = "010-" + Digits(rng, 4) + "-" + Digits(rng, 4);
  std::string num = std::to_string(number);
  num.insert(0, 10 - num.size(), ' ');
  auto strip = [](std::string s) {
    std::string o;
    for (char c : s)
      if (c != '-' && c != ' ') o.push_back(c);
    return o;
  };
  const std::string addr1 = Syllable(rng) + Syllable(rng) + " " + Syllable(rng) + Syllable(rng);
  const std::string addr2 = Digits(rng, 3) + "-" + Digits(rng, 2);
  auto set = [&](const char* f, const std::string& v) { t->SetText(t->FieldIndex(f), v); };
  set("SLM05", num);
  set("SLM01", name);
  set("SLM03", rng() % 2 ? "\xB3\xB2" : "\xBF\xA9");
  set("SLM07", Date(rng));
  set("SLM12", mobile);
  set("SLM27", tel);
  set("SLM31", Digits(rng, 3) + "-" + Digits(rng, 3));
  set("SLM32", addr1);
  set("SLM33", addr2);
  set("SLM65", strip(name + "," + tel + ",," + mobile + ","));
  set("SLM66", strip(addr1 + addr2));
  set("ANM01", Date(rng));
  set("ANM05", std::to_string(rng() % 50));
  set("ANM06", std::to_string(rng() % 5000000));
  set("ANM08", Date(rng));
}

// The generated table, made on first use.
const std::string& CustomerTable() {
  static const std::string path = [] {
    const std::string p = Folder() + "/ANM.DBF";
    {
      dbf::OpenOptions o;
      o.readOnly = true;
      std::unique_ptr<dbf::Table> t;
      if (dbf::Table::Open(p, o, &t).ok() && t->RecCount() == kCustomers) return p;
    }
    std::filesystem::remove(p);
    std::filesystem::remove(Folder() + "/ANM.SMT");
    if (!dbf::Table::Create(p, CustomerFields(), {}).ok()) std::abort();
    dbf::OpenOptions o;
    o.exclusive = true;
    std::unique_ptr<dbf::Table> t;
    if (!dbf::Table::Open(p, o, &t).ok()) std::abort();
    std::mt19937 rng(42);
    for (uint32_t i = 1; i <= kCustomers; ++i) {
      if (!t->AppendBlank().ok()) std::abort();
      FillCustomer(t.get(), i, rng);
    }
    if (!t->Close().ok()) std::abort();
    return p;
  }();
  return path;
}

std::unique_ptr<dbf::Table> OpenShared(const std::string& path) {
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::Open(path, dbf::OpenOptions{}, &t).ok()) std::abort();
  return t;
}

void RunQuery(benchmark::State& state, const std::string& expression) {
  const std::string& path = CustomerTable();
  auto t = OpenShared(path);
  const uint64_t bytes = std::filesystem::file_size(path);
  for (auto _ : state) {
    dbf::Status s = t->SetQuery(expression);
    if (!s.ok()) state.SkipWithError(s.ToString().c_str());
    benchmark::DoNotOptimize(t->QueryCount());
  }
  state.counters["hits"] = t->QueryCount();
  state.counters["records/s"] =
      benchmark::Counter(static_cast<double>(t->RecCount()), benchmark::Counter::kIsIterationInvariantRate);
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}

void BM_QueryContainsInSearchField(benchmark::State& state) {
  RunQuery(state, "\"12345\" $ SLM65 .and. !deleted()");
}
BENCHMARK(BM_QueryContainsInSearchField)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_QueryKoreanNameInSearchField(benchmark::State& state) {
  RunQuery(state, "\"\xB1\xE8\xB9\xCE\" $ SLM65");  // a two-syllable name part
}
BENCHMARK(BM_QueryKoreanNameInSearchField)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_QueryDateRange(benchmark::State& state) {
  RunQuery(state, "SLM07 >= \"2020.01.01\" .and. SLM07 <= \"2020.12.31\"");
}
BENCHMARK(BM_QueryDateRange)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_RandomReadByRecordNumber(benchmark::State& state) {
  auto t = OpenShared(CustomerTable());
  std::mt19937 rng(7);
  const int name = t->FieldIndex("SLM01");
  for (auto _ : state) {
    t->GoTo(1 + rng() % kCustomers);
    benchmark::DoNotOptimize(t->Raw(name).data());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(t->layout().recordLength));
}
BENCHMARK(BM_RandomReadByRecordNumber)->Unit(benchmark::kMicrosecond);

// 100,000 new customers through the write protocol (append, fields,
// unlock, commit) in a fresh table, shared (arg 0) or exclusive (arg 1).
void BM_Append100k(benchmark::State& state) {
  const std::string path = Folder() + "/APPEND.DBF";
  const uint32_t n = 100000;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(path);
    std::filesystem::remove(Folder() + "/APPEND.SMT");
    if (!dbf::Table::Create(path, CustomerFields(), {}).ok()) std::abort();
    dbf::OpenOptions o;
    o.exclusive = state.range(0) == 1;
    std::unique_ptr<dbf::Table> t;
    if (!dbf::Table::Open(path, o, &t).ok()) std::abort();
    std::mt19937 rng(1);
    state.ResumeTiming();
    for (uint32_t i = 1; i <= n; ++i) {
      t->AppendBlank();
      FillCustomer(t.get(), i, rng);
      t->Unlock(t->RecNo());
      t->Commit();
    }
    t->Close();
  }
  state.counters["records/s"] = benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(n) * 625);
}
BENCHMARK(BM_Append100k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
