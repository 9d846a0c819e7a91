// " 정렬순서" of the serial-number lists: seven orders (serial, ship date,
// model, standard, importer, map serial, dealer code). Choosing one
// puts the table in that order at once; the keys 1 to 7 choose and close.
// Enter, Esc and "확인[F12]" close. Position under "SLModelSort".
// User-interface thread only.
#pragma once

#include "library/ui/ModalDialog.h"

class Dataset;
class QRadioButton;

class TFormSLModelSort : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLModelSort(Dataset& table, QWidget* parent = nullptr);

  // Chooses order number `orderNo` (1..7).
  void Choose(int orderNo);

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  Dataset& table_;
  QRadioButton* choices_[7] = {};
};
