// The company register on a data folder of 100,000 companies (a third of
// them of the class "도매"): the multiple selection that queries the class
// and marks every hit (F11), the export of the marked companies to .xlsx
// with the 33 columns, and the automatic renumbering from the first of
// 10,000 companies each with a ledger entry, an employee and a related
// person, beside the sync latency of the disk.
//
// The data folders are made once in $ORVANE_BENCH_DIR/company-register and
// company-renumber (default under /tmp/orvane-bench-data) and reused.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "../../customers/shop_folder.h"
#include "companies/data/CompanyTables.h"
#include "companies/register/TFormCorpRep.h"
#include "companies/register/logic/CompanyCard.h"
#include "companies/register/logic/CompanyRenumber.h"
#include "library/data/Openers.h"
#include "library/marks/SelectionMarks.h"
#include "library/renumber/TLibProcChange.h"
#include "library/sheet/DbfSheetTable.h"
#include "library/sheet/windows/TFormDBF2Excel.h"
#include "library/ui/Message.h"

namespace fs = std::filesystem;

namespace {

const QString kCondition = QStringLiteral(R"( ( SLM04 = "도매" ))");

void GenerateCompanies(const fs::path& path, int count, bool sides) {
  const QString data = QString::fromStdString(path.string());
  Dataset slc;
  slc.setFolder(data);
  slc.setTableName(QStringLiteral("SLC.DBF"));
  DatasetOpen how;
  how.exclusive = true;
  how.index = false;
  QFile::remove(data + QStringLiteral("/SLC.NSX"));
  if (!slc.open(how).ok) std::abort();
  for (int n = 1; n <= count; ++n) {
    CompanyCard c = CompanyCards::Blank(1);
    c.set(QStringLiteral("SLM01"), QStringLiteral("한빛%1 상사").arg(n));
    c.set(QStringLiteral("SLM04"), n % 3 == 0 ? QStringLiteral("도매") : QStringLiteral("소매"));
    c.set(QStringLiteral("SLC08"), QStringLiteral("대표%1").arg(n % 5000));
    c.set(QStringLiteral("SLM07"), QStringLiteral("2024.05.01"));
    c.set(QStringLiteral("SLM27"), QStringLiteral("02  -%1-%2").arg(100 + n % 900).arg(n % 10000, 4, 10, QLatin1Char('0')));
    c.set(QStringLiteral("SLM22"), QStringLiteral("서울 중구 명동"));
    c.set(QStringLiteral("SLM23"), QStringLiteral("%1-%2").arg(n % 500).arg(n % 50));
    if (!slc.appendBlank().ok ||
        !slc.setText(QStringLiteral("SLM05"), QString::number(n).rightJustified(10, QLatin1Char(' '))).ok ||
        !CompanyCards::Write(slc, c).ok)
      std::abort();
  }
  if (!slc.commit().ok || !slc.close().ok) std::abort();
  Dataset indexed;
  if (!OpenSLCTable(data, indexed, false, false).ok) std::abort();
  if (!sides) return;
  struct Side {
    TableOpener opener;
    const char* field;
    Companies::OwnerForm form;
  } const tables[] = {{&OpenSLLSTTable, "SLLST01", Companies::OwnerForm::kNumberKind},
                      {&OpenSLCMEMTable, "SLCMEM06", Companies::OwnerForm::kNumber},
                      {&OpenSLRELTable, "SLREL01", Companies::OwnerForm::kNumberKind}};
  // Cash receipts to a company in one of two, 20,000 in all: read with no
  // tag on the company's number.
  {
    Dataset cash;
    if (!OpenSLECASHTable(data, cash, false, false).ok) std::abort();
    for (int i = 0; i < 20000; ++i) {
      const QString number = QString::number(1 + (2 * i) % count).rightJustified(10, QLatin1Char(' '));
      if (!cash.appendBlank().ok || !cash.setText(QStringLiteral("SLEC14"), number).ok ||
          !cash.setText(QStringLiteral("SLEC16"), QStringLiteral("C")).ok || !cash.unlockRecord().ok)
        std::abort();
    }
    if (!cash.commit().ok) std::abort();
  }
  for (const Side& s : tables) {
    Dataset t;
    if (!s.opener(data, t, false, false).ok) std::abort();
    for (int n = 1; n <= count; ++n) {
      const QString number = QString::number(n).rightJustified(10, QLatin1Char(' '));
      if (!t.appendBlank().ok || !t.setText(QLatin1String(s.field), Companies::OwnerKey(s.form, number)).ok ||
          !t.unlockRecord().ok)
        std::abort();
    }
    if (!t.commit().ok) std::abort();
  }
}

QString RegisterFolder() {
  static const QString folder =
      bench_shop::MakeShop("company-register", {"SLC.NSX"}, [](const fs::path& p) { GenerateCompanies(p, 100000, false); });
  return folder;
}

// F11 over 100,000 companies: a new mark, the class query and the mark
// written into each of the 33,333 hits.
void BM_MarkAllByClass(benchmark::State& state) {
  Dataset slc;
  if (!OpenSLCTable(RegisterFolder(), slc, false, false).ok) std::abort();
  MessageCapture quiet;
  qint64 marked = 0;
  for (auto _ : state) {
    QString mark = QStringLiteral("0000"), saved;
    qint64 hits = 0;
    const DbResult r = xMarkAll(slc, QStringLiteral("SLM99"), kCondition, mark, marked, saved, hits);
    if (!r) state.SkipWithError(r.message.toStdString().c_str());
  }
  state.counters["marked"] = static_cast<double>(marked);
}
BENCHMARK(BM_MarkAllByClass)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The export of the marked companies (33,333 rows, 33 columns) to .xlsx.
void BM_ExportMarked(benchmark::State& state) {
  Dataset slc;
  if (!OpenSLCTable(RegisterFolder(), slc, false, false).ok) std::abort();
  MessageCapture quiet;
  QString mark = QStringLiteral("0000"), saved;
  qint64 marked = 0, hits = 0;
  if (!xMarkAll(slc, QStringLiteral("SLM99"), kCondition, mark, marked, saved, hits).ok) std::abort();
  QTemporaryDir out;
  for (auto _ : state) {
    DbfSheetTable sheet(slc.table());
    TFormDBF2Excel dialog;
    dialog.Mode = QStringLiteral("DBF");
    dialog.SaveName = QStringLiteral("CorpRepx1");
    dialog.Table = &sheet;
    for (const auto& [field, caption] : TFormCorpRep::ExportColumns()) dialog.Fields.append({field, caption});
    dialog.OutputFile = out.filePath(QStringLiteral("corp.xlsx"));
    dialog.show();
    dialog.saveToSheet();
    dialog.hide();
  }
  state.counters["rows"] = static_cast<double>(hits);
}
BENCHMARK(BM_ExportMarked)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// F3 from the first of 10,000 companies (each with three side records, one
// in two with two cash receipts) to numbers from 100,001 on, on a fresh copy
// of the data folder each time.
void BM_RenumberFromTheFirst(benchmark::State& state) {
  const QString source =
      bench_shop::MakeShop("company-renumber", {"SLC.NSX", "SLECASH.NSX"}, [](const fs::path& p) { GenerateCompanies(p, 10000, true); });
  MessageCapture quiet;
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir copy;
    const fs::path to = fs::path(copy.path().toStdString()) / "DATA";
    fs::copy(source.toStdString(), to, fs::copy_options::recursive);
    const QString data = QString::fromStdString(to.string());
    Dataset slc, events;
    if (!OpenSLCTable(data, slc, false, false).ok || !OpenSLEVENTTable(data, events, false, false).ok) std::abort();
    slc.setOrder(QStringLiteral("SLM05"));
    slc.first();
    CompanyNumberFollowers followers(data);
    if (!followers.Open().ok) std::abort();
    TLibProcChange change;
    SetUpCompanyRenumber(change, followers, slc, events, data);
    state.ResumeTiming();
    change.RunAll(QStringLiteral("100001"));
    state.PauseTiming();
    followers.Close();
    Dataset check;
    bool found = false;
    if (!OpenSLCTable(data, check, false, false).ok || !check.seekExact(QStringLiteral("    110000"), &found).ok ||
        !found)
      state.SkipWithError("the last company was not renumbered");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RenumberFromTheFirst)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The sync latency of the disk the data folders lie on, measured beside the
// renumbering: a record-sized write and its fdatasync.
void BM_WriteAndSyncFloor(benchmark::State& state) {
  QTemporaryDir dir;  // where the renumbering's copies lie
  QFile f(dir.filePath(QStringLiteral("PLAIN.DAT")));
  if (!f.open(QIODevice::ReadWrite)) std::abort();
  const QByteArray record(200, ' ');
  for (auto _ : state) {
    if (f.write(record) != record.size() || !f.flush() || ::fdatasync(f.handle()) != 0)
      state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_WriteAndSyncFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200)->Repetitions(3);

}  // namespace
