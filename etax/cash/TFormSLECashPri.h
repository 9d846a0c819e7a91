// " 개별 발행이력": every cash receipt of one customer number. Created at
// start (FormSLECashPri), shown modeless and on top by the cash-receipt
// list, which sets CustomerName and CustomerNo, shows it and calls
// ShowCustomer (again for the next customer while it is open). It only
// reads SLECASH.DBF, opened while the window is shown, in issue-date order.
// Grid layout and position kept under "SLECashPri2". User-interface thread
// only.
#pragma once

#include <QString>

#include "library/ui/IssueHistoryWindow.h"

class CashGridModel;

class TFormSLECashPri : public IssueHistoryWindow {
  Q_OBJECT
 public:
  explicit TFormSLECashPri(QWidget* parent = nullptr);

  QString CustomerName;  // SLEC15 of the list's receipt
  QString CustomerNo;    // SLEC14 as stored: the selection key

  void ShowCustomer();
  CashGridModel* Model() const;
};

extern TFormSLECashPri* FormSLECashPri;
