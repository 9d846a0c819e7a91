/*
 * Lists the caller's dataset and keeps the selected grid row and the dataset's record in step.
 * Table has to be set before showing, because showEvent attaches the columns and paints by the
 * table's order; the grid actions return at once while there is no model. Searching and reloading
 * both end in StandOn, which selects the row, moves the dataset and refreshes the counter.
 */
#include "companies/register/TFormCorpAll.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "companies/register/CorpGrids.h"
#include "companies/register/TFormCorpSeek.h"
#include "companies/register/TFormCorpSort.h"
#include "companies/register/logic/CompanyPrints.h"
#include "library/data/Dataset.h"
#include "library/settings/Rights.h"
#include "library/ui/Buttons.h"
#include "library/ui/DatasetGridModel.h"
#include "library/ui/GridNavigator.h"
#include "library/ui/Message.h"
#include "shell/dialogs/PickGrid.h"

namespace {

const QString kGridKey = QStringLiteral("CorpAll");

}  // namespace

TFormCorpAll::TFormCorpAll(QWidget* parent)
    : BrowseAllWindow(parent,
                      {QStringLiteral("FormCorpAll"), QStringLiteral(" 전체자료보기"), QSize(980, 600),
                       QStringLiteral("StaticTextRec"), QStringLiteral("BitBtnOK"), QStringLiteral("SLCorpAll"), kGridKey},
                      NewPickGrid) {
  auto* seek = xButton(this, "BitBtnSeek", "자료검색[F5]");
  auto* sort = xButton(this, "BitBtnSort", "정렬순서[F6]");
  print_ = xButton(this, "BitBtnPrt", "업체카드[F9]");
  connect(seek, &QPushButton::clicked, this, &TFormCorpAll::SeekCompany);
  connect(sort, &QPushButton::clicked, this, &TFormCorpAll::SortCompanies);
  connect(print_, &QPushButton::clicked, this, &TFormCorpAll::PrintCard);
  AddPickGridPopup(this, grid_, kGridKey);
  xBindKey(this, QKeySequence(Qt::Key_F5), seek);
  xBindKey(this, QKeySequence(Qt::Key_F6), sort);
  xBindKey(this, QKeySequence(Qt::Key_F9), print_);
  Finish({seek, sort, print_, close_}, true);
}

void TFormCorpAll::showEvent(QShowEvent* event) {
  Attach(CorpGrids::AllColumns());
  print_->setEnabled(xCanPrint());
  ModalDialog::showEvent(event);
  // Painting needs both the model and Table, so it waits until they are attached and is skipped
  // without a model.
  if (model_) CorpGrids::PaintSortColumn(*model_, *Table);
  grid_->setFocus(Qt::OtherFocusReason);
}

void TFormCorpAll::reject() { done(ModalResult::Ok); }

void TFormCorpAll::Reload() {
  if (!model_) return;
  // The place is kept as a record number, not as a row, because a new order can move the same
  // company to another row; 0 stands for no record.
  const quint32 at = Table->eof() ? 0 : Table->recNo();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  model_->Reload();
  QApplication::restoreOverrideCursor();
  StandOn(at);
}

void TFormCorpAll::StandOn(quint32 recNo) {
  const int row = xRowToStandOn(*model_, recNo);
  // A negative row means there is nothing to stand on: selection and record stay, but the counter
  // is still refreshed.
  if (row >= 0) {
    xSelectGridRow(grid_, row);
    Table->go(model_->RecNoAt(row));
  }
  ShowCounter();
}

QString TFormCorpAll::Counter() const { return counter_->text(); }

void TFormCorpAll::Navigate(int step) {
  if (!model_) return;
  if (step == GridStep::kRefresh) {
    Reload();
    return;
  }
  const int row = xSteppedRow(grid_->currentIndex().row(), model_->rowCount(), step);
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
  sort.exec();
  // The sort dialog's result is not looked at; rows and yellow column are brought up to date even
  // when nothing was changed.
  Reload();
  CorpGrids::PaintSortColumn(*model_, *Table);
}

void TFormCorpAll::PrintCard() {
  // The method is public and can be called without the button, so the right is tested again here.
  if (!xCanPrint() || !Table) return;
  const quint32 at = Table->recNo();
  if (PrintCards) PrintCards(*Table);
  else PrintCompanyCards(*Table, true, false);
  // Puts the list's record back, since printing may move the shared dataset.
  if (at > 0) Table->go(at);
}
