// Related persons of one owner (SLREL.DBF rows whose SLREL01 is the owner
// key): created per use, shown modally and freed.
//
// Not available in this version: showing it says so.
#pragma once

#include <QString>

#include "library/ui/StandInForm.h"

class TFormSLRelMain : public TStandInForm {
 public:
  explicit TFormSLRelMain(QWidget* parent = nullptr);

  // For a customer the number as SLM05 holds it.
  QString OwnerKey;
};
