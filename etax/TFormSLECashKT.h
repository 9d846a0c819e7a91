// The cash-receipt service client: created per use by the main menu, shown
// modally and freed. MemberMode true opens it on its login and merchant
// registration page.
//
// Not available in this version: showing it says so.
#pragma once

#include "library/ui/StandInForm.h"

class TFormSLECashKT : public TStandInForm {
 public:
  explicit TFormSLECashKT(QWidget* parent = nullptr);

  bool MemberMode = false;
};
