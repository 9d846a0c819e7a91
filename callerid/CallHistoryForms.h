// The call history views reached from the call window's menu: the whole
// history (TFormSLCallerAll), the yearly call volume (TFormSLCallerSum) and
// the removal of calls by date range (TFormSLCallerComp).
//
// Not available in this version: showing one says so.
#pragma once

#include "callerid/logic/CallRecorder.h"
#include "library/ui/StandInForm.h"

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

class TFormSLCallerComp : public TStandInForm {
 public:
  explicit TFormSLCallerComp(QWidget* parent = nullptr);
  QString Target;  // "T" the call log SLCIDT.DBF
};
