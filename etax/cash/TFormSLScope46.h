// " 범위설정": the range of the two cash-receipt lists: one day, one month
// or a period of issue dates; at most one of identity number, item or
// customer number; approved receipts only, all but approved ones, or all.
//
// The caller sets the presets (its current receipt's SLEC04, SLEC17,
// SLEC14), shows it modally and reads the results; Period 0 means not
// confirmed. Position kept under "SLScope46". User-interface thread only.
#pragma once

#include <QChar>

#include "shell/dialogs/DayMonthPeriodDialog.h"

class QRadioButton;

class TFormSLScope46 : public DayMonthPeriodDialog {
  Q_OBJECT
 public:
  explicit TFormSLScope46(QWidget* parent = nullptr);

  // ---- In.
  QString PresetIdentity, PresetItem, PresetCustomerNo;

  // ---- Out.
  int Period = 0;  // 1 day, 2 month, 3 period (FromDate, ToDate)
  QChar ApprovalChoice = QLatin1Char('A');
  QString IdentityFilter, ItemFilter, CustomerFilter;

 protected:
  void StoreKind(int kind) override;
  void showEvent(QShowEvent* event) override;

 private:
  QRadioButton* range_[4] = {};
  QRadioButton* approval_[3] = {};
  TxEdit* edits_[3] = {};
};
