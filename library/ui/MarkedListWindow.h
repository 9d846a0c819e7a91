// What the work windows over one table with selection marks share (the
// cash receipts, the tax documents): a read-only grid over the table opened
// while the window is shown, the record counter StaticTextRec above it with
// a navigator and the hint line, the grid's pop-up menu "PopupMenu1" ending
// in the font and column-reset items, rows of buttons by object name with
// their function keys, Space on the grid marking or unmarking the current
// record, and the sort order (SORT of the window's key in SLSTRING.INI),
// position and grid layout kept under the window's key.
//
// A subclass gives the shape, opens its tables (OpenTables), enables its
// buttons and items by the user's rights (ApplyRights) and edits the
// current record on a double click (EditCurrent). Each window is created
// at start, kept for the whole run, shown modeless and on top, and hidden
// when closed. User-interface thread only.
#pragma once

#include <QHash>
#include <QKeySequence>
#include <QString>
#include <QWidget>

#include <functional>

#include "library/data/Dataset.h"
#include "library/ui/ListGridModel.h"

class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class QVBoxLayout;

class MarkedListWindow : public QWidget {
  Q_OBJECT
 public:
  struct Shape {
    QString objectName;
    QString caption;
    QString key;        // sort order, position and grid layout
    QString markField;  // the selection mark field ("<table>99")
    int orders = 1;     // the sort orders SORT may name, 1 up to this
    std::function<ListGridModel*(Dataset& table, QObject* parent)> model;
    std::function<void(QWidget* owner, QTableView* grid)> changeFont;
  };

  ~MarkedListWindow() override;

  // ---- State -------------------------------------------------------------------------------------
  QString DataFolder;  // read when the window is shown
  QString Mark;        // the current selection mark
  qint64 MarkedCount = 0;

  QTableView* Grid() const { return grid_; }
  QPushButton* Button(const QString& name) const { return buttons_.value(name); }
  QMenu* Popup() const { return popup_; }
  QString StatusText() const;

  // The column of the active order painted, and the counter.
  void MarkOrderColumn();
  // Reads the table afresh and lists the rows again, staying on the record.
  void RefreshList();
  // Moves the list to a record (0: none) and shows it.
  void GoToRecord(quint32 recno);
  // Space: marks or unmarks the current record and moves on.
  void ToggleMark();
  virtual void ApplyRights() = 0;

 protected:
  MarkedListWindow(Shape shape, QWidget* parent);

  // Opens the list's table (and any other the window works with) in
  // DataFolder.
  virtual DbResult OpenTables(Dataset& table) = 0;
  virtual void CloseMoreTables() {}
  // After the showing (the order, rows and rights in place).
  virtual void AfterShow() {}
  // The double click, when "BitBtnEdit" is enabled.
  virtual void EditCurrent() = 0;
  // The counter's text: the row of the current record, " / " and the rows
  // the grid lists (never a deleted record; 0 for both when the table is
  // closed).
  virtual QString CounterText();
  void UpdateCounter();

  // A pop-up item, with a window shortcut when `key` is given.
  QAction* AddPopupItem(const char* name, const QString& caption, const std::function<void()>& action,
                        const QKeySequence& key = {});
  // The font and column-reset items, numbered from `number`.
  void AddGridItems(int number);
  // A new row of buttons below the grid.
  QHBoxLayout* AddButtonRow();
  // A button of `row`; `key` (optional) presses it.
  QPushButton* AddButton(QHBoxLayout* row, const char* name, const char* caption, const QKeySequence& key,
                         const std::function<void()>& action);

  void Reload(quint32 recno);
  void CloseTables();
  // Shows the message of a failed data action.
  static void Report(const DbResult& r);

  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  Dataset table_;
  ListGridModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  QMenu* popup_ = nullptr;

 private:
  void OnRowChanged();

  Shape shape_;
  QLabel* status_ = nullptr;
  QVBoxLayout* outer_ = nullptr;
  QHash<QString, QPushButton*> buttons_;
  bool syncing_ = false;
};
