// The work of the tax document list: the conditions of its range and of
// the issue lists, the quick search, the renumbering of document numbers,
// the deletion of a document with its lines and the link cancel at the
// e-tax service.
//
// Plain functions over open datasets, user-interface thread.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "library/data/Dataset.h"
#include "library/data/QuickSeekOutcome.h"

namespace TaxList {

// ---- Range and issue lists --------------------------------------------------------------------

// The date kinds of the range dialogs.
enum DateKind { kNone = 0, kDay = 1, kMonth = 2, kPeriod = 3, kNoDate = 4 };

// The list window's range: never "제외" documents, the issue date by kind
// (a day, a month "YYYY.MM", a period with both days included, or none),
// and by `sendOption`: 2 only documents not yet issued electronically
// (SLTAX29 neither "연동완료" nor "발행완료"), 3 only those issued.
QString RangeFilter(int kind, const QString& from, const QString& to, int sendOption);

struct IssueListRange {
  bool periodList = true;  // false: the per-company list
  int kind = kDay;
  QString from, to;       // a day, a month "YYYY.MM", or the period
  int companyKind = 1;    // 1 all, 2 by trade name, 3 by business number
  QString companyText;
  int issueOption = 1;    // 1 all, 2 only "제외", 3 all but "제외" (period list)
};
// The title and the condition of an issue list. Both lists take the
// period's days inclusively. The trade name and the number are compared
// blank-padded to their field widths, in quotes that fit the text.
QString IssueListTitle(const IssueListRange& range);
QString IssueListCondition(const IssueListRange& range);

// ---- Quick search -----------------------------------------------------------------------------

using SeekOutcome = QuickSeekOutcome;
// Searches `tax` for the text as typed (every blank removed): "/<number>"
// seeks the buyer number on tag SLTAX03 (the order stays there); otherwise
// item 1 queries the search text SLTAX65 (dashes removed as well), item 2
// the issue date. One document found: the dataset stands on it.
DbResult Seek(Dataset& tax, int item, const QString& typed, SeekOutcome* out);

// ---- Renumbering ------------------------------------------------------------------------------

// Called with (done, count) before each document; false stops the run.
using Progress = std::function<bool(qint64 done, qint64 count)>;

struct RenumberOutcome {
  bool refused = false;  // nothing was written; `message` says why
  bool cancelled = false;
  int changed = 0;
  QString message;
};
// The digit count as the combo holds it, read leniently ("7자리" is 7, "" 0).
int DigitsOf(const QString& text);
// Left-pads every document number shorter than `digits` with "0" to that
// width; the lines follow their document. Refused before anything is
// written: more than 10 digits, fewer than the table's records need, or a
// new number equal to a number in the table or to another new number (the
// message names them). Every document's move is journaled, so a run that
// stopped half-way (crash, power cut) is completed at the next run before
// anything else. `tax`'s order and position are restored.
RenumberOutcome Renumber(Dataset& tax, Dataset& lines, const QString& dataFolder, int digits,
                         const Progress& progress);

// ---- Delete -----------------------------------------------------------------------------------

// Deletes the current document of `tax` with every line of its number. The
// header and all lines are locked first: when another PC holds any of them
// nothing is deleted. One action: a failure part-way undoes the deletion.
DbResult DeleteDocument(Dataset& tax, Dataset& lines);

// ---- Link cancel ------------------------------------------------------------------------------

// The service's withdrawal of one document by its management key: true on
// success; *result gets the date "YYYY.MM.DD" on success, the service's
// error text on failure, TaxExchange::UnknownCancelText when the request
// went out without a clean answer. `askFirst`: an earlier cancel of the key
// went so; the service is asked whether it still holds the key first.
using DeleteInvoiceCall =
    std::function<bool(const QString& dataFolder, const QString& key, bool askFirst, QString* result)>;

// Link cancel of the current document: refused with its message unless
// SLTAX29 is "연동완료" (nothing is called); otherwise the service is asked
// (askFirst when SLTAX27 tells of an unknown cancel) and the record is
// written (success: state "연동취소" and the result in SLTAX27; failure or
// an unknown outcome: only SLTAX27). *message gets the text to show ("" when
// nothing needs saying). A failure without a result text never reached the
// service (the call said why): nothing is written and nothing more said.
DbResult CancelCurrent(Dataset& tax, const QString& dataFolder, const DeleteInvoiceCall& call, QString* message);
// Link cancel of a typed management key: a blank key is refused before any
// call. Returns the message to show ("" as above); no record changes.
QString CancelTypedKey(const QString& dataFolder, const QString& key, const DeleteInvoiceCall& call);

}  // namespace TaxList
