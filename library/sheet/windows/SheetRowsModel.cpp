/*
 * Shows spreadsheet rows in a grid from one of two stores: lists of texts, or compact cells with a
 * table of edited rows laid over them. fromCells_ says which store counts, and setRows and
 * setCells each empty the other one and forget earlier edits. Reads look for an edited row first
 * and fall back to the cells.
 */
#include "library/sheet/windows/SheetRowsModel.h"

SheetRowsModel::SheetRowsModel(QObject* parent) : QAbstractTableModel(parent) {}

void SheetRowsModel::setRows(SheetRows rows) {
  // The reset brackets the whole exchange, so that attached views drop their old indexes and read
  // the new size afterwards.
  beginResetModel();
  rows_ = std::move(rows);
  cells_ = SheetCells();
  fromCells_ = false;
  edited_.clear();
  columns_ = 0;
  // The widest row sets the column count; shorter rows show blanks at their end.
  for (const QStringList& r : rows_) columns_ = std::max<int>(columns_, int(r.size()));
  endResetModel();
}

void SheetRowsModel::setCells(SheetCells cells) {
  beginResetModel();
  rows_.clear();
  cells_ = std::move(cells);
  fromCells_ = true;
  edited_.clear();
  columns_ = 0;
  for (qsizetype r = 0; r < cells_.rowCount(); ++r) columns_ = std::max<int>(columns_, int(cells_.cellCount(r)));
  endResetModel();
}

QStringList SheetRowsModel::rowAt(int row) const {
  if (!fromCells_) return rows_[row];
  const auto edited = edited_.constFind(row);
  return edited != edited_.constEnd() ? *edited : cells_.row(row);
}

SheetRows SheetRowsModel::rows() const {
  if (!fromCells_) return rows_;
  SheetRows rows;
  rows.reserve(cells_.rowCount());
  // Builds every row as texts, so for a long sheet this costs far more memory than the cells do.
  for (int r = 0; r < int(cells_.rowCount()); ++r) rows.append(rowAt(r));
  return rows;
}

int SheetRowsModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return int(fromCells_ ? cells_.rowCount() : rows_.size());
}

int SheetRowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant SheetRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  if (fromCells_ && !edited_.contains(index.row())) return cells_.text(index.row(), index.column());
  // The line above has returned for an unedited row of cells, so constFind does find an entry
  // here.
  const QStringList& row = fromCells_ ? *edited_.constFind(index.row()) : rows_[index.row()];
  return index.column() < row.size() ? row[index.column()] : QString();
}

bool SheetRowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!editable_ || !index.isValid() || role != Qt::EditRole) return false;
  // The first edit copies the whole row out of the cells; from then on the copy stands for that
  // row and cells_ stays unchanged.
  if (fromCells_ && !edited_.contains(index.row())) edited_.insert(index.row(), cells_.row(index.row()));
  QStringList& row = fromCells_ ? edited_[index.row()] : rows_[index.row()];
  while (row.size() <= index.column()) row.append(QString());
  row[index.column()] = value.toString();
  emit dataChanged(index, index);
  return true;
}

Qt::ItemFlags SheetRowsModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (editable_) f |= Qt::ItemIsEditable;
  return f;
}

QVariant SheetRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // Columns carry letters and rows count from 1, as in a spreadsheet, so row 0 of the data is
  // labelled 1.
  if (orientation == Qt::Horizontal) return ColumnLetters(section);
  return section + 1;
}

QString SheetRowsModel::ColumnLetters(int column) {
  QString letters;
  // Base 26 without a zero digit, hence the n - 1, with letters found from the right. Column 27
  // starts with n = 28: 27 % 26 = 1 gives "B", then n = 1 gives "A", so "AB".
  for (int n = column + 1; n > 0; n = (n - 1) / 26) {
    letters.prepend(QChar(u'A' + (n - 1) % 26));
  }
  return letters;
}
