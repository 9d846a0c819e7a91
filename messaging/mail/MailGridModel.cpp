/*
 * Keeps a list of mail rows and presents it to a Qt view as a three-column table whose edits go
 * straight back into that list. The view paints from data and headerData, asks flags which cells
 * may be edited and hands each finished edit to setData. A caller fills the list with setRows and
 * reads the edited state through rows().
 */
#include "messaging/mail/MailGridModel.h"

#include <QColor>

#include "library/text/TextFill.h"

void MailGridModel::setRows(QList<MailRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

int MailGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(rows_.size()); }

int MailGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant MailGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.size()) return {};
  const MailRow& row = rows_[index.row()];
  if (role == Qt::DisplayRole || role == Qt::EditRole) {
    switch (index.column()) {
      // The number is worked out from the position and stored nowhere, so index 0 shows as 1
      // padded to five places.
      case 0: return xIntToStrPad(index.row() + 1, 5);
      case 1: return row.address;
      case 2: return row.name;
    }
  }
  if (role == Qt::TextAlignmentRole && index.column() == 0) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
  if (role == Qt::BackgroundRole && index.column() == 0) return QColor(Qt::lightGray);
  return {};
}

bool MailGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // With column 0 refused here, the choice below only has to tell column 1 from column 2.
  if (role != Qt::EditRole || !index.isValid() || index.column() == 0 || index.row() >= rows_.size()) return false;
  MailRow& row = rows_[index.row()];
  (index.column() == 1 ? row.address : row.name) = value.toString();
  emit dataChanged(index, index);
  return true;
}

QVariant MailGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  return MailGridHeaders().value(section);
}

Qt::ItemFlags MailGridModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (index.column() > 0) f |= Qt::ItemIsEditable;
  return f;
}
