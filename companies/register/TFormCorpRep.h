// " 업체자료 관리대장": the company register. A read-only list of every
// company of SLC.DBF from which the user marks companies (Space one,
// multiple selection F11, everything again F12) and runs the bulk actions
// on them: company cards (F8), the directory (F9), text messages, e-mail
// and the spreadsheet export; the address labels get the mark filter and
// choose themselves. F2 and F3 renumber (administrators), F4 deletes the
// company record alone (side records, memo pad and picture stay, no event
// entry), F5 searches, F6 sorts, F7 shows the company in the company window
// unless the user has that window open from the menu. The pop-up menu
// carries the memo search, export, import, grid font and column reset.
//
// Selection (library/marks/SelectionMarks.h): a new mark is drawn at every
// showing, by F11 and by F12; companies carry it in SLM99. Every bulk
// action but the labels narrows the table to the marked companies (within
// the selection) and puts the selection back afterwards; without marks it
// works on the selection, or on the whole table.
//
// Renumbering goes through TLibProcChange with CompanyNumberFollowers; a
// renumbering an earlier run left unfinished is completed when the
// register is shown.
//
// Created once at program start (FormCorpRep), kept for the whole run,
// shown modeless after the main window set OnShowRecord.
// User-interface thread only.
#pragma once

#include <QList>
#include <QPair>

#include <functional>

#include "library/ui/RecordListWindow.h"
#include "library/ui/ShowRecordCallback.h"

class QAction;
class QDialog;

class TFormCorpRep : public RecordListWindow {
  Q_OBJECT
 public:
  explicit TFormCorpRep(QWidget* parent = nullptr);
  ~TFormCorpRep() override;

  // Set by the main window before each show; handed to the memo search.
  ShowRecordCallback OnShowRecord;

  Dataset& Table() { return table_; }
  qint64 SelectionCount() const { return hits_; }

  // ---- Buttons and pop-up items -------------------------------------------------------
  void RenumberCompanies(bool fromHereOn);  // F2 one company, F3 from here on
  void DeleteCompany();                     // F4
  void SeekCompany();                       // F5
  void SortCompanies();                     // F6
  void ShowCompany();                       // F7, double click
  void PrintCards();                        // F8
  void PrintDirectory();                    // F9
  void MultipleSelection();                 // F11
  void ShowAll();                           // F12
  using RecordListWindow::ToggleMark;       // Space
  void PrintLabels();
  void SendText();
  void SendMail();
  void ExportToSheet();
  void ImportFromSheet();
  void SearchMemos();
  void ChooseDirectoryForm();

  // The export's 33 (field, caption) pairs.
  static QList<QPair<QString, QString>> ExportColumns();
  // The refusal F7 shows while the company window is in use.
  static QString CompanyWindowBusyText();

  // Tests: replaces the modal dialogs of F11, the export and the directory
  // form (the function gets the dialog and returns its modal result).
  std::function<int(QDialog&)> RunDialog;
  // Tests: called before each side-record write and file move of a
  // renumbering (CompanyNumberFollowers::BeforeWrite).
  std::function<DbResult(const QString& what, int write)> BeforeRenumberWrite;

 protected:
  DbResult OpenListTable(const QString& folder, Dataset& table, bool fullCommit) override;
  void ShowCurrentRecord() override { ShowCompany(); }
  bool OpenMoreTables() override;
  void CloseMoreTables() override;
  void AfterShow() override;
  void GridSpace() override { ToggleMark(); }

 private:
  int Run(QDialog& dialog);
  void PaintColumns();

  Dataset events_;
};

extern TFormCorpRep* FormCorpRep;
