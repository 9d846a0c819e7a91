// " 정렬순서": the sort order of the cash-receipt list. The caller sets
// Table (its open SLECASH.DBF dataset) and shows it modally; choosing an
// item orders the table at once ("1.문서번호순" tag SLEC18, "2.발행일자순"
// tag SLEC01); a key "1" or "2" chooses and closes; "확인[Esc]", Enter and
// Esc close. Position kept under "SLECashSort". User-interface thread only.
#pragma once

#include "shell/dialogs/TableSortDialog.h"

class TFormSLECashSort : public TableSortDialog {
  Q_OBJECT
 public:
  explicit TFormSLECashSort(QWidget* parent = nullptr);
};
