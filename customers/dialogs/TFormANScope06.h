// " 범위설정" of the good-customer list: the order-date period and how the
// list is limited afterwards (Mode 1 every customer, 2 amount and count
// above the values, 3 a range of visit counts), with Amount, Count,
// CountFrom and CountTo read as whole numbers. Enter moves from the first
// date to the second and on to the amount edit. Position kept under
// "ANScope06". User-interface thread only.
#pragma once

#include "customers/dialogs/PeriodScopeDialog.h"

class QRadioButton;

class TFormANScope06 : public PeriodScopeDialog {
  Q_OBJECT
 public:
  explicit TFormANScope06(QWidget* parent = nullptr);

  int Mode = 1;
  qint64 Amount = 0;
  qint64 Count = 0;
  qint64 CountFrom = 0;
  qint64 CountTo = 0;

 protected:
  void showEvent(QShowEvent* event) override;
  QWidget* AfterToDate() const override;
  void Store() override;

 private:
  QRadioButton* options_[3] = {};
  TxEdit* amount_ = nullptr;
  TxEdit* count_ = nullptr;
  TxEdit* countFrom_ = nullptr;
  TxEdit* countTo_ = nullptr;
};
