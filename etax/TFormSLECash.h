// The cash-receipt window, created at program start and shown modeless by
// the main menu.
//
// Not available in this version: showing it says so.
#pragma once

#include "library/ui/StandInForm.h"

class TFormSLECash : public TStandInForm {
 public:
  explicit TFormSLECash(QWidget* parent = nullptr);
};

extern TFormSLECash* FormSLECash;
