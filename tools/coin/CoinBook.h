// The cash book's month tables: one table per month (COIN/DB<YYYYMM>.DBF)
// with one record per entry, and the running balance kept in SLB13.
//
// Balance rule: the balance of an entry is the balance of the entry before
// it in day order (tag SLB01; entries of one day in stored order) plus its
// income minus its expense; the first entry of a month starts from 0. No
// balance is carried over from another month.
//
// The balance walks take the table's file lock for their length, so walks
// of several PCs on one month run one after the other and the last one
// leaves every balance right. A save or delete writes its record under its
// record lock first; a lock not granted in time gives a message and writes
// nothing.
//
// A save, a deletion and a walk keep a note naming the month (TotalsNote)
// from before their first write until the entry and the balances are on
// the disk: a month whose save a kill, a crash or a power cut stopped, or
// whose walk stopped at a lock, has its balances recomputed at the next
// start and at the next open of a month (MendStoppedSaves).
//
// User-interface thread only.
#pragma once

#include <QString>

#include "library/data/Dataset.h"
#include "library/data/RecordMerge.h"

namespace CoinBook {

struct Month {
  int year = 2000;
  int month = 1;
  bool operator==(const Month&) const = default;
};
// Month before and after (across the turn of the year).
Month PriorMonth(Month m);
Month NextMonth(Month m);
// "YYYYMM".
QString Period(Month m);
Month ThisMonth();

// Opens (creating on first use) the month table of the data folder `folder`;
// the table ends on the day order. Stopped saves of any month are mended
// first (MendStoppedSaves).
DbResult OpenMonth(const QString& folder, Dataset& table, Month m, bool commit = true);

// The data folder an open month table lies in, and its period "YYYYMM".
QString DataFolderOf(const Dataset& month);
QString PeriodOf(const Dataset& month);

// The kind of the notes of cash-book saves (TotalsNote): key the period
// "YYYYMM".
inline const QString kTotalsNote = QStringLiteral("COIN");
// Recomputes the balances of every month a stopped save may have left
// apart from its entries (the notes no running save holds).
DbResult MendStoppedSaves(const QString& dataFolder, int* mended = nullptr);

// One entry as the entry panel holds it.
struct Entry {
  QString day;          // "01".."31" (any two characters are stored)
  QString description;  // SLB02
  QString remark;       // SLB03
  QString other;        // SLB04
  bool vat = false;     // SLB05 == "VAT"
  qint64 income = 0;    // SLB11
  qint64 expense = 0;   // SLB12
  qint64 vatAmount = 0; // SLB14
  QString memo;         // SLB09
  qint64 balance = 0;   // SLB13 (read only)
};
Entry ReadEntry(const Dataset& table);

// The VAT contained in the entry: the expense decides when above 0,
// otherwise the income; 0 when the amounts hold no VAT.
qint64 VatAmount(bool vat, qint64 expense, qint64 income);
// "지출" for a positive expense, "수입" otherwise.
QString ClassWord(qint64 expense);
// The day as stored: trimmed and right-aligned to two characters with "0".
QString DayText(const QString& typed);

// Writes the entry: a new record (isNew) or the current one; then the
// balances from the earlier of the entry's old and new places onwards.
// The table stays on the entry, in the order it had.
// *written (optional) tells whether the entry itself was stored (a failure
// of the balance walk leaves it stored). A change with `read` (the entry as
// its change began) keeps what other PCs saved meanwhile in the fields this
// PC left alone; fields both changed are decided by `ask` (none: this PC's
// values).
DbResult SaveEntry(Dataset& table, bool isNew, const Entry& entry, bool* written = nullptr,
                   RecordMerge* read = nullptr, const MergeAsk& ask = {});
// The sentence for an entry another PC deleted meanwhile.
QString DeletedElsewhereText();
// "" when `day` is a day of month `m`; otherwise (an empty day too) the
// message naming the field.
QString DayProblem(Month m, const QString& day);
// Deletes the current entry and rewrites the balances after it.
DbResult DeleteEntry(Dataset& table);

// Rewrites the balances of the records after `anchor` in day order
// (anchor 0: the whole month from 0), starting from the anchor's stored
// balance. Order and position are restored.
DbResult RecalcBalanceAfter(Dataset& table, quint32 anchor);
// The whole month from 0 ("잔액계산[F7]"); the order is restored.
DbResult RecalcMonth(Dataset& table);

}  // namespace CoinBook
