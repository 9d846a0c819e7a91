// " 보고서 환경설정": the options of the anniversary list's report (form,
// title, range text, separator lines), read from and written to
// LOG/DMMakePSet.INI. The caller sets DefaultTitle, shows it modally and,
// after ModalResult::Ok, reads ReportName and Options. Cancel writes
// nothing. Position kept under "DMMakePSet". User-interface thread only.
#pragma once

#include "library/ui/ModalDialog.h"
#include "messaging/anniversary/AnniversaryReports.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

class TFormDMMakePSet : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormDMMakePSet(QWidget* parent = nullptr);

  QString DefaultTitle;
  QString ReportName;  // after OK: "SLPRT#04" or "SLPRT#05"
  AnniversaryReports::Options Options;

  void Confirm();  // "작업진행[F12]"

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QRadioButton* long_ = nullptr;
  QRadioButton* short_ = nullptr;
  QCheckBox* titleOk_ = nullptr;
  QLineEdit* title_ = nullptr;
  QCheckBox* noScope_ = nullptr;
  QCheckBox* noLine_ = nullptr;
};
