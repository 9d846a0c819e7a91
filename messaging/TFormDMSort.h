// " 정렬순서" of the anniversary list (TableSortDialog over SLMS.DBF): items
// 1 to 7 choose the orders 관리번호, 기념일자, 고객성명, 기념내용, 참고사항,
// 고객분류 and 양력일자; the key "1" to "7" chooses and closes. Position kept
// under "DMSort". User-interface thread only.
#pragma once

#include "shell/dialogs/TableSortDialog.h"

class TFormDMSort : public TableSortDialog {
  Q_OBJECT
 public:
  explicit TFormDMSort(QWidget* parent = nullptr);
};
