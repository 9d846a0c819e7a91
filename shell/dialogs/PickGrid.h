// The grid of the windows that show a list to pick from (such as all
// customers, the customer search, the name check): whole rows chosen one at
// a time, nothing edited in place, no row numbers, rows as high as the font,
// and a pop-up menu with the grid font ("&1. 폰트지정") and the column
// reset ("&2. 셀순서 초기화"). User-interface thread only.
#pragma once

#include <QString>

class QTableView;
class QWidget;

// A grid named "DBGrid1", owned by `owner`.
QTableView* NewPickGrid(QWidget* owner);

// Opens the pop-up menu on the grid; the reset forgets the column layout
// kept under `formKey`.
void AddPickGridPopup(QWidget* owner, QTableView* grid, const QString& formKey);
