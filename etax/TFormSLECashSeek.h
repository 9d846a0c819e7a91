// " 빠른검색": the quick search of the cash receipts, used by the list window
// to find a receipt and by the entry window to copy an earlier buyer.
// Created per use, shown modally and freed. Modal result 1: a receipt was
// chosen and the result fields are filled; 2: cancelled.
//
// The dialog opens its own SLECASH.DBF in issue-date order; the search
// itself is CashReceipts::Seek. Position and grid layout kept under
// "SLECashSeek4". User-interface thread only.
#pragma once

#include <QString>

#include "library/data/Dataset.h"
#include "library/ui/ModalDialog.h"

class CashGridModel;
class QLabel;
class QRadioButton;
class QTableView;
class TxEdit;

class TFormSLECashSeek : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLECashSeek(QWidget* parent = nullptr);
  ~TFormSLECashSeek() override;

  // ---- Out, after modal result 1.
  quint32 FoundRecNo = 0;
  QString FoundNumber;    // SLEC14 as stored
  QString FoundName;      // SLEC15 trimmed
  QString FoundUse;       // SLEC03
  QString FoundIdentity;  // SLEC04 trimmed
  QString FoundKind;      // SLEC16

  // "▷" and Enter in the search edit.
  void RunSearch();
  // "선택[F12]".
  void Choose();
  QString ResultText() const;
  TxEdit* SearchEdit() const { return edit_; }
  QTableView* Grid() const { return grid_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int result) override;

 private:
  void ClearResult();
  void StandOnCurrent();

  Dataset cash_;
  CashGridModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  TxEdit* edit_ = nullptr;
  QLabel* result_ = nullptr;
  QRadioButton* item1_ = nullptr;
  QRadioButton* item2_ = nullptr;
};
