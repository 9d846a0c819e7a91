// " 자료찾기" of the yearly events: finds the next event whose date,
// content, remark or note holds the search text (YearlyEvents::FindNext),
// moving the yearly-events window's own table. Enter or "▷" searches; F8
// selects the text; every change of the text sets the scope to "처음부터",
// every search to "현재부터". Position kept under "YearFound".
// User-interface thread only.
#pragma once

#include "library/ui/ModalDialog.h"

class Dataset;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class TFormYearFound : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormYearFound(QWidget* parent = nullptr);

  Dataset* Table = nullptr;

  // True when an event was found.
  bool SearchNext();

  QLineEdit* SearchEdit() const { return edit_; }
  QString ResultText() const;
  bool FromStart() const;

 private:
  QLineEdit* edit_ = nullptr;
  QCheckBox* capital_ = nullptr;
  QCheckBox* substr_ = nullptr;
  QRadioButton* fromHere_ = nullptr;
  QRadioButton* fromStart_ = nullptr;
  QLabel* result_ = nullptr;
};
