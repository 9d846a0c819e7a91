// The two lists across companies beside a ledger: every company whose
// balance is not zero ("업체별 미수잔액") and the company entries of a
// period ("기간별 거래내역"), each with the company's contact data, at most
// 1,000 rows, and their spreadsheet files in the program folder's DOC
// folder.
//
// Both read private opens of SLC.DBF and SLLST.DBF and change nothing. A
// company's balance is SLLST07 of its last entry in tag SLLST01 order,
// found by one seek per company. Amounts are 64-bit whole won.
//
// Rows are texts as the grids show them; row 0 of a sheet holds the
// headings. Plain functions, user-interface thread.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "library/data/DbResult.h"
#include "library/sheet/SheetData.h"

namespace LedgerLists {

inline constexpr int kMaxRows = 1000;

QStringList ReceivableHeadings();  // 18 columns
QStringList PeriodHeadings();      // 26 columns

// The companies in number order whose last ledger entry (owner key: number
// + `kind`) holds a balance other than 0; at most kMaxRows.
DbResult Receivables(const QString& dataFolder, const QString& kind, SheetRows* rows);
// The entries of companies (SLLST13 "C") dated from `from` to `to`
// ("YYYY.MM.DD", both included) in date order; at most kMaxRows.
DbResult Period(const QString& dataFolder, const QString& from, const QString& to, SheetRows* rows);

enum class ListKind { kReceivables, kPeriod };

// The columns holding amounts (and 순번): right-aligned, numbers in the sheet.
QList<int> AmountColumns(ListKind kind);
// DOC/VORNIK-업체미수-YY-MM-DD-HH.xlsx or DOC/VORNIK-기간거래-YY-MM-DD-HH.xlsx
// of the program folder.
QString ExportPath(ListKind kind, const QDateTime& when);
// Writes headings and rows to `path` (the folder created when missing),
// the amount columns as numbers. The message of a failure is the one the
// window shows.
SheetOutcome Export(ListKind kind, const QString& path, const SheetRows& rows);

}  // namespace LedgerLists
