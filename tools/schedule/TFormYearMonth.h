// " 월간행사등록": one event on the same day of every month of the schedule's
// year. The caller sets Year (the year as text) and Table (the open year
// table), shows the dialog modally and frees it. "확인[F12]" registers the
// event (YearSchedule::AddMonthlyEvent) and closes with result 1; a refused
// input keeps the dialog open with the message. "취소[Esc]" closes with 2.
// Position kept under "YearMonth". User-interface thread only.
#pragma once

#include <QString>

#include "library/ui/ModalDialog.h"

class Dataset;
class TxEdit;

class TFormYearMonth : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormYearMonth(QWidget* parent = nullptr);

  QString Year;
  Dataset* Table = nullptr;

  TxEdit* DayEdit() const { return day_; }
  TxEdit* TextEdit() const { return text_; }
  // "확인[F12]": true when registered (the dialog then closes).
  bool Register();

 private:
  TxEdit* day_ = nullptr;
  TxEdit* text_ = nullptr;
};
