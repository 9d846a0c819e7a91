// The schedule: a work window created at program start and shown modeless.
//
// Not available in this version: showing it says so.
#pragma once

#include "library/ui/StandInForm.h"

class TFormYearMain : public TStandInForm {
 public:
  explicit TFormYearMain(QWidget* parent = nullptr);
};

extern TFormYearMain* FormYearMain;
