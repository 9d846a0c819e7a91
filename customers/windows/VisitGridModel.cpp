#include "customers/windows/VisitGridModel.h"

#include <QBrush>
#include <QColor>
#include <QLocale>
#include <QHeaderView>
#include <QTableView>

#include "customers/logic/VisitCaptions.h"
#include "customers/logic/VisitTotals.h"
#include "customers/logic/VisitValues.h"
#include "library/sheet/DbfSheetTable.h"
#include "library/settings/Rights.h"
#include "library/sheet/windows/TFormDBF2Excel.h"
#include "library/ui/GridLayout.h"

namespace {

VisitColumn Col(const char* field, const char* title, VisitColumn::Kind kind, int width) {
  return {QLatin1String(field), QString::fromUtf8(title), kind, width};
}

// The columns every visit grid shows after its own leading ones.
QList<VisitColumn> VisitColumns() {
  QList<VisitColumn> c = {
      Col("ANS02", "접수일자", VisitColumn::Text, 10), Col("ANS03", "찾는날짜", VisitColumn::Text, 10),
      Col("ANS04", "찾은날짜", VisitColumn::Text, 10), Col("ANS11", "제 품 명", VisitColumn::Text, 56),
      Col("ANS12", "합계", VisitColumn::Amount, 10),   Col("ANS13", "할인", VisitColumn::Amount, 10),
      Col("ANS14", "선금", VisitColumn::Amount, 10),   Col("ANS15", "잔금", VisitColumn::Amount, 10),
      Col("ANS17", "완납", VisitColumn::Text, 4),      Col("ANS16", "결제", VisitColumn::Text, 4),
      Col("ANS21", "적립포인트", VisitColumn::Points, 10), Col("ANS22", "공제포인트", VisitColumn::Points, 10),
      Col("ANS23", "담당안경사", VisitColumn::Text, 10), Col("ANS24", "기타사항", VisitColumn::Text, 32)};
  const THeader2ANS builtIn = [] {
    // Titles of the prescription columns before the user's captions apply.
    THeader2ANS h;
    const char* const roots[] = {"SPH", "CYL", "AXIS", "PRSM", "BASE", "ADD", "P.D", "CSPH", "CCYL", "CAXIS", "CBASE"};
    const QStringList& fields = VisitRules::PrescriptionFields();
    for (int i = 0; i < fields.size(); ++i)
      h.pairs.append({fields[i], QLatin1String(roots[i / 2]) + QLatin1Char('"') + fields[i].right(1)});
    return h;
  }();
  for (const QString& f : VisitRules::PrescriptionFields())
    c.append({f, builtIn.captionOf(f), VisitColumn::Text, VisitRules::PrescriptionWidth(f)});
  return c;
}

QString Grouped(qint64 value) { return QLocale(QLocale::English).toString(value); }

}  // namespace

VisitGridModel::VisitGridModel(QList<VisitColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), all_(columns), columns_(std::move(columns)) {
  for (const VisitColumn& c : all_) titles_.insert(c.field, c.title);
}

VisitGridModel::~VisitGridModel() = default;

QList<VisitColumn> VisitGridModel::HistoryColumns() {
  QList<VisitColumn> c = VisitColumns();
  c.append(Col("ANS60", "고유번호", VisitColumn::Text, 14));
  return c;
}

QList<VisitColumn> VisitGridModel::AllVisitsColumns() {
  QList<VisitColumn> c = {Col("ANS99_N", "선택", VisitColumn::Calculated, 4),
                          Col("ANS01_SLM49_N", "문자", VisitColumn::Calculated, 4),
                          Col("ANS01", "고객번호", VisitColumn::Text, 10),
                          Col("ANS01_SLM01", "고객명", VisitColumn::Calculated, 30),
                          Col("ANS01_SLM12", "휴대폰", VisitColumn::Calculated, 14)};
  c.append(VisitColumns());
  return c;
}

void VisitGridModel::setDataset(Dataset* dataset) {
  dataset_ = dataset;
  reader_.reset();
  reload();
}

void VisitGridModel::setMarkedField(const QString& field) {
  if (markedField_ == field) return;
  markedField_ = field;
  if (!rows_.isEmpty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

void VisitGridModel::reload() {
  beginResetModel();
  rows_.clear();
  cache_.clear();
  if (dataset_ && dataset_->isOpen()) {
    if (!reader_ || !reader_->isOpen()) {
      reader_ = std::make_unique<Dataset>();
      if (!reader_->openSameTable(*dataset_)) reader_.reset();
    }
    std::vector<quint32> rows;
    dataset_->visibleRecNos(&rows);
    rows_ = QList<quint32>(rows.begin(), rows.end());
  }
  endResetModel();
}

void VisitGridModel::refreshRow(int row) {
  cache_.remove(row);
  if (row >= 0 && row < rowCount()) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int VisitGridModel::rowOf(quint32 recno) const { return static_cast<int>(rows_.indexOf(recno)); }

quint32 VisitGridModel::recNoAt(int row) const { return row >= 0 && row < rows_.size() ? rows_[row] : 0; }

QString VisitGridModel::fieldAt(int column) const {
  return column >= 0 && column < columns_.size() ? columns_[column].field : QString();
}

int VisitGridModel::columnOf(const QString& field) const {
  for (int i = 0; i < columns_.size(); ++i)
    if (columns_[i].field == field) return i;
  return -1;
}

int VisitGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int VisitGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QString VisitGridModel::cellText(const VisitColumn& column, const Dataset& record) const {
  switch (column.kind) {
    case VisitColumn::Amount:
    case VisitColumn::Points:
      return Grouped(record.integer(column.field));
    case VisitColumn::Calculated:
      return calculator_ ? calculator_(column.field, record) : QString();
    case VisitColumn::Text:
      break;
  }
  return record.text(column.field);
}

const VisitGridModel::Row& VisitGridModel::rowAt(int row) const {
  auto it = cache_.find(row);
  if (it != cache_.end()) return it.value();
  Row r;
  if (reader_ && reader_->go(rows_[row]).ok && !reader_->eof()) {
    for (const VisitColumn& c : columns_) r.cells << cellText(c, *reader_);
    r.unpaid = reader_->text(QStringLiteral("ANS17")).trimmed() == VisitTotals::kUnpaid;
  } else {
    for (int i = 0; i < columns_.size(); ++i) r.cells << QString();
  }
  if (cache_.size() > 2000) cache_.clear();
  return cache_.insert(row, r).value();
}

QChar VisitGridModel::alignmentOf(const VisitColumn& column) const {
  if (column.kind == VisitColumn::Amount || column.kind == VisitColumn::Points) return QLatin1Char('R');
  return column.width > 4 ? QLatin1Char('L') : QLatin1Char('C');
}

QVariant VisitGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_.size() || index.column() >= columns_.size()) return {};
  switch (role) {
    case Qt::DisplayRole:
      return rowAt(index.row()).cells.value(index.column());
    case Qt::ForegroundRole:
      if (rowAt(index.row()).unpaid) return QBrush(Qt::red);
      return {};
    case Qt::BackgroundRole:
      if (!markedField_.isEmpty() && columns_[index.column()].field == markedField_) return QBrush(Qt::yellow);
      return {};
    default:
      return {};
  }
}

QVariant VisitGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
    return QAbstractTableModel::headerData(section, orientation, role);
  const VisitColumn& c = columns_[section];
  if (role == Qt::DisplayRole) return titles_.value(c.field, c.title);
  if (role == GridRoles::FieldName) return c.field;
  if (role == GridRoles::Alignment) return QString(alignment_.value(section, alignmentOf(c)));
  return {};
}

bool VisitGridModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
  if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size()) return false;
  if (role == Qt::DisplayRole || role == Qt::EditRole) {
    titles_.insert(columns_[section].field, value.toString());
  } else if (role == GridRoles::FieldName) {
    const QString field = value.toString();
    auto it = std::find_if(all_.begin(), all_.end(), [&](const VisitColumn& c) { return c.field == field; });
    if (it == all_.end()) return false;
    columns_[section] = *it;
    cache_.clear();
    if (!rows_.isEmpty()) emit dataChanged(index(0, section), index(rowCount() - 1, section));
  } else if (role == GridRoles::Alignment) {
    const QString a = value.toString();
    if (!a.isEmpty()) alignment_.insert(section, a.at(0).toUpper());
  } else {
    return false;
  }
  emit headerDataChanged(Qt::Horizontal, section, section);
  return true;
}

void SetVisitGridCaptions(QTableView* grid) {
  if (!grid || !grid->model()) return;
  QAbstractItemModel* model = grid->model();
  const THeader2ANS captions = VisitCaptions::ReadVisitCaptions();
  for (int c = 0; c < model->columnCount(); ++c) {
    const QString field = model->headerData(c, Qt::Horizontal, GridRoles::FieldName).toString();
    const QString caption = captions.captionOf(field);
    if (!caption.isEmpty()) model->setHeaderData(c, Qt::Horizontal, caption, Qt::DisplayRole);
  }
}

QList<ExportField> VisitExportFields() {
  QList<ExportField> f = {{"ANS01", "고객번호"}, {"ANS02", "접수일자"},   {"ANS03", "찾는날짜"},   {"ANS04", "찾은날짜"},
                          {"ANS11", "제품명"},   {"ANS12", "합계"},       {"ANS13", "할인"},       {"ANS14", "선금"},
                          {"ANS15", "잔금"},     {"ANS16", "결제방법"},   {"ANS17", "완납"},       {"ANS21", "적립포인트"},
                          {"ANS22", "공제포인트"}, {"ANS23", "담당안경사"}, {"ANS24", "기타사항"}};
  const char* const names[] = {"SPH", "CYL", "AXIS", "PRSM", "BASE", "ADD", "P.D", "CSPH", "CCYL", "CAXIS", "CBASE"};
  const QStringList& fields = VisitRules::PrescriptionFields();
  for (int i = 0; i < fields.size(); ++i) {
    const bool left = fields[i].endsWith(QLatin1Char('L'));
    // The left spectacle sphere has always been exported as "SHP".
    const QString name = i == 1 ? QStringLiteral("SHP") : QLatin1String(names[i / 2]);
    f.append({fields[i], name + QLatin1Char('"') + (left ? QLatin1Char('L') : QLatin1Char('R'))});
  }
  return f;
}

QTableView* NewVisitGrid(QWidget* owner, const QString& name, VisitGridModel* model) {
  auto* grid = new QTableView(owner);
  grid->setObjectName(name);
  grid->setModel(model);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setContextMenuPolicy(Qt::CustomContextMenu);
  grid->verticalHeader()->setDefaultSectionSize(22);
  grid->verticalHeader()->hide();
  return grid;
}

void ExportVisitsToSheet(QWidget* parent, Dataset& visits, const QString& saveName) {
  if (!xRequireRight(Right::Print)) return;  // an export hands the data out as a print does
  DbfSheetTable table(visits.table());
  TFormDBF2Excel form(parent);
  form.Mode = QStringLiteral("DBF");
  form.SaveName = saveName;
  form.Table = &table;
  form.Fields = VisitExportFields();
  form.exec();
}
