// The customer register's spreadsheet export of 100,000 customers (the 23
// export columns) through TFormDBF2Excel with the program's progress
// windows, against its floor: the spreadsheet library alone writing the
// same cells, read from the table and encoded beforehand. The progress
// windows' repaints are counted (at most a few a second).
//
// The data folder is made once in $ORVANE_BENCH_DIR/export (default
// /tmp/orvane-bench-data/export). Run with QT_QPA_PLATFORM=offscreen (set
// by default).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QProgressBar>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <filesystem>
#include <vector>

#include "../repetitions.h"
#include "customer_shop.h"
#include "shop_folder.h"
#include "customers/windows/TFormANGuestRep.h"
#include "library/data/Openers.h"
#include "library/sheet/DbfSheetTable.h"
#include "library/sheet/windows/TFormDBF2Excel.h"
#include "library/ui/Message.h"
#include "shell/dialogs/SheetProgressWindow.h"

namespace {

constexpr uint32_t kCustomers = 100000;

QString DataFolder() {
  static const QString folder = bench_shop::MakeShop(
      "export", {"ANM.NSX"}, [](const std::filesystem::path& data) { bench_shop::GenerateCustomers(data, kCustomers); });
  return folder;
}

QList<ExportField> Columns() {
  QList<ExportField> fields;
  for (const auto& [field, caption] : TFormANGuestRep::ExportColumns()) fields.append({field, caption});
  return fields;
}

// Counts the paints of progress bars.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && qobject_cast<QProgressBar*>(watched)) ++paints;
    return false;
  }
};

void BM_RegisterExport(benchmark::State& state) {
  Dataset anm;
  if (!OpenCustomerTable(DataFolder(), anm, true, false).ok) std::abort();
  RegisterSheetProgressWindow();
  MessageCapture quiet;
  QTemporaryDir out;
  PaintCounter counter;
  qApp->installEventFilter(&counter);
  double seconds = 0;
  qint64 bytes = 0;
  for (auto _ : state) {
    QElapsedTimer clock;
    clock.start();
    DbfSheetTable sheet(anm.table());
    TFormDBF2Excel dialog;
    dialog.Mode = QStringLiteral("DBF");
    dialog.SaveName = QStringLiteral("ANGuestRep");
    dialog.Table = &sheet;
    dialog.Fields = Columns();
    dialog.OutputFile = out.filePath(QStringLiteral("customers.xlsx"));
    dialog.show();
    dialog.saveToSheet();
    dialog.hide();
    seconds += clock.nsecsElapsed() / 1e9;
    state.PauseTiming();
    bytes = QFile(dialog.OutputFile).size();
    QFile::remove(dialog.OutputFile);
    state.ResumeTiming();
  }
  qApp->removeEventFilter(&counter);
  state.counters["rows"] = double(anm.table()->RecCount());
  state.counters["xlsx_MB"] = double(bytes) / 1e6;
  state.counters["progress_paints_per_s"] = seconds > 0 ? counter.paints / seconds : 0;
  if (!quiet.texts().isEmpty() && !quiet.texts().last().contains(QStringLiteral("완료")))
    state.SkipWithError(quiet.texts().last().toStdString().c_str());
}

// The floor: the same cells (captions, then every customer in the table's
// order; number fields as numbers) written by the spreadsheet library, in
// its constant-memory mode as the export uses it.
void BM_SpreadsheetLibraryAlone(benchmark::State& state) {
  Dataset anm;
  if (!OpenCustomerTable(DataFolder(), anm, true, false).ok) std::abort();
  const QList<ExportField> fields = Columns();
  DbfSheetTable sheet(anm.table());
  std::vector<std::vector<QByteArray>> rows;
  std::vector<bool> numeric;
  rows.emplace_back();
  for (const ExportField& f : fields) {
    rows.back().push_back(f.caption.toUtf8());
    numeric.push_back(sheet.isNumeric(f.field));
  }
  sheet.begin();
  for (; !sheet.atEnd(); sheet.next()) {
    rows.emplace_back();
    for (const ExportField& f : fields) rows.back().push_back(sheet.text(f.field).trimmed().toUtf8());
  }
  sheet.end();
  QTemporaryDir out;
  const QByteArray file = QFile::encodeName(out.filePath(QStringLiteral("plain.xlsx")));
  qint64 bytes = 0;
  for (auto _ : state) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(file.constData(), &options);
    lxw_worksheet* ws = workbook_add_worksheet(book, "Sheet1");
    for (std::size_t r = 0; r < rows.size(); ++r) {
      for (std::size_t c = 0; c < rows[r].size(); ++c) {
        const QByteArray& cell = rows[r][c];
        if (cell.isEmpty()) continue;
        if (r > 0 && numeric[c]) {
          worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), cell.toDouble(), nullptr);
        } else {
          worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), cell.constData(), nullptr);
        }
      }
    }
    if (workbook_close(book) != LXW_NO_ERROR) state.SkipWithError("write failed");
    state.PauseTiming();
    bytes = QFile(QString::fromLocal8Bit(file)).size();
    QFile::remove(QString::fromLocal8Bit(file));
    state.ResumeTiming();
  }
  state.counters["rows"] = double(rows.size() - 1);
  state.counters["xlsx_MB"] = double(bytes) / 1e6;
}

BENCHMARK(BM_SpreadsheetLibraryAlone)->Apply([](benchmark::internal::Benchmark* b) { bench_stats::SingleRuns(b, 5); });
BENCHMARK(BM_RegisterExport)->Apply([](benchmark::internal::Benchmark* b) { bench_stats::SingleRuns(b, 5); });

}  // namespace
