// The national address data: the import of 500,000 post-office lines into
// the road-name table and of 1,000,000 matching lines into the sixteen
// province tables (each run on freshly written source files, tags made at
// the end included), and the address dialog's search of a part of the
// address ("$ ETC") over 1,000,000 road records with the listing of its
// first 1,000 rows, plus the post-code search for comparison.
//
// Files and tables go to $ORVANE_BENCH_DIR/address (default
// /tmp/orvane-bench-data/address); the searched table is made once and
// reused by later runs.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <random>

#include "library/data/DataKit.h"
#include "library/data/TableLayouts.h"
#include "library/text/Cp949.h"
#include "platform/Paths.h"
#include "tools/address/AddressImport.h"
#include "tools/address/ZipSeek.h"

namespace {

// Makes synthetic address lines, imports them into freshly created program folders and times the
// imports, then times searches on a larger table built the same way. Every generated value follows
// from a running number n, so the files come out the same on each run. The imports and the
// searches depend on the process-wide program folder in Paths, which FreshProgramFolder and
// SearchTable set, so one of them has to run before the work is timed. Source files are written
// outside the timed part. A failure in preparing files or tables aborts the program.
const char* const kProvinces[] = {"서울특별시", "부산광역시", "경기도", "강원도", "충청북도", "전라남도", "경상북도", "제주특별자치도"};
// Entry i lies in province i, as the writers take both with n % 8. All four arrays are indexed
// modulo 8 and so need at least eight entries.
const char* const kDistricts[] = {"강남구", "해운대구", "수원시팔달구", "춘천시", "청주시상당구", "목포시", "경산시", "제주시"};
const char* const kTowns[] = {"역삼1동", "우동", "인계동", "효자2동", "북문로1가", "용해동", "중방동", "이도이동"};
// One name occurs twice, which does no harm in the post-office lines: the road there also carries
// n, as in 해운대로10길.
const char* const kRoads[] = {"테헤란로", "해운대로", "권광로", "중앙로", "상당로", "영산로", "경안로", "중앙로"};

QString Root() {
  const char* dir = std::getenv("ORVANE_BENCH_DIR");
  return QString::fromUtf8(dir ? dir : "/tmp/orvane-bench-data") + QStringLiteral("/address");
}

void WriteLines(const QString& path, const QStringList& lines) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) std::abort();
  for (const QString& line : lines) f.write(Cp949::Encode(line) + "\r\n");
}

// `total` post-office lines over the 13 files, every road distinct.
void WritePostOffice(const QString& folder, int total) {
  QDir().mkpath(folder);
  const QStringList files = AddressImport::PostOfficeFiles();
  // Rounded up so that the files together can hold every line: 500,000 over 13 files gives 38,462
  // each, room for 500,006. The n < total test in the loop then cuts the last file short.
  const int each = total / static_cast<int>(files.size()) + 1;
  int n = 0;
  for (const QString& file : files) {
    QStringList lines;
    for (int i = 0; i < each && n < total; ++i, ++n) {
      const int p = n % 8;
      // For n = 10 the line is 100010|10|경기도|수원시팔달구||70|해운대로10길|||||빌딩10|0|효자동|10|10. The post
      // codes run from 100000 to 899999 and start again after 800,000 lines, so a table of
      // 1,000,000 lines holds some of them twice. A building name appears on every fifth line and
      // is empty otherwise.
      lines << QStringLiteral("%1|%2|%3|%4||%5|%6%7길|||||%8|0|%9동|%10|%11")
                   .arg(100000 + n % 800000)
                   .arg(n)
                   .arg(QString::fromUtf8(kProvinces[p]), QString::fromUtf8(kDistricts[p]))
                   .arg(n * 7)
                   .arg(QString::fromUtf8(kRoads[(n / 8) % 8]))
                   .arg(n)
                   .arg(n % 5 == 0 ? QStringLiteral("빌딩%1").arg(n % 300) : QString())
                   .arg(QString::fromUtf8(kTowns[(n / 3) % 8]).left(2))
                   .arg(n % 97)
                   .arg(n % 13);
    }
    WriteLines(folder + QLatin1Char('/') + file, lines);
  }
}

void WriteMatching(const QString& folder, int total) {
  QDir().mkpath(folder);
  const QList<AddressImport::MatchingFile> files = AddressImport::MatchingFiles();
  const int each = total / static_cast<int>(files.size()) + 1;
  int n = 0;
  for (const AddressImport::MatchingFile& m : files) {
    QStringList lines;
    for (int i = 0; i < each && n < total; ++i, ++n) {
      const int p = n % 8;
      // Starts as 23 empty texts; the fields not set below stay empty but keep their separators,
      // so the later columns hold their places.
      QStringList f(23);
      f[0] = QString::number(n);
      f[1] = QString::fromUtf8(kProvinces[p]);
      f[2] = QString::fromUtf8(kDistricts[p]);
      // Taken from n / 8 rather than n % 8, so the town changes independently of the province and
      // over time each province meets all eight towns.
      f[3] = QString::fromUtf8(kTowns[(n / 8) % 8]);
      f[4] = n % 4 == 0 ? QStringLiteral("대성리") : QString();
      f[5] = QStringLiteral("0");
      // The added 1 keeps this number from being 0: it runs from 1 to 2000. The second number
      // beside it, n % 7, can be 0.
      f[6] = QString::number(n % 2000 + 1);
      f[7] = QString::number(n % 7);
      f[9] = QString::fromUtf8(kRoads[p]);
      f[10] = QStringLiteral("0");
      f[11] = QString::number(n % 900 + 1);
      f[12] = QString::number(n % 3);
      f[13] = n % 6 == 0 ? QStringLiteral("한빛아파트") : QString();
      f[19] = QString::number(100000 + n % 800000);
      lines << f.join(QLatin1Char('|'));
    }
    WriteLines(folder + QLatin1Char('/') + m.file, lines);
  }
}

// A program folder with an empty road-name table.
QString FreshProgramFolder(const QString& name) {
  const QString program = Root() + QLatin1Char('/') + name;
  // Removes everything an earlier run left in the folder, so the import starts on an empty table.
  // Pass only a name whose contents may be lost.
  QDir(program).removeRecursively();
  QDir().mkpath(program + QStringLiteral("/ZIPCODE"));
  if (!xCreateTable(program + QStringLiteral("/ZIPCODE/ZIPCODE.DBF"), *FindTableLayout(QStringLiteral("ZIPCODE.DBF"))).ok)
    std::abort();
  // Set for the whole process and not restored. ImportPostOffice is given no program folder by its
  // callers, while ImportMatching gets the returned path as an argument.
  Paths::SetProgramFolderForTesting(program);
  return program;
}

void BM_ImportPostOffice500k(benchmark::State& state) {
  const QString source = Root() + QStringLiteral("/post-source");
  WritePostOffice(AddressImport::PostOfficeFolder(source), 500000);
  for (auto _ : state) {
    state.PauseTiming();
    // A fresh folder for each iteration, made with the clock stopped; without it a second
    // iteration would import into a table already filled.
    FreshProgramFolder(QStringLiteral("post-program"));
    state.ResumeTiming();
    const DbResult r = AddressImport::ImportPostOffice(AddressImport::PostOfficeFolder(source), {});
    if (!r) state.SkipWithError(r.message.toStdString().c_str());
  }
  // Has to match the number of lines written above, as the reported rate is worked out from it.
  state.SetItemsProcessed(state.iterations() * 500000);
}
BENCHMARK(BM_ImportPostOffice500k)->Unit(benchmark::kSecond)->Iterations(1);

void BM_ImportMatching1M(benchmark::State& state) {
  const QString source = Root() + QStringLiteral("/matching-source");
  WriteMatching(AddressImport::MatchingFolder(source), 1000000);
  for (auto _ : state) {
    state.PauseTiming();
    const QString program = FreshProgramFolder(QStringLiteral("matching-program"));
    state.ResumeTiming();
    const DbResult r = AddressImport::ImportMatching(AddressImport::MatchingFolder(source), program, {});
    if (!r) state.SkipWithError(r.message.toStdString().c_str());
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_ImportMatching1M)->Unit(benchmark::kSecond)->Iterations(1);

// The road-name table of 1,000,000 records the searches run on (made once).
void SearchTable() {
  const QString program = Root() + QStringLiteral("/search-program");
  // Set even when the table exists already, since an import benchmark run earlier leaves the path
  // on its own folder.
  Paths::SetProgramFolderForTesting(program);
  // The index file is taken as the sign of a finished table. Without it the folder is cleared and
  // the import done again from the start.
  if (QFile::exists(program + QStringLiteral("/ZIPCODE/ZIPCODE.NSX"))) return;
  FreshProgramFolder(QStringLiteral("search-program"));
  const QString source = Root() + QStringLiteral("/search-source");
  WritePostOffice(AddressImport::PostOfficeFolder(source), 1000000);
  if (!AddressImport::ImportPostOffice(AddressImport::PostOfficeFolder(source), {}).ok) std::abort();
}

void Search(benchmark::State& state, const char* text) {
  // Outside the loop, so making the table on the first use is not counted as search time.
  SearchTable();
  std::vector<ZipSeekRow> rows;
  for (auto _ : state) {
    const DbResult r = xZipSearch(true, QString::fromUtf8(text), &rows);
    if (!r) state.SkipWithError(r.message.toStdString().c_str());
    benchmark::DoNotOptimize(rows.data());
  }
  state.counters["rows"] = static_cast<double>(rows.size());
}

void BM_SearchEtcFew(benchmark::State& state) { Search(state, "빌딩123)"); }
// This road name is on every line where (n / 8) % 8 is 0, that is 125,000 of the 1,000,000.
void BM_SearchEtcMany(benchmark::State& state) { Search(state, "테헤란로"); }
// No generated text contains this name, so the search ends without a single hit.
void BM_SearchEtcNone(benchmark::State& state) { Search(state, "없는도로"); }
// Codes 512000 to 512999 come from n = 412000 to 412999, and each of them is on one line only.
void BM_SearchPostCode(benchmark::State& state) { Search(state, "512"); }
BENCHMARK(BM_SearchEtcFew)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchEtcMany)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchEtcNone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchPostCode)->Unit(benchmark::kMillisecond);

}  // namespace
