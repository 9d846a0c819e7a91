// " 정렬순서": the sort-order picker of the customer window and the
// browse-all window. The caller sets Table (its open ANM.DBF dataset) and
// shows it modally; choosing an item sets that order on the table at once
// (tag 1 to 6). A digit "1" to "6" chooses its item and closes; Enter, Esc
// and "확인[F12]" close (modal result 1). Position kept under
// "ANGuestSort". User-interface thread only.
#pragma once

#include <QList>

#include "library/ui/ModalDialog.h"

class Dataset;
class QRadioButton;

class TFormANGuestSort : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormANGuestSort(QWidget* parent = nullptr);

  Dataset* Table = nullptr;  // not owned

  // Chooses order 1..6 (sets it on the table).
  void Choose(int order);

  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QList<QRadioButton*> items_;
};
