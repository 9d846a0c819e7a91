/*
 * Finds or creates the table of one month or one year and hands it to the common indexed opener.
 * The public openers check the period, since it becomes part of the file name, and then share
 * OpenPeriod, which settles the data folder, the subfolder and the table file in that order. A new
 * table is created without an index; xOpenIndexedTable finds none and builds it, so new and old
 * periods end on the same path.
 */
#include "library/data/PeriodTables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "dbf/Table.h"
#include "library/data/Openers.h"
#include "library/data/TableLayouts.h"
#include "platform/Paths.h"

namespace {

// Uses the dataset only to close it; the file is made directly by the table engine, and the caller
// still has to open it.
DbResult CreatePeriodTable(Dataset& ds, const QString& path, const TableLayout& layout) {
  ds.close();
  const QString file = QFileInfo(path).fileName();
  // An existing period holds the user's entries, so it is refused here before Create is reached.
  if (Paths::Exists(path)) return DbResult::Fail(QStringLiteral("%1 파일이 이미 있습니다.").arg(file));
  dbf::CreateOptions o;
  o.memoBlockSize = 64;
  // The structural-index mark is set when the opener builds the index.
  o.structuralIndex = false;
  return xDbResult(dbf::Table::Create(QFile::encodeName(path).toStdString(), layout.fields, o), file);
}

DbResult OpenPeriod(const QString& folder, Dataset& ds, bool commit, const QString& sub, const QString& file,
                    bool rebuild, const TableLayout& layout) {
  ds.close();
  const QString data = Paths::Resolve(folder);
  // The data folder itself is never made: a wrong setting gives a message instead of an empty set
  // of tables in a new place.
  if (!QFileInfo(data).isDir())
    return DbResult::Fail(QStringLiteral("자료 폴더 %1을(를) 찾을 수 없습니다. 자료 폴더 설정을 확인하십시오.")
                              .arg(QDir::toNativeSeparators(folder)));
  const QString periodFolder = Paths::Resolve(Paths::Join(data, sub));
  // mkdir makes a single level and returns false for a folder that already exists, hence the isDir
  // test before it.
  if (!QFileInfo(periodFolder).isDir() && !QDir().mkdir(periodFolder))
    return DbResult::Fail(QStringLiteral("%1 폴더를 만들 수 없습니다.").arg(QDir::toNativeSeparators(periodFolder)));
  const QString path = Paths::Resolve(Paths::Join(periodFolder, file));
  if (!QFileInfo::exists(path)) {
    DbResult r = CreatePeriodTable(ds, path, layout);
    if (!r) return r;
  }
  // Reached for new and existing tables alike; the structure check, index and default order are
  // all left to this call.
  return xOpenIndexedTable(periodFolder, file, ds, commit, rebuild, layout);
}

}  // namespace

// Puts the period in as it comes; OpenCoinMonthTable checks it beforehand.
QString CoinMonthFileName(const QString& period) { return QStringLiteral("DB%1.DBF").arg(period); }

QString TimeYearFileName(int year) { return QStringLiteral("SL%1.DBF").arg(year); }

DbResult CreateCoinMonthTable(Dataset& dataset, const QString& path) {
  return CreatePeriodTable(dataset, path, CoinMonthLayout());
}

DbResult CreateTimeYearTable(Dataset& dataset, const QString& path) {
  return CreatePeriodTable(dataset, path, TimeYearLayout());
}

DbResult OpenCoinMonthTable(const QString& folder, Dataset& dataset, bool commit, const QString& period,
                            bool rebuild) {
  // Static, so the pattern is built once. "200612" passes, while "200613" fails on the month and
  // "099912" on the leading zero.
  static const QRegularExpression valid(QStringLiteral("^[1-9][0-9]{3}(0[1-9]|1[0-2])$"));
  if (!valid.match(period).hasMatch())
    return DbResult::Fail(QStringLiteral("'%1'은(는) 올바른 년월(YYYYMM)이 아닙니다.").arg(period));
  return OpenPeriod(folder, dataset, commit, QStringLiteral("COIN"), CoinMonthFileName(period), rebuild,
                    CoinMonthLayout());
}

DbResult OpenTimeYearTable(const QString& folder, Dataset& dataset, bool commit, int year, bool) {
  // Keeps the year at four digits, so 999 and 10000 are refused before any folder or file is made.
  if (year < 1000 || year > 9999)
    return DbResult::Fail(QStringLiteral("%1은(는) 올바른 년도가 아닙니다.").arg(year));
  // The schedule ignores the rebuild flag.
  return OpenPeriod(folder, dataset, commit, QStringLiteral("TIME"), TimeYearFileName(year), false,
                    TimeYearLayout());
}
