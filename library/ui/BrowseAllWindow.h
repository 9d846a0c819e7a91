// A register's browse-all window: every record of the register's dataset in
// a grid, in the dataset's current order, a "12 / 340" counter (deleted
// records never counted) and the grid navigator under it, then the
// register's buttons ending with
// "작업완료[Esc]", which (as a double click) closes with modal result 1.
// The record the grid stands on is the dataset's current record. The
// register makes the grid (its pick grid), adds its buttons, names its
// columns and says how a reload and a navigator step stand. Grid layout and
// position kept under the keys given. User-interface thread only.
#pragma once

#include <QList>
#include <QSize>
#include <QString>

#include "library/ui/DatasetGridModel.h"
#include "library/ui/ModalDialog.h"

class Dataset;
class QLabel;
class QPushButton;
class QTableView;

class BrowseAllWindow : public ModalDialog {
  Q_OBJECT
 public:
  int RowCount() const;

 protected:
  struct Design {
    QString objectName;
    QString caption;
    QSize size;
    QString counterName;
    QString closeName;
    QString stateKey;
    QString gridKey;
  };
  // Makes the grid, the counter and the close button.
  BrowseAllWindow(QWidget* parent, const Design& design, QTableView* (*newGrid)(QWidget* owner));
  // Lays the window out once the register made its buttons: the row of
  // `buttons` (after a stretch when `stretchFirst`), then keeps the state.
  void Finish(const QList<QPushButton*>& buttons, bool stretchFirst);

  // The dataset shown (the register's, not owned), or null.
  virtual Dataset* Shown() const = 0;
  // Reloads the grid and stands on the current record.
  virtual void Reload() = 0;
  // A navigator step (GridStep).
  virtual void Navigate(int step) = 0;

  // Makes the grid's model over Shown() with `columns` on the first call
  // with a dataset, then Reload(); true when the model exists.
  bool Attach(const QList<DatasetGridModel::Column>& columns);
  void ShowCounter();

  DatasetGridModel* model_ = nullptr;
  QTableView* grid_;
  QLabel* counter_;
  QPushButton* close_;

 private:
  void FollowGrid();

  Design design_;
};
