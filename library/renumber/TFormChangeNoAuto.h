// " 고유번호 자동변경(관리번호,고객번호,접수번호)변경": asks for the first new
// number of an automatic renumbering from the current record on.
//
// The caller sets BeforeNo, shows the dialog modally and, on modal result
// 1, reads AfterNo (trimmed, right-aligned to 10). A blank number is
// refused in LabelResult; duplicates are met by the run itself. Position
// kept under "xChangeNoAuto". User-interface thread only.
#pragma once

#include "library/ui/ModalDialog.h"

class QLabel;
class TxEdit;

class TFormChangeNoAuto : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormChangeNoAuto(QWidget* parent = nullptr);

  QString BeforeNo;
  QString AfterNo;

  // "확인[F12]".
  void confirm();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TxEdit* beforeNo_ = nullptr;
  TxEdit* afterNo_ = nullptr;
  QLabel* result_ = nullptr;
};
