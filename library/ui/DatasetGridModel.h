// A read-only grid model over an open Dataset: one row per visible record
// in the dataset's current order (inside its scope and query), one column
// per field. The rows' record numbers are listed once by Reload() (the
// order's keys, without moving the dataset); cells are read on demand by record number, a screenful at
// a time, and the dataset is put back on its record after every read.
//
// Column headers carry the field name and alignment for the grid layout
// files (GridRoles). Numbers are shown with thousands separators.
//
// User-interface thread only; the dataset must outlive the model.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QStringList>

#include <functional>
#include <vector>

class Dataset;

class DatasetGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  struct Column {
    QString field;
    QString title;
    int width = 80;
    QChar align = QLatin1Char('L');
  };

  DatasetGridModel(Dataset& dataset, const QList<Column>& columns, QObject* parent = nullptr);

  // Lists the rows afresh (after the order, scope or query changed, or
  // records were added or deleted).
  void Reload();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override;

  // The record of a row (0 outside), and the row of a record (-1 none).
  quint32 RecNoAt(int row) const;
  int RowOf(quint32 recno) const;
  // The column showing a field, or -1.
  int ColumnOf(const QString& field) const;
  const QList<Column>& columns() const { return columns_; }
  // Designed widths, for the view.
  void ApplyWidths(class QTableView* view) const;

  // A background for every cell of one column (invalid: none).
  void SetColumnBackground(int column, const QColor& colour);

 private:
  QStringList ReadRow(quint32 recno) const;

  Dataset& ds_;
  QList<Column> columns_;
  std::vector<quint32> recnos_;
  // Row + 1 of each record number (0: not listed), made on first use.
  mutable std::vector<int> rowOf_;
  mutable QHash<quint32, QStringList> cache_;
  QHash<int, QColor> backgrounds_;
};

// The row a window's grid should stand on after its rows were listed
// afresh: the row of `recno`, else the first row; -1 when the grid is empty.
int xRowToStandOn(const DatasetGridModel& model, quint32 recno);

// Makes `row` of `grid` current and visible. Returns true when the row was
// current already (no change is signalled then, so the caller shows the
// record itself); rows outside the grid are ignored (false).
bool xSelectGridRow(class QTableView* grid, int row);


// Lists the grid's rows afresh and stands on the row of `recno` (else the
// first row). `follow` (which shows the record) runs when the row was
// current already or the grid is left empty without a current row; a
// changed row signals the selection as usual.
void xReloadGrid(QTableView* grid, DatasetGridModel& model, quint32 recno, const std::function<void()>& follow);

// Puts `dataset` on the record of the grid's current row (nothing when the
// grid has none).
void xFollowGridRow(const QTableView* grid, const DatasetGridModel& model, Dataset& dataset);
