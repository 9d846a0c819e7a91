// " 자료찾기": finds an entry of the cash book's month table by description
// and remark (CoinFind), moving the cash book's own table to it.
// Every change of the search text sets the scope to "처음부터"; every
// search ends with a beep and the scope "현재부터", so the next search goes
// on after the found entry. Position kept under "CoinFound".
// User-interface thread only.
#pragma once

#include <functional>

#include "library/ui/ModalDialog.h"

class Dataset;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class TFormCoinFound : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormCoinFound(QWidget* parent = nullptr);

  Dataset* Table = nullptr;
  // Called after a search moved the table (the cash book shows the entry).
  std::function<void()> OnMoved;

  // Enter or "▷": one search; true when an entry was found.
  bool SearchNext();

 private:
  QLineEdit* data_ = nullptr;
  QLabel* result_ = nullptr;
  QCheckBox* capital_ = nullptr;
  QCheckBox* substring_ = nullptr;
  QRadioButton* fromCurrent_ = nullptr;
  QRadioButton* fromStart_ = nullptr;
};
