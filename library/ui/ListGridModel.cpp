#include "library/ui/ListGridModel.h"

#include <algorithm>
#include <limits>

#include <QColor>
#include <QEvent>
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
  pieces_.clear();
  pieces_.shrink_to_fit();
  starts_.clear();
  rows_ = 0;
  lazy_ = false;
  cache_.clear();
  reader_.close();
  if (ds_.isOpen() && view_ && ds_.order() > 0 && !ds_.hasQuery() && !ds_.hasScope() && reader_.openSameTable(ds_) &&
      reader_.setOrder(ds_.order())) {
    reader_.setShowDeleted(ds_.showDeleted());
    const qint64 keys = reader_.keyCount();
    // A short order is listed whole: that costs no more than a piece.
    if (keys > 2 * kPieceKeys && keys < std::numeric_limits<int>::max()) {
      lazy_ = true;
      rows_ = int(keys);
      pieces_.resize(size_t((keys + kPieceKeys - 1) / kPieceKeys));
      for (size_t i = 0; i < pieces_.size(); ++i) pieces_[i].rows = int(std::min<qint64>(kPieceKeys, keys - qint64(i) * kPieceKeys));
    }
  }
  if (ds_.isOpen() && !lazy_) ds_.visibleRecNos(&recnos_);
  endResetModel();
}

void ListGridModel::FetchAsShown(QTableView* view) {
  view_ = view;
  view->viewport()->installEventFilter(this);
}

bool ListGridModel::eventFilter(QObject* watched, QEvent* event) {
  // The rows about to be painted are read first, so that painting meets no
  // piece that is still to lose rows.
  if (lazy_ && view_ && watched == view_->viewport() && event->type() == QEvent::Paint) FetchShown();
  return QAbstractTableModel::eventFilter(watched, event);
}

void ListGridModel::FetchShown() {
  fetchQueued_ = false;
  // Each round reads at least one piece, and a piece read stays read.
  for (bool fetched = true; fetched && lazy_;) {
    fetched = false;
    const int top = view_->rowAt(0);
    if (top < 0) return;
    int bottom = view_->rowAt(view_->viewport()->height() - 1);
    if (bottom < 0) bottom = rows_ - 1;
    for (int row = top; row <= bottom && row < rows_;) {
      const size_t piece = PieceOf(row);
      if (!pieces_[piece].read) {
        fetched = FetchPiece(piece) || fetched;
        if (fetched) break;
      }
      row = StartRow(piece) + pieces_[piece].rows;
    }
  }
}

const std::vector<int>& ListGridModel::Starts() const {
  if (starts_.size() != pieces_.size()) {
    starts_.resize(pieces_.size());
    int at = 0;
    for (size_t i = 0; i < pieces_.size(); ++i) {
      starts_[i] = at;
      at += pieces_[i].rows;
    }
  }
  return starts_;
}

size_t ListGridModel::PieceOf(int row) const {
  const std::vector<int>& starts = Starts();
  return size_t(std::upper_bound(starts.begin(), starts.end(), row) - starts.begin()) - 1;
}

int ListGridModel::StartRow(size_t piece) const { return Starts()[piece]; }

bool ListGridModel::FetchPiece(size_t piece) {
  Piece& p = pieces_[piece];
  if (p.read) return false;
  std::vector<quint32> keys;
  std::vector<quint32> shown;
  // A piece that cannot be read shows no rows.
  if (!reader_.orderSlice(qint64(piece) * kPieceKeys + 1, kPieceKeys, &keys, &shown)) shown.clear();
  // The rows of the piece stand for its keys as they were counted; the
  // order may have lost keys at its end since.
  keys.resize(size_t(p.rows), 0);
  std::vector<bool> keep(keys.size(), false);
  for (size_t i = 0, j = 0; i < keys.size() && j < shown.size(); ++i) {
    if (keys[i] == shown[j]) {
      keep[i] = true;
      ++j;
    }
  }
  p.read = true;
  p.recnos = keys;
  const int first = StartRow(piece);
  bool removed = false;
  // Runs of hidden rows leave from the back, so that the rows before them
  // keep their numbers.
  for (int end = p.rows; end > 0;) {
    if (keep[size_t(end - 1)]) {
      --end;
      continue;
    }
    int begin = end - 1;
    while (begin > 0 && !keep[size_t(begin - 1)]) --begin;
    beginRemoveRows(QModelIndex(), first + begin, first + end - 1);
    p.recnos.erase(p.recnos.begin() + begin, p.recnos.begin() + end);
    p.rows -= end - begin;
    rows_ -= end - begin;
    starts_.clear();
    endRemoveRows();
    removed = true;
    end = begin;
  }
  return removed;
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
  return parent.isValid() ? 0 : lazy_ ? rows_ : int(recnos_.size());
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
  const quint32 recno = RecNoAt(row);
  if (recno == 0 || column < 0) return QString();
  return ReadRow(recno).value(column);
}

QVariant ListGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  const ListColumn& c = columns_[index.column()];
  switch (role) {
    case Qt::DisplayRole: {
      if (!lazy_) return ReadRow(recnos_[size_t(index.row())]).value(index.column());
      // Rows change only outside painting: a row not read yet shows once
      // its piece has been read before the next paint.
      const size_t piece = PieceOf(index.row());
      const Piece& p = pieces_[piece];
      if (p.read) return ReadRow(p.recnos[size_t(index.row() - StartRow(piece))]).value(index.column());
      if (!fetchQueued_ && view_) {
        const_cast<ListGridModel*>(this)->fetchQueued_ = true;
        QWidget* viewport = view_->viewport();
        QMetaObject::invokeMethod(viewport, [viewport] { viewport->update(); }, Qt::QueuedConnection);
      }
      return {};
    }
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
  if (row < 0 || row >= rowCount()) return 0;
  if (!lazy_) return recnos_[size_t(row)];
  // Reading the row's piece may drop rows, this one among them; the row
  // then falls into a later piece.
  auto* self = const_cast<ListGridModel*>(this);
  for (;;) {
    if (row >= rows_) return 0;
    const size_t piece = PieceOf(row);
    if (pieces_[piece].read) return pieces_[piece].recnos[size_t(row - StartRow(piece))];
    self->FetchPiece(piece);
  }
}

int ListGridModel::RowOf(quint32 recno) const {
  if (lazy_) {
    // The record's place among the order's keys names its piece (or a
    // neighbour, when others changed the order since it was counted).
    if (recno == 0 || !reader_.go(recno)) return -1;
    const qint64 at = reader_.position();
    if (at <= 0) return -1;
    const qint64 piece = (at - 1) / kPieceKeys;
    auto* self = const_cast<ListGridModel*>(this);
    for (qint64 p : {piece, piece - 1, piece + 1}) {
      if (p < 0 || p >= qint64(pieces_.size())) continue;
      self->FetchPiece(size_t(p));
      const std::vector<quint32>& in = pieces_[size_t(p)].recnos;
      const auto hit = std::find(in.begin(), in.end(), recno);
      if (hit != in.end()) return StartRow(size_t(p)) + int(hit - in.begin());
    }
    return -1;
  }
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
