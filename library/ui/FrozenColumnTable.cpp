#include "library/ui/FrozenColumnTable.h"

#include <QHeaderView>
#include <QScrollBar>

FrozenColumnTable::FrozenColumnTable(QWidget* parent) : QTableWidget(parent) {
  frozen_ = new QTableView(this);
  frozen_->setObjectName(QStringLiteral("FrozenColumn"));
  frozen_->setModel(model());
  frozen_->setSelectionModel(selectionModel());
  frozen_->setFocusPolicy(Qt::NoFocus);
  frozen_->setFrameShape(QFrame::NoFrame);
  frozen_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  frozen_->verticalHeader()->hide();
  frozen_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  frozen_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  viewport()->stackUnder(frozen_);

  connect(model(), &QAbstractItemModel::columnsInserted, this, &FrozenColumnTable::syncColumns);
  connect(model(), &QAbstractItemModel::columnsRemoved, this, &FrozenColumnTable::syncColumns);
  connect(model(), &QAbstractItemModel::modelReset, this, &FrozenColumnTable::syncColumns);
  connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
    if (logical != 0) return;
    frozen_->setColumnWidth(0, size);
    placeFrozen();
  });
  connect(verticalHeader(), &QHeaderView::sectionResized, frozen_,
          [this](int logical, int, int size) { frozen_->setRowHeight(logical, size); });
  connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(), &QAbstractSlider::setValue);
  connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(), &QAbstractSlider::setValue);
  // A click on the fixed column works the grid, as a click on any other cell.
  connect(frozen_, &QTableView::pressed, this, [this] { setFocus(Qt::MouseFocusReason); });
  syncColumns();
}

// The grid's model is a child of the grid and goes with it, clearing its
// rows on the way out after the grid's headers are gone: the fixed column
// must not follow it any more by then.
FrozenColumnTable::~FrozenColumnTable() { disconnect(model(), nullptr, this, nullptr); }

void FrozenColumnTable::syncColumns() {
  for (int c = 0; c < columnCount(); ++c) frozen_->setColumnHidden(c, c != 0);
  if (columnCount() > 0) frozen_->setColumnWidth(0, columnWidth(0));
  placeFrozen();
}

void FrozenColumnTable::placeFrozen() {
  if (columnCount() == 0 || isColumnHidden(0)) {
    frozen_->hide();
    return;
  }
  if (frozen_->font() != font()) frozen_->setFont(font());
  frozen_->setSelectionBehavior(selectionBehavior());
  frozen_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
  frozen_->horizontalHeader()->setVisible(horizontalHeader()->isVisible());
  frozen_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
  const int top = horizontalHeader()->isVisible() ? horizontalHeader()->y() : viewport()->y();
  frozen_->setGeometry(viewport()->x(), top, columnWidth(0), viewport()->y() + viewport()->height() - top);
  frozen_->show();
  frozen_->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void FrozenColumnTable::resizeEvent(QResizeEvent* event) {
  QTableWidget::resizeEvent(event);
  placeFrozen();
}

void FrozenColumnTable::updateGeometries() {
  QTableWidget::updateGeometries();
  if (frozen_) placeFrozen();
}

QModelIndex FrozenColumnTable::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  const QModelIndex current = QTableWidget::moveCursor(action, modifiers);
  if (current.isValid() && current.column() > 0) {
    const int hidden = columnWidth(0) - visualRect(current).left();
    if (hidden > 0) horizontalScrollBar()->setValue(horizontalScrollBar()->value() - hidden);
  }
  return current;
}

void FrozenColumnTable::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (!index.isValid() || index.column() == 0) {
    // The fixed column is always in view: only the row needs bringing in.
    if (index.isValid() && columnCount() > 1) {
      const int keep = horizontalScrollBar()->value();
      QTableWidget::scrollTo(index, hint);
      horizontalScrollBar()->setValue(keep);
    }
    return;
  }
  QTableWidget::scrollTo(index, hint);
  const int hidden = columnWidth(0) - visualRect(index).left();
  if (hidden > 0) horizontalScrollBar()->setValue(horizontalScrollBar()->value() - hidden);
}
