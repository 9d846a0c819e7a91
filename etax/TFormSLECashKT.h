// The cash-receipt service client: created per use by the main menu, shown
// modally and freed. MemberMode true opens it on its login and merchant
// registration page. The list window creates one without showing it to
// cancel an approval (RequestCashCancel).
//
// Not available in this version: showing it says so, and an approval
// cancel says so and reports failure.
#pragma once

#include "library/ui/StandInForm.h"

class TFormSLECashKT : public TStandInForm {
 public:
  explicit TFormSLECashKT(QWidget* parent = nullptr);

  bool MemberMode = false;

  // Cancels the approval `approvalNo` of `issueDate` ("YYYY.MM.DD") at the
  // operator: true on success with the cancel's approval number, the
  // operator's message and the moment of the request ("YYYYMMDDHHMMSS").
  // Here: says that the function is not available and returns false with
  // an empty message (nothing reached the operator).
  bool RequestCashCancel(const QString& approvalNo, const QString& issueDate, const QString& identity,
                         const QString& use, int supply, int vat, const QString& reason, QString* cancelNo,
                         QString* message, QString* moment);
};
