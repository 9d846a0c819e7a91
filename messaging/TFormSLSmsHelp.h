// The text-message provider and account settings dialog (per-PC SLUSER.INI,
// section SMS): created per use by the main menu, shown modally and freed.
//
// Not available in this version: showing it says so and changes nothing.
#pragma once

#include "library/ui/StandInForm.h"

class TFormSLSmsHelp : public TStandInForm {
 public:
  explicit TFormSLSmsHelp(QWidget* parent = nullptr);
};
