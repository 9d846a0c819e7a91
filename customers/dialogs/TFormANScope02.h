// " 범위설정" of the customer register (범위설정[F10]): registration dates of
// one day, one month or a period.
//
// On modal result 1 the caller reads Mode (1 day, 2 month, 3 period),
// FromDate (the day "YYYY.MM.DD", the month "YYYY.MM" or the period's first
// day) and ToDate (the period's last day), as typed. Enter moves from the
// day or month edit to the OK button, from the first period edit to the
// second and from there to the OK button. Position kept under "ANScope02".
// User-interface thread only.
#pragma once

#include "library/ui/ModalDialog.h"

class QPushButton;
class QRadioButton;
class TxEdit;

class TFormANScope02 : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormANScope02(QWidget* parent = nullptr);

  int Mode = 0;
  QString FromDate;
  QString ToDate;

  // "설정[F12]".
  void confirm();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void applyChoice();

  QRadioButton* day_ = nullptr;
  QRadioButton* month_ = nullptr;
  QRadioButton* period_ = nullptr;
  TxEdit* dayEdit_ = nullptr;
  TxEdit* monthEdit_ = nullptr;
  TxEdit* fromEdit_ = nullptr;
  TxEdit* toEdit_ = nullptr;
  QPushButton* ok_ = nullptr;
};
