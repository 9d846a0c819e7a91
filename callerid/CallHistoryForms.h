// The call history views reached from the call window's menu: the whole
// history (TFormSLCallerAll), the yearly call volume (TFormSLCallerSum) and
// the removal of calls by date range (TFormSLCallerComp).
#pragma once

#include "callerid/logic/CallRecorder.h"
#include "callerid/logic/CallVolume.h"

#include <QDialog>

#include <functional>

class CallHistoryModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;
class TFormSLCallerComp;

// " CID 수신내역": every call of the archive and the recent log (the latest
// 200,000, oldest first, the last one selected). F3 (or a double click on a
// call with an owner) opens the owner's record; F4 deletes the selected
// call (its row stays, in red); F5 deletes a date range of the archive and
// reads the list again; F6 looks the calls without owner up again from the
// selected row on; F7 saves the list as "DOC/CID--YY-MM-DD.xlsx"; Esc
// closes. F4 and F5 need the right to delete, F7 the right to print.
class TFormSLCallerAll : public QDialog {
  Q_OBJECT
 public:
  explicit TFormSLCallerAll(QWidget* parent = nullptr);

  QString LookupOption;  // [SET] ADDNO
  CallRecorder::ShowRecordHook OnShowRecord;
  CallRecorder::LookupHook OnLookupCaller;
  // Asks for the spreadsheet's file name ("" when cancelled); tests replace it.
  std::function<QString(const QString& proposed)> chooseSaveFile;
  // Opens a saved spreadsheet with the desktop's program; tests replace it.
  std::function<void(const QString& file)> openFile;
  // Runs the range-delete window (by default modally); tests replace it.
  std::function<void(TFormSLCallerComp& form)> runRangeDelete;

  void LoadCalls();
  void ShowRecordClick();  // F3
  void DeleteClick();      // F4
  void RangeDeleteClick(); // F5
  void RematchClick();     // F6
  void ExportClick();      // F7

  CallHistoryModel* model() const { return model_; }
  QTableView* grid() const { return grid_; }
  QPushButton* button(const QString& objectName) const;
  int selectedRow() const;
  void selectRow(int row);

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  // The selected row, remembered for the next reading of the list; -1 without one.
  int Remember();

  CallHistoryModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  QString dataPath_;
  int lastRow_ = -1;
  bool shown_ = false;
};

// " 통화량 집계": the calls of one year per month and day (both logs, a
// repeated call from the number just before not counted again), the
// largest day red, today blue; previous, next and current year; F9 prints
// the table (right to print); Esc closes.
class TFormSLCallerSum : public QDialog {
  Q_OBJECT
 public:
  explicit TFormSLCallerSum(QWidget* parent = nullptr);

  int Year = 0;
  YearCounts Counts;

  void CountCalls();
  void ShowCounts();
  void PrintClick();
  QTableWidget* grid() const { return grid_; }
  QPushButton* button(const QString& objectName) const;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  QTableWidget* grid_ = nullptr;
  QString dataPath_;
  bool shown_ = false;
};

// " 일괄삭제": deletes the calls of a date range ("시작일자" .. "종료일자",
// an empty end date: the start date alone) from the recent log (Target
// "T") or the archive (any other value). F12 deletes and closes with OK;
// Esc closes with Cancel.
class TFormSLCallerComp : public QDialog {
  Q_OBJECT
 public:
  explicit TFormSLCallerComp(QWidget* parent = nullptr);
  QString Target;  // "T" the call log SLCIDT.DBF

  QLineEdit* startEdit() const { return start_; }
  QLineEdit* endEdit() const { return end_; }
  void OkClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* start_ = nullptr;
  QLineEdit* end_ = nullptr;
  bool shown_ = false;
};
