#include "library/ui/ListGridModel.h"

#include <algorithm>

#include <QColor>
#include <QHeaderView>
#include <QLocale>
#include <QTableView>

#include "library/ui/GridLayout.h"

namespace {

QString Calculated(const QString& field, const QString& value, const QString& mark) {
  if (field.endsWith(QLatin1String("99_N"))) return !mark.isEmpty() && value == mark ? QStringLiteral("선택") : QString();
  return value == QLatin1String("0") ? QStringLiteral("제외") : QString();
}

// The stored field behind a calculated column ("SLM99_N" -> "SLM99").
QString SourceOf(const QString& field) { return field.endsWith(QLatin1String("_N")) ? field.chopped(2) : field; }

}  // namespace

ListGridModel::ListGridModel(Dataset& dataset, const QList<ListColumn>& columns, QObject* parent)
    : QAbstractTableModel(parent), ds_(dataset), columns_(columns), all_(columns) {}

QString ListGridModel::FormatNumber(qint64 value, const QString& format) {
  if (format.isEmpty()) return QString::number(value);
  if (value == 0 && !format.endsWith(QLatin1Char('0'))) return QString();
  if (!format.contains(QLatin1Char(','))) return QString::number(value);
  return QLocale(QLocale::English).toString(value);
}

void ListGridModel::Reload() {
  beginResetModel();
  recnos_.clear();
  rowOf_.clear();
  rowOf_.shrink_to_fit();
  cache_.clear();
  reader_.close();
  if (ds_.isOpen()) ds_.visibleRecNos(&recnos_);
  endResetModel();
}

void ListGridModel::Refresh() {
  cache_.clear();
  if (!recnos_.empty())
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void ListGridModel::SetMark(const QString& mark) {
  mark_ = mark;
  Refresh();
}

void ListGridModel::SetOrderField(const QString& field) {
  orderField_ = field;
  if (!recnos_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

void ListGridModel::SetCalculation(const QString& field, std::function<QString(const QString&)> calculation) {
  calculations_.insert(field, std::move(calculation));
  Refresh();
}

void ListGridModel::SetPositionColour(int column, const QColor& colour) {
  colouredColumn_ = column;
  columnColour_ = colour;
  if (!recnos_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

int ListGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(recnos_.size());
}

int ListGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_.size(); }

QStringList ListGridModel::ReadRow(quint32 recno) const {
  const auto hit = cache_.constFind(recno);
  if (hit != cache_.constEnd()) return *hit;
  if (cache_.size() > 4000) cache_.clear();
  QStringList row;
  if (!reader_.isOpen() && ds_.isOpen()) reader_.openSameTable(ds_);
  if (reader_.isOpen() && reader_.go(recno).ok) {
    for (const ListColumn& c : columns_) {
      const QString field = SourceOf(c.field);
      if (field != c.field && calculations_.contains(c.field))
        row << calculations_.value(c.field)(reader_.text(field));
      else if (field != c.field)
        row << Calculated(c.field, reader_.text(field), mark_);
      else if (reader_.fieldType(field) == 'N')
        row << FormatNumber(reader_.integer(field), c.format);
      else
        row << reader_.text(field);
    }
  }
  cache_.insert(recno, row);
  return row;
}

QString ListGridModel::CellText(int row, const QString& field) const {
  const int column = ColumnOf(field);
  if (row < 0 || row >= rowCount() || column < 0) return QString();
  return ReadRow(recnos_[size_t(row)]).value(column);
}

QVariant ListGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  const ListColumn& c = columns_[index.column()];
  switch (role) {
    case Qt::DisplayRole:
      return ReadRow(recnos_[size_t(index.row())]).value(index.column());
    case Qt::BackgroundRole:
      if (index.column() == colouredColumn_) return columnColour_;
      return QColor(!orderField_.isEmpty() && c.field == orderField_ ? Qt::yellow : Qt::white);
    case Qt::TextAlignmentRole:
      return int((c.align == QLatin1Char('R')   ? Qt::AlignRight
                  : c.align == QLatin1Char('C') ? Qt::AlignHCenter
                                                : Qt::AlignLeft) |
                 Qt::AlignVCenter);
    default:
      return {};
  }
}

QVariant ListGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
    return QAbstractTableModel::headerData(section, orientation, role);
  const ListColumn& c = columns_[section];
  if (role == Qt::DisplayRole) return c.title;
  if (role == GridRoles::FieldName) return c.field;
  if (role == GridRoles::Alignment) return QString(c.align);
  return {};
}

bool ListGridModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
  if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size()) return false;
  if (role == GridRoles::FieldName) {
    const QString field = value.toString();
    for (const ListColumn& c : all_) {
      if (c.field == field) {
        columns_[section] = c;
        cache_.clear();
        emit headerDataChanged(orientation, section, section);
        return true;
      }
    }
    return false;
  }
  if (role == GridRoles::Alignment) {
    const QString a = value.toString();
    columns_[section].align = a.isEmpty() ? QLatin1Char('L') : a[0];
    emit headerDataChanged(orientation, section, section);
    return true;
  }
  return false;
}

quint32 ListGridModel::RecNoAt(int row) const {
  return row >= 0 && row < rowCount() ? recnos_[size_t(row)] : 0;
}

int ListGridModel::RowOf(quint32 recno) const {
  if (rowOf_.empty() && !recnos_.empty()) {
    quint32 highest = 0;
    for (quint32 r : recnos_) highest = std::max(highest, r);
    rowOf_.assign(size_t(highest) + 1, 0);
    for (size_t i = 0; i < recnos_.size(); ++i) rowOf_[recnos_[i]] = int(i) + 1;
  }
  return recno < rowOf_.size() ? rowOf_[recno] - 1 : -1;
}

int ListGridModel::ColumnOf(const QString& field) const {
  for (int i = 0; i < columns_.size(); ++i)
    if (columns_[i].field == field) return i;
  return -1;
}

void ListGridModel::ApplyWidths(QTableView* view) const {
  for (int i = 0; i < columns_.size(); ++i) view->horizontalHeader()->resizeSection(i, columns_[i].width);
}

void ListGridModel::ShowRecord(QTableView* view, quint32 recno) const {
  const int row = recno > 0 ? RowOf(recno) : -1;
  if (row < 0) {
    view->setCurrentIndex(QModelIndex());
    return;
  }
  view->setCurrentIndex(index(row, qMax(0, view->currentIndex().column())));
  view->scrollTo(index(row, 0));
}
