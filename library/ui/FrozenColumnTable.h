// A table widget whose first column stays in place while the grid scrolls
// sideways (a running number, "순번", beside many columns of data).
//
// The first column is drawn by a second view laid over the grid's left
// edge: it shares the grid's model and selection and follows the grid's
// rows, row heights, first-column width and fonts; the grid itself scrolls
// by pixels, and a cell moved to by keys or scrollTo() is brought out from
// under the fixed column.
//
// User-interface thread only.
#pragma once

#include <QTableWidget>

class FrozenColumnTable : public QTableWidget {
  Q_OBJECT
 public:
  explicit FrozenColumnTable(QWidget* parent = nullptr);
  ~FrozenColumnTable() override;

  // The view that shows the fixed first column.
  QTableView* frozenView() const { return frozen_; }

  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void updateGeometries() override;

 private:
  void syncColumns();
  void placeFrozen();

  QTableView* frozen_ = nullptr;
};
