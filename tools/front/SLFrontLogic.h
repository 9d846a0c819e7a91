// The consultation log's rules that need no window: the search text of a
// record, the quick-search and multi-condition queries, the window width,
// the presets of a new record, the bulk delete by date range and the
// spreadsheet import of one row. Windows call these; tests call them
// directly. User-interface thread only.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include "library/data/DbResult.h"
#include "library/data/RecordMerge.h"

class Dataset;

// The texts a consultation's search text is made of, as stored (blank
// padding is harmless): customer text + subject + telephone + "," + mobile
// with every blank and every "-" removed.
QString xSLFrontSearchText(const QString& customer, const QString& subject, const QString& phone,
                           const QString& mobile);

// The window width kept in SLFRONT.INI [SLFRONT] WIDTH: the stored text
// read as a number and held between 1022 and 1154 (no number: 1022).
int xSLFrontWidth(const QString& stored);
constexpr int kSLFrontMinWidth = 1022;
constexpr int kSLFrontMaxWidth = 1154;

// Where the telephone preset of the next new record goes: a number beginning
// with "01" is a mobile, anything else a telephone. The mobile edit starts
// as "01" otherwise.
struct SLFrontPhones {
  QString phone;
  QString mobile;
};
SLFrontPhones xSLFrontPresetPhones(const QString& preset);

// ---- Quick search ---------------------------------------------------------
enum class SLFrontSeekScope {
  Info = 0,        // customer text + telephone + subject (search text)
  Date = 1,        // consultation date
  Consultant = 2,  // consultant
  Memo = 3,        // consultation text
};
// The text searched for in a scope (blanks, and in the first scope "-",
// removed; the date only trimmed).
QString xSLFrontSeekText(SLFrontSeekScope scope, const QString& typed);
// The query of a search: the text contained in the scope's field, and when
// outerCount is not 0 the caller's selection as well.
QString xSLFrontSeekQuery(SLFrontSeekScope scope, const QString& typed, qint64 outerCount,
                          const QString& outerFilter);

// ---- Multi-condition selection --------------------------------------------
// The nine criteria with their texts as kept in SLFRONT.INI [SLFront].
struct SLFrontCriteria {
  bool date = false;
  QString dateFrom, dateTo;
  bool consultant = false;
  QString consultantText;
  bool customer = false;
  QString customerText;
  bool phone = false;
  QString phoneText;
  bool subject = false;
  QString subjectText;
  bool note1 = false;
  QString note1Text;
  bool memo = false;
  QString memoText;
  bool handled = false;
  QString handledFrom, handledTo;
  bool handler = false;
  QString handlerText;
};
// The selection of the ticked criteria joined with ".and." (a leading blank
// stays); ".T." when none is ticked. Every text is quoted with xQuote.
QString xSLFrontScopeExpression(const SLFrontCriteria& criteria);
// SLFRONT.INI in the per-PC settings folder (created when missing).
QString xSLFrontIniFile();
SLFrontCriteria xReadSLFrontCriteria();
bool xWriteSLFrontCriteria(const SLFrontCriteria& criteria, QString* error = nullptr);

// ---- Bulk delete ----------------------------------------------------------
// Deletes every consultation dated from `start` through `end` (an empty end:
// the start day alone), beginning with the first one on or after the start
// date, each record locked for its deletion. The dataset's order is kept;
// *deleted (optional) gets the count. Stops at the first failure.
DbResult xSLFrontBulkDelete(Dataset& table, const QString& start, const QString& end, int* deleted = nullptr);

// ---- Import -----------------------------------------------------------------
// One spreadsheet row (cells in the export's column order, cell 0 = date)
// in mode "skip", "over" or "init". Answers "E" (no date and time), "D"
// (the consultation exists, in "skip" and "init"), "N" (written) or "R"
// with *reason. The identity is date + time + consultant over the whole key.
QString xSLFrontImportRow(Dataset& table, const QString& mode, const QStringList& cells, QString* reason);

// The 18 exported columns: field and caption, in sheet order.
struct SLFrontColumn {
  const char* field;
  const char* caption;
};
extern const SLFrontColumn kSLFrontSheetColumns[18];

// ---- Saving -------------------------------------------------------------------
// What the entry panel holds: every edit's text by field (SLFRONT01 to
// SLFRONT16), the done box and the memo.
struct SLFrontEntry {
  QMap<QString, QString> texts;
  bool done = false;
  QString memo;
};

// The sentence for a consultation another PC deleted meanwhile.
QString xSLFrontDeletedText();

// The caption of a field for messages ("상담일자"); the field itself when it
// has none.
QString xSLFrontCaption(const QString& field);

// The first impossible date or time of an entry (consultation and handled
// date and time), named in the message; "" when none. *field gets it.
QString xSLFrontEntryProblem(const SLFrontEntry& entry, QString* field);

// Writes an entry: appended when `isNew`, otherwise over the current
// record, which `read` remembered when its change began: fields only
// another PC changed since then keep its values, fields both changed are
// decided by `ask` (none: this PC's values). Telephones with no digit are
// stored blank; SLFRONT77 "완료" when done, SLFRONT99 "good", the search
// text follows the record. Nothing is written on failure.
DbResult xSLFrontSave(Dataset& table, const SLFrontEntry& entry, bool isNew, RecordMerge& read,
                      const MergeAsk& ask = {});
