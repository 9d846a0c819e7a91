// The customer table with its eight tags, through the data layer: building
// every tag of ANM.DBF, seeks by number and by name, walking a tag, a scope
// count, and appending 100,000 customers with all eight tags kept up to
// date, on a generated table of 1,000,000 customers (ANM layout).
//
// The table is generated once into $ORVANE_BENCH_DIR/anm (default
// /tmp/orvane-bench-data/anm) and reused by later runs; the append works on
// a copy.
#include <benchmark/benchmark.h>

#include <QFile>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "../random_text.h"
#include "dbf/Table.h"
#include "dbf/index/NsxIndexSet.h"
#include "library/data/DataKit.h"
#include "library/data/Dataset.h"
#include "library/data/Openers.h"
#include "library/data/TableLayouts.h"
#include "library/text/Cp949.h"

namespace fs = std::filesystem;

namespace {

// Table() hands out the path of the shared table, generating it when needed; the reading
// benchmarks open it as a Dataset through Open(), while generation and the tag build use
// dbf::Table directly. Customer() supplies rows both to Fill(), numbered 1 to 1,000,000, and to
// the append benchmark, which carries on at 1,000,001. Random draws start from fixed seeds, so
// repeated runs ask for the same work.
constexpr uint32_t kCustomers = 1000000;
// Customer() picks with rng() % 10, so at least ten entries must stay here.
const char* const kClasses[] = {"일반", "VIP", "우수", "신규", "휴면", "가족", "직원", "소개", "학생", "기타"};

fs::path Folder() {
  const char* env = std::getenv("ORVANE_BENCH_DIR");
  fs::path dir = fs::path(env && *env ? env : "/tmp/orvane-bench-data") / "anm";
  fs::create_directories(dir);
  return dir;
}

// Pads on the left to ten characters (42 gets eight spaces), so that byte order equals numeric
// order and 9 sorts before 10. The largest uint32_t has ten digits, so the pad length cannot go
// below zero.
std::string Number(uint32_t n) {
  std::string s = std::to_string(n);
  return std::string(10 - s.size(), ' ') + s;
}

// One customer's field values (CP949 bytes) by field name.
std::vector<std::pair<const char*, std::string>> Customer(std::mt19937& rng, uint32_t n) {
  const std::string name = Syllable(rng) + Syllable(rng) + Syllable(rng);
  const std::string mobile = "010-" + Digits(rng, 4) + "-" + Digits(rng, 4);
  const std::string phone = "02  -" + Digits(rng, 3) + "-" + Digits(rng, 4);
  char date[16];
  // Days stop at 28 so that the date exists in any month.
  std::snprintf(date, sizeof date, "%04u.%02u.%02u", 2000 + static_cast<unsigned>(rng() % 25),
                1 + static_cast<unsigned>(rng() % 12), 1 + static_cast<unsigned>(rng() % 28));
  const QByteArray cls = Cp949::Encode(QString::fromUtf8(kClasses[rng() % 10]));
  std::string search = name + "," + phone + ",," + mobile + ",";
  // With the separators dropped, 02  -123-4567 becomes 021234567; the commas stay between the
  // parts. Erasing bytes cannot split a syllable, since a CP949 trail byte is never a space or a
  // hyphen.
  std::erase(search, ' ');
  std::erase(search, '-');
  const std::string address = Syllable(rng) + Syllable(rng) + Syllable(rng) + Digits(rng, 3);
  return {{"SLM05", Number(n)},        {"SLM01", name},     {"SLM04", std::string(cls.constData())},
          {"SLM07", date},             {"SLM12", mobile},   {"SLM27", phone},
          {"SLM65", search},           {"SLM66", address},  {"ANM14", std::to_string(rng() % 50)},
          {"ANM15", std::to_string(rng() % 10000000)}};
}

// Unlocks each record once its fields are set but commits only once, after the last; the append
// benchmark commits per record instead.
void Fill(dbf::Table& t, std::mt19937& rng, uint32_t first, uint32_t count) {
  for (uint32_t n = first; n < first + count; ++n) {
    if (!t.AppendBlank().ok()) std::abort();
    for (auto& [field, value] : Customer(rng, n))
      if (!t.SetText(t.FieldIndex(field), value).ok()) std::abort();
    if (!t.Unlock(t.RecNo()).ok()) std::abort();
  }
  if (!t.Commit().ok()) std::abort();
}

std::vector<dbf::TagDef> AnmTags() {
  std::vector<dbf::TagDef> defs;
  for (const TagLayout& tag : FindTableLayout(QStringLiteral("ANM.DBF"))->tags) {
    dbf::TagDef d;
    d.name = tag.name.toStdString();
    d.keyExpr = tag.key.toStdString();
    d.descending = tag.descending;
    defs.push_back(d);
  }
  return defs;
}

// The generated table with its index, made once.
fs::path Table() {
  const fs::path dir = Folder();
  const fs::path dbf = dir / "ANM.DBF";
  // The index is made last, so its presence is taken to mean that the table was filled; a table
  // without it is removed and generated again.
  if (fs::exists(dir / "ANM.NSX")) return dbf;
  fs::remove(dbf);
  fs::remove(dir / "ANM.SMT");
  if (!xCreateTable(QString::fromStdString(dbf.string()), *FindTableLayout(QStringLiteral("ANM.DBF"))).ok) std::abort();
  dbf::OpenOptions o;
  o.exclusive = true;
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::Open(dbf.string(), o, &t).ok()) std::abort();
  std::mt19937 rng(20240305);
  Fill(*t, rng, 1, kCustomers);
  if (!dbf::NsxIndexSet::Create(t.get(), AnmTags()).ok()) std::abort();
  return dbf;
}

std::unique_ptr<Dataset> Open(const fs::path& dbf) {
  auto ds = std::make_unique<Dataset>();
  if (!OpenCustomerTable(QString::fromStdString(dbf.parent_path().string()), *ds, false, false).ok) std::abort();
  return ds;
}

void BM_BuildAllEightTags(benchmark::State& state) {
  const fs::path dbf = Table();
  dbf::OpenOptions o;
  o.exclusive = true;
  std::unique_ptr<dbf::Table> t;
  if (!dbf::Table::Open(dbf.string(), o, &t).ok()) std::abort();
  for (auto _ : state)
    if (!dbf::NsxIndexSet::Create(t.get(), AnmTags()).ok()) state.SkipWithError("create failed");
  state.counters["records"] = t->RecCount();
}
BENCHMARK(BM_BuildAllEightTags)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The numbers drawn, 1 to 1,000,000, are those Fill() stored, padded the same way, so each seek
// must hit and the hits must equal the iterations.
void BM_SeekByNumber(benchmark::State& state) {
  auto ds = Open(Table());
  std::mt19937 rng(7);
  uint64_t hits = 0;
  for (auto _ : state) {
    bool found = false;
    ds->seekExact(QString::fromLatin1(Number(1 + rng() % kCustomers).c_str()), &found);
    hits += found;
  }
  if (hits != static_cast<uint64_t>(state.iterations())) state.SkipWithError("a number was not found");
}
BENCHMARK(BM_SeekByNumber)->Unit(benchmark::kMicrosecond);

// Two random syllables are the start of a three-syllable name and may match nobody, so a miss is
// not an error here.
void BM_SeekByName(benchmark::State& state) {
  auto ds = Open(Table());
  ds->setOrder(QStringLiteral("SLM01"));
  std::mt19937 rng(11);
  for (auto _ : state) {
    bool found = false;
    const std::string prefix = Syllable(rng) + Syllable(rng);
    ds->seek(Cp949::Decode(QByteArray::fromStdString(prefix)), &found);
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_SeekByName)->Unit(benchmark::kMicrosecond);

void BM_WalkNameTag(benchmark::State& state) {
  auto ds = Open(Table());
  ds->setOrder(QStringLiteral("SLM01"));
  for (auto _ : state) {
    uint64_t n = 0;
    // A failed step ends the walk just as the end of the table does; n counts the rows reached.
    for (DbResult r = ds->first(); r && !ds->eof(); r = ds->next()) ++n;
    state.counters["records"] = static_cast<double>(n);
  }
}
BENCHMARK(BM_WalkNameTag)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_ScopeCountOneClass(benchmark::State& state) {
  auto ds = Open(Table());
  ds->setOrder(QStringLiteral("SLM04"));
  const QString vip = QStringLiteral("VIP");
  for (auto _ : state) {
    // Setting the scope is timed along with the count. With ten classes drawn evenly, about
    // 100,000 keys fall in it.
    ds->setScope(vip, vip);
    state.counters["keys"] = static_cast<double>(ds->keyCount());
  }
}
BENCHMARK(BM_ScopeCountOneClass)->Unit(benchmark::kMicrosecond);

void BM_Append100kWithEightTags(benchmark::State& state) {
  const fs::path source = Table();
  const fs::path copy = Folder() / "copy";
  for (auto _ : state) {
    state.PauseTiming();
    // Each iteration starts from a new copy, so the appended rows neither pile up nor reach the
    // table the other benchmarks share.
    fs::remove_all(copy);
    fs::create_directories(copy);
    for (const char* ext : {".DBF", ".SMT", ".NSX"})
      fs::copy_file(source.parent_path() / (std::string("ANM") + ext), copy / (std::string("ANM") + ext));
    Dataset ds;
    if (!OpenCustomerTable(QString::fromStdString(copy.string()), ds, false, false).ok) std::abort();
    std::mt19937 rng(99);
    state.ResumeTiming();
    for (uint32_t n = kCustomers + 1; n <= kCustomers + 100000; ++n) {
      ds.appendBlank();
      // Making the values and converting them from CP949 is inside the timed stretch, so the
      // result includes that cost.
      for (auto& [field, value] : Customer(rng, n))
        ds.setText(QString::fromLatin1(field), Cp949::Decode(QByteArray::fromStdString(value)));
      ds.unlockRecord();
      ds.commit();
    }
    state.PauseTiming();
    state.counters["records"] = ds.recordCount();
    ds.close();
    fs::remove_all(copy);
    // The timer must be running again before the next iteration pauses it.
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Append100kWithEightTags)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
