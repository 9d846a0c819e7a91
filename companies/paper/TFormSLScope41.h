// " 문서번호": which document the line window prints. DocNo is shown for
// change (upper case, at most 10 characters), the date is today, the kind
// "영수" or "청구". "진행[F12]" sets Confirmed and copies the three values
// back; "취소[Esc]" leaves them. User-interface thread only.
#pragma once

#include "library/ui/ModalDialog.h"

class QComboBox;
class TxEdit;

class TFormSLScope41 : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLScope41(QWidget* parent = nullptr);

  QString DocNo;
  QString DocDate;
  QString DocKind;
  bool Confirmed = false;

  void confirm();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TxEdit* docNo_ = nullptr;
  TxEdit* date_ = nullptr;
  QComboBox* kind_ = nullptr;
};
