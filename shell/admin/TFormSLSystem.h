// The system check " 시스템점검": the administrator's repair and reset
// window with three tabs: the general check (index rebuild with pack of
// every table, shell/admin/SystemCheck.h), the event history with the
// recall of deleted customers (the event-log viewer), and the delete-all
// behind its access code.
//
// Created per use by the main window, which registers its own tables
// (RegisterTable) and sets DataFolder and OnRecallCustomer, shows it
// modally and frees it; afterwards the main window reads its start-up
// settings again. "일반검사진행" and "모든자료삭제" close the window with
// result 1 when their run ends; "닫기[Esc]" with result 2. While the
// general check runs the window cannot be closed.
//
// DeleteIndexFiles works on an instance that is never shown (the main
// window runs it after a restore); it takes the data folder from xDataPath.
//
// Object names: PageControl1, ButtonCheck "일반검사진행", ButtonHistory
// "작업이력 / 삭제자료복구", ButtonDeleteAll "모든자료삭제", ButtonClose
// "닫기[Esc]", EditCode (the access code), ProgressBarCheck, LabelTime,
// LabelTable, ProgressBarDelete.
//
// User-interface thread only.
#pragma once

#include <QDateTime>
#include <QDialog>
#include <QStringList>

#include <functional>

#include "shell/admin/SystemCheck.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;
class TxEdit;

class TFormSLSystem : public QDialog {
  Q_OBJECT

 public:
  // Restores the deleted customer `number` of the event entry of `kind`;
  // true when it was restored.
  using RecallCallback = std::function<bool(const QString& number, const QString& kind)>;
  // Shows the event-log viewer modally, handing it the recall callback.
  using EventViewerRunner = std::function<void(const RecallCallback& recall)>;

  explicit TFormSLSystem(QWidget* parent = nullptr);
  ~TFormSLSystem() override;

  // ---- Public fields ----------------------------------------------------------------
  QString DataFolder;
  RecallCallback OnRecallCustomer;
  QDateTime StartTime;
  // Shows the event viewer TFormSLEvent (created without owner, modal,
  // freed afterwards) unless replaced (tests).
  EventViewerRunner ShowEventViewer;

  // ---- The table registry and the runs -------------------------------------------------
  bool RegisterTable(const QString& name, TableOpener opener) { return check_.RegisterTable(name, opener); }
  void RegisterOwner(const NumberOwner* owner) { check_.RegisterOwner(owner); }
  const std::vector<SystemCheckTable>& Tables() const { return check_.Tables(); }
  const QStringList& Problems() const { return check_.Problems(); }

  bool RebuildIndexes();
  bool CheckTable(const QString& tablePath, bool pack) { return check_.CheckTable(tablePath, pack); }
  bool DeleteAllData();
  // Index files of xDataPath() and its COIN and TIME folders; true when
  // every one was deleted (the ones left are in Problems()).
  bool DeleteIndexFiles();

  // ---- The buttons ------------------------------------------------------------------------
  void RunGeneralCheck();   // "일반검사진행"
  void ShowEventHistory();  // "작업이력 / 삭제자료복구"
  void RunDeleteAll();      // "모든자료삭제"

  bool Running() const { return running_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void BuildUi();
  QWidget* BuildCheckTab();
  QWidget* BuildHistoryTab();
  QWidget* BuildDeleteTab();
  void CodeChanged(const QString& text);
  void Tick();

  SystemCheck check_;
  QTabWidget* tabs_ = nullptr;
  QPushButton* checkButton_ = nullptr;
  QPushButton* stopButton_ = nullptr;  // shown while the general check runs
  bool stop_ = false;
  QPushButton* historyButton_ = nullptr;
  QPushButton* deleteButton_ = nullptr;
  QPushButton* closeButton_ = nullptr;
  TxEdit* code_ = nullptr;
  QProgressBar* checkBar_ = nullptr;
  QProgressBar* deleteBar_ = nullptr;
  QLabel* timeLabel_ = nullptr;
  QLabel* tableLabel_ = nullptr;
  QTimer* timer_ = nullptr;
  bool running_ = false;
};
