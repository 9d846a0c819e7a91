// " 범위설정" with the group " 접수일자 범위지정 ": the visit-date range of a
// customer's period report (one day, one month or a period).
//
// The caller shows it modally; on modal result 1 it reads ScopeKind (1 day,
// 2 month, 3 period; 0 when not confirmed), FromDate (the day "YYYY.MM.DD",
// the month "YYYY.MM" or the period's first day) and ToDate (the period's
// last day). The texts come back as typed. Position kept under "ANScope01".
// User-interface thread only.
#pragma once

#include "library/ui/ModalDialog.h"

class QGroupBox;
class QLabel;
class QRadioButton;
class TxEdit;

class TFormANScope01 : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormANScope01(QWidget* parent = nullptr);

  int ScopeKind = 0;
  QString FromDate;
  QString ToDate;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void applyChoice();
  void confirm();

  QRadioButton* day_ = nullptr;
  QRadioButton* month_ = nullptr;
  QRadioButton* period_ = nullptr;
  TxEdit* dayEdit_ = nullptr;
  TxEdit* monthEdit_ = nullptr;
  TxEdit* fromEdit_ = nullptr;
  TxEdit* toEdit_ = nullptr;
  QLabel* tilde_ = nullptr;
  QPushButton* ok_ = nullptr;
};
