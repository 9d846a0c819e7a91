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

#include "library/ui/QuickSeekDialog.h"

class TFormSLECashSeek : public QuickSeekDialog {
  Q_OBJECT
 public:
  explicit TFormSLECashSeek(QWidget* parent = nullptr);

  // ---- Out, after modal result 1.
  quint32 FoundRecNo = 0;
  QString FoundNumber;    // SLEC14 as stored
  QString FoundName;      // SLEC15 trimmed
  QString FoundUse;       // SLEC03
  QString FoundIdentity;  // SLEC04 trimmed
  QString FoundKind;      // SLEC16

 protected:
  void TakeChosen(Dataset& cash) override;
};
