// " 범위설정": the range of the tax document issue lists: one day, one month
// or a period, a company (all, by trade name, by business number), the
// issue option and, for the period list, the detail option.
//
// The caller sets PeriodList, CompanyNumber and CompanyName, shows it
// modally and reads the results; ScopeKind 0 means not confirmed. The
// company choice and the issue option are remembered in SLSTRING.INI
// [SLScope43] GUBUN and SCOPE, the detail option in PFORM (by the period
// list only). Position kept under "SLScope43". User-interface thread only.
#pragma once

#include "shell/dialogs/DayMonthPeriodDialog.h"

class QRadioButton;

class TFormSLScope43 : public DayMonthPeriodDialog {
  Q_OBJECT
 public:
  explicit TFormSLScope43(QWidget* parent = nullptr);

  // ---- In.
  bool PeriodList = true;
  QString CompanyNumber;
  QString CompanyName;

  // ---- Out.
  int ScopeKind = 0;
  int CompanyKind = 1;
  QString CompanyText;
  int IssueOption = 1;
  int DetailOption = 1;

  void done(int result) override;

  // The date part both range dialogs of the tax documents share, kept
  // under `key`; `noDateChoice` adds "지정안함".
  static Look RangeLook(const QString& key, bool noDateChoice);

 protected:
  void StoreKind(int kind) override;
  void showEvent(QShowEvent* event) override;

 private:
  QRadioButton* company_[3] = {};
  QRadioButton* issue_[3] = {};
  QRadioButton* detail_[2] = {};
  TxEdit* name_ = nullptr;
  TxEdit* number_ = nullptr;
};
