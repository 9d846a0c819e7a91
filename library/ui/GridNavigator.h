// The record navigator under a list's grid and the moves of its rows.
// User-interface thread only.
#pragma once

#include <QList>

#include <functional>

class QHBoxLayout;
class QTableView;
class QToolButton;
class QWidget;

namespace GridStep {
inline constexpr int kFirst = 0;
inline constexpr int kPrior = 1;
inline constexpr int kNext = 2;
inline constexpr int kLast = 3;
inline constexpr int kRefresh = 4;
}  // namespace GridStep

// Appends the five navigator buttons "DBNavigator1First", "...Prior",
// "...Next", "...Last" and "...Refresh" (never focused) to `row`; a click
// calls `onStep` with its GridStep.
QList<QToolButton*> xAddGridNavigator(QWidget* parent, QHBoxLayout* row, const std::function<void(int step)>& onStep);

// The row a step leads to from `row` in a grid of `count` rows: -1 for an
// empty grid; Refresh leaves the row.
int xSteppedRow(int row, int count, int step);

// Up or Down pressed outside the grid: the grid moves one row from its
// current one and takes the focus. False (nothing done) for an empty grid.
bool xStepGridFromOutside(QTableView* grid, bool up);
