// The e-tax service client: created per use by the main menu, shown modally
// and freed. MemberMode true opens it on its login and membership page.
//
// Not available in this version: showing it says so.
#pragma once

#include "library/ui/StandInForm.h"

class TFormSLTaxBaro : public TStandInForm {
 public:
  explicit TFormSLTaxBaro(QWidget* parent = nullptr);

  bool MemberMode = false;
};

extern TFormSLTaxBaro* FormSLTaxBaro;
