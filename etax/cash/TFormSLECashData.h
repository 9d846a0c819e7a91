// " 현금영수증 거래내역": enters a new cash receipt or changes the current
// one: the month, the buyer (name, number, identity number and use), the
// amounts, the item and the receipt number.
//
// The list window creates it per use, sets Mode and Table (its open
// SLECASH.DBF dataset), shows it modally and frees it. Modal result 1 after
// a save, 2 when cancelled; F12 saves, Esc cancels. An approved or
// cancelled receipt shows its identity number, use and amounts read-only
// (they are what was approved). The rules of the save live in
// etax/cash/logic/CashReceipts.h. Position kept under "SLECashData".
//
// User-interface thread only.
#pragma once

#include <QString>

#include <array>
#include <functional>

#include "etax/cash/logic/CashReceipts.h"
#include "library/ui/ModalDialog.h"

class Dataset;
class QComboBox;
class QLabel;
class QPushButton;
class TxEdit;

// The owner's business data of a buyer: fourteen texts; the window reads
// the 1st (number), 5th (name), 13th (use) and 14th (identity number).
using CashBusinessData = std::function<bool(std::array<QString, 14>& values)>;

class TFormSLECashData : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLECashData(QWidget* parent = nullptr);

  // ---- Set by the caller before showing -------------------------------------
  QString Mode;  // "신규" or "수정"
  Dataset* Table = nullptr;
  // Unset by the list window: "사업자 정보" stays disabled then.
  CashBusinessData OnBusinessData;

  // ---- Operations (also driven by tests) ----------------------------------
  void NextReceiptNo();
  // "자료저장[F12]": true when the receipt was saved (the window closes).
  bool SaveClick();
  // "현금영수증 발행내역": copies the buyer of a receipt chosen in the quick
  // search.
  void CopyEarlierBuyer();
  // "사업자 정보".
  void AskBusinessData();

  TxEdit* Edit(const QString& name) const;
  QComboBox* UseBox() const { return use_; }
  QString NumberCaption() const;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  RecordMerge read_;  // the receipt as its change began
  void Open();
  void Leave(TxEdit* edit);
  void SetCaption(bool company);
  void LockApproved();
  CashReceipts::Receipt Entered() const;

  bool shownOnce_ = false;
  TxEdit* month_ = nullptr;
  TxEdit* name_ = nullptr;
  TxEdit* identity_ = nullptr;
  TxEdit* supply_ = nullptr;
  TxEdit* vat_ = nullptr;
  QComboBox* use_ = nullptr;
  QLabel* numberLabel_ = nullptr;
  TxEdit* customer_ = nullptr;
  TxEdit* total_ = nullptr;
  TxEdit* item_ = nullptr;
  TxEdit* number_ = nullptr;
  QPushButton* copy_ = nullptr;
  QPushButton* business_ = nullptr;
  QPushButton* save_ = nullptr;
};
