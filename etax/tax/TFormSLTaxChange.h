// " 문서번호정리": zero-pads the document numbers to one width so that they
// sort by their value ("9" after "2000" no longer). The caller sets
// TaxTable and LineTable (its open SLTAX.DBF and SLTAXB.DBF datasets) and
// shows it modally. "진행[F12]" runs TaxList::Renumber with a cancellable
// progress window; F1 opens the help page. Position kept under
// "SLTaxChange". User-interface thread only.
#pragma once

#include "library/ui/ModalDialog.h"

class Dataset;
class QComboBox;

class TFormSLTaxChange : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLTaxChange(QWidget* parent = nullptr);

  Dataset* TaxTable = nullptr;
  Dataset* LineTable = nullptr;

  // "진행[F12]": true when the run went ahead (completed or cancelled).
  bool Run();
  QComboBox* DigitCombo() const { return digits_; }

 private:
  QComboBox* digits_ = nullptr;
};
