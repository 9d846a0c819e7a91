// " 기념일현황/양력일기준": the anniversaries of SLMS.DBF listed by this
// year's solar date. From the list the user narrows the rows to a range
// (dates, description, class; SLDMMAKE.INI), marks rows (Space), sends
// text messages to the marked or listed people or to one, prints address
// labels and the list reports, exports the rows, opens the owner's record
// and, once a year, computes this year's dates, ages and owner data anew.
//
// It works on any master table through the calling contract the main menu
// fills before showing it: the master table's opener, its key field (also
// the tag it is ordered by, "SLM05"), the reader that describes one owner
// as an aDMRecord, and the record-display callback of "고객정보[F7]".
//
// A register-style list (RecordListWindow) over SLMS.DBF, created at
// program start (FormDMMake), kept for the whole run, shown modeless and
// on top; each showing opens the two tables and draws a new selection
// mark, closing closes them. The work lives in messaging/anniversary.
// User-interface thread only.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>

#include "library/ui/RecordListWindow.h"
#include "library/ui/ShowRecordCallback.h"

class QLabel;
class QPushButton;
struct aDMRecord;

class TFormDMMake : public RecordListWindow {
  Q_OBJECT
 public:
  explicit TFormDMMake(QWidget* parent = nullptr);
  ~TFormDMMake() override;

  // ---- Calling contract ---------------------------------------------------------------------------------
  // The master table's opener (folder, dataset, commit flag, rebuild flag).
  DbResult (*OpenTable)(const QString& folder, Dataset& dataset, bool commit, bool rebuild) = nullptr;
  // The master table's key field, also the tag it is ordered by ("SLM05").
  QString KeyField;
  // Describes the owner with the given number (master dataset ordered by
  // KeyField, number, record to fill).
  std::function<void(Dataset& master, const QString& number, aDMRecord& record)> ReadDMRecord;
  // Called with the selected row's owner number and kind; not called when unset.
  ShowRecordCallback OnShowRecord;

  // ---- State --------------------------------------------------------------------------------------------
  QString DateFrom, DateTo, Description, ClassFilter;
  qint64 RecordCount() const { return HitCount(); }
  QString TitleText() const;
  Dataset& Table() { return ListTable(); }
  // The row count of the list's query, also when it is 0.
  QString CounterText() const override;

  // ---- Buttons and menu ---------------------------------------------------------------------------------
  void Search();           // F5
  void Sort();             // F6
  void ShowOwner();        // F7, double click
  void PrintReport();      // F9
  void SetRange();         // F10
  void ShowAll();          // F11
  void SendGroup();        // "단체문자"
  void SendOne();          // "개별문자"
  void PrintLabels();      // "우편라벨(DM)"
  using RecordListWindow::ToggleMark;  // Space
  void ExportToSheet();    // menu 1
  void RecomputeYear();    // menu 2
  void ChangeFont();       // menu 3

  // Tests: replaces the modal dialogs (range, search, sort, report
  // options, export, labels): the function gets the dialog and returns its
  // modal result.
  std::function<int(QDialog&)> RunDialog;

 protected:
  DbResult OpenListTable(const QString& folder, Dataset& table, bool fullCommit) override;
  bool OpenMoreTables() override;
  void CloseMoreTables() override;
  void AfterShow() override;
  void ShowCurrentRecord() override { ShowOwner(); }
  void GridSpace() override { ToggleMark(); }

 private:
  int Run(QDialog& dialog);
  void ResetList();
  void ColourColumns();

  Dataset master_;
  QLabel* title_ = nullptr;
};

extern TFormDMMake* FormDMMake;
