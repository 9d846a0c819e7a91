// The grid columns of SLECASH.DBF as the cash-receipt windows show them:
// each field under its caption, amounts right-aligned with their display
// format, and a grid model that draws a cancelled receipt ("승인취소") red
// and a failed one ("승인실패") blue. User-interface thread only.
#pragma once

#include <initializer_list>

#include "library/ui/ListGridModel.h"

// The columns of `fields` in that order ("SLEC99_N" is the "선택" column).
QList<ListColumn> xCashColumns(std::initializer_list<const char*> fields);

class CashGridModel : public ListGridModel {
 public:
  using ListGridModel::ListGridModel;
  QVariant data(const QModelIndex& index, int role) const override;
};
