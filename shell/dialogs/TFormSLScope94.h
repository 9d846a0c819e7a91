// " 기념일현황 범위설정": the period, anniversary kind and customer class of
// the anniversary list.
//
// The caller sets FromDate, ToDate, Description and CustomerClass, shows it
// modally and tests Confirmed (not the modal result); on confirmation the
// four fields hold the edits (Description and CustomerClass trimmed). The
// period is not checked. "*기념내용" and "*고객분류" (a click, or Enter in the
// empty box) open the pick lists "SLMS04" and "SLM04". Position kept under
// "SLScope94". User-interface thread only.
#pragma once

#include "library/ui/ModalDialog.h"

class TxEdit;

class TFormSLScope94 : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLScope94(QWidget* parent = nullptr);

  QString FromDate;
  QString ToDate;
  QString Description;
  QString CustomerClass;
  bool Confirmed = false;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void pick(const QString& code, TxEdit* into);
  void confirm();

  TxEdit* from_ = nullptr;
  TxEdit* to_ = nullptr;
  TxEdit* description_ = nullptr;
  TxEdit* class_ = nullptr;
};
