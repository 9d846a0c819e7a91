// " 범위설정" of the dormant-customer list: the order-date period
// (FromDate, ToDate) after which customers without a visit count as
// dormant. Enter moves from the first date to the second and on to the OK
// button. Position kept under "ANScope11". User-interface thread only.
#pragma once

#include "customers/dialogs/PeriodScopeDialog.h"

class TFormANScope11 : public PeriodScopeDialog {
  Q_OBJECT
 public:
  explicit TFormANScope11(QWidget* parent = nullptr);
};
