// The rows a customer list window shows, for the list windows' tests.
#pragma once

#include <QStringList>

#include "customers/windows/CustomerListModel.h"

inline QStringList ListedNumbers(const CustomerListModel* model) {
  QStringList numbers;
  for (int row = 0; row < model->rowCount(); ++row) numbers << model->CellText(row, "SLM05").trimmed();
  return numbers;
}
