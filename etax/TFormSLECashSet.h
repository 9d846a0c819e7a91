// The settings of the cash-receipt prints (A4 or the receipt printer, its
// port and template): created per use by the cash-receipt list window and
// shown modally.
//
// Not available in this version: showing it says so.
#pragma once

#include "library/ui/StandInForm.h"

class TFormSLECashSet : public TStandInForm {
 public:
  explicit TFormSLECashSet(QWidget* parent = nullptr);
};
