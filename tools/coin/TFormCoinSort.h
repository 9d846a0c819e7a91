// " 정렬순서": the order of the cash book's month table: "적요일자순" (day),
// "적요순" (description + remark + day), "비고순" (remark). Every choice is
// set on the table at once; typing 1, 2 or 3 chooses and closes. Position
// kept under "CoinSort". User-interface thread only.
#pragma once

#include <functional>

#include "library/ui/ModalDialog.h"

class Dataset;
class QRadioButton;

class TFormCoinSort : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormCoinSort(QWidget* parent = nullptr);

  Dataset* Table = nullptr;
  std::function<void()> OnChanged;

  // Sets order item + 1 (0 day, 1 description, 2 remark).
  void Choose(int item);

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QRadioButton* items_[3] = {};
};
