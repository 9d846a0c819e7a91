// The small saves: a customer's memo pad of 31 lines (about 2 KB) and one
// entry of an INI file of about 8 KB, each written so that it is whole on
// the disk before it takes its name (a file beside it, its sync, the
// rename and the folder's sync). The floors, in the same folder and run:
// the same bytes written plainly over the file (open, write, close: what
// reaches the page cache only), and the same written and synced once
// (write, fsync), the least a save that outlasts a power cut costs.
// ORVANE_BENCH_FOLDER names the folder (the data folder's disk); a
// temporary folder otherwise.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "../repetitions.h"
#include "library/files/TextFiles.h"
#include "library/settings/IniFile.h"
#include "library/text/Cp949.h"

namespace {

QString Folder() {
  static QTemporaryDir dir(qEnvironmentVariableIsEmpty("ORVANE_BENCH_FOLDER")
                               ? QDir::tempPath() + QStringLiteral("/orvane-bench-XXXXXX")
                               : qEnvironmentVariable("ORVANE_BENCH_FOLDER") + QStringLiteral("/orvane-bench-XXXXXX"));
  return dir.path();
}

QStringList Memo() {
  QStringList lines;
  for (int i = 1; i <= 31; ++i)
    lines << QStringLiteral("2024.%1.05 처방 R -1.25 / L -1.50 난시 -0.50 축 180 누진 다초점 상담").arg(i);
  return lines;
}

QByteArray MemoBytes() {
  QByteArray bytes;
  for (const QString& line : Memo()) bytes += Cp949::Encode(line) + "\r\n";
  return bytes;
}

QByteArray Ini() {
  QByteArray bytes;
  for (int s = 0; s < 20; ++s) {
    bytes += "[FORM" + QByteArray::number(s) + "]\r\n";
    for (const char* key : {"TOP", "LEFT", "HEIGHT", "WIDTH", "SORT", "FSIZE", "FNAME", "STA"})
      bytes += QByteArray(key) + "=" + QByteArray::number(100 + s) + "\r\n";
  }
  return bytes;
}

void PlainWrite(const QString& path, const QByteArray& bytes, bool sync) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0 || !xWriteAll(fd, bytes) || (sync && ::fsync(fd) != 0)) std::abort();
  ::close(fd);
}

void BM_MemoSave(benchmark::State& state) {
  const QString path = Folder() + QStringLiteral("/ANM-17.TXT");
  const QStringList memo = Memo();
  for (auto _ : state)
    if (!xSaveLines(memo, path)) state.SkipWithError("save failed");
}

void BM_MemoPlainWrite(benchmark::State& state) {
  const QString path = Folder() + QStringLiteral("/ANM-18.TXT");
  const QByteArray bytes = MemoBytes();
  for (auto _ : state) PlainWrite(path, bytes, false);
}

void BM_MemoWriteAndSync(benchmark::State& state) {
  const QString path = Folder() + QStringLiteral("/ANM-19.TXT");
  const QByteArray bytes = MemoBytes();
  for (auto _ : state) PlainWrite(path, bytes, true);
}

void BM_IniEntrySave(benchmark::State& state) {
  const QString path = Folder() + QStringLiteral("/SLPOSITION.INI");
  PlainWrite(path, Ini(), false);
  IniFile ini(path);
  int n = 0;
  for (auto _ : state)
    if (!ini.writeString(QStringLiteral("FORM7"), QStringLiteral("TOP"), QString::number(++n % 500)))
      state.SkipWithError("save failed");
}

void BM_IniPlainWrite(benchmark::State& state) {
  const QString path = Folder() + QStringLiteral("/SLCOLOR.INI");
  const QByteArray bytes = Ini();
  for (auto _ : state) PlainWrite(path, bytes, false);
}

void BM_IniWriteAndSync(benchmark::State& state) {
  const QString path = Folder() + QStringLiteral("/SLSTRING.INI");
  const QByteArray bytes = Ini();
  for (auto _ : state) PlainWrite(path, bytes, true);
}

void Runs(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20)->Repetitions(10)
      ->ComputeStatistics("min", bench_stats::Min)->ComputeStatistics("max", bench_stats::Max);
}

BENCHMARK(BM_MemoPlainWrite)->Apply(Runs);
BENCHMARK(BM_MemoWriteAndSync)->Apply(Runs);
BENCHMARK(BM_MemoSave)->Apply(Runs);
BENCHMARK(BM_IniPlainWrite)->Apply(Runs);
BENCHMARK(BM_IniWriteAndSync)->Apply(Runs);
BENCHMARK(BM_IniEntrySave)->Apply(Runs);

}  // namespace
