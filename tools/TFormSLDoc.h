// The documents attached to one owner (one SLDOC.DBF row per owner):
// created per use, shown modally and freed.
//
// Not available in this version: showing it says so.
#pragma once

#include <QString>

#include "library/ui/StandInForm.h"

class TFormSLDoc : public TStandInForm {
 public:
  explicit TFormSLDoc(QWidget* parent = nullptr);

  // "M" and the number as SLM05 holds it, for a customer.
  QString OwnerKey;
  QString OwnerName;
};
