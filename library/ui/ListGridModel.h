// The grid model of the register-style lists (the customer register, the
// unpaid, good and dormant customers, and lists of the same shape over
// other tables): one row per record the list's dataset shows (its order and
// query), one column per field or calculated column.
//
// Calculated columns (4 characters wide):
//   SLM99_N  "선택" when SLM99 holds the list's current selection mark
//            (any mark field "<table>99" as "<table>99_N" alike)
//   SLM39_N  "제외" when the mailing flag SLM39 is "0"
//   SLM49_N  "제외" when the SMS consent SLM49 is "0"
// Numeric columns follow their display format: "###,###,##0" groups the
// digits and shows 0; "###,###,###" and "###,##0" group, the former shows 0
// as blank; "###0" plain digits.
//
// Reload() lists the rows' record numbers once (the dataset's order, scope
// and query, without moving it); cells are read through a second open of
// the same table, so drawing never moves the list's dataset. The column of
// the active index tag is painted yellow, the others white.
//
// A grid that fetches as it shows (FetchAsShown) lists a large order
// without query or scope piece by piece instead: the rows start as one per
// key of the order (the index counts its keys without reading them), and a
// piece of the order is read (its keys and the deleted flags of their
// records) when a row of it is first painted or asked for, at which point
// the records the dataset hides leave the grid. Opening such a list reads
// what its first screen shows, not the table; the row count (and the
// scroll bar) counts the hidden records of pieces not read yet.
//
// Column headers carry the field name and alignment for the grid layout
// files (GridRoles); a saved layout may put any column of the list in any
// place. User-interface thread only; the dataset outlives the model.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QStringList>

#include <functional>
#include <vector>

#include "library/data/Dataset.h"

struct ListColumn {
  QString field;
  QString title;
  int width = 80;
  QChar align = QLatin1Char('L');
  QString format;  // numeric display format ("" as stored)
};

class ListGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  ListGridModel(Dataset& dataset, const QList<ListColumn>& columns, QObject* parent = nullptr);

  void Reload();
  // Lets the grid `view` fetch its rows as it shows them (see above).
  void FetchAsShown(class QTableView* view);
  // Forgets the cells read so far (the records changed, the rows did not).
  void Refresh();
  // The mark the "선택" column compares with.
  void SetMark(const QString& mark);
  // The field of the active order (its column is yellow); "" none.
  void SetOrderField(const QString& field);
  // The text a calculated column shows for its stored value, replacing the
  // rule above for that column (the company register's "우편" names the
  // four mailing choices).
  void SetCalculation(const QString& field, std::function<QString(const QString& value)> calculation);
  // A column position painted in its own colour over the others
  // (-1: none).
  void SetPositionColour(int column, const QColor& colour);

  bool eventFilter(QObject* watched, QEvent* event) override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override;

  // False while the rows of a grid that fetches as it shows still count
  // the keys of pieces not read (hidden records among them).
  bool EveryRowListed() const { return !lazy_; }

  quint32 RecNoAt(int row) const;
  int RowOf(quint32 recno) const;
  int ColumnOf(const QString& field) const;
  const QList<ListColumn>& columns() const { return columns_; }
  void ApplyWidths(class QTableView* view) const;
  // Makes the row of `recno` the view's current one (same column) and
  // scrolls to it; no current row when the record is not listed.
  void ShowRecord(class QTableView* view, quint32 recno) const;

  // The text a cell shows (tests and the grid).
  QString CellText(int row, const QString& field) const;

  // A numeric value laid out by a display format.
  static QString FormatNumber(qint64 value, const QString& format);

 private:
  QStringList ReadRow(quint32 recno) const;
  // Fetching as shown: the first row of each piece, the piece that holds
  // `row` (REQUIRES: a row of the grid), and a piece's first row.
  const std::vector<int>& Starts() const;
  size_t PieceOf(int row) const;
  int StartRow(size_t piece) const;
  // Reads a piece not read yet and drops the rows of its hidden records;
  // true when rows went.
  bool FetchPiece(size_t piece);
  // Reads the pieces of the rows the view shows.
  void FetchShown();

  Dataset& ds_;
  QList<ListColumn> columns_;
  QList<ListColumn> all_;  // every column the list knows, for saved layouts
  std::vector<quint32> recnos_;
  // Fetching as shown: pieces of kPieceKeys keys of the order; a piece not
  // read yet counts one row per key, a piece read holds the record numbers
  // of its shown records.
  struct Piece {
    bool read = false;
    int rows = 0;
    std::vector<quint32> recnos;
  };
  static constexpr int kPieceKeys = 128;
  class QTableView* view_ = nullptr;
  bool lazy_ = false;
  std::vector<Piece> pieces_;
  int rows_ = 0;
  mutable std::vector<int> starts_;  // first row of each piece; empty when stale
  bool fetchQueued_ = false;
  // Row + 1 of each record number (0: not listed), made on first use.
  mutable std::vector<int> rowOf_;
  mutable Dataset reader_;
  mutable QHash<quint32, QStringList> cache_;
  QString mark_;
  QString orderField_;
  QHash<QString, std::function<QString(const QString&)>> calculations_;
  int colouredColumn_ = -1;
  QColor columnColour_;
};
