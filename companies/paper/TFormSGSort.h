// " 정렬순서" of the paper tax document windows (TableSortDialog):
//   TFormSGSort      the buyers: "1.관리번호순", "2.업체명순" ("SGSort")
//   TFormSGListSort  the lines:  "1.관리번호순", "2.문서번호순" ("SGListSort")
// User-interface thread only.
#pragma once

#include "shell/dialogs/TableSortDialog.h"

class TFormSGSort : public TableSortDialog {
  Q_OBJECT
 public:
  explicit TFormSGSort(QWidget* parent = nullptr);

 protected:
  using TableSortDialog::TableSortDialog;
};

class TFormSGListSort : public TFormSGSort {
  Q_OBJECT
 public:
  explicit TFormSGListSort(QWidget* parent = nullptr);
};
