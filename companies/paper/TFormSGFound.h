// " 자료찾기" of the buyer window: searches the caller's table (Table) in its
// current order for a text in the number, date and name of each party
// (PaperDocs::FindBuyer). "대소문자구분" (off) and "중간문자검색" (on) switch
// the comparison; "처음부터" is chosen on opening and whenever the text is
// typed, and after every search the scope turns to "현재부터", so Enter
// again finds the next match. F8 selects the text. A match shows
// "number, date, name"; none says so. User-interface thread only.
#pragma once

#include "library/ui/ModalDialog.h"

class Dataset;
class QCheckBox;
class QLabel;
class QRadioButton;
class TxEdit;

class TFormSGFound : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSGFound(QWidget* parent = nullptr);

  Dataset* Table = nullptr;  // not owned

  // Enter or "▷": one search. True when a record was found.
  bool Search();
  void reject() override;

 private:
  TxEdit* text_ = nullptr;
  QCheckBox* caseSensitive_ = nullptr;
  QCheckBox* middle_ = nullptr;
  QRadioButton* fromCurrent_ = nullptr;
  QRadioButton* fromStart_ = nullptr;
  QLabel* result_ = nullptr;
};
