// The yearly events (national holidays, anniversaries): a work window
// created at program start and shown modeless.
//
// Not available in this version: showing it says so.
#pragma once

#include "library/ui/StandInForm.h"

class TFormYearData : public TStandInForm {
 public:
  explicit TFormYearData(QWidget* parent = nullptr);
};

extern TFormYearData* FormYearData;
