// " 날짜추가": a month and a day for the schedule's add-day button.
//
// Opens with today's month and day, or with MonthDay when the caller set it
// (a day refused before, to be corrected); on modal result 1 MonthDay holds
// "MM.DD" as typed (unchecked). Shown centred. User-interface thread only.
#pragma once

#include "library/ui/ModalDialog.h"

class TxEdit;

class TFormDateAdd : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormDateAdd(QWidget* parent = nullptr);

  QString MonthDay;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  TxEdit* month_ = nullptr;
  TxEdit* day_ = nullptr;
};
