// The received calls of one owner (SLCID.DBF, then SLCIDT.DBF): created per
// use, shown modally and freed.
//
// Not available in this version: showing it says so.
#pragma once

#include <QString>

#include "library/ui/StandInForm.h"

class TFormSLTel : public TStandInForm {
 public:
  explicit TFormSLTel(QWidget* parent = nullptr);

  QString OwnerKind;  // "P" for a customer
  QString OwnerNo;    // the number as SLM05 holds it
};
