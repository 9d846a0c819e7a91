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
// "SLECash7". The work lives in etax/logic/CashReceipts.h. User-interface
// thread only.
#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

#include "etax/logic/CashReceipts.h"
#include "library/data/Dataset.h"

class CashGridModel;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;

class TFormSLECash : public QWidget {
  Q_OBJECT
 public:
  explicit TFormSLECash(QWidget* parent = nullptr);
  ~TFormSLECash() override;

  // ---- State -------------------------------------------------------------------------------------
  QString DataPath;
  QString Mark;
  qint64 MarkedCount = 0;

  // The operator's approval cancel; by default a hidden TFormSLECashKT's
  // RequestCashCancel (tests put a fake here).
  CashReceipts::CancelCall RequestCancel;

  Dataset& Table() { return cash_; }
  CashGridModel* Model() const { return model_; }
  QTableView* Grid() const { return grid_; }
  QPushButton* Button(const QString& name) const { return buttons_.value(name); }
  QMenu* Popup() const { return popup_; }
  QString StatusText() const;

  // ---- Operations -----------------------------------------------------------------------------
  void ApplyRights();
  void MarkOrderColumn();
  // Reads the table afresh and lists the rows again (the send window's
  // close calls it).
  void RefreshList();
  void GoToRecord(quint32 recno);

  void NewReceipt();       // F2
  void ChangeReceipt();    // F3, double click
  void SeekReceipt();      // F5
  void SortReceipts();     // F6
  void PrintReceipts();    // F7
  void OpenHistory();      // "개인이력"
  void OpenSendWindow();   // "KT 현금영수증"
  void OpenSettings();     // "환경설정"
  void ToggleMark();       // Space
  void CancelApproval();   // popup 1, Ctrl+A
  void DeleteCurrent();    // popup 2, Ctrl+D
  void PeriodList();       // popup 3
  void CustomerList();     // popup 4
  void CloseWindow();      // "완료[Esc]"

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPushButton* AddButton(const QString& name, const QString& caption, const QKeySequence& key,
                         void (TFormSLECash::*action)());
  void OnRowChanged();
  void Reload(quint32 recno);
  void CloseTable();
  void EditReceipt(const QString& mode);
  void RunList(bool perCustomer);
  void ShowPosition();
  static void Report(const DbResult& r);

  Dataset cash_;
  CashGridModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  QLabel* status_ = nullptr;
  QMenu* popup_ = nullptr;
  QAction* cancelItem_ = nullptr;
  QAction* deleteItem_ = nullptr;
  QAction* periodItem_ = nullptr;
  QAction* customerItem_ = nullptr;
  QHash<QString, QPushButton*> buttons_;
  bool syncing_ = false;
};

extern TFormSLECash* FormSLECash;
