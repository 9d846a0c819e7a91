// " 범위설정" with the group " 접수일자 범위지정 ": the visit-date range of a
// customer's period report (one day, one month or a period).
//
// The caller shows it modally; on modal result 1 it reads ScopeKind (1 day,
// 2 month, 3 period; 0 when not confirmed), FromDate (the day "YYYY.MM.DD",
// the month "YYYY.MM" or the period's first day) and ToDate (the period's
// last day). The texts come back as typed. Enter moves from the first period
// date to the second. Position kept under "ANScope01".
// User-interface thread only.
#pragma once

#include "shell/dialogs/DayMonthPeriodDialog.h"

class TFormANScope01 : public DayMonthPeriodDialog {
  Q_OBJECT
 public:
  explicit TFormANScope01(QWidget* parent = nullptr);

  int ScopeKind = 0;

 protected:
  void StoreKind(int kind) override { ScopeKind = kind; }
  void showEvent(QShowEvent* event) override;
};
