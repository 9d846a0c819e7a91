// The window " XLS 관리": loads the first sheet of a spreadsheet into a grid
// and imports its rows through the caller's row callback (SheetImport) in
// the mode chosen in TFormExcel2Stat.
//
// The caller creates the window, sets Title, Importer, OnRow, Table (and
// LinkedDataSet when it has a second view on the table), shows it modally
// and frees it. On showing, the file dialog opens at once.
// User-interface thread only.
#pragma once

#include "library/sheet/SheetImport.h"

#include <QDialog>

#include <functional>

class ImportTable;
class LinkedView;
class QLabel;
class QPushButton;
class QTableView;
class SheetRowsModel;

class TFormExcel2DBF : public QDialog {
  Q_OBJECT
 public:
  explicit TFormExcel2DBF(QWidget* parent = nullptr);
  ~TFormExcel2DBF() override;

  QString Title;                           // the title line
  void* Importer = nullptr;                // handed back to OnRow
  RowCallback OnRow;
  LinkedView* LinkedDataSet = nullptr;   // optional
  ImportTable* Table = nullptr;            // emptied in mode "init"
  // Columns the importer needs: a sheet whose widest row is narrower is
  // refused with a message before anything is written (0: any sheet).
  int MinimumColumns = 0;

  // Replaceable steps (tests): the file to open ("" = none chosen) and the
  // import mode ("stop", "skip", "over", "init").
  std::function<QString()> chooseFile;
  std::function<QString()> chooseMode;

  // "XLS열기[F2]": choose a file and load its first sheet.
  void openSheet();
  // Loads a file's first sheet into the grid; false (message shown) when it
  // cannot be read, the grid then keeps what it held.
  bool loadFile(const QString& path);
  // "자료저장[F12]": imports the loaded rows.
  void importRows();

  const ImportSummary& lastSummary() const { return summary_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  bool shown_ = false;
  QLabel* title_ = nullptr;
  QTableView* grid_ = nullptr;
  SheetRowsModel* model_ = nullptr;
  QPushButton* save_ = nullptr;
  ImportSummary summary_;
};
