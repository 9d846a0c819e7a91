// " 우수고객/기간별실적통계": every customer's visit count (ANM14) and amount
// (ANM15) over an order-date period, optionally limited to the good
// customers (범위설정[F11], TFormANScope06). 전체범위[F12] forgets the
// limit (the counts stay). Keys: F5 search, F6 sort (orders 5 and 6 sort
// by amount and count), F7 customer window, F9 report, Esc close.
//
// Created once at program start (FormANGuestWooSu), kept for the whole
// run, shown modeless. User-interface thread only.
#pragma once

#include "customers/windows/CustomerListWindow.h"

class QDialog;
class QLabel;
class QPushButton;

class TFormANGuestWooSu : public CustomerListWindow {
  Q_OBJECT
 public:
  explicit TFormANGuestWooSu(QWidget* parent = nullptr);

  void SetPeriod();   // F11
  void ClearPeriod(); // F12
  void PrintReport(); // F9
  void SendText();

  // Counts the period and applies the option's filter (see
  // CustomerLists::GoodFilter).
  void CountGoodCustomers(const QString& from, const QString& to, int option, qint64 amount, qint64 count,
                          qint64 countFrom, qint64 countTo);

  QString TitleText() const;

  // Tests: replaces the period dialog's modal run.
  std::function<int(QDialog&)> RunDialog;

 protected:
  void AfterShow() override;

 private:
  QLabel* title_ = nullptr;
  QPushButton* report_ = nullptr;
};

extern TFormANGuestWooSu* FormANGuestWooSu;
