// The grid and the record navigator of a record window (a list of records
// above the fields of the current one). User-interface thread only.
#pragma once

#include <QList>

#include <functional>

class Dataset;
class QAbstractItemModel;
class QHBoxLayout;
class QTableView;
class QToolButton;
class QWidget;

// The grid "DBGrid1" over `model`: whole rows selected one at a time,
// nothing edited in place, no row header, a context menu on request.
QTableView* xRecordGrid(QWidget* parent, QAbstractItemModel* model);

// The navigator buttons "DBNavigatorFirst", "DBNavigatorPrior",
// "DBNavigatorNext", "DBNavigatorLast" and, with `refresh`,
// "DBNavigatorRefresh", added to `row`; a click calls step(0 .. 4) in that
// order.
QList<QToolButton*> xAddNavigator(QWidget* parent, QHBoxLayout* row, bool refresh, const std::function<void(int)>& step);

// Moves `table` by a navigator step (0 first, 1 prior, 2 next, 3 last),
// never past its first or last record. False, with nothing moved, for the
// refresh step (4), which the caller carries out in its own way.
bool xStepTable(Dataset& table, int step);
