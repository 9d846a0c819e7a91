// " 범위설정": one day, one month or a period, for the change-event log
// viewer and its export.
//
// The caller shows it modally; on modal result 1 it reads ScopeKind (1 day,
// 2 month, 3 period; 0 when not confirmed), FromDate (the day "YYYY.MM.DD",
// the month "YYYY.MM" or the period's first day) and ToDate (the period's
// last day). The texts come back as typed. Position kept under "SLScope92".
// User-interface thread only.
#pragma once

#include "shell/dialogs/DayMonthPeriodDialog.h"

class TFormSLScope92 : public DayMonthPeriodDialog {
  Q_OBJECT
 public:
  explicit TFormSLScope92(QWidget* parent = nullptr);

  int ScopeKind = 0;

 protected:
  void StoreKind(int kind) override { ScopeKind = kind; }
  void showEvent(QShowEvent* event) override;
};
