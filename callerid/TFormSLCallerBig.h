// The large caller display: the caller shown large with memo and picture.
// The call window fills its public fields and calls ShowCaller.
//
// Not available in this version: showing it says so.
#pragma once

#include <QString>

#include "callerid/logic/CallRecorder.h"
#include "library/ui/StandInForm.h"

class QPlainTextEdit;

class TFormSLCallerBig : public TStandInForm {
 public:
  using NewRecordHook = std::function<bool(const QString& phone, const QString& text, const QString& callSerial)>;
  using MemoHook = std::function<void(QPlainTextEdit* memo, const QString& number, const QString& kind)>;
  using SaveMemoHook = std::function<bool(QPlainTextEdit* memo, const QString& number, const QString& kind)>;

  explicit TFormSLCallerBig(QWidget* parent = nullptr);

  bool MemoAtTop = false;
  QString Phone, Address, CallerNo, CallerKind, LineLabel, CallSerial;
  CallRecorder::ShowRecordHook OnShowRecord;
  NewRecordHook OnNewRecord;
  MemoHook OnLoadMemo;
  SaveMemoHook OnSaveMemo;

  // Shows the caller: `title` the formatted number (or "발신자표시제한"),
  // `info` the caller's text.
  void ShowCaller(const QString& title, const QString& info);
  const QString& Title() const { return title_; }
  const QString& Info() const { return info_; }

 private:
  QString title_, info_;
};
