// The grid and the record navigator of a record window (a list of records
// above the fields of the current one). User-interface thread only.
#pragma once

#include <QList>

#include <functional>

class Dataset;
class QAbstractItemModel;
class QHBoxLayout;
class QLayout;
class QString;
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

// The counter of a grid that lists every record the user can reach (never
// a deleted one): the 1-based row of the current record, " / " and the
// rows; `row` -1 (the record not listed, or none) counts as 0.
QString xGridCounter(int row, int rows);

// Moves `table` by a navigator step (0 first, 1 prior, 2 next, 3 last),
// never past its first or last record. False, with nothing moved, for the
// refresh step (4), which the caller carries out in its own way.
bool xStepTable(Dataset& table, int step);

// The grid's pop-up menu of the history and search windows: with
// `saveSheet` "&1. 엑셀로 저장하기" (object name "N11") first, then the
// font item, which runs `changeFont`, and "셀순서 초기화", which forgets
// the saved layout of `gridKey`; numbered in that order.
void xAddGridMenu(QWidget* owner, QTableView* grid, const QString& gridKey, const std::function<void()>& changeFont,
                  const std::function<void()>& saveSheet = {});

// Lays `window` out as a row `top` above the grid, which takes the spare
// height, above `buttons` at the right.
void xLayOutGridWindow(QWidget* window, QLayout* top, QTableView* grid, const QList<QWidget*>& buttons);
