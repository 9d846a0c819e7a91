// " 휴면고객명단-거래가 중단된 고객": the customers registered by the end of an
// order-date period who had no visit in it (범위설정[F11], TFormANScope11;
// the visit count of the period goes to ANM14). 전체범위[F12] forgets the
// period. Keys: F5 search, F6 sort, F7 customer window, F9 report, F10
// text message, Esc close.
//
// Created once at program start (FormANGuestHuMan), kept for the whole
// run, shown modeless. User-interface thread only.
#pragma once

#include "customers/windows/CustomerListWindow.h"

class QDialog;
class QLabel;
class QPushButton;

class TFormANGuestHuMan : public CustomerListWindow {
  Q_OBJECT
 public:
  explicit TFormANGuestHuMan(QWidget* parent = nullptr);

  void SetPeriod();    // F11
  void ClearPeriod();  // F12
  void PrintReport();  // F9
  void SendText();     // F10

  // Counts the period's visits and lists the dormant customers.
  void CountVisits(const QString& from, const QString& to);

  QString TitleText() const;

  // Tests: replaces the period dialog's modal run.
  std::function<int(QDialog&)> RunDialog;

 protected:
  void AfterShow() override;

 private:
  QLabel* title_ = nullptr;
  QPushButton* report_ = nullptr;
};

extern TFormANGuestHuMan* FormANGuestHuMan;
