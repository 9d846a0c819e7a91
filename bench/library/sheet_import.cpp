// Reading a spreadsheet for an import: the first sheet of an .xlsx of
// 100,000 rows of 19 text cells each (a heading row first, the texts in the
// workbook's shared strings as a spreadsheet program writes them) into the
// rows the import window shows, against its floor: the same parts of the
// same file unpacked and parsed as XML, nothing kept.
//
// The file is made once in $ORVANE_BENCH_DIR/sheet-import (default
// /tmp/orvane-bench-data/sheet-import) and reused by later runs.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>

#include <expat.h>
#include <sys/resource.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "../customers/shop_folder.h"
#include "../repetitions.h"
#include "library/sheet/SheetImport.h"
#include "library/sheet/SheetReader.h"
#include "library/text/Cp949.h"

namespace {

constexpr int kRows = 100000;
constexpr int kColumns = 19;

std::string Korean(std::mt19937& rng, int syllables) {
  std::string cp949;
  for (int i = 0; i < syllables; ++i) {
    cp949.push_back(static_cast<char>(0xB0 + rng() % 25));
    cp949.push_back(static_cast<char>(0xA1 + rng() % 94));
  }
  return Cp949::Decode(QByteArray::fromStdString(cp949)).toStdString();
}

std::string Number(std::mt19937& rng, int digits) {
  std::string s;
  for (int i = 0; i < digits; ++i) s.push_back(static_cast<char>('0' + rng() % 10));
  return s;
}

// One customer row as a shop keeps it in a sheet: every cell a text.
std::vector<std::string> Row(std::mt19937& rng, int n) {
  static const char* const kDistricts[] = {"강남구 역삼동", "해운대구 우동", "수성구 범어동", "서구 둔산동",
                                           "남동구 구월동"};
  const std::string district = kDistricts[rng() % 5];
  return {std::to_string(n),
          Korean(rng, 3),
          "02-" + Number(rng, 4) + "-" + Number(rng, 4),
          "010-" + Number(rng, 4) + "-" + Number(rng, 4),
          Number(rng, 3) + "-" + Number(rng, 3),
          "서울 " + district,
          Number(rng, 3) + "-" + Number(rng, 2) + " " + Korean(rng, 2) + "빌라 " + Number(rng, 3) + "호",
          "19" + Number(rng, 2) + ".0" + std::to_string(1 + rng() % 9) + "." + std::to_string(10 + rng() % 18),
          rng() % 2 ? "남" : "여",
          Korean(rng, 2) + "안경원",
          "2023." + std::to_string(10 + rng() % 3) + "." + std::to_string(10 + rng() % 18),
          "-" + Number(rng, 1) + "." + Number(rng, 2),
          "-" + Number(rng, 1) + "." + Number(rng, 2),
          Number(rng, 2),
          Korean(rng, 4) + " " + Korean(rng, 3),
          "user" + Number(rng, 5) + "@example.com",
          Korean(rng, 2),
          std::to_string(rng() % 100) + "000",
          Korean(rng, 5) + " " + Korean(rng, 6)};
}

std::string SheetFile() {
  static const std::string file = [] {
    const std::filesystem::path home = bench_shop::Home("sheet-import");
    const std::filesystem::path path = home / "customers.xlsx";
    if (!std::filesystem::exists(path)) {
      std::filesystem::create_directories(home);
      const std::string part = path.string() + ".part";
      lxw_workbook* book = workbook_new(part.c_str());  // shared strings, as a spreadsheet program saves
      lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
      for (int c = 0; c < kColumns; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), ("항목" + std::to_string(c + 1)).c_str(), nullptr);
      std::mt19937 rng(20250101);
      for (int r = 1; r <= kRows; ++r) {
        const std::vector<std::string> row = Row(rng, r);
        for (int c = 0; c < kColumns; ++c)
          worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), row[static_cast<size_t>(c)].c_str(), nullptr);
      }
      if (workbook_close(book) != LXW_NO_ERROR) std::abort();
      std::filesystem::rename(part, path);
    }
    return path.string();
  }();
  return file;
}

long PeakKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_ReadSheetForImport(benchmark::State& state) {
  const QString path = QFile::decodeName(SheetFile().c_str());
  qint64 rows = 0, cells = 0;
  for (auto _ : state) {
    SheetRows sheet;
    const SheetOutcome read = ReadFirstSheet(path, &sheet, SheetImport::kPassedColumns);
    if (!read.ok) return state.SkipWithError(read.message.toStdString().c_str());
    rows = sheet.size();
    cells = 0;
    for (const QStringList& row : sheet) cells += row.size();
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["cells"] = static_cast<double>(cells);
  // The process's peak so far (the floor before it holds next to nothing).
  state.counters["peak_MB"] = static_cast<double>(PeakKb()) / 1024.0;
}

// The floor: the parts the reader reads (workbook, its relations, shared
// strings, styles, the sheet) unpacked with the same zip library and
// parsed by the same XML parser, with no handler.
void BM_UnzipAndParseFloor(benchmark::State& state) {
  const std::string path = SheetFile();
  const char* const parts[] = {"xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/sharedStrings.xml",
                               "xl/styles.xml", "xl/worksheets/sheet1.xml"};
  qint64 bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    int err = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &err);
    if (!zip) return state.SkipWithError("no zip");
    std::vector<char> buffer(1 << 16);
    for (const char* part : parts) {
      zip_file_t* file = zip_fopen(zip, part, 0);
      if (!file) continue;
      XML_Parser parser = XML_ParserCreate("UTF-8");
      for (;;) {
        const zip_int64_t got = zip_fread(file, buffer.data(), buffer.size());
        if (got < 0) break;
        bytes += got;
        if (XML_Parse(parser, buffer.data(), static_cast<int>(got), got == 0) == XML_STATUS_ERROR) {
          state.SkipWithError("not well-formed");
          break;
        }
        if (got == 0) break;
      }
      XML_ParserFree(parser);
      zip_fclose(file);
    }
    zip_discard(zip);
  }
  state.counters["xml_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["xlsx_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}

BENCHMARK(BM_UnzipAndParseFloor)->Apply([](benchmark::internal::Benchmark* b) { bench_stats::SingleRuns(b, 5); });
BENCHMARK(BM_ReadSheetForImport)->Apply([](benchmark::internal::Benchmark* b) { bench_stats::SingleRuns(b, 5); });

}  // namespace
