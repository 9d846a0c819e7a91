#include "library/sheet/windows/SheetRowsModel.h"

SheetRowsModel::SheetRowsModel(QObject* parent) : QAbstractTableModel(parent) {}

void SheetRowsModel::setRows(SheetRows rows) {
  beginResetModel();
  rows_ = std::move(rows);
  columns_ = 0;
  for (const QStringList& r : rows_) columns_ = std::max<int>(columns_, int(r.size()));
  endResetModel();
}

int SheetRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(rows_.size());
}

int SheetRowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant SheetRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  const QStringList& row = rows_[index.row()];
  return index.column() < row.size() ? row[index.column()] : QString();
}

bool SheetRowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!editable_ || !index.isValid() || role != Qt::EditRole) return false;
  QStringList& row = rows_[index.row()];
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
  if (orientation == Qt::Horizontal) return ColumnLetters(section);
  return section + 1;
}

QString SheetRowsModel::ColumnLetters(int column) {
  QString letters;
  for (int n = column + 1; n > 0; n = (n - 1) / 26) {
    letters.prepend(QChar(u'A' + (n - 1) % 26));
  }
  return letters;
}
