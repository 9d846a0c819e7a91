// The serial-number register of one company (SLMODEL.DBF rows whose
// SLMODEL07 is the company's number): created per use, shown modally and
// freed.
//
// Not available in this version: showing it says so.
#pragma once

#include <QString>

#include "library/ui/StandInForm.h"

class TFormSLModelMain : public TStandInForm {
 public:
  explicit TFormSLModelMain(QWidget* parent = nullptr);

  QString CompanyNo;    // the ten-character number as SLM05 holds it
  QString CompanyName;  // SLM01
};
