// The grid of the paper tax document windows over their dataset: the rows
// listed afresh and the dataset standing on the grid's row, the navigator's
// steps, the column of the current order painted yellow, the columns of
// the item lines, and the look of the detail box in browse and input state.
// User-interface thread only.
#pragma once

#include <QList>
#include <QString>

#include <functional>

#include "library/ui/DatasetGridModel.h"

class Dataset;
class QGroupBox;
class QTableView;
class TxEdit;

class PaperGrid {
 public:
  PaperGrid(Dataset& dataset, QTableView* grid) : ds_(dataset), grid_(grid) {}
  void setGrid(QTableView* grid) { grid_ = grid; }

  // Puts `model` (owned by the caller's window) on the grid; `moved` runs
  // after the dataset followed the grid to another row.
  void Attach(DatasetGridModel* model, std::function<void()> moved);
  // Takes the model off the grid and deletes it.
  void Detach();
  DatasetGridModel* model() const { return model_; }
  int rowCount() const { return model_ ? model_->rowCount() : 0; }

  // Lists the rows afresh and stands on `recno` (0: the current record),
  // or on the first row with `first`; then `moved` runs.
  void Reload(quint32 recno = 0, bool first = false);
  // The counter: the row of the current record, " / " and the rows the
  // grid lists (never a deleted record).
  QString CounterText() const;
  // A navigator step (GridStep).
  void Step(int step);
  // The column of the current order yellow, the others white.
  void PaintOrderColumn();
  // Whether the grid follows the rows (off while an entry is typed).
  void setFollowing(bool on) { following_ = on; }

 private:
  void Follow();

  Dataset& ds_;
  QTableView* grid_;
  DatasetGridModel* model_ = nullptr;
  std::function<void()> moved_;
  bool following_ = true;
};

namespace PaperGrids {

// The column of a line field ("LST01" .. "LST20", "Doc03" for the buyer's
// name) with its title, width and alignment.
DatasetGridModel::Column LineColumn(const char* field);
QList<DatasetGridModel::Column> LineColumns(std::initializer_list<const char*> fields);

// The detail box in input (enabled, white edits) or browse state
// (disabled, light grey edits).
void PaintDetailBox(QGroupBox* box, const QList<TxEdit*>& edits, bool input);

}  // namespace PaperGrids
