// " 범위설정" of the ledger print: one day, one month, a period or all
// dates ("전  체"), and optionally one content (group "거래내용*", picked from
// the list "SLLST03" with "테이블", or a single blank with "공 백" for all)
// and a text the remark contains (group "비고사항%").
//
// The caller shows it modally and reads ScopeKind (0 cancelled, 1 day,
// 2 month, 3 period, 4 all dates), FromDate (the day, the month "YYYY.MM" or
// the period's first day), ToDate (the period's last day), Content and
// Remark. Position kept under "SLScope01". User-interface thread only.
#pragma once

#include "shell/dialogs/DayMonthPeriodDialog.h"

class TFormSLScope01 : public DayMonthPeriodDialog {
  Q_OBJECT
 public:
  explicit TFormSLScope01(QWidget* parent = nullptr);

  int ScopeKind = 0;
  QString Content;
  QString Remark;

  void PickContent();  // "테이블"

 protected:
  void StoreKind(int kind) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TxEdit* content_ = nullptr;
  TxEdit* remark_ = nullptr;
};
