// " 범위설정" of the customer register (범위설정[F10]): registration dates of
// one day, one month or a period.
//
// On modal result 1 the caller reads Mode (1 day, 2 month, 3 period),
// FromDate (the day "YYYY.MM.DD", the month "YYYY.MM" or the period's first
// day) and ToDate (the period's last day), as typed. Enter moves from the
// day or month edit to the OK button, from the first period edit to the
// second and from there to the OK button. Position kept under "ANScope02".
// User-interface thread only.
#pragma once

#include "shell/dialogs/DayMonthPeriodDialog.h"

class TFormANScope02 : public DayMonthPeriodDialog {
  Q_OBJECT
 public:
  explicit TFormANScope02(QWidget* parent = nullptr);

  int Mode = 0;

 protected:
  void StoreKind(int kind) override { Mode = kind; }
};
