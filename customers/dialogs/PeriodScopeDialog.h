// The order-date period both period dialogs of the customer lists share
// (" 범위설정", group "주문일자 범위지정", labels "시작일자" and "종료일자"):
// two date edits preset to the first of this month and today, "설정[F12]"
// storing FromDate and ToDate as typed (modal result 1), "취소[Esc]".
// Enter in the first edit moves to the second. User-interface thread only.
#pragma once

#include "library/ui/ModalDialog.h"

class QPushButton;
class QVBoxLayout;
class TxEdit;

class PeriodScopeDialog : public ModalDialog {
  Q_OBJECT
 public:
  QString FromDate;
  QString ToDate;

  // "설정[F12]".
  void confirm();

 protected:
  PeriodScopeDialog(const QString& objectName, const QString& formKey, int top, int left, QWidget* parent);

  // Where Enter in the second date edit goes.
  virtual QWidget* AfterToDate() const;
  // Reads the dialog's further values before it closes with OK.
  virtual void Store() {}
  // The layout to add further groups to (above the buttons).
  QVBoxLayout* Body() const { return body_; }

  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  TxEdit* from_ = nullptr;
  TxEdit* to_ = nullptr;
  QPushButton* ok_ = nullptr;

 private:
  QVBoxLayout* body_ = nullptr;
};
