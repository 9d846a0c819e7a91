// A register report of 10,000 customers printed to the PDF writer: 400
// pages of 25 customers, two lines each (number, date, name, kind,
// address; telephones, totals), put on the report grid by TxPrtOn as a
// report driver does (PrintAt per line). The floor is the same lines drawn
// plainly on the same PDF printer, one drawText per line in the same font
// at the same positions. Both write their PDF under a scratch program
// folder; QT_QPA_PLATFORM=offscreen is set by default.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <cstdlib>
#include <vector>

#include "../repetitions.h"
#include "library/report/PrinterCatalog.h"
#include "library/report/ReportFont.h"
#include "library/report/TxPrtOn.h"
#include "platform/Paths.h"

namespace {

// Times a fixed customer register written to PDF in two ways. Pages() builds the text once and
// both benchmarks read it, while Choice() gives both the same page size, font and 60 by 120 grid,
// so their times differ only by how the lines reach the printer. The report path needs a program
// folder and a current printer catalog set before TxPrtOn begins its output. Each run reads the
// size of its PDF and deletes the file with the clock stopped.
constexpr int kCustomers = 10000;
constexpr int kPerPage = 25;
constexpr int kCells = 120;
constexpr int kLines = 60;
const char kFont[] = "굴림체";
constexpr int kPoints = 8;

struct Line {
  int row;
  QString text;
};

// The report's lines page by page.
const std::vector<std::vector<Line>>& Pages() {
  // Built on the first call and kept for the life of the process, so both benchmarks print
  // identical text and later calls cost nothing.
  static const std::vector<std::vector<Line>> pages = [] {
    const QString names[] = {QStringLiteral("홍길동"), QStringLiteral("김영희"), QStringLiteral("Smith"),
                             QStringLiteral("박다른"), QStringLiteral("이렌즈")};
    const QString addresses[] = {QStringLiteral("서울 강남구 역삼동 123-4"), QStringLiteral("경기 성남시 분당구 정자동 7"),
                                 QStringLiteral("부산 해운대구 우동 55-1")};
    std::vector<std::vector<Line>> out;
    for (int c = 0; c < kCustomers; ++c) {
      if (c % kPerPage == 0) {
        out.emplace_back();
        // The page is appended before its heading is made, so size() is already the 1-based page
        // number: customer index 25 opens the second page and prints 2.
        out.back().push_back({1, QStringLiteral("                         고 객 관 리 대 장                    %1 쪽").arg(out.size())});
        out.back().push_back({2, QString(kCells - 2, QLatin1Char('-'))});
      }
      // Rows 1 and 2 hold the heading and the rule. The last customer of a page (c % 25 = 24) gets
      // rows 51 and 52, which stays inside the 60 rows of the grid; a larger kPerPage has to keep
      // 2 + 2 * kPerPage within kLines.
      const int row = 3 + 2 * (c % kPerPage);
      // A Hangul syllable takes two cells of a fixed-pitch font, so the three-syllable names are
      // padded to 7 characters (6 + 4 = 10 cells) and Smith to 10 characters. The addresses then
      // line up.
      out.back().push_back({row, QStringLiteral("%1 2024.03.05 %2 일반   %3")
                                     .arg(c + 1, 10)
                                     .arg(names[c % 5].leftJustified(10 - (c % 5 == 2 ? 0 : 3)))
                                     .arg(addresses[c % 3])});
      // The amounts are padded to fixed widths to form columns. For c = 1000 the line holds
      // 010-1000-7000, 02-555-3000, 23000 (1000 % 977 = 23) and 800 (1000 % 31 = 8).
      out.back().push_back({row + 1, QStringLiteral("           010-%1-%2  02-555-%3  %4원  미수 %5원")
                                         .arg(c % 10000, 4, 10, QLatin1Char('0'))
                                         .arg((c * 7) % 10000, 4, 10, QLatin1Char('0'))
                                         .arg((c * 3) % 10000, 4, 10, QLatin1Char('0'))
                                         .arg(QString::number(1000 * (c % 977)).rightJustified(12))
                                         .arg(QString::number(100 * (c % 31)).rightJustified(9))});
    }
    return out;
  }();
  return pages;
}

PrintChoice Choice() {
  PdfPrinterCatalog catalog;
  const PageMetrics page = catalog.page(0, false);
  PrintChoice c;
  c.target = QStringLiteral("PRT");
  c.printerIndex = 0;
  c.pageHeight = page.height;
  c.pageWidth = page.width;
  c.dpiY = page.dpiY;
  c.dpiX = page.dpiX;
  c.linesPerPage = kLines;
  c.cellsPerLine = kCells;
  c.fontName = QString::fromUtf8(kFont);
  c.fontSize = kPoints;
  return c;
}

void BM_RegisterReportToPdf(benchmark::State& state) {
  QTemporaryDir home;
  Paths::SetProgramFolderForTesting(home.path());
  PdfPrinterCatalog catalog;
  // The catalog is a local object handed over by address, so the pointer is reset to null at the
  // end of this function, before the object goes away.
  PrinterCatalog::SetCurrentForTesting(&catalog);
  qint64 bytes = 0;
  for (auto _ : state) {
    TxPrtOn prt;
    prt.ApplyChoice(Choice());
    if (!prt.BeginOutput(QStringLiteral("고객관리대장"), QString())) state.SkipWithError("no printer");
    bool first = true;
    for (const std::vector<Line>& page : Pages()) {
      // Breaks come only between pages: the first page is there once the output has begun, so 400
      // pages take 399 calls.
      if (!first) prt.NewPage();
      first = false;
      for (const Line& line : page) prt.PrintAt(line.row, 0, line.text);
    }
    prt.EndOutput();
    // The name is asked of prt while it still exists. Its destruction at the end of the loop body
    // falls after the clock resumes and is counted.
    state.PauseTiming();
    bytes = QFile(prt.PdfFileName()).size();
    QFile::remove(prt.PdfFileName());
    state.ResumeTiming();
  }
  state.counters["pages"] = double(Pages().size());
  state.counters["pdf_MB"] = double(bytes) / 1e6;
  PrinterCatalog::SetCurrentForTesting(nullptr);
}

// The floor: one drawText per line, same font, same positions, same printer.
void BM_PlainLinesToPdf(benchmark::State& state) {
  QTemporaryDir home;
  const PrintChoice c = Choice();
  qint64 bytes = 0;
  for (auto _ : state) {
    const QString file = home.filePath(QStringLiteral("plain.pdf"));
    // Declared before the painter, so that the painter is destroyed first and never outlives its
    // paint device.
    std::unique_ptr<QPrinter> printer = PdfPrinterCatalog::MakePdfPrinter(false, file);
    QPainter painter;
    if (!painter.begin(printer.get())) state.SkipWithError("no printer");
    const QFont font = ReportFont(c.fontName, c.fontSize, false);
    painter.setFont(font);
    // Measured against the printer, so the ascent is in the same device units as the page height.
    // It is needed because drawText places the baseline, not the top of the line.
    const double ascent = QFontMetricsF(font, printer.get()).ascent();
    bool first = true;
    for (const std::vector<Line>& page : Pages()) {
      if (!first) printer->newPage();
      first = false;
      for (const Line& line : page) {
        // Rows count from 1, so row 1 starts at 0 and row 31 at half the page height (30 / 60).
        // The cast to double keeps the fraction that integer division would drop.
        const double y = double(c.pageHeight) * (line.row - 1) / kLines;
        painter.drawText(QPointF(0, y + ascent), line.text);
      }
    }
    // Ending the painter completes the PDF, so it has to come before the size is read.
    painter.end();
    state.PauseTiming();
    bytes = QFile(file).size();
    QFile::remove(file);
    state.ResumeTiming();
  }
  state.counters["pages"] = double(Pages().size());
  state.counters["pdf_MB"] = double(bytes) / 1e6;
}

BENCHMARK(BM_PlainLinesToPdf)->Apply([](benchmark::internal::Benchmark* b) { bench_stats::SingleRuns(b, 5); });
BENCHMARK(BM_RegisterReportToPdf)->Apply([](benchmark::internal::Benchmark* b) { bench_stats::SingleRuns(b, 5); });

}  // namespace
