// The memo keyword search over 100,000 memo pads of 100,000 customers: two
// keywords found in 1 % of the memos, a keyword in every memo (the listing
// stops at 50,000 rows) and a keyword in none; the counters give the files
// read per second and the longest time between two looks at the stop flag
// (the window hands control to the event loop at those points). The floor
// is the folder listed and every memo read plainly (readdir, open, read).
//
// The shop is made once under $ORVANE_BENCH_DIR/memo_search (default
// /tmp/orvane-bench-data) and reused by later runs.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../../customers/shop_folder.h"
#include "library/data/Dataset.h"
#include "library/data/Openers.h"
#include "library/text/Cp949.h"
#include "tools/memosearch/MemoSearch.h"

namespace {

constexpr int kOwners = 100000;

void Generate(const std::filesystem::path& data) {
  const QString folder = QString::fromStdString(data.string());
  Dataset t;
  if (!OpenCustomerTable(folder, t, false, false).ok) std::abort();
  for (int i = 1; i <= kOwners; ++i) {
    if (!t.appendBlank().ok) std::abort();
    t.setText(QStringLiteral("SLM05"), QString::number(i).rightJustified(10, QLatin1Char(' ')));
    t.setText(QStringLiteral("SLM01"), QStringLiteral("고객%1").arg(i));
    t.setText(QStringLiteral("SLM12"), QStringLiteral("010-%1").arg(i, 8, 10, QLatin1Char('0')));
    t.setText(QStringLiteral("SLM32"), QStringLiteral("서울특별시 강남구 역삼동"));
    t.unlockRecord();
    if (!t.commit().ok) std::abort();
  }
  t.close();
  const QString memo = folder + QStringLiteral("/MEMO");
  QDir().mkpath(memo);
  for (int i = 1; i <= kOwners; ++i) {
    QString text = QStringLiteral("2024.03.%1 안경테 교체, 누진다초점 렌즈 상담\r\n\r\n").arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
    text += QStringLiteral("시력 좌 0.8 우 1.0, 난시 축 180\r\n다음 방문 때 코받침 점검\r\n");
    if (i % 100 == 0) text += QStringLiteral("보청기 배터리 주문, 택배 발송\r\n");
    QFile f(memo + QStringLiteral("/ANM-%1.TXT").arg(i));
    if (!f.open(QIODevice::WriteOnly)) std::abort();
    f.write(Cp949::Encode(text));
  }
}

QString Shop() {
  static const QString data = bench_shop::MakeShop("memo_search", {"ANM.NSX", "MEMO/ANM-100000.TXT"}, Generate);
  return data;
}

void RunSearch(benchmark::State& state, const char* keywords) {
  const QString data = Shop();
  MemoSearch::Request run;
  run.dataFolder = data;
  run.prefix = QStringLiteral("ANM");
  run.keyFields = {"SLM05", "SLM01", "SLM02", "SLM27", "SLM12", "SLM32", "SLM33"};
  run.open = [](const QString& folder, Dataset& ds) { return OpenCustomerTable(folder, ds, true, false); };
  qint64 longest = 0;
  QElapsedTimer between;
  run.progress = [&](int, int) {
    if (between.isValid()) longest = std::max(longest, between.nsecsElapsed());
    between.start();
    return true;
  };
  const QStringList words = MemoSearch::Keywords(QString::fromUtf8(keywords));
  qint64 files = 0, hits = 0;
  for (auto _ : state) {
    between.invalidate();
    const MemoSearch::Result r = MemoSearch::Search(run, words);
    files += r.files;
    hits = r.hits.size();
    benchmark::DoNotOptimize(r.hits.size());
  }
  state.counters["hits"] = static_cast<double>(hits);
  state.counters["files/s"] = benchmark::Counter(static_cast<double>(files), benchmark::Counter::kIsRate);
  state.counters["longest_gap_ms"] = static_cast<double>(longest) / 1e6;
}

// The floor: the memo folder listed with readdir and every file read with
// open/read/close into one buffer, nothing matched.
void BM_PlainReadLoop(benchmark::State& state) {
  const QByteArray folder = QFile::encodeName(Shop() + QStringLiteral("/MEMO"));
  std::vector<char> buffer(64 * 1024);
  qint64 files = 0, bytes = 0;
  for (auto _ : state) {
    DIR* dir = ::opendir(folder.constData());
    if (!dir) state.SkipWithError("no memo folder");
    std::string path = folder.toStdString() + "/";
    const size_t length = path.size();
    while (const dirent* e = dir ? ::readdir(dir) : nullptr) {
      if (e->d_name[0] == '.') continue;
      path.resize(length);
      path += e->d_name;
      const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;
      ssize_t got = 0;
      while ((got = ::read(fd, buffer.data(), buffer.size())) > 0) bytes += got;
      ::close(fd);
      ++files;
    }
    if (dir) ::closedir(dir);
  }
  benchmark::DoNotOptimize(bytes);
  state.counters["files/s"] = benchmark::Counter(static_cast<double>(files), benchmark::Counter::kIsRate);
}

void BM_MemoSearchTwoWordsOnePercent(benchmark::State& state) { RunSearch(state, "보청기,택배"); }
void BM_MemoSearchEveryMemo(benchmark::State& state) { RunSearch(state, "코받침"); }
void BM_MemoSearchNoMemo(benchmark::State& state) { RunSearch(state, "콘택트렌즈"); }

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double Max(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

BENCHMARK(BM_PlainReadLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)
    ->ComputeStatistics("min", Min)->ComputeStatistics("max", Max);
BENCHMARK(BM_MemoSearchTwoWordsOnePercent)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)
    ->ComputeStatistics("min", Min)->ComputeStatistics("max", Max);
BENCHMARK(BM_MemoSearchEveryMemo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)
    ->ComputeStatistics("min", Min)->ComputeStatistics("max", Max);
BENCHMARK(BM_MemoSearchNoMemo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5)
    ->ComputeStatistics("min", Min)->ComputeStatistics("max", Max);

}  // namespace
