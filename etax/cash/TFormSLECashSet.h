// " 현금영수증 환경설정": the per-PC settings of the cash-receipt prints in
// LOG/SLTYPE.INI [ECASH]: the form, the receipt printer (on or off, model,
// port, speed), the item text and the issuer's data. "저장[F12]" saves and
// closes, "취소[Esc]" closes, "시험인쇄" saves and prints the test page on
// the receipt printer's port, "양식변경" opens SLPRT#56.TXT of the data
// folder's "sys" folder in the desktop's text editor. Created per use by
// the cash-receipt list, shown modally. Position kept under "SLECashSet".
// Whatever the keys hold (a model, port or speed the lists do not offer,
// 115200 among the speeds) is shown and saved back as it was. The issuer's
// boxes start empty with their hints ("업체명", "000-00-00000", ...).
// User-interface thread only.
#pragma once

#include <QHash>
#include <QString>

#include "library/ui/ModalDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class TxEdit;

class TFormSLECashSet : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLECashSet(QWidget* parent = nullptr);

  void SaveSettings();
  void TestPrint();
  void EditTemplate();

  QComboBox* Combo(const QString& key) const { return combos_.value(key); }
  TxEdit* Edit(const QString& key) const { return edits_.value(key); }
  QCheckBox* ReceiptPrinter() const { return pr1On_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // "CFORM" as saved: the item number + 1, or a number kept as stored.
  QString FormNumber() const;

  QHash<QString, QComboBox*> combos_;
  QHash<QString, TxEdit*> edits_;
  QCheckBox* pr1On_ = nullptr;
  QLabel* bizError_ = nullptr;
};
