// " 고객관리대장": the customer register. A read-only list of every customer
// from which the user narrows the list (registration-date range F10,
// condition filter with multiple selection F11, single marks with Space,
// everything again with F12) and runs the bulk actions on the selection:
// address labels, text messages, e-mail, spreadsheet export, the register
// report and the customer cards. Its pop-up menu carries the memo search,
// the spreadsheet import and the maintenance functions (birthday and age
// recalculation, range delete); the buttons F2 and F3 renumber customers
// (administrators only).
//
// Selection (library/marks/SelectionMarks.h): the register draws a new
// mark when shown, by F11 and by F12; records carry the mark in SLM99.
// Every bulk action except the labels narrows the table to the marked
// records (within the current filter) and puts the filter back afterwards;
// without marks it works on the current filter's records, or on all.
//
// Renumbering goes through TLibProcChange with CustomerNumberFollowers;
// a renumbering an earlier run left unfinished is completed when the
// register is shown.
//
// Created once at program start (FormANGuestRep), kept for the whole run,
// shown modeless after the main window set OnShowRecord.
// User-interface thread only.
#pragma once

#include "customers/windows/CustomerListWindow.h"
#include "library/ui/ShowRecordCallback.h"

class QAction;

class TFormANGuestRep : public CustomerListWindow {
  Q_OBJECT
 public:
  explicit TFormANGuestRep(QWidget* parent = nullptr);
  ~TFormANGuestRep() override;

  // Set by the main window before each show; handed to the memo search.
  ShowRecordCallback OnShowRecord;

  // Called by the customer window after a save or a delete: keeps the
  // current record in place (also when it was just deleted).
  void RefreshList();

  // ---- Buttons and pop-up items -------------------------------------------------------
  void RenumberCustomer(bool fromHereOn);  // F2 one customer, F3 from here on
  void SetRegistrationRange();             // F10
  void MultipleSelection();                // F11
  void ShowAll();                          // F12
  using RecordListWindow::ToggleMark;      // Space
  void PrintCards();                       // F8
  void PrintReport();                      // F9
  void PrintLabels();
  void SendText();
  void SendMail();
  void ExportToSheet();
  void ImportFromSheet();
  void SearchMemos();
  void RecalcBirthdays();
  void DeleteRange();

  // The TLibProcChange handler: moves what refers to `oldNumber` (the side
  // tables must have been opened by RenumberCustomer).
  DbResult CustomerNumberChanged(const QString& oldNumber, const QString& newNumber);

  // The export's 23 (field, caption) pairs.
  static QList<QPair<QString, QString>> ExportColumns();

  // Tests: replaces the modal dialogs of F10, F11, range delete and the
  // export (the function gets the dialog and returns its modal result).
  std::function<int(QDialog&)> RunDialog;

 protected:
  bool OpenMoreTables() override;
  void CloseMoreTables() override;
  void AfterShow() override;
  void GridSpace() override { ToggleMark(); }

 private:
  int Run(QDialog& dialog);

  Dataset events_;
  class CustomerNumberFollowers* followers_ = nullptr;
};

extern TFormANGuestRep* FormANGuestRep;
