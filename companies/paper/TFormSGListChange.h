// " 문서번호정리": fills the document numbers of every line with leading
// zeros to one width (5 to 10, typed or chosen; "10" at first), so that
// their text order is their numeric order. "진행[F12]" runs the tidying
// (PaperDocs::TidyNumbers) under a cancellable progress window and closes;
// a width above 10 is refused with its message and nothing changes.
// "도움말[F1]" opens the manual page. User-interface thread only.
#pragma once

#include "library/ui/ModalDialog.h"

class Dataset;
class QComboBox;

class TFormSGListChange : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSGListChange(QWidget* parent = nullptr);

  Dataset* Table = nullptr;  // not owned

  // "진행[F12]"; the count of changed lines, -1 when refused.
  int Run();
  void SetWidthText(const QString& text);

 private:
  QComboBox* width_ = nullptr;
};
