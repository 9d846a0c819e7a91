// The road-name address table editor and importers: created per use by the
// main menu (only when ZIPCODE.DBF lies in the program folder's ZIPCODE
// folder), shown modally and freed. An instance is also created at start.
//
// Not available in this version: showing it says so.
#pragma once

#include "library/ui/StandInForm.h"

class TFormZipMain : public TStandInForm {
 public:
  explicit TFormZipMain(QWidget* parent = nullptr);
};

extern TFormZipMain* FormZipMain;
