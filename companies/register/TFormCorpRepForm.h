// " 업체자료 관리대장 양식지정": the choice of the company directory's form
// (SLFORM.INI, REP_FORM "0", "1" or "2"). The choice is stored when a
// radio button is left and when "확인[Esc]" (Esc, Enter) closes the dialog,
// so Esc keeps what was chosen. Position kept under "SLCorpRepForm".
// User-interface thread only.
#pragma once

#include "library/ui/ModalDialog.h"

class QRadioButton;

class TFormCorpRepForm : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormCorpRepForm(QWidget* parent = nullptr);

  // The ticked form, "0" to "2".
  QString Choice() const;

  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Store();

  QRadioButton* forms_[3] = {};
};
