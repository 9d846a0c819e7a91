// " 정렬순서": the sort order of the tax document list. The caller sets
// Table (its open SLTAX.DBF dataset) and shows it modally; choosing an item
// orders the table at once (item n is tag n: 1 문서번호 ... 5 업체상호); a key
// "1" to "5" chooses and closes; "확인[Esc]", Enter and Esc close. Position
// kept under "SLTaxSort". User-interface thread only.
#pragma once

#include <QList>

#include "library/ui/ModalDialog.h"

class Dataset;
class QRadioButton;

class TFormSLTaxSort : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLTaxSort(QWidget* parent = nullptr);

  Dataset* Table = nullptr;  // not owned

  void Choose(int item);
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QList<QRadioButton*> items_;
};
