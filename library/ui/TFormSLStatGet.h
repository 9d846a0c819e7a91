// " 자료입력": one line of text, such as the number of an e-tax document to
// withdraw.
//
// The caller sets Title (the caption, shown after one blank), Prompt and
// Text (the initial text), shows it modally and, on modal result 1, reads
// Result: the edit's text without surrounding blanks. Cancel (modal result
// 2) leaves Result as it was. Enter and F12 confirm, Esc cancels. Position
// kept under "SLStatGet". User-interface thread only.
#pragma once

#include "library/ui/ModalDialog.h"

class QLabel;
class TxEdit;

class TFormSLStatGet : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLStatGet(QWidget* parent = nullptr);

  QString Title = QStringLiteral("자료입력");
  QString Prompt = QStringLiteral("연동취소할 연동문서번호를 입력하세요");
  QString Text;
  QString Result;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* prompt_ = nullptr;
  TxEdit* edit_ = nullptr;
};
