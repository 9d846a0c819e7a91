// " 접수현황": one customer's visits with the customer's running totals.
//
// The customer window fills CustomerNo, CustomerName and CustomerTable (its
// open ANM.DBF dataset standing on the customer), shows the window modally
// and frees it. The window lists the customer's visits (latest last) and
// offers a new visit (F2), a change (F3, double-click), a cancel (F4), the
// receipt (F8), the period report (F9) and the recount "계산" of the totals.
//
// The five visit operations also serve windows that never show this one:
// they create an instance, call an operation with their own visit dataset,
// the visit's customer number and receipt number (ANS60), and free it. Such
// an instance opens no table of its own.
//
// Failures come back as one Korean sentence shown through xMessage; the
// data operations themselves are VisitStore's.
// User-interface thread only.
#pragma once

#include <QString>

#include <memory>

#include "customers/logic/VisitTotals.h"
#include "library/data/Dataset.h"
#include "library/ui/ModalDialog.h"

class QPushButton;
class QTableView;
class TxEdit;
class VisitGridModel;

class TFormANSales : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormANSales(QWidget* parent = nullptr);
  ~TFormANSales() override;

  // Set by the caller before showing.
  QString CustomerNo;               // 10 characters as SLM05 holds it
  QString CustomerName;             // shown in the caption
  Dataset* CustomerTable = nullptr;  // the customer window's ANM.DBF, on this customer

  // ---- The visit operations (also without showing the window) --------------
  // Each returns true when it wrote (or printed) something. `visits` is the caller's open
  // ANS.DBF dataset; `receipt` the ANS60 of the visit concerned.
  bool NewVisit(Dataset& visits, const QString& customerNo, const QString& receipt = QString());
  bool ChangeVisit(Dataset& visits, const QString& customerNo, const QString& receipt);
  bool CancelVisit(Dataset& visits, const QString& customerNo, const QString& receipt);
  bool PrintVisitReceipt(Dataset& visits, const QString& customerNo, const QString& receipt);
  bool PrintPeriodReport(Dataset& visits, const QString& customerNo, const QString& receipt = QString());

  // The question CancelVisit asks about a visit of `date` and `product`.
  static QString CancelQuestion(const QString& date, const QString& product);

  // ---- The window ----------------------------------------------------------------
  // Copies ANM03 to ANM07 of CustomerTable into the totals panel.
  void ShowTotals();
  // Enables the buttons by the user's rights.
  void EnableButtons();
  // "계산": counts the customer's totals afresh from the visits.
  void Recount();
  // The window's own visit dataset (open while shown).
  Dataset& Visits() { return visits_; }
  QTableView* Grid() const { return grid_; }
  // Selects the visit with that record number in the grid (0: the last).
  void SelectVisit(quint32 recno);
  // ANS60 of the grid's current visit ("" when the list is empty).
  QString CurrentReceipt();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void buildTotals(QWidget* panel);
  void reloadGrid(quint32 recno);
  void syncDataset();
  void buttonNew();
  void buttonChange();
  void buttonCancel();
  void gridMenu(const QPoint& at);
  DbResult openVisits();
  bool findVisit(Dataset& visits, const QString& customerNo, const QString& receipt, const QString& emptyMessage);

  Dataset visits_;
  VisitGridModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  TxEdit* earned_ = nullptr;
  TxEdit* left_ = nullptr;
  TxEdit* unpaid_ = nullptr;
  TxEdit* count_ = nullptr;
  TxEdit* sales_ = nullptr;
  QPushButton* new_ = nullptr;
  QPushButton* change_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* receipt_ = nullptr;
  QPushButton* report_ = nullptr;
  QPushButton* recount_ = nullptr;
  QPushButton* close_ = nullptr;
};
