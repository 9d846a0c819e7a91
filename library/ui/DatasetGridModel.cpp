/*
 * Feeds a table view from a list of record numbers. Reload() fills recnos_, a view row is an index
 * into it, and data() gets its text through ReadRow(), which moves the shared dataset to the
 * record and then back. cache_ and rowOf_ are derived from the listing and the columns, so they
 * must be emptied when those change. The free functions at the end keep the grid's current row and
 * the dataset's record in step after a reload or a move.
 */
#include "library/ui/DatasetGridModel.h"

#include <algorithm>

#include <QColor>
#include <QLocale>
#include <QItemSelectionModel>
#include <QTableView>

#include "library/data/Dataset.h"
#include "library/ui/GridLayout.h"

DatasetGridModel::DatasetGridModel(Dataset& dataset, const QList<Column>& columns, QObject* parent)
    : QAbstractTableModel(parent), ds_(dataset), columns_(columns) {}

void DatasetGridModel::Reload() {
  beginResetModel();
  recnos_.clear();
  // An empty rowOf_ is the sign that RowOf() must build it again, so it has to go together with
  // the old listing.
  rowOf_.clear();
  rowOf_.shrink_to_fit();
  cache_.clear();
  // With a closed dataset the model is left with no rows.
  if (ds_.isOpen()) ds_.visibleRecNos(&recnos_);
  endResetModel();
}

int DatasetGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(recnos_.size());
}

int DatasetGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_.size(); }

// Returns one text per column, or an empty list when the record can't be reached. The empty list
// is cached too, so such a record is not tried again until the cache is cleared.
QStringList DatasetGridModel::ReadRow(quint32 recno) const {
  auto it = cache_.constFind(recno);
  if (it != cache_.constEnd()) return *it;
  // The cache is dropped whole instead of row by row, which bounds it at 4001 records.
  if (cache_.size() > 4000) cache_.clear();
  QStringList row;
  const quint32 at = ds_.recNo();
  const bool wasEof = ds_.eof();
  if (ds_.go(recno)) {
    for (const Column& c : columns_) {
      // Numeric fields are read as integers and grouped the English way whatever the system's
      // locale: 1234567 becomes "1,234,567".
      if (ds_.fieldType(c.field) == 'N')
        row << QLocale(QLocale::English).toString(ds_.integer(c.field));
      else
        row << ds_.text(c.field);
    }
  }
  // Past the end there is no record number to return to, so that state is made again by stepping
  // on from the last record.
  if (wasEof)
    ds_.last(), ds_.next();
  else
    ds_.go(at);
  cache_.insert(recno, row);
  return row;
}

QVariant DatasetGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Column& c = columns_[index.column()];
  switch (role) {
    case Qt::DisplayRole: {
      const QStringList row = ReadRow(recnos_[index.row()]);
      // The list is shorter than the columns only when the record could not be read; its cells
      // then show blank.
      return index.column() < row.size() ? row[index.column()] : QString();
    }
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::Alignment(c.align == QLatin1Char('R')   ? Qt::AlignRight | Qt::AlignVCenter
                                               : c.align == QLatin1Char('C') ? Qt::AlignCenter
                                                                             : Qt::AlignLeft | Qt::AlignVCenter));
    case Qt::BackgroundRole: {
      auto it = backgrounds_.constFind(index.column());
      return it == backgrounds_.constEnd() ? QVariant() : QVariant(*it);
    }
    default:
      return {};
  }
}

QVariant DatasetGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Row headers are left to the base class, which numbers them from 1.
  if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
    return QAbstractTableModel::headerData(section, orientation, role);
  const Column& c = columns_[section];
  if (role == Qt::DisplayRole) return c.title;
  if (role == GridRoles::FieldName) return c.field;
  if (role == GridRoles::Alignment) return QString(c.align);
  return {};
}

bool DatasetGridModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
  if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size()) return false;
  // Only the first character of an alignment is kept; an empty one falls through to the refusal
  // below.
  if (role == GridRoles::Alignment && !value.toString().isEmpty()) {
    columns_[section].align = value.toString().at(0);
  } else if (role == Qt::DisplayRole) {
    columns_[section].title = value.toString();
  } else if (role == GridRoles::FieldName) {
    // A saved layout may put another of the known fields into this column.
    const QString field = value.toString();
    if (field.isEmpty() || ds_.fieldIndex(field) < 0) return false;
    for (const Column& other : columns_)
      if (other.field == field) {
        const QString title = other.title;
        columns_[section].field = field;
        columns_[section].title = title;
        break;
      }
    // Cached rows hold their texts by column position, so they no longer match once a column shows
    // another field.
    cache_.clear();
  } else {
    return false;
  }
  emit headerDataChanged(orientation, section, section);
  return true;
}

quint32 DatasetGridModel::RecNoAt(int row) const {
  return row >= 0 && row < rowCount() ? recnos_[static_cast<size_t>(row)] : 0;
}

int DatasetGridModel::RowOf(quint32 recno) const {
  // Builds the reverse table on first use. For recnos_ {7, 3} it gets 8 entries with [7] = 1 and
  // [3] = 2, so record 3 gives row 1 and record 5 gives -1. Its size follows the highest record
  // number, not the number of rows.
  if (rowOf_.empty() && !recnos_.empty()) {
    quint32 highest = 0;
    for (quint32 r : recnos_) highest = std::max(highest, r);
    rowOf_.assign(size_t(highest) + 1, 0);
    for (size_t i = 0; i < recnos_.size(); ++i) rowOf_[recnos_[i]] = static_cast<int>(i) + 1;
  }
  return recno < rowOf_.size() ? rowOf_[recno] - 1 : -1;
}

int DatasetGridModel::ColumnOf(const QString& field) const {
  for (int i = 0; i < columns_.size(); ++i)
    if (columns_[i].field.compare(field, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void DatasetGridModel::ApplyWidths(QTableView* view) const {
  for (int i = 0; i < columns_.size(); ++i) view->setColumnWidth(i, columns_[i].width);
}

void DatasetGridModel::SetColumnBackground(int column, const QColor& colour) {
  if (colour.isValid())
    backgrounds_.insert(column, colour);
  else
    backgrounds_.remove(column);
  // An empty grid has no valid corner indexes to signal.
  if (rowCount() > 0) emit dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::BackgroundRole});
}

int xRowToStandOn(const DatasetGridModel& model, quint32 recno) {
  const int row = recno ? model.RowOf(recno) : -1;
  if (row >= 0) return row;
  return model.rowCount() > 0 ? 0 : -1;
}

bool xSelectGridRow(QTableView* grid, int row) {
  if (!grid->model() || row < 0 || row >= grid->model()->rowCount()) return false;
  // Must be read before selectRow() moves the current index.
  const bool current = grid->currentIndex().row() == row;
  if (!current) grid->selectRow(row);
  grid->scrollTo(grid->model()->index(row, 0));
  return current;
}


void xReloadGrid(QTableView* grid, DatasetGridModel& model, quint32 recno, const std::function<void()>& follow) {
  model.Reload();
  // The row is looked up after Reload(), since the record may have moved or left the listing.
  const int row = xRowToStandOn(model, recno);
  if (row >= 0) {
    if (xSelectGridRow(grid, row)) follow();
  } else {
    grid->selectionModel()->clearCurrentIndex();
    follow();
  }
}

void xFollowGridRow(const QTableView* grid, const DatasetGridModel& model, Dataset& dataset) {
  const QModelIndex current = grid->currentIndex();
  // The grid must show this model directly: its row number is used unmapped, so a sorting proxy in
  // between would lead to another record.
  if (current.isValid() && dataset.isOpen()) dataset.go(model.RecNoAt(current.row()));
}
