/*
 * Shows a dataset in a grid whose current row drives the dataset's position. A derived window
 * constructs, makes its buttons, calls Finish to lay them out, and calls Attach once Shown() has a
 * dataset. From then on a change of row runs FollowGrid, which moves the dataset to that record
 * and rewrites the counter.
 */
#include "library/ui/BrowseAllWindow.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "library/data/Dataset.h"
#include "library/ui/Buttons.h"
#include "library/ui/GridNavigator.h"
#include "library/ui/RecordGrid.h"
#include "library/ui/UiFonts.h"
#include "library/ui/WindowStateKeeper.h"

BrowseAllWindow::BrowseAllWindow(QWidget* parent, const Design& design, QTableView* (*newGrid)(QWidget* owner))
    : ModalDialog(parent), design_(design) {
  setObjectName(design.objectName);
  setWindowTitle(design.caption);
  setFont(UiFonts::Fixed(10));
  resize(design.size);
  grid_ = newGrid(this);
  counter_ = new QLabel(this);
  counter_->setObjectName(design.counterName);
  // Finish does not place it by itself; the derived window has to include it in `buttons`.
  close_ = xButton(this, design.closeName, QStringLiteral("작업완료[Esc]"));
}

void BrowseAllWindow::Finish(const QList<QPushButton*>& buttons, bool stretchFirst) {
  auto* row = new QHBoxLayout;
  row->addWidget(counter_);
  row->addStretch();
  xAddGridNavigator(this, row, [this](int step) { Navigate(step); });
  auto* line = new QHBoxLayout;
  if (stretchFirst) line->addStretch();
  for (QPushButton* b : buttons) line->addWidget(b);
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(grid_, 1);
  outer->addLayout(row);
  outer->addLayout(line);

  connect(close_, &QPushButton::clicked, this, [this] { done(ModalResult::Ok); });
  connect(grid_, &QTableView::doubleClicked, this, [this] { done(ModalResult::Ok); });
  auto* keeper = WindowStateKeeper::Install(this, design_.stateKey, 100, 2);
  keeper->addGrid(grid_, design_.gridKey);
}

int BrowseAllWindow::RowCount() const { return model_ ? model_->rowCount() : 0; }

bool BrowseAllWindow::Attach(const QList<DatasetGridModel::Column>& columns) {
  // Once the model exists, later calls ignore their columns and do not reload. Without a dataset
  // the call returns false and can be repeated.
  if (!model_ && Shown()) {
    model_ = new DatasetGridModel(*Shown(), columns, this);
    grid_->setModel(model_);
    model_->ApplyWidths(grid_);
    // setModel gives the view a new selection model, so this connection has to come after it.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &BrowseAllWindow::FollowGrid);
    Reload();
  }
  return model_ != nullptr;
}

void BrowseAllWindow::FollowGrid() {
  const QModelIndex current = grid_->currentIndex();
  if (!current.isValid() || !Shown()) return;
  Shown()->go(model_->RecNoAt(current.row()));
  ShowCounter();
}

void BrowseAllWindow::ShowCounter() {
  Dataset* table = Shown();
  if (!table) return;
  // At the end of the dataset, or before a model exists, no row is current and -1 is passed.
  counter_->setText(xGridCounter(model_ && !table->eof() ? model_->RowOf(table->recNo()) : -1, RowCount()));
}
