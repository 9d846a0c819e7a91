// The call history views reached from the call window's menu: the whole
// history (TFormSLCallerAll), the yearly call volume (TFormSLCallerSum) and
// the removal of calls by date range (TFormSLCallerComp).
//
// The whole history and the yearly volume are not available in this
// version: showing one says so.
#pragma once

#include "callerid/logic/CallRecorder.h"
#include "library/ui/StandInForm.h"

#include <QDialog>

class QLineEdit;

class TFormSLCallerAll : public TStandInForm {
 public:
  explicit TFormSLCallerAll(QWidget* parent = nullptr);
  QString LookupOption;  // [SET] ADDNO
  CallRecorder::ShowRecordHook OnShowRecord;
  CallRecorder::LookupHook OnLookupCaller;
};

class TFormSLCallerSum : public TStandInForm {
 public:
  explicit TFormSLCallerSum(QWidget* parent = nullptr);
};

// " 일괄삭제": deletes the calls of a date range ("시작일자" .. "종료일자",
// an empty end date: the start date alone) from the recent log (Target
// "T") or the archive (any other value). F12 deletes and closes with OK;
// Esc closes with Cancel.
class TFormSLCallerComp : public QDialog {
  Q_OBJECT
 public:
  explicit TFormSLCallerComp(QWidget* parent = nullptr);
  QString Target;  // "T" the call log SLCIDT.DBF

  QLineEdit* startEdit() const { return start_; }
  QLineEdit* endEdit() const { return end_; }
  void OkClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* start_ = nullptr;
  QLineEdit* end_ = nullptr;
  bool shown_ = false;
};
