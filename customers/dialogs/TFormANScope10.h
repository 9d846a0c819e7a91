// " 범위설정" of the register's range delete: the first and the last
// customer number (both preset with CurrentNumber) of the customers to
// delete with their visits, anniversaries and family members. On modal
// result 1 the caller reads FromNumber and ToNumber as typed. Position
// kept under "ANScope10". User-interface thread only.
#pragma once

#include "library/ui/ModalDialog.h"

class TxEdit;

class TFormANScope10 : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormANScope10(QWidget* parent = nullptr);

  QString CurrentNumber;
  QString FromNumber;
  QString ToNumber;

  // "설정[F12]".
  void confirm();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TxEdit* from_ = nullptr;
  TxEdit* to_ = nullptr;
};
