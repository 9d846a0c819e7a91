// The anniversary list over SLMS.DBF (birthdays and other memorial days,
// one row per day with a copy of its owner's contact and address data):
// its base query, the range of SLDMMAKE.INI and the filter it makes, the
// yearly recompute of this year's dates, the quick search, and the columns
// of the grid and of the spreadsheet export.
//
// Queries hold typed texts only through xQuote. User-interface thread
// only (the datasets are the window's).
#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

#include "library/data/Dataset.h"
#include "library/ui/ListGridModel.h"

struct aDMRecord;

namespace AnniversaryList {

// Rows that have an owner key and a date.
inline const QString kBaseQuery = QStringLiteral("( ( SLMS01 > \"          \" ) .and. ( SLMS02 > \"1900.00.00\" ) )");
inline const QString kMarkField = QStringLiteral("SLDM99");
// The hint the title line shows until a range is set.
inline const QString kHint = QStringLiteral("마우스 우측버튼을 클릭하면 숨어있는 기능이 보입니다");

// The range of LOG/SLDMMAKE.INI [DMMAKE].
struct Range {
  QString from;           // FROMDATE "YYYY.MM.DD"
  QString to;             // TODATE, the day always 31 by default
  QString description;    // DESC, default "_"
  QString customerClass;  // BUNRU, default empty
};
// The defaults: the first to the 31st of this month, description "_".
Range DefaultRange(const QDate& today);
Range ReadRange(const QDate& today);
bool WriteRange(const Range& range, QString* error);
// "" when both dates can bound a range ("YYYY.MM.DD", month 01-12, day
// 01-31), else one sentence naming the date.
QString CheckRange(const Range& range);
// The base query with the description, the class (each when not blank)
// and the solar date between from and to.
QString RangeFilter(const Range& range);
// from "~" to, then " / " and the trimmed description when there is one.
QString RangeTitle(const Range& range);

// The grid's columns in their order (the three calculated columns first).
QList<ListColumn> Columns();
// The spreadsheet export's (field, caption) pairs.
QList<QPair<QString, QString>> ExportColumns();

// Describes the owner with the given number in the master table.
using OwnerReader = std::function<void(Dataset& master, const QString& number, aDMRecord& record)>;
// Called with the row being written (from 1) and the count.
using Progress = std::function<void(qint64 done, qint64 count)>;

// This year's dates of every row of the base query, walked in record
// order: solar and lunar date, Korean age, the owner's number and kind and
// the owner's data through `reader`. Each row is written under its lock;
// one commit at the end. The table is left on the base query in its
// previous order. Stops at the first failure with its message.
DbResult Recompute(Dataset& slms, Dataset& master, const OwnerReader& reader, int year, const Progress& progress);

// The question asked before the recompute.
QString RecomputeQuestion(int year);

// ---- Quick search ----------------------------------------------------------------------------------------------

// The search kinds "1.관리번호", "2.고객성명", "3.참고사항", "4.양력일자".
enum SearchKind { kByNumber = 0, kByName = 1, kByRemarks = 2, kBySolarDate = 3 };

struct SearchAnswer {
  qint64 hits = 0;     // rows found (a number search: 0 or 1)
  quint32 recNo = 0;   // the row chosen at once (one hit)
  QString message;     // the result line ("" when a row was chosen)
};
// Searches the dialog's own copy of SLMS.DBF: a number exactly as the
// right-aligned ten-character key; a name or remarks containing the text;
// a solar date equal to the text. Several hits leave the dataset on its
// query of them, first row current.
SearchAnswer Search(Dataset& slms, SearchKind kind, const QString& text);

}  // namespace AnniversaryList
