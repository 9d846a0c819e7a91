// " 남/여 구분": the sex picker. Created per use, shown modally, freed.
// "선택[F12]" (also F12 and Enter) ends with modal result 1 and Choice "남",
// "여" or two blanks for "모름"; "취소[Esc]" with 2. "남" is chosen when
// shown. Position kept under "xSex". User-interface thread only.
#pragma once

#include "library/ui/ModalDialog.h"

class QRadioButton;

class TFormSLStatSex : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLStatSex(QWidget* parent = nullptr);

  QString Choice;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QRadioButton* male_;
  QRadioButton* female_;
  QRadioButton* unknown_;
};
