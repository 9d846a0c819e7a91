// The grids of the company search, browse-all and duplicate dialogs: their
// designed columns and the painting of the column of the current order.
// User-interface thread only.
#pragma once

#include <QList>

#include "library/ui/DatasetGridModel.h"

class Dataset;

namespace CorpGrids {

// The quick search's and the duplicate list's columns.
QList<DatasetGridModel::Column> SeekColumns();
// The browse-all list's columns.
QList<DatasetGridModel::Column> AllColumns();

// The column showing the field of the table's current order yellow, every
// other column white.
void PaintSortColumn(DatasetGridModel& model, const Dataset& table);

}  // namespace CorpGrids
