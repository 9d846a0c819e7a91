// What the spreadsheet forms need of an open table, as interfaces that an
// adapter over the table engine fills (and tests fill from memory).
//
// SheetTable: the export walks the table in its current order and filter.
// ImportTable: the import empties the table for a fresh start.
// LinkedView: a second open view of the caller on the same table, closed
// while the table is emptied.
// User-interface thread only.
#pragma once

#include "library/sheet/SheetData.h"

#include <string>

class SheetTable {
 public:
  virtual ~SheetTable() = default;

  // The table's file name ("ANM.DBF"); the export names its file after it.
  virtual QString fileName() const = 0;
  // Rows the export will write: the hit count under the current filter,
  // else the record count.
  virtual qint64 count() const = 0;
  // True when the field holds numbers (written as number cells).
  virtual bool isNumeric(const QString& field) const = 0;

  // Walking: begin() remembers the current record, stops display updates and
  // goes to the first record of the order and filter; end() returns to the
  // remembered record and resumes updates. REQUIRES: begin() before next().
  virtual void begin() = 0;
  virtual bool atEnd() const = 0;
  virtual void next() = 0;
  virtual void end() = 0;

  // The field's value of the current record as text, trimmed: a character
  // field as stored (dates are "YYYY.MM.DD"), a number as its plain digits
  // (no separators). An unknown field gives an empty text.
  virtual QString text(const QString& field) const = 0;

  // An export reads the same fields of every record: setColumns() names
  // them once before begin(), textUtf8() then gives text() of the
  // column'th of them in the current record as UTF-8 in *out (its earlier
  // contents replaced). Tables that hold their records as bytes convert
  // them straight into *out; the defaults go through text().
  virtual void setColumns(const QStringList& fields) { columns_ = fields; }
  virtual void textUtf8(qsizetype column, std::string* out) const;

 protected:
  QStringList columns_;
};

class LinkedView {
 public:
  virtual ~LinkedView() = default;
  virtual bool isOpen() const = 0;
  virtual void close() = 0;
  virtual void reopen() = 0;
};

class ImportTable {
 public:
  virtual ~ImportTable() = default;
  // Closes the table, opens it exclusively and removes every record, then
  // opens it shared again at its first record, whatever happened. Fails
  // (and removes nothing) when another user or program has it open.
  virtual SheetOutcome emptyExclusive() = 0;
};
