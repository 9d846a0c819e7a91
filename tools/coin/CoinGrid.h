// The grid columns of a cash-book month, shared by the cash book and the
// copy-from-previous-month dialog.
#pragma once

#include "library/ui/DatasetGridModel.h"

inline QList<DatasetGridModel::Column> CoinGridColumns() {
  return {{"SLB01", "일", 30, 'C'},       {"SLB02", "적 요", 110, 'L'}, {"SLB03", "비 고", 190, 'L'},
          {"SLB12", "지 출", 95, 'R'},    {"SLB11", "수 입", 95, 'R'},  {"SLB13", "잔 액", 100, 'R'},
          {"SLB14", "부가세", 80, 'R'},   {"SLB04", "기타사항", 190, 'L'}, {"SLB05", "VAT", 40, 'C'}};
}
