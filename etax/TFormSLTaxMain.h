// The electronic tax-invoice window, created at program start and shown
// modeless by the main menu.
//
// Not available in this version: showing it says so.
#pragma once

#include "library/ui/StandInForm.h"

class TFormSLTaxMain : public TStandInForm {
 public:
  explicit TFormSLTaxMain(QWidget* parent = nullptr);
};

extern TFormSLTaxMain* FormSLTaxMain;
