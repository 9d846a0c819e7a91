// The company register, created at program start and shown modeless; the
// main menu sets its record-display callback before showing it.
//
// Not available in this version: showing it says so.
#pragma once

#include "library/ui/ShowRecordCallback.h"
#include "library/ui/StandInForm.h"

class TFormCorpRep : public TStandInForm {
 public:
  explicit TFormCorpRep(QWidget* parent = nullptr);

  ShowRecordCallback OnShowRecord;  // opens a company of the register
};

extern TFormCorpRep* FormCorpRep;
