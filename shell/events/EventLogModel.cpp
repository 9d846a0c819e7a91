/*
 * Presents log entries as a flat table for a grid, with a field name and alignment for its
 * columns. Cell supplies the text and Marked the colour of notable cells; the model passes that
 * colour on as the foreground, and the delegate uses its presence to recolour such cells when
 * selected. The order column is only highlighted here: the entries keep the sequence in which
 * setEntries received them.
 */
#include "shell/events/EventLogModel.h"

#include <QBrush>
#include <QColor>

#include "library/ui/GridLayout.h"

namespace {

// headerData indexes this by column, so the captions must keep the order of the column numbers and
// cover them all.
const char* const kCaptions[] = {"작업일자", "시 간", "구분", "작업", "변경전번호", "변경후번호", "작업자ID"};

QString Cell(const EventEntry& e, int column) {
  switch (column) {
    case EventLogModel::kDate: return e.date;
    case EventLogModel::kTime: return e.time;
    case EventLogModel::kKind: return e.kind;
    case EventLogModel::kWork: return e.work;
    case EventLogModel::kBefore: return e.before;
    case EventLogModel::kAfter: return e.after;
    case EventLogModel::kUser: return e.user;
    default: return QString();
  }
}

// The text colour of a cell, or an invalid colour for the usual one.
QColor Marked(const EventEntry& e, int column) {
  if (column == EventLogModel::kWork) {
    if (e.work == QStringLiteral("삭제")) return Qt::red;
    if (e.work == QStringLiteral("수정")) return Qt::blue;
  }
  // Start and end entries are marked in the before column, not in the work column as deletions and
  // changes are.
  if (column == EventLogModel::kBefore && (e.work == QStringLiteral("시작") || e.work == QStringLiteral("종료")))
    return Qt::red;
  return QColor();
}

}  // namespace

// Columns count from 0 and field names from 1, padded to two digits: column 0 gives "SLEVENT01".
QString EventLogModel::FieldOf(int column) { return QStringLiteral("SLEVENT%1").arg(column + 1, 2, 10, QLatin1Char('0')); }

void EventLogModel::setEntries(const QList<EventEntry>& entries) {
  // The list must change between the two reset calls. Views drop their selection and indexes, so a
  // row has to be found again by its record number.
  beginResetModel();
  entries_ = entries;
  endResetModel();
}

// Searches from the top and returns the first match, or -1 when the record is not in the list.
int EventLogModel::rowOf(quint32 recNo) const {
  for (int i = 0; i < entries_.size(); ++i)
    if (entries_[i].recNo == recNo) return i;
  return -1;
}

void EventLogModel::setOrderColumn(int column) {
  orderColumn_ = column;
  // The whole table is announced, because the former column must lose its yellow as well. An empty
  // table has no last row to name, hence the test.
  if (!entries_.isEmpty()) emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1), {Qt::BackgroundRole});
}

// Cells have no children, so any valid parent gets 0.
int EventLogModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : entries_.size(); }

int EventLogModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant EventLogModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= entries_.size()) return QVariant();
  const EventEntry& e = entries_[index.row()];
  switch (role) {
    case Qt::DisplayRole: return Cell(e, index.column());
    case Qt::BackgroundRole: return QBrush(index.column() == orderColumn_ ? QColor(Qt::yellow) : QColor(Qt::white));
    case Qt::ForegroundRole: {
      const QColor c = Marked(e, index.column());
      // An empty value leaves the usual text colour in force and tells EventLogDelegate that the
      // cell is not marked.
      return c.isValid() ? QVariant(QBrush(c)) : QVariant();
    }
    case Qt::TextAlignmentRole:
      return index.column() == kKind ? int(Qt::AlignCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    default: return QVariant();
  }
}

QVariant EventLogModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount) return QVariant();
  if (role == Qt::DisplayRole) return QString::fromUtf8(kCaptions[section]);
  if (role == GridRoles::FieldName) return FieldOf(section);
  if (role == GridRoles::Alignment) return section == kKind ? QStringLiteral("C") : QStringLiteral("L");
  return QVariant();
}

void EventLogDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  // The base call fills in the state tested next. A selected cell is drawn in the highlighted text
  // colour, which would hide the red or blue mark, so marked cells turn yellow instead.
  QStyledItemDelegate::initStyleOption(option, index);
  if ((option->state & QStyle::State_Selected) && index.data(Qt::ForegroundRole).isValid())
    option->palette.setColor(QPalette::HighlightedText, Qt::yellow);
}
