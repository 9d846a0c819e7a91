// The spreadsheet forms' view of a table of the table engine.
//
// DbfSheetTable walks an open dbf::Table for the export (its current order
// and query): the records navigation would visit are listed when the walk
// begins and read a window of the file at a time while they lie in the
// order of the file (a record at a time otherwise), without moving the
// table; end() puts it where the export leaves it. DbfImportTable empties a table for an import's fresh start by
// closing it, opening it exclusively, removing every record and opening it
// shared again, through an opener the caller gives (the table's opener, so
// that its index comes back with it).
// User-interface thread only; the tables stay owned by the caller.
#pragma once

#include "library/sheet/SheetTable.h"

#include "dbf/Options.h"
#include "dbf/Status.h"

#include <QHash>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbf/table/RecordScanner.h"

namespace dbf {
class Table;
}

class DbfSheetTable : public SheetTable {
 public:
  // REQUIRES: table stays open while this object is used.
  explicit DbfSheetTable(dbf::Table* table);

  QString fileName() const override;
  qint64 count() const override;
  bool isNumeric(const QString& field) const override;
  void begin() override;
  bool atEnd() const override;
  void next() override;
  void end() override;
  QString text(const QString& field) const override;
  void setColumns(const QStringList& fields) override;
  void textUtf8(qsizetype column, std::string* out) const override;

 private:
  // The field's bytes in the current record as text() takes them (blanks
  // and zero bytes cut); false for a field whose text is empty.
  bool FieldBytes(int index, std::string_view* bytes) const;

  dbf::Table* table_;
  std::vector<int> columnFields_;  // setColumns()'s fields, -1 unknown
  uint32_t saved_ = 0;
  mutable QHash<QString, int> fieldIndexes_;
  // The walk under way and its record (null at the end); without a walk
  // (the list could not be made) the table's own steps.
  std::unique_ptr<dbf::RecordScanner::ListWalk> walk_;
  const uint8_t* record_ = nullptr;
};

class DbfImportTable : public ImportTable {
 public:
  // Opens the table at `path` with `options` into *out.
  using Opener = std::function<dbf::Status(const std::string& path, const dbf::OpenOptions& options,
                                           std::unique_ptr<dbf::Table>* out)>;

  // `table` is the caller's handle, replaced by the reopened table.
  // An empty opener opens the table file plainly.
  DbfImportTable(std::unique_ptr<dbf::Table>* table, Opener opener = {});

  SheetOutcome emptyExclusive() override;

 private:
  std::unique_ptr<dbf::Table>* table_;
  Opener opener_;
};
