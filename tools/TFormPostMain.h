// The parcel-number post-code table editor: created per use by the main
// menu, shown modally and freed.
//
// Not available in this version: showing it says so.
#pragma once

#include "library/ui/StandInForm.h"

class TFormPostMain : public TStandInForm {
 public:
  explicit TFormPostMain(QWidget* parent = nullptr);
};
