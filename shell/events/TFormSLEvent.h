// The change-event log viewer " 이벤트관리자": the entries of SLEVENT.DBF in
// a read-only grid (newest first selected), ordered by date or by number,
// an export of a day, a month or a period to a spreadsheet, and the recall
// of a logged customer deletion through the main window's callback.
//
// Created by its caller (the system check), given the recall callback and
// shown modally. The table is open only while the window is shown. Window
// position and grid layout are kept under "uSLEvent".
//
// Keys: F2 recall (only on a "삭제" entry), Esc close.
// User-interface thread only.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

#include "shell/events/EventLogView.h"

class Dataset;
class EventLogModel;
class QMenu;
class QPushButton;
class QTableView;
class TFormDBF2Excel;

class TFormSLEvent : public QDialog {
  Q_OBJECT
 public:
  explicit TFormSLEvent(QWidget* parent = nullptr);
  ~TFormSLEvent() override;

  // The undelete of the main window; the recall is refused while unset.
  EventRecallCallback OnRecall;
  // The data folder (xDataPath when shown).
  QString DataFolder;

  // Asks for the export range: (scope 1 day / 2 month / 3 period, from, to);
  // false when cancelled. The range dialog unless replaced (tests).
  std::function<bool(int* scope, QString* from, QString* to)> AskRange;
  // Shows the prepared spreadsheet export modally. Replaceable (tests).
  std::function<void(TFormDBF2Excel& export_)> RunExport;

  // Pop-up entries and buttons.
  void OrderByDate();
  void OrderByNumber();
  void ExportRange();
  void ChooseFont();
  void ResetGrid();
  void RecallCurrent();

  // The grid's current entry (recNo 0 when none).
  EventEntry CurrentEntry() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool openLog();
  void setOrder(const QString& tag);
  void reload(quint32 keepRecNo);
  void selectRow(int row);
  void updateButtons();

  std::unique_ptr<Dataset> events_;
  EventLogModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  QMenu* menu_ = nullptr;
  QPushButton* recall_ = nullptr;
  QPushButton* close_ = nullptr;
};
