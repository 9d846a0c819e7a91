// The buyer window of the paper tax invoices and transaction statements,
// created at program start and shown modeless; the main menu sets
// OpenedFromMenu before showing it.
//
// Not available in this version: showing it says so.
#pragma once

#include "library/ui/StandInForm.h"

class TFormSGMain : public TStandInForm {
 public:
  explicit TFormSGMain(QWidget* parent = nullptr);

  // True when shown from the main menu (with the add right this enables
  // taking buyers from the company records).
  bool OpenedFromMenu = false;
};

extern TFormSGMain* FormSGMain;
