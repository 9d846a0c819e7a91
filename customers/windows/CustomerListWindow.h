// What the four customer list windows (register, unpaid, good and dormant
// customers) share: a read-only grid over ANM.DBF opened while the window
// is shown, the record counter StaticTextRec, a navigator, the remembered
// sort order (key SORT of the window's section in SLSTRING.INI), window
// position and grid layout under the window's key, the yellow column of the
// active order, the pop-up items for the grid font and the column reset,
// and the actions quick search (F5), sort (F6) and customer information
// (F7, double click).
//
// Each list is a work window: created at start, kept for the whole run,
// shown modeless and always on top, hidden again when closed.
// User-interface thread only.
#pragma once

#include <QKeySequence>

#include <functional>
#include <QList>
#include <QString>
#include <QWidget>

#include "library/data/Dataset.h"
#include "library/ui/ListGridModel.h"

class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class QVBoxLayout;

class CustomerListWindow : public QWidget {
  Q_OBJECT
 public:
  ~CustomerListWindow() override;

  // The data folder, read when the window is shown.
  QString DataFolder;

  Dataset& Table() { return anm_; }
  ListGridModel* Model() const { return model_; }
  QTableView* Grid() const { return grid_; }
  qint64 HitCount() const { return hits_; }
  const QString& Filter() const { return filter_; }
  // The counter's text: the hit count while a filter is in force, else
  // the position in the order, " / " and the record count.
  virtual QString CounterText() const;

  // Moves the list to a record and shows it.
  void GoToRecord(quint32 recno);
  // Lists the rows afresh and shows the dataset's current record.
  void ReloadGrid();
  // Reads ANM.DBF afresh after another window changed it, staying on the
  // current record, or where it stood when it is gone (the one before the
  // record that followed it, else the last).
  void RereadInPlace();

  // The actions of the shared buttons.
  void SearchCustomer();    // F5
  void SortCustomers();     // F6
  void ShowCustomerInfo();  // F7 and double click

 protected:
  CustomerListWindow(const QString& objectName, const QString& caption, const QString& formKey, int defaultTop,
                     int defaultLeft, const QList<ListColumn>& columns, QWidget* parent);

  // Set by the lists before the first showing.
  bool fullCommit_ = false;   // open ANM.DBF asking for full commit
  bool startAtLast_ = true;   // the last record at show, else the first
  bool searchInFilter_ = true;  // F5 passes the filter and hit count

  // Hooks around showing and closing.
  virtual bool OpenMoreTables() { return true; }
  virtual void CloseMoreTables() {}
  virtual void AfterShow() {}

  // Applies `filter` ("" none) as the list's filter; the hit count is the
  // query's count. Goes to the first record.
  bool ApplyFilter(const QString& filter);
  // Forgets the filter (last record).
  void ClearFilter();
  void SetFilterState(const QString& filter, qint64 hits);

  // Counts every customer's visits of the period into ANM14 (and ANM15
  // with `amounts`) through ANS.DBF, opened for the count; with
  // `showProgress` the counter follows the walk. False after a message.
  bool CountPeriod(const QString& from, const QString& to, bool amounts, bool showProgress);
  // A text message to the customers the list shows (TxSMS over ANM.DBF,
  // mode "A"); `keyField` "" names none.
  void SendTextToList(const QString& keyField);

  // Adds a button to the button bar; `key` (optional) presses it while it
  // is enabled.
  QPushButton* AddButton(const QString& name, const QString& caption, const QKeySequence& key,
                         void (CustomerListWindow::*action)());
  QPushButton* AddButton(const QString& name, const QString& caption, const QKeySequence& key,
                         const std::function<void()>& action);
  // The pop-up menu of the grid and the window (the font and reset items
  // are added by the subclass in its own numbering).
  QMenu* Popup() const { return popup_; }
  void AddFontItem(const QString& caption);
  void AddResetItem(const QString& caption);
  // The buttons the unpaid, good and dormant lists start with: search
  // (F5), sort (F6), customer information (F7), "보고서[F9]" running
  // `report` and "문자메시지" running `sendText` (key `textKey`, may be
  // empty). Returns the report button.
  QPushButton* AddSummaryButtons(const std::function<void()>& report, const QKeySequence& textKey,
                                 const std::function<void()>& sendText);
  // What those lists end with: "완료[Esc]" and the pop-up items 1 (grid
  // font) and 2 (column reset).
  void AddCloseAndPopup();
  // Space on the grid (the register marks records).
  virtual void GridSpace() {}
  // A line above the grid (labels, titles).
  QHBoxLayout* TopBar() const { return topBar_; }

  void UpdateCounter();
  void ColourSortColumn();
  // Shows the message of a failed data action.
  static void Report(const DbResult& r);

  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  QString formKey_;
  Dataset anm_;
  ListGridModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  QLabel* counter_ = nullptr;
  QString filter_;
  qint64 hits_ = 0;

 private:
  void OnRowChanged();
  void CloseTables();
  bool syncing_ = false;
  QMenu* popup_ = nullptr;
  QHBoxLayout* topBar_ = nullptr;
  QHBoxLayout* buttonBar_ = nullptr;
};
