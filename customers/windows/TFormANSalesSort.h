// " 정렬순서": the sort picker of the all-visits list. The caller sets
// VisitTable (its open ANS.DBF dataset), shows it modally and frees it.
// Choosing an item sets the dataset's order at once:
//   1. 고객번호+주문일자 (tag ANS01)   2. 주문일자 (ANS02)
//   3. 찾은날짜 (ANS04)               4. 완료여부+주문일자 (ANS17)
// A key "1" to "4" chooses that item and closes; F12, Enter and Esc
// close. Position kept under "ANSalesSort".
// User-interface thread only.
#pragma once

#include <QList>

#include "library/ui/ModalDialog.h"

class Dataset;
class QRadioButton;

class TFormANSalesSort : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormANSalesSort(QWidget* parent = nullptr);

  Dataset* VisitTable = nullptr;

  // Chooses order 1 to 4 (sets the dataset's order).
  void Choose(int order);

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QList<QRadioButton*> items_;
};
