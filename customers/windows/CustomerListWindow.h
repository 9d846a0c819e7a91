// What the four customer list windows (register, unpaid, good and dormant
// customers) share beyond a record list (library/ui/RecordListWindow.h):
// ANM.DBF as the list's table, the pop-up items for the grid font and the
// column reset, and the actions quick search (F5), sort (F6) and customer
// information (F7, double click).
//
// Each list is a work window: created at start, kept for the whole run,
// shown modeless and always on top, hidden again when closed.
// User-interface thread only.
#pragma once

#include <QKeySequence>

#include <functional>
#include <QList>
#include <QString>

#include "library/ui/RecordListWindow.h"

class CustomerListWindow : public RecordListWindow {
  Q_OBJECT
 public:
  ~CustomerListWindow() override;

  Dataset& Table() { return anm_; }

  // The actions of the shared buttons.
  void SearchCustomer();    // F5
  void SortCustomers();     // F6
  void ShowCustomerInfo();  // F7 and double click

 protected:
  CustomerListWindow(const QString& objectName, const QString& caption, const QString& formKey, int defaultTop,
                     int defaultLeft, const QList<ListColumn>& columns, QWidget* parent);

  DbResult OpenListTable(const QString& folder, Dataset& table, bool fullCommit) override;
  void ShowCurrentRecord() override { ShowCustomerInfo(); }

  bool searchInFilter_ = true;  // F5 passes the filter and hit count

  // Counts every customer's visits of the period into ANM14 (and ANM15
  // with `amounts`) through ANS.DBF, opened for the count; with
  // `showProgress` the counter follows the walk. False after a message.
  bool CountPeriod(const QString& from, const QString& to, bool amounts, bool showProgress);
  // A text message to the customers the list shows (TxSMS over ANM.DBF,
  // mode "A"); `keyField` "" names none.
  void SendTextToList(const QString& keyField);

  using RecordListWindow::AddButton;
  QPushButton* AddButton(const QString& name, const QString& caption, const QKeySequence& key,
                         void (CustomerListWindow::*action)());
  // The grid-font item over the common font dialog.
  void AddFontItem(const QString& caption);
  // The buttons the unpaid, good and dormant lists start with: search
  // (F5), sort (F6), customer information (F7), "보고서[F9]" running
  // `report` and "문자메시지" running `sendText` (key `textKey`, may be
  // empty). Returns the report button.
  QPushButton* AddSummaryButtons(const std::function<void()>& report, const QKeySequence& textKey,
                                 const std::function<void()>& sendText);
  // What those lists end with: "완료[Esc]" and the pop-up items 1 (grid
  // font) and 2 (column reset).
  void AddCloseAndPopup();

  Dataset& anm_;  // the list's table (ANM.DBF)
};
