// " 금전관리 범위설정": the period and print options of the cash book's
// period detail report.
//
// The caller sets FromDate and ToDate, shows it modally and tests Confirmed
// (not the modal result). The options other than the dates are kept in
// SLSTRING.INI section "SLScope93" (NOSLB02, NOSLB03, NOSLB13: "Y"/"N";
// BUGA: "1", "2" or "3"; SCOPE02, SCOPE03: the summary and remark texts,
// "_" for none) and are saved whenever the dialog closes, confirmed or not.
// Position kept under "SLScope93". User-interface thread only.
#pragma once

#include "library/ui/ModalDialog.h"

class QCheckBox;
class QRadioButton;
class TxEdit;

class TFormSLScope93 : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLScope93(QWidget* parent = nullptr);

  QString FromDate;         // "YYYY.MM.DD"
  QString ToDate;
  QString VatFilter;        // "1" with VAT only, "2" without VAT only, "3" all
  QString NoSummaryTotals;  // "Y": no subtotals per summary text
  QString NoRemarkTotals;   // "Y": no subtotals per remark
  QString NoBalance;        // "Y": no balance column
  QString SummaryFilter;    // empty: no restriction
  QString RemarkFilter;
  bool Confirmed = false;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void confirm();
  void saveChoices();

  TxEdit* from_ = nullptr;
  TxEdit* to_ = nullptr;
  QCheckBox* noSummary_ = nullptr;
  QCheckBox* noRemark_ = nullptr;
  QCheckBox* noBalance_ = nullptr;
  QRadioButton* vat_[3] = {};
  TxEdit* summary_ = nullptr;
  TxEdit* remark_ = nullptr;
};
