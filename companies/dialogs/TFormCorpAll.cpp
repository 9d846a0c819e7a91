/*
 * Lists the companies of the caller's Table in a modal grid, with search, sort order and card
 * printing. The table's current record is the selection: moving in the grid moves Table through
 * FollowGrid, and StandOn moves the grid and Table to a given record. The caller sets Table before
 * the window is shown, because the first showEvent builds the model from it. However the window is
 * closed, the result is Ok and Table stays on the chosen company.
 */
#include "companies/dialogs/TFormCorpAll.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "companies/dialogs/CorpGrids.h"
#include "companies/dialogs/TFormCorpSeek.h"
#include "companies/dialogs/TFormCorpSort.h"
#include "companies/logic/CompanyPrints.h"
#include "library/data/Dataset.h"
#include "library/settings/Rights.h"
#include "library/ui/Buttons.h"
#include "library/ui/DatasetGridModel.h"
#include "library/ui/GridNavigator.h"
#include "library/ui/Message.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"
#include "shell/dialogs/PickGrid.h"

namespace {

const QString kGridKey = QStringLiteral("CorpAll");

}  // namespace

TFormCorpAll::TFormCorpAll(QWidget* parent) : ModalDialog(parent) {
  setObjectName(QStringLiteral("FormCorpAll"));
  setWindowTitle(QStringLiteral(" 전체자료보기"));
  setFont(UiFonts::Fixed(10));
  resize(980, 600);
  grid_ = NewPickGrid(this);
  counter_ = new QLabel(this);
  counter_->setObjectName(QStringLiteral("StaticTextRec"));

  auto* close = xButton(this, "BitBtnOK", "작업완료[Esc]");
  auto* seek = xButton(this, "BitBtnSeek", "자료검색[F5]");
  auto* sort = xButton(this, "BitBtnSort", "정렬순서[F6]");
  print_ = xButton(this, "BitBtnPrt", "업체카드[F9]");
  auto* row = new QHBoxLayout;
  row->addWidget(counter_);
  row->addStretch();
  xAddGridNavigator(this, row, [this](int step) { Navigate(step); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {seek, sort, print_, close}) buttons->addWidget(b);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(grid_, 1);
  outer->addLayout(row);
  outer->addLayout(buttons);

  connect(close, &QPushButton::clicked, this, [this] { done(ModalResult::Ok); });
  connect(grid_, &QTableView::doubleClicked, this, [this] { done(ModalResult::Ok); });
  connect(seek, &QPushButton::clicked, this, &TFormCorpAll::SeekCompany);
  connect(sort, &QPushButton::clicked, this, &TFormCorpAll::SortCompanies);
  connect(print_, &QPushButton::clicked, this, &TFormCorpAll::PrintCard);
  AddPickGridPopup(this, grid_, kGridKey);
  xBindKey(this, QKeySequence(Qt::Key_F5), seek);
  xBindKey(this, QKeySequence(Qt::Key_F6), sort);
  xBindKey(this, QKeySequence(Qt::Key_F9), print_);
  auto* keeper = WindowStateKeeper::Install(this, QStringLiteral("SLCorpAll"), 100, 2);
  keeper->addGrid(grid_, kGridKey);
}

void TFormCorpAll::showEvent(QShowEvent* event) {
  // Runs at the first show that finds a Table; later shows keep the model and its rows.
  if (!model_ && Table) {
    model_ = new DatasetGridModel(*Table, CorpGrids::AllColumns(), this);
    grid_->setModel(model_);
    model_->ApplyWidths(grid_);
    // Connected only now because setModel gives the grid a new selection model.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TFormCorpAll::FollowGrid);
    Reload();
  }
  print_->setEnabled(xCanPrint());
  ModalDialog::showEvent(event);
  if (model_) CorpGrids::PaintSortColumn(*model_, *Table);
  grid_->setFocus(Qt::OtherFocusReason);
}

// Esc ends in Ok like the close button, so the caller cannot tell it from a choice.
void TFormCorpAll::reject() { done(ModalResult::Ok); }

int TFormCorpAll::RowCount() const { return model_ ? model_->rowCount() : 0; }

void TFormCorpAll::Reload() {
  if (!model_) return;
  // The record is noted before the rows are read again, so that StandOn can return to it; 0 stands
  // for no current record.
  const quint32 at = Table->eof() ? 0 : Table->recNo();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  model_->Reload();
  QApplication::restoreOverrideCursor();
  StandOn(at);
}

void TFormCorpAll::StandOn(quint32 recNo) {
  const int row = xRowToStandOn(*model_, recNo);
  if (row >= 0) {
    xSelectGridRow(grid_, row);
    // Selecting a row that is already current sends no signal, so FollowGrid would not run; Table
    // is therefore moved here as well.
    Table->go(model_->RecNoAt(row));
  }
  ShowCounter();
}

void TFormCorpAll::FollowGrid() {
  const QModelIndex current = grid_->currentIndex();
  if (!current.isValid() || !Table) return;
  Table->go(model_->RecNoAt(current.row()));
  ShowCounter();
}

QString TFormCorpAll::Counter() const { return counter_->text(); }

void TFormCorpAll::ShowCounter() {
  if (!Table) return;
  // At the end of the table the counter shows 0, as in "0 / 25".
  const qint64 at = Table->eof() ? 0 : Table->position();
  counter_->setText(QStringLiteral("%1 / %2").arg(at).arg(Table->recordCount()));
}

void TFormCorpAll::Navigate(int step) {
  if (!model_) return;
  if (step == GridStep::kRefresh) {
    Reload();
    return;
  }
  const int row = xSteppedRow(grid_->currentIndex().row(), model_->rowCount(), step);
  // Moving the selection is enough, since FollowGrid then moves Table and renews the counter.
  if (row >= 0) xSelectGridRow(grid_, row);
}

void TFormCorpAll::SeekCompany() {
  if (!model_) return;
  TFormCorpSeek seek(this);
  seek.FilterCount = 0;
  if (seek.exec() != ModalResult::Ok) return;
  StandOn(seek.RecordNo);
}

void TFormCorpAll::SortCompanies() {
  if (!model_) return;
  TFormCorpSort sort(this);
  sort.Table = Table;
  // The result is not looked at: the rows are read again and the sort column repainted after a
  // cancelled dialog too.
  sort.exec();
  Reload();
  CorpGrids::PaintSortColumn(*model_, *Table);
}

void TFormCorpAll::PrintCard() {
  if (!xCanPrint() || !Table) return;
  // Printing may move Table, so the record is noted here and restored at the end; otherwise grid
  // and table would stand on different companies.
  const quint32 at = Table->recNo();
  // A PrintCards callback set by the owner takes the place of the built-in card print.
  if (PrintCards) PrintCards(*Table);
  else PrintCompanyCards(*Table, true, false);
  if (at > 0) Table->go(at);
}
