// " 현금영수증 승인취소": asks the reason of an approval cancel. The choices
// "거래취소" and "오류발급취소" put their text into the reason edit, which
// may also be typed. "확인[F12]" takes the trimmed reason when it is longer
// than 3 CP949 bytes (two Korean syllables, four Latin letters) and closes
// with modal result 1; otherwise the message label asks for a longer one.
// "닫기[Esc]" closes with 2. Always on top; position kept under
// "SLECashCencel". User-interface thread only.
#pragma once

#include <QString>

#include "library/ui/ModalDialog.h"

class QLabel;
class TxEdit;

class TFormSLECashCancel : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLECashCancel(QWidget* parent = nullptr);

  QString Reason;  // out, after modal result 1

  void Confirm();
  TxEdit* ReasonEdit() const { return edit_; }
  QString MessageText() const;

 private:
  TxEdit* edit_ = nullptr;
  QLabel* message_ = nullptr;
};
