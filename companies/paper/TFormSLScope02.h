// " 범위설정" of the issue lists: one day, one month or a period of issue
// dates, and a buyer name (empty: every buyer).
//   TFormSLScope02  the list by date, with the choice of subtotals per
//                   document (SLSTRING.INI "SLScope02"/"DocuMode", "1" with
//                   subtotals, "2" without, kept on every close)
//   TFormSLScope03  the list by buyer
// After "설정[F12]" the caller reads ScopeKind (1 day, 2 month, 3 period;
// 0 when cancelled), FromDate, ToDate, CompanyName (trimmed) and, for
// TFormSLScope02, SubtotalMode. User-interface thread only.
#pragma once

#include "shell/dialogs/DayMonthPeriodDialog.h"

class QRadioButton;

class TFormSLScope03 : public DayMonthPeriodDialog {
  Q_OBJECT
 public:
  explicit TFormSLScope03(QWidget* parent = nullptr);

  int ScopeKind = 0;
  QString CompanyName;

 protected:
  TFormSLScope03(const QString& objectName, const QString& formKey, const QStringList& explanation, QWidget* parent);
  static Look ScopeLook(const QString& objectName, const QString& formKey);
  void StoreKind(int kind) override;
  void showEvent(QShowEvent* event) override;

 private:
  TxEdit* name_ = nullptr;
};

class TFormSLScope02 : public TFormSLScope03 {
  Q_OBJECT
 public:
  explicit TFormSLScope02(QWidget* parent = nullptr);

  QString SubtotalMode = QStringLiteral("2");

 protected:
  void StoreKind(int kind) override;
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  QRadioButton* subtotals_ = nullptr;
  QRadioButton* noSubtotals_ = nullptr;
};
