// The rows a customer list window shows, for the list windows' tests.
#pragma once

#include <QStringList>

#include "library/ui/ListGridModel.h"

inline QStringList ListedNumbers(const ListGridModel* model) {
  QStringList numbers;
  for (int row = 0; row < model->rowCount(); ++row) numbers << model->CellText(row, "SLM05").trimmed();
  return numbers;
}
