// " 미수고객명단": the customers with an unpaid balance (ANM07 above 0), with
// the total of all balances in LabelMisu. The list filters itself when it
// is shown and again after the customer window saved or deleted a
// customer (RefreshList). Keys: F5 search among the unpaid customers, F6
// sort, F7 customer window, F9 report, F10 text message, Esc close.
//
// Created once at program start (FormANGuestMisu), kept for the whole run,
// shown modeless. User-interface thread only.
#pragma once

#include "customers/windows/CustomerListWindow.h"

class TFormANGuestMisu : public CustomerListWindow {
  Q_OBJECT
 public:
  explicit TFormANGuestMisu(QWidget* parent = nullptr);

  // Filters the unpaid customers and adds up their balances.
  void ShowUnpaid();
  // Keeps the current record, then ShowUnpaid() again.
  void RefreshList();
  void PrintReport();  // F9
  void SendText();     // F10

  QString TotalText() const;
  QString CounterText() const override;

 protected:
  void AfterShow() override;

 private:
  class QLabel* total_ = nullptr;
  class QPushButton* report_ = nullptr;
};

extern TFormANGuestMisu* FormANGuestMisu;
