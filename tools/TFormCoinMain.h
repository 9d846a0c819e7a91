// The cash book, one month at a time: a work window created at program start
// and shown modeless (only with the money-management right).
//
// Not available in this version: showing it says so.
#pragma once

#include "library/ui/StandInForm.h"

class TFormCoinMain : public TStandInForm {
 public:
  explicit TFormCoinMain(QWidget* parent = nullptr);
};

extern TFormCoinMain* FormCoinMain;
