// " 환경설정" of the ledger print (SLLST.INI of this PC): which of the five
// templates prints, and the closing line under the last page. "양식변경"
// opens the chosen template in the desktop's text editor; "저장[F12]"
// writes the settings, "취소[Esc]" leaves them. Position kept under
// "SLLSTSET". User-interface thread only.
#pragma once

#include "library/ui/ModalDialog.h"

class QCheckBox;
class QListWidget;
class TxEdit;

class TFormSLLstSet : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLLstSet(QWidget* parent = nullptr);

  void ChangeTemplate();  // "양식변경"
  void Save();            // "저장[F12]"

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QListWidget* forms_ = nullptr;
  TxEdit* line_ = nullptr;
  QCheckBox* lineOn_ = nullptr;
};
