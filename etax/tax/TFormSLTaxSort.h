// " 정렬순서": the sort order of the tax document list. The caller sets
// Table (its open SLTAX.DBF dataset) and shows it modally; choosing an item
// orders the table at once (item n is tag n: 1 문서번호 ... 5 업체상호); a key
// "1" to "5" chooses and closes; "확인[Esc]", Enter and Esc close. Position
// kept under "SLTaxSort". User-interface thread only.
#pragma once

#include "shell/dialogs/TableSortDialog.h"

class TFormSLTaxSort : public TableSortDialog {
  Q_OBJECT
 public:
  explicit TFormSLTaxSort(QWidget* parent = nullptr);
};
