#include "library/ui/PickListModel.h"

#include <QColor>

#include "library/ui/GridLayout.h"
#include "library/ui/PickListData.h"
#include "library/ui/TxTable.h"

namespace {

// The heading of a list column: the list's own caption, not its code.
QString ColumnCaption(const QString& column) {
  if (column.compare(QLatin1String("SLB0211"), Qt::CaseInsensitive) == 0) return QStringLiteral("적요");
  if (column.compare(QLatin1String("SLB0212"), Qt::CaseInsensitive) == 0) return QStringLiteral("구분");
  const QString caption = TxTable::CaptionOf(column).trimmed();
  return caption == QLatin1String("테이블") ? QStringLiteral("내용") : caption;
}

}  // namespace

PickListModel::PickListModel(PickListData* data, QObject* parent) : QAbstractTableModel(parent), data_(data) {}

void PickListModel::reload() {
  beginResetModel();
  data_->reload();
  endResetModel();
}

void PickListModel::change(const std::function<void()>& work) {
  beginResetModel();
  work();
  data_->reload();
  endResetModel();
}

int PickListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : data_->rowCount(); }

int PickListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 1 + static_cast<int>(data_->columns().size());
}

QVariant PickListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return QVariant();
  const bool seq = index.column() == 0;
  switch (role) {
    case Qt::DisplayRole:
      return seq ? QStringLiteral("%1").arg(data_->recnoOf(index.row()), 4)
                 : data_->entry(index.row(), index.column() - 1);
    case Qt::BackgroundRole:
      return seq ? QVariant(QColor(0xFF, 0xFF, 0x00)) : QVariant();
    case Qt::TextAlignmentRole:
      return seq ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
      return QVariant();
  }
}

QVariant PickListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return QAbstractTableModel::headerData(section, orientation, role);
  if (role == GridRoles::FieldName) return section == 0 ? QStringLiteral("SEQ") : data_->columns().value(section - 1);
  if (role == Qt::DisplayRole) return section == 0 ? QStringLiteral("순번") : ColumnCaption(data_->columns().value(section - 1));
  return QVariant();
}
