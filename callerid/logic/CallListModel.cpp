#include "callerid/logic/CallListModel.h"

#include <QBrush>
#include <QColor>

#include <algorithm>

#include "library/data/Dataset.h"

QString CallerPhoneText(const QString& number) {
  QString out;
  out.reserve(number.size());
  for (QChar c : number) {
    if (c == QLatin1Char('-'))
      while (out.endsWith(QLatin1Char(' '))) out.chop(1);
    out.append(c);
  }
  return out;
}

CallListModel::CallListModel(QObject* parent) : QAbstractTableModel(parent) {}

int CallListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

int CallListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : CallColumn::kCount; }

QStringList CallListModel::Captions() {
  return {QStringLiteral("순번"),     QStringLiteral("수신일시"),    QStringLiteral("전화번호"),
          QStringLiteral("회선"),     QStringLiteral("고객명"),      QStringLiteral("고객주소"),
          QStringLiteral("고객번호"), QStringLiteral("cid일련번호"), QStringLiteral("수신번호"),
          QStringLiteral("C"),        QStringLiteral("B"),           QStringLiteral("S"),
          QStringLiteral("메모"),     QStringLiteral("위치")};
}

QVariant CallListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return {};
  const CallRow& r = rows_.at(index.row());
  if (role == Qt::DisplayRole)
    return index.column() == CallColumn::kShown ? CallerPhoneText(r.cell(index.column())) : r.cell(index.column());
  if (role == Qt::BackgroundRole) {
    if (index.column() == CallColumn::kDateTime && r.dateYellow) return QBrush(QColor(Qt::yellow));
    if (index.column() == CallColumn::kLine && r.lineLime) return QBrush(QColor(0x00, 0xFF, 0x00));
  }
  return {};
}

QVariant CallListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return Captions().value(section);
  return section + 1;
}

CallRow CallListModel::FromRecord(const Dataset& log) {
  using namespace CallColumn;
  CallRow r;
  auto t = [&](const char* f) { return log.text(QLatin1String(f)).trimmed(); };
  r.cells[kDateTime] = log.text(QStringLiteral("CIDDATE")) + QLatin1Char(' ') + log.text(QStringLiteral("CIDTIME"));
  r.cells[kShown] = t("CIDTELE");
  r.cells[kLine] = t("CIDLINE");
  r.cells[kName] = t("CIDNAME");
  r.cells[kAddress] = t("CIDADDR");
  r.cells[kOwner] = t("CIDSERI");
  r.cells[kSerial] = t("CIDSNUM");
  r.cells[kNumber] = t("CIDDATA");
  r.cells[kKind] = log.text(QStringLiteral("CIDMODE"));
  r.cells[kBuffer] = log.text(QStringLiteral("CIDBUFF"));
  r.cells[kStat] = log.text(QStringLiteral("CIDSTAT"));
  r.cells[kMemo] = log.memo(QStringLiteral("CIDMEMO"));
  r.cells[kRecNo] = QString::number(log.recNo());
  r.dateYellow = r.cells[kBuffer] == QLatin1String("B");
  r.lineLime = r.cells[kStat] == QLatin1String("S");
  return r;
}

namespace {

QString RowNumber(int i) { return QString::number(i + 1).rightJustified(4, QLatin1Char(' ')); }

}  // namespace

void CallListModel::appendAll(std::vector<CallRow> rows) {
  beginResetModel();
  rows_.clear();
  const size_t from = rows.size() > size_t(kMaxRows) ? rows.size() - kMaxRows : 0;
  rows_.reserve(static_cast<qsizetype>(rows.size() - from));
  for (size_t k = from; k < rows.size(); ++k) {
    rows[k].cells[CallColumn::kRow] = RowNumber(static_cast<int>(rows_.size()));
    rows_.append(std::move(rows[k]));
  }
  selected_ = -1;
  endResetModel();
}

void CallListModel::prependAll(std::vector<CallRow> rows) {
  const size_t room = static_cast<size_t>(std::max(kMaxRows - count(), 0));
  const size_t from = rows.size() > room ? rows.size() - room : 0;
  const int n = static_cast<int>(rows.size() - from);
  if (n == 0) return;
  beginInsertRows(QModelIndex(), 0, n - 1);
  QVector<CallRow> all;
  all.reserve(count() + n);
  for (size_t k = from; k < rows.size(); ++k) all.append(std::move(rows[k]));
  all.append(std::move(rows_));
  rows_ = std::move(all);
  for (int k = 0; k < count(); ++k) rows_[k].cells[CallColumn::kRow] = RowNumber(k);
  endInsertRows();
  if (count() > n) emit dataChanged(index(n, CallColumn::kRow), index(count() - 1, CallColumn::kRow));
  if (selected_ >= 0) selected_ += n;
}

int CallListModel::append(CallRow row) {
  if (count() >= kMaxRows) {
    beginRemoveRows(QModelIndex(), 0, 0);
    rows_.removeFirst();
    endRemoveRows();
    for (int k = 0; k < count(); ++k) rows_[k].cells[CallColumn::kRow] = RowNumber(k);
    if (count() > 0) emit dataChanged(index(0, CallColumn::kRow), index(count() - 1, CallColumn::kRow));
    if (selected_ >= 0) selected_ = std::max(selected_ - 1, 0);
  }
  const int i = count();
  row.cells[CallColumn::kRow] = RowNumber(i);
  beginInsertRows(QModelIndex(), i, i);
  rows_.append(std::move(row));
  endInsertRows();
  return i;
}

void CallListModel::replace(int i, const CallRow& row) {
  if (i < 0 || i >= count()) return;
  rows_[i] = row;
  emit dataChanged(index(i, 0), index(i, CallColumn::kCount - 1));
}

void CallListModel::clear() {
  beginResetModel();
  rows_.clear();
  selected_ = -1;
  endResetModel();
}
