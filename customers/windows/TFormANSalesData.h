// " 전체 접수현황": the visits of all customers, so that the shop sees which
// orders still wait to be picked up. One work window (FormANSalesData),
// created at program start, shown from the main menu and hidden again with
// "완료[Esc]"; it stays on top of the others.
//
// Each showing opens its own ANS.DBF and ANM.DBF datasets, draws a new mark
// (MarkToken, never one a visit still carries) and starts with no visit
// marked; each closing writes the sort order (SLSTRING.INI [ANSalesDataX4]
// SORT) and closes the datasets.
//
// The list filters by state (대기: no pick-up date yet, 완료, 전체, 범위),
// finds a customer by name or "/number", changes or cancels a visit through
// the history's operations (TFormANSales), opens the customer window on the
// visit's customer, marks visits with Space and runs the bulk actions over
// the marked visits (or over the list when none is marked): text messages,
// receipts, the visit list report; it exports the list to a spreadsheet.
//
// User-interface thread only.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

#include "customers/logic/AllVisits.h"
#include "library/data/Dataset.h"

class QButtonGroup;
class QLabel;
class QPushButton;
class QTableView;
class QToolButton;
class TxEdit;
class VisitGridModel;

class TFormANSalesData : public QWidget {
  Q_OBJECT
 public:
  explicit TFormANSalesData(QWidget* parent = nullptr);
  ~TFormANSalesData() override;

  // ---- Window state ---------------------------------------------------------------
  QString MarkToken;      // the mark of this showing ("0000" to "9998")
  qint64 MarkedCount = 0;  // visits marked with it in this showing

  // ---- Operations ---------------------------------------------------------------------
  void Reload();
  void CountStates();
  void ShowCounts();
  void ApplyStateFilter(bool toFirst = true);
  // Finds from the first visit (Enter) or from the one after the current
  // one ("▷"); a miss shows a message and keeps the position.
  void FindVisit(const QString& text, bool fromTop);
  void ShowPosition();
  void EnableButtons();
  void DisableButtons();
  // Space on the grid: marks or unmarks the current visit, moves on.
  void ToggleMark();
  // Re-reads the list (after other windows wrote visits).
  void RefreshList();

  // The bulk actions and the single-visit actions of the buttons and the
  // grid's menu.
  void SendSms();
  void PrintReceipts();
  void PrintReport();
  void ShowCustomer();
  void ChangeCurrentVisit();
  void CancelCurrentVisit();
  void ExportToSheet();
  void ChooseSort();

  AllVisits::State CurrentState() const;
  void SetState(AllVisits::State state);
  const AllVisits::StateCounts& Counts() const { return counts_; }
  Dataset& Visits() { return visits_; }
  QTableView* Grid() const { return grid_; }
  VisitGridModel* Model() const { return model_; }
  // Moves the grid (and the dataset) to a record; 0 or unknown: first row.
  void SelectRecord(quint32 recno);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* buildTopBar();
  QWidget* buildBottomBar();
  void openTables();
  void closeTables();
  void reloadGrid(quint32 recno);
  void syncDataset();
  void gridMenu(const QPoint& at);
  QString calculated(const QString& field, const Dataset& record);
  // Runs a bulk action over the marked visits (or the list) and brings the
  // list back as it was.
  void overMarked(const std::function<void()>& action);
  void notOffered(const QString& what);

  Dataset visits_;
  Dataset customers_;
  AllVisits::CustomerFacts facts_;
  AllVisits::StateCounts counts_;
  VisitGridModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  QButtonGroup* states_ = nullptr;
  QList<QPushButton*> stateButtons_;
  QPushButton* recount_ = nullptr;
  TxEdit* seek_ = nullptr;
  QPushButton* seekNext_ = nullptr;
  QList<QToolButton*> navigator_;
  QLabel* position_ = nullptr;
  QList<QPushButton*> buttons_;  // the bottom bar
  QPushButton* print_ = nullptr;
  QPushButton* report_ = nullptr;
  QPushButton* setup_ = nullptr;
  bool open_ = false;
};

extern TFormANSalesData* FormANSalesData;
