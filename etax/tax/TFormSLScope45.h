// " 범위설정": the range of the tax document list: one day, one month, a
// period or no date condition, and which documents by their electronic
// issue ("기타옵션": 1 all, 2 not yet issued, 3 issued). Modal result 1
// confirms; the list window reads ScopeKind (1 day, 2 month, 3 period,
// 4 none), FromDate, ToDate and SendOption. The send option is remembered
// in SLSTRING.INI [SLScope45] SCOPE. Position kept under "SLScope45".
// User-interface thread only.
#pragma once

#include "shell/dialogs/DayMonthPeriodDialog.h"

class QRadioButton;

class TFormSLScope45 : public DayMonthPeriodDialog {
  Q_OBJECT
 public:
  explicit TFormSLScope45(QWidget* parent = nullptr);

  int ScopeKind = 0;
  int SendOption = 1;

  void done(int result) override;

 protected:
  void StoreKind(int kind) override;
  void showEvent(QShowEvent* event) override;

 private:
  QRadioButton* send_[3] = {};
};
