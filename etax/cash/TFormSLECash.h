// " 현금영수증 관리": the work window of the cash receipts. A grid over
// SLECASH.DBF with new and changed receipts through the entry window, quick
// search, sort, print, the per-customer history, the send window of the
// cash-receipt service, the settings, multi-selection by marks (Space) and,
// in the grid's menu, approval cancel (Ctrl+A), delete (Ctrl+D), the
// period and per-customer lists, font and grid reset. A cancelled receipt
// shows red, a failed one blue.
//
// Created at start (FormSLECash), kept for the whole run, shown modeless
// and on top; closing hides it. The table is open while it is shown. Order
// (SLSTRING.INI [SLECash7] SORT), grid layout and position are kept under
// "SLECash7". The work lives in etax/cash/logic/CashReceipts.h. User-interface
// thread only.
#pragma once

#include <QString>

#include "etax/cash/logic/CashReceipts.h"
#include "library/ui/MarkedListWindow.h"

class CashGridModel;
class QAction;

class TFormSLECash : public MarkedListWindow {
  Q_OBJECT
 public:
  explicit TFormSLECash(QWidget* parent = nullptr);

  // The operator's approval cancel; by default a hidden TFormSLECashKT's
  // RequestCashCancel (tests put a fake here).
  CashReceipts::CancelCall RequestCancel;

  Dataset& Table() { return table_; }
  CashGridModel* Model() const;

  // ---- Operations -----------------------------------------------------------------------------
  void ApplyRights() override;

  void NewReceipt();       // F2
  void ChangeReceipt();    // F3, double click
  void SeekReceipt();      // F5
  void SortReceipts();     // F6
  void PrintReceipts();    // F7
  void OpenHistory();      // "개인이력"
  void OpenSendWindow();   // "KT 현금영수증"
  void OpenSettings();     // "환경설정"
  void CancelApproval();   // popup 1, Ctrl+A
  void DeleteCurrent();    // popup 2, Ctrl+D
  void PeriodList();       // popup 3
  void CustomerList();     // popup 4
  void CloseWindow();      // "완료[Esc]"

 protected:
  DbResult OpenTables(Dataset& cash) override;
  void EditCurrent() override { ChangeReceipt(); }

 private:
  void EditReceipt(const QString& mode);
  void RunList(bool perCustomer);

  QAction* cancelItem_ = nullptr;
  QAction* deleteItem_ = nullptr;
  QAction* periodItem_ = nullptr;
  QAction* customerItem_ = nullptr;
};

extern TFormSLECash* FormSLECash;
