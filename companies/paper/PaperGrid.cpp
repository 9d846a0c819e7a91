/*
 * Keeps a table view and an open dataset on the same record. A change of the grid's row runs
 * Follow, which moves the dataset to that row's record and then calls the window's callback.
 * Reload works the other way: it lists the rows again and puts dataset and grid on a chosen one.
 * Attach has to come first: before it, and after Detach, Reload, Step and PaintOrderColumn return
 * at once.
 */
#include "companies/paper/PaperGrid.h"

#include <QApplication>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QTableView>

#include "library/data/Dataset.h"
#include "library/ui/GridNavigator.h"
#include "library/ui/RecordGrid.h"
#include "library/ui/TxEdit.h"

// The model goes on the grid before the connection is made, because setModel gives the view a new
// selection model. The model is also the connection's context, so deleting it in Detach ends the
// connection.
void PaperGrid::Attach(DatasetGridModel* model, std::function<void()> moved) {
  model_ = model;
  moved_ = std::move(moved);
  grid_->setModel(model_);
  model_->ApplyWidths(grid_);
  QObject::connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, model_, [this] {
    if (following_) Follow();
  });
}

void PaperGrid::Detach() {
  if (!model_) return;
  grid_->setModel(nullptr);
  delete model_;
  model_ = nullptr;
}

void PaperGrid::Follow() {
  const QModelIndex current = grid_->currentIndex();
  if (current.isValid() && model_) ds_.go(model_->RecNoAt(current.row()));
  if (moved_) moved_();
}

// Without a record number or `first`, the current record's number is taken before the rows are
// listed again. The dataset is moved explicitly because Follow does not run while following is
// off. With no row to stand on (-1) it stays put, yet the callback still runs.
void PaperGrid::Reload(quint32 recno, bool first) {
  if (!model_) return;
  if (!recno && !first && !ds_.eof()) recno = ds_.recNo();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  model_->Reload();
  QApplication::restoreOverrideCursor();
  const int row = first ? (model_->rowCount() ? 0 : -1) : xRowToStandOn(*model_, recno);
  if (row >= 0) {
    ds_.go(model_->RecNoAt(row));
    xSelectGridRow(grid_, row);
  }
  if (moved_) moved_();
}

QString PaperGrid::CounterText() const {
  const int row = model_ && ds_.isOpen() && !ds_.eof() ? model_->RowOf(ds_.recNo()) : -1;
  return xGridCounter(row, rowCount());
}

void PaperGrid::Step(int step) {
  if (!model_) return;
  if (step == GridStep::kRefresh) {
    Reload();
    return;
  }
  // Only the grid's row is selected; the dataset moves through Follow, so it stays behind while
  // following is off.
  const int row = xSteppedRow(grid_->currentIndex().row(), model_->rowCount(), step);
  if (row >= 0) xSelectGridRow(grid_, row);
}

void PaperGrid::PaintOrderColumn() {
  if (!model_) return;
  const QString tag = ds_.orderName();
  for (int c = 0; c < model_->columnCount(); ++c)
    model_->SetColumnBackground(c, model_->columns()[c].field.compare(tag, Qt::CaseInsensitive) == 0
                                       ? QColor(Qt::yellow)
                                       : QColor(Qt::white));
}

namespace PaperGrids {

DatasetGridModel::Column LineColumn(const char* field) {
  static const QList<DatasetGridModel::Column> all = {
      {QStringLiteral("LST01"), QStringLiteral("관리번호"), 80, QLatin1Char('R')},
      {QStringLiteral("Doc03"), QStringLiteral("업 체 명"), 170},
      {QStringLiteral("LST02"), QStringLiteral("문서번호"), 80},
      {QStringLiteral("LST10"), QStringLiteral("년도"), 40},
      {QStringLiteral("LST11"), QStringLiteral("월"), 24},
      {QStringLiteral("LST12"), QStringLiteral("일"), 24},
      {QStringLiteral("LST13"), QStringLiteral("품 목"), 150},
      {QStringLiteral("LST14"), QStringLiteral("규 격"), 90},
      {QStringLiteral("LST15"), QStringLiteral("단 가"), 100, QLatin1Char('R')},
      {QStringLiteral("LST16"), QStringLiteral("수 량"), 80, QLatin1Char('R')},
      {QStringLiteral("LST17"), QStringLiteral("공급가액"), 110, QLatin1Char('R')},
      {QStringLiteral("LST18"), QStringLiteral("세율"), 36, QLatin1Char('R')},
      {QStringLiteral("LST19"), QStringLiteral("부 가 세"), 100, QLatin1Char('R')},
      {QStringLiteral("LST20"), QStringLiteral("포함"), 36}};
  for (const DatasetGridModel::Column& c : all)
    if (c.field == QLatin1String(field)) return c;
  // A field missing from the table gets its own name as title.
  return {QLatin1String(field), QLatin1String(field)};
}

QList<DatasetGridModel::Column> LineColumns(std::initializer_list<const char*> fields) {
  QList<DatasetGridModel::Column> out;
  for (const char* f : fields) out << LineColumn(f);
  return out;
}

void PaintDetailBox(QGroupBox* box, const QList<TxEdit*>& edits, bool input) {
  box->setEnabled(input);
  for (TxEdit* e : edits) e->setColor(input ? QColor(Qt::white) : QColor(235, 235, 235));
}

}  // namespace PaperGrids
