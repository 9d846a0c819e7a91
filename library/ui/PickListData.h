// The entries of one pick list in SLWITH.DBF (data folder): one or two
// columns of the table, read top-down in record order; entry N of every
// list lives in record N. The picker and the list editor work through this
// class; it has no window.
//
// Rows are the table's visible records in record order (row 0 is the first
// record). Entries are cached by reload(), which every change calls; call it
// again to see other PCs' changes.
//
// Changes rewrite the list column(s) only, under the table's file lock: when
// the lock is not granted nothing is written. Values are checked before
// anything is written (CP949, the column's width in bytes).
//
// User-interface thread only (one table handle).
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

#include "dbf/Status.h"
#include "library/data/Dataset.h"

namespace dbf {
class Table;
}

class PickListData {
 public:
  // The list with the given columns of SLWITH.DBF in `dataFolder`, opened
  // through its table opener (shared, every write committed to the disk
  // when the installation asks for it). Null, with *error set to one Korean
  // sentence, when the table cannot be opened or has no such column.
  static std::unique_ptr<PickListData> Open(const QString& dataFolder, const QStringList& columns, QString* error);

  // Another table of lists kept the same way (SLCOMT.DBF): `opener` opens
  // it, `tableLabel` names it in messages ("테이블 파일(SLCOMT.DBF)") and a
  // list holds at most `maxRows` entries (0: no limit): an insert into a
  // full list is refused.
  using Opener = DbResult (*)(const QString& folder, Dataset& dataset, bool commit, bool rebuild);
  static std::unique_ptr<PickListData> Open(const QString& dataFolder, const QStringList& columns, QString* error,
                                            Opener opener, const QString& tableLabel, int maxRows);

  ~PickListData();

  const QStringList& columns() const { return columns_; }
  dbf::Table* table() const { return table_; }
  // Width of a column in CP949 bytes.
  int width(int column) const;

  int rowCount() const { return static_cast<int>(recnos_.size()); }
  int recnoOf(int row) const { return recnos_.value(row); }
  // The entry as stored, without trailing blanks.
  QString entry(int row, int column = 0) const;
  // Re-reads every entry.
  void reload();

  // The row a search lands on, starting at `fromRow`:
  //  - "/<n>" (trimmed text) goes to record n (brought into the table);
  //  - otherwise the first row from `fromRow` on whose first column begins
  //    with the text (prefixOnly) or contains it; the last row when none.
  // -1 for an empty list.
  int find(const QString& text, int fromRow, bool prefixOnly) const;

  // Writes the values (one per column) into the row's record.
  bool write(int row, const QStringList& values, QString* error);
  // Inserts a blank entry after `row` (-1: in front of the first): the
  // entries below move down one record and the table gets one more record.
  // The new blank entry is row + 1. Refused when the list is full.
  bool insertBlankAfter(int row, QString* error);
  // Removes the entry of `row`: the entries below move up one record and
  // the last record's entry becomes blank; the table keeps its records.
  bool remove(int row, QString* error);

 private:
  PickListData(QStringList columns, QVector<int> fields);
  // Writes `entries` (per row, per column) into rows [from, rowCount()).
  bool rewrite(int from, const QVector<QStringList>& entries, bool appendFirst, QString* error);
  bool checkValues(const QStringList& values, QString* error) const;

  Dataset dataset_;
  dbf::Table* table_ = nullptr;  // the dataset's table
  QStringList columns_;
  QVector<int> fields_;
  QVector<int> recnos_;
  QVector<QStringList> entries_;
  QString tableLabel_;
  int maxRows_ = 0;
};

// One Korean sentence for a failure of SLWITH.DBF.
QString PickListError(const dbf::Status& status);
