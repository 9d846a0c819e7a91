// The print of cash receipts (A4 or the receipt printer): created per use
// by the cash-receipt list window, which calls PrintReceipts on its table
// and frees it.
//
// Not available in this version: printing says so and prints nothing.
#pragma once

#include "library/ui/StandInForm.h"

class Dataset;

class TFormSLECashPrint : public TStandInForm {
 public:
  explicit TFormSLECashPrint(QWidget* parent = nullptr);

  // Prints the receipts of `table` (its marked selection or all of it);
  // false when nothing was printed. Here: says that printing is not
  // available and returns false.
  bool PrintReceipts(Dataset* table, bool autoStart, bool rangeOption);
};
