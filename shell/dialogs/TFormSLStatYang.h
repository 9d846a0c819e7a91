// " 양력/음력구분": the solar/lunar picker used by every window that asks
// whether a date is solar or lunar. Created per use, shown modally, freed.
// "선택[F12]" (also F12 and Enter) ends with modal result 1 and Choice "양",
// "음" or two blanks for "모름"; "취소[Esc]" with 2. "양력" is chosen when
// shown. Position kept under "xYang". User-interface thread only.
#pragma once

#include "library/ui/ModalDialog.h"

class QRadioButton;

class TFormSLStatYang : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLStatYang(QWidget* parent = nullptr);

  // Runs a picker over `parent`. True when confirmed, with *choice the
  // choice without blanks ("양", "음", "" for "모름").
  static bool Pick(QWidget* parent, QString* choice);

  QString Choice;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QRadioButton* solar_;
  QRadioButton* lunar_;
  QRadioButton* unknown_;
};
