// What the register-style list windows share (the customer register and
// lists, the company register): a read-only grid over one table opened
// while the window is shown, the record counter StaticTextRec, a navigator,
// the remembered sort order (key SORT of the window's section in
// SLSTRING.INI), window position and grid layout under the window's key,
// the yellow column of the active order, a pop-up menu, a bar of buttons
// with their function keys, and the filter state (a filter with its hit
// count, which the counter shows while it is in force).
//
// A subclass names the table through OpenListTable and the record display
// of F7 and double click through ShowCurrentRecord. Each list is a work
// window: created at start, kept for the whole run, shown modeless and
// always on top, hidden again when closed. User-interface thread only.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "dbf/Options.h"
#include "dbf/Status.h"
#include "library/data/Dataset.h"
#include "library/data/ReachableRecords.h"
#include "library/ui/ListGridModel.h"

namespace dbf {
class Table;
}
class QGridLayout;
class QHBoxLayout;
class QAction;
class QDialog;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;

class RecordListWindow : public QWidget {
  Q_OBJECT
 public:
  ~RecordListWindow() override;

  // The data folder, read when the window is shown.
  QString DataFolder;

  Dataset& ListTable() { return table_; }
  ListGridModel* Model() const { return model_; }
  QTableView* Grid() const { return grid_; }
  qint64 HitCount() const { return hits_; }
  const QString& Filter() const { return filter_; }
  // The counter's text: while a filter is in force the records it lists,
  // else the place of the current record among the records of the order,
  // " / " and their count (deleted ones are never counted).
  virtual QString CounterText() const;

  // The selection marks (library/marks/SelectionMarks.h) of a list with a
  // mark field: the current mark and how many records carry it. A mark
  // drawn at show is drawn when first asked for (drawing reads the whole
  // table for the marks in use).
  const QString& Mark();
  qint64 MarkedCount() const { return marked_; }

  // Moves the list to a record and shows it.
  void GoToRecord(quint32 recno);
  // Lists the rows afresh and shows the dataset's current record.
  void ReloadGrid();
  // Reads the table afresh after another window changed it, staying on the
  // current record, or where it stood when it is gone (the one before the
  // record that followed it, else the last).
  void RereadInPlace();

 protected:
  RecordListWindow(const QString& objectName, const QString& caption, const QString& formKey, int defaultTop,
                   int defaultLeft, const QList<ListColumn>& columns, QWidget* parent);

  // Opens the list's table in `folder` (with full commit when asked).
  virtual DbResult OpenListTable(const QString& folder, Dataset& table, bool fullCommit) = 0;
  // F7 and double click.
  virtual void ShowCurrentRecord() {}

  // Set by the lists before the first showing.
  bool fullCommit_ = false;   // open the table asking for full commit
  bool startAtLast_ = true;   // the last record at show, else the first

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

  // Marks, for lists with a mark field (markField_): a new mark no record
  // carries (marked count 0); Space toggles the current record's mark and
  // moves on; a multiple selection queries `condition`, marks every hit
  // and keeps the query as the list's filter; forgetting draws a new mark
  // and drops the filter.
  void DrawMark();
  void ToggleMark();
  void MarkAll(const QString& condition);
  void ForgetMarks();
  // Runs a bulk action on the selection: narrowed to the marked records
  // (within the filter) when any are marked, else the filter's records or
  // all; then the filter and the record come back.
  void OnSelection(const std::function<void()>& action);

  // Runs `work` (a spreadsheet import) on the engine's own open of the
  // list's table: the list's dataset is closed meanwhile and opened again
  // afterwards in its order, without a filter, on the record it stood on
  // (the last when that one is gone). `opener` opens the table file with
  // its index (for an import's fresh start). False (after a message, the
  // window closed) when the table cannot be opened again.
  using EngineOpener = std::function<dbf::Status(const std::string& path, const dbf::OpenOptions& options,
                                                 std::unique_ptr<dbf::Table>* out)>;
  bool RunOnEngineTable(const std::function<void(std::unique_ptr<dbf::Table>* table, const EngineOpener& opener)>& work);

  // Adds a button to the button bar (eight a row); `key` (optional)
  // presses it while it is enabled.
  QPushButton* AddButton(const QString& name, const QString& caption, const QKeySequence& key,
                         const std::function<void()>& action);
  // A button enabled by a right (library/settings/Rights.h) each time the
  // window is shown (ApplyRights); the key does nothing while it is off.
  QPushButton* AddButton(const QString& name, const QString& caption, const QKeySequence& key,
                         const std::function<void()>& action, bool (*right)());
  // A pop-up item, optionally enabled by a right.
  QAction* AddPopupItem(const QString& name, const QString& caption, const std::function<void()>& action,
                        bool (*right)() = nullptr);
  // Enables the buttons and items by their rights.
  void ApplyRights();
  // The spreadsheet export of the list's table as it stands ("DBF" mode of
  // TFormDBF2Excel) with the (field, caption) pairs, remembered under
  // `saveName`; `run` shows the dialog modally (tests replace it).
  void ExportTable(const QString& saveName, const QList<QPair<QString, QString>>& columns,
                   const std::function<int(QDialog&)>& run);
  // The pop-up menu of the grid and the window.
  QMenu* Popup() const { return popup_; }
  // The grid-font item ("PopUpFont"), which runs `changeFont`, and the
  // column-reset item ("PopUpReset").
  void AddFontItem(const QString& caption, const std::function<void()>& changeFont);
  void AddResetItem(const QString& caption);
  // Space on the grid (registers mark records).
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
  Dataset table_;
  // What the counter counts while the grid fetches its rows as it shows
  // them; forgotten whenever the rows are listed afresh.
  mutable ReachableRecords reachable_;
  ListGridModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  QLabel* counter_ = nullptr;
  QString filter_;
  qint64 hits_ = 0;
  QString markField_;
  qint64 marked_ = 0;

 private:
  QString mark_;
  bool markPending_ = false;  // DrawMark asked for a mark not drawn yet
  void OnRowChanged();
  void CloseTables();
  bool syncing_ = false;
  QMenu* popup_ = nullptr;
  QHBoxLayout* topBar_ = nullptr;
  QGridLayout* buttonBar_ = nullptr;
  QList<QPair<QWidget*, bool (*)()>> rightsButtons_;
  QList<QPair<QAction*, bool (*)()>> rightsItems_;
};
