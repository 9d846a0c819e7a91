// The serial-number register: which ranges of product serial numbers were
// shipped to which dealer (a company), one SLMODEL.DBF record per shipment.
//
// SLMODEL66 is the search text: the first serial, model, standard,
// importer, dealer name and map serial as stored, run together with every
// blank taken out, cut to the field on a character boundary.
//
// Order numbers (the sort dialog's choices and the SORT setting) are the
// tag positions: 1 SLMODEL01, 2 SLMODEL03, 3 SLMODEL04, 4 SLMODEL05,
// 5 SLMODEL06, 6 SLMODEL09, 7 SLMODEL07, 8 SLMODEL66.
//
// User-interface thread only (settings are per-PC INI files).
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include "library/data/DbResult.h"
#include "library/data/RecordMerge.h"

class Dataset;

namespace SerialRegister {

// SLMODEL01..09 in the order of the grid's columns.
QStringList GridFields();
// The nine fields the entry panel writes (SLMODEL01..SLMODEL09).
QStringList EntryFields();
// The tag of an order number (1..8); "SLMODEL01" for any other number.
QString OrderTag(int orderNo);
// The order number of a tag name (1 when unknown).
int OrderNo(const QString& tag);

// The search text of the current record's fields as stored.
QString SearchText(const Dataset& table);
// A typed search: the text without its blanks.
QString SearchKey(const QString& typed);

// The filter of one dealer: SLMODEL07 = "<number as stored>".
QString CompanyFilter(const QString& companyNo);
// A dealer code as stored: trimmed, right-aligned in ten characters.
QString DealerCode(const QString& code);

// Opens SLMODEL.DBF (full commit when allowed) in the order `orderNo`.
DbResult Open(const QString& dataFolder, Dataset& table, int orderNo, bool commit = true);

// Writes the entry fields (as typed) of a new or the current record and its
// search text. A change with `read` (the record as its change began) keeps
// what other PCs saved meanwhile in the fields this PC left alone; fields
// both changed are decided by `ask` (none: this PC's values).
DbResult Save(Dataset& table, bool isNew, const QMap<QString, QString>& values, RecordMerge* read = nullptr,
              const MergeAsk& ask = {});
// The name of a field in messages ("출고일자"; model, standard and importer
// by the shop's own captions).
QString FieldCaption(const QString& field);
// The shipping date's problem, named; "" when it may be stored.
QString DateProblem(const QMap<QString, QString>& values);
// Marks the current record deleted.
DbResult Delete(Dataset& table);

// The captions the shop gave model, standard and importer
// (LOG/SLMODEL.INI [FORM]).
struct Captions {
  // Index 0 model, 1 standard, 2 importer.
  bool own[3] = {false, false, false};
  QString text[3] = {QStringLiteral("기 기 명"), QStringLiteral("제조회사"), QStringLiteral("수 입 상")};
  bool english[3] = {false, false, false};

  // The entry label ("*" + caption) and the grid title of field i.
  QString Label(int i) const;
  QString Title(int i) const;
};
QString SettingsFile();
Captions ReadCaptions();
bool WriteCaptions(const Captions& captions, QString* error);

// One sheet row of the import (columns A..I: first serial, last serial,
// ship date, model, standard, importer, map serial, dealer code,
// dealer name) in mode "skip", "over" or "init". The row's first serial is
// its identity, compared over its full width. *code: "E" empty, "D"
// duplicate, "N" written, "R" refused (*reason).
void ImportRow(Dataset& table, const QString& mode, const QStringList& cells, QString* code, QString* reason);

// The report's range as a filter added to the dealer's: kind 1 a day,
// 2 a month ("YYYY.MM"), 3 a period; and the title's range text.
QString RangeFilter(int kind, const QString& from, const QString& to);
QString RangeTitle(int kind, const QString& from, const QString& to);

}  // namespace SerialRegister
