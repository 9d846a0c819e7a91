// The consultation log " 상담관리": the shop's book of enquiries over the
// shared SLFRONT.DBF, a list with an entry panel below it. Created once at
// program start, shown modeless; its table is opened on every show and
// closed on every close. The main menu sets the customer search and the
// record-display callback before showing it; each is tested before use.
//
// Browse state: the list has the focus, moving copies the record into the
// panel, and every 3 seconds the clock ticks and records appended by other
// PCs bring the list to its last record. Entry state ("신규입력",
// "자료수정"): the timer stops, so nothing moves the record being edited.
//
// The rules without a window live in tools/front/SLFrontLogic.h.
// User-interface thread only.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

#include "library/data/CompanyPick.h"
#include "library/data/RecordMerge.h"
#include "library/ui/ShowRecordCallback.h"

class Dataset;
class DatasetGridModel;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTimer;
class TxEdit;

// The customer quick search as the consultation log calls it: the hit
// count of the caller's filter (0: none) and the filter expression; on a
// choice it fills the record number and the customer's number, name,
// telephone 1 and 2, mobile, post code and two address lines, and returns
// true; on cancel the record number is 0, the texts are left as they were
// and the result is false.
using CustomerSeekRoutine =
    std::function<bool(int hitCount, const QString& filter, quint32& recNo, QString& number, QString& name,
                       QString& phone1, QString& phone2, QString& mobile, QString& zip, QString& address1,
                       QString& address2)>;

// The company quick search as windows outside the company subsystem call it
// (the serial-number register): the hit count of the caller's selection (0:
// none) and its expression; on a choice it fills *pick and returns true;
// cancelled, *pick is emptied and the result is false.
using CompanySeekRoutine = std::function<bool(int filterCount, const QString& filter, CompanyPick& pick)>;

class TFormSLFront : public QDialog {
  Q_OBJECT
 public:
  explicit TFormSLFront(QWidget* parent = nullptr);
  ~TFormSLFront() override;

  CustomerSeekRoutine OnSeekCustomer;
  ShowRecordCallback OnShowRecord;
  // Presets of the next new record (set by the caller-ID side).
  QString PresetPhone;
  QString PresetInfo;
  QString PresetCustomerNo;
  // Presets the next new record from a call: the owner's number, the
  // caller's name and the shown number.
  void PresetFromCall(const QString& customerNo, const QString& info, const QString& phone);

  enum class View { All, Open, Done, Same };

  // ---- Operations (buttons and keys call these; tests too) ------------------
  void ShowRecordFields();
  void ClearForNew();
  void NewRecord();
  void EditRecord();
  void EnterEditState(const QString& caption);
  void EnterBrowseState();
  bool SaveRecord();
  void CancelEntry();
  // Esc: ends an entry, otherwise closes the window.
  void reject() override;
  void DeleteRecord();
  void SetView(View view);
  bool SameCustomer();
  bool SameTelephone();
  void QuickSearch();
  void SortDialog();
  void ScopeDialog();
  void ApplySelection(const QString& expression);
  void BulkDeleteDialog();
  void SettingsDialog();
  void PrintRegister();
  void PrintTicket();
  void ExportSheet();
  void ImportSheet();
  void GoToCustomer();
  void ToggleClock();
  void ReadLayoutSettings();
  void MarkSortColumn();
  // The counter: while a selection is in force its hits, " / " and the
  // consultations the log holds; otherwise the row of the current one,
  // " / " and the rows listed. Deleted ones are never counted.
  void ShowRecordCounter();
  void TimerFrontTimer();
  bool ReloadToLast();

  // ---- State, for tests ---------------------------------------------------------
  Dataset& table() { return *table_; }
  bool editing() const { return editing_; }
  QString entryCaption() const;
  QString selection() const { return selection_; }
  qint64 hitCount() const { return hitCount_; }
  View view() const { return view_; }
  int reportForm() const { return reportForm_.toInt(); }
  QString rememberedConsultant() const { return consultant_; }
  bool clockRunning() const { return clockRunning_; }
  QTableView* grid() const { return grid_; }
  DatasetGridModel* model() const { return model_; }
  TxEdit* edit(const QString& field) const;
  QCheckBox* doneBox() const { return done_; }
  QPlainTextEdit* memoBox() const { return memo_; }
  QTimer* timer() const { return timer_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Closes the table and stores the width: every way the window goes.
  void Leave();
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildWindow();
  void OpenTable();
  void CloseTable();
  void SyncFromGrid();
  void SelectCurrentRow();
  void PickCustomer();
  void PickFromList(TxEdit* edit, const QString& code);
  void ApplyRights();
  void ShowContextMenu(const QPoint& at);
  bool ReturnToAllAt(quint32 recno, const QString& message);
  // Counts the consultations not deleted (liveCount_).
  void CountLive();

  std::unique_ptr<Dataset> table_;
  DatasetGridModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  QGroupBox* panel_ = nullptr;
  QLabel* counter_ = nullptr;
  QLabel* customerLabel_ = nullptr;
  QCheckBox* done_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
  QPushButton* clock_ = nullptr;
  QTimer* timer_ = nullptr;
  QMenu* menu_ = nullptr;
  QList<QPair<QString, TxEdit*>> edits_;
  QList<QPushButton*> browseButtons_;
  QPushButton *new_ = nullptr, *change_ = nullptr, *delete_ = nullptr, *print_ = nullptr, *save_ = nullptr;
  QPushButton *all_ = nullptr, *open_ = nullptr, *finished_ = nullptr, *sameNo_ = nullptr, *samePhone_ = nullptr;
  bool editing_ = false;
  RecordMerge read_;  // the record as its change began
  bool newEntry_ = false;
  bool clockRunning_ = true;
  bool syncing_ = false;
  View view_ = View::All;
  QString selection_;
  qint64 hitCount_ = 0;
  quint32 knownCount_ = 0;
  qint64 liveCount_ = 0;  // the consultations not deleted, as last counted
  QString consultant_ = QStringLiteral("_");
  QString clockPrefix_;
  QString reportForm_ = QStringLiteral("1");
};

extern TFormSLFront* FormSLFront;
