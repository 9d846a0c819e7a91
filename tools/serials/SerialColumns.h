// The nine grid columns of the serial-number lists, with the shop's own
// captions for model, standard and importer, and the colouring of the
// sort column. User-interface thread only.
#pragma once

#include <QList>

#include "library/ui/DatasetGridModel.h"
#include "tools/serials/SerialRegister.h"

QList<DatasetGridModel::Column> SerialColumns(const SerialRegister::Captions& captions);

// The column of the table's order yellow, the others white, the model
// column (the fourth) light blue.
void ColourSortColumn(DatasetGridModel& model, const QString& orderTag);
