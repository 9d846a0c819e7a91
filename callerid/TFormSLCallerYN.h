// " 자동닫기-확인": asked when a known caller rings while other windows are
// at work (always on top, centred). Yes closes every modal window, then
// every other named window of the program except the host, the call window
// and this one, and opens the caller's record; No only closes the question.
// The keys Y and N press the buttons.
#pragma once

#include <QDialog>
#include <QString>

#include "callerid/logic/CallRecorder.h"

class QPlainTextEdit;
class QPushButton;

class TFormSLCallerYN : public QDialog {
  Q_OBJECT
 public:
  explicit TFormSLCallerYN(QWidget* parent = nullptr);

  QString CallerNo, CallerKind, LineLabel, CallSerial;
  CallRecorder::ShowRecordHook OnShowRecord;

  QPlainTextEdit* Memo() const { return memo_; }
  void AdvSmoothButtonYesClick();
  void AdvSmoothButtonNoClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QPlainTextEdit* memo_ = nullptr;
  QPushButton* yes_ = nullptr;
  QPushButton* no_ = nullptr;
};
