// The window " 엑셀(Excel)로 저장하기": saves a table, a grid or a list
// report's row file as a spreadsheet (.xlsx) with up to 40 columns chosen
// by caption and remembered per export name.
//
// The caller creates the window, sets Mode and the fields of that mode,
// shows it modally and frees it. The work is done by SheetExport; the
// window only wires choosers, grid and buttons. User-interface thread only.
#pragma once

#include "library/sheet/SheetExport.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class SheetRowsModel;
class SheetTable;

class TFormDBF2Excel : public QDialog {
  Q_OBJECT
 public:
  explicit TFormDBF2Excel(QWidget* parent = nullptr);
  ~TFormDBF2Excel() override;

  // Set by the caller before showing.
  QString Mode;                  // "DBF", "ADV"; anything else is "SDF"
  QString SaveName;              // export name (settings section, cut at ".")
  SheetTable* Table = nullptr;   // "DBF": walked in its order and filter
  QList<ExportField> Fields;     // "DBF": up to 90 pairs, end at an empty name
  SheetRows Grid;                // "ADV": row 0 holds the captions
  QString SourceFile;            // "SDF": the report's row file
  QString OutputFile;            // optional: the file to write, no dialog

  // Asks for the file to save when OutputFile is empty; returns "" when the
  // user cancels. Replaceable (tests).
  std::function<QString(const QString& folder, const QString& proposed)> chooseSaveFile;

  // F6: converts the rows and saves the file.
  void saveToSheet();

  // The result grid's rows after the last conversion.
  SheetRows resultRows() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void prepareSource();
  QStringList chooserTexts() const;

  SheetExport export_;
  bool prepared_ = false;
  QList<QComboBox*> choosers_;
  QLabel* message_ = nullptr;
  QTableView* grid_ = nullptr;
  SheetRowsModel* model_ = nullptr;
  QPushButton* save_ = nullptr;
};
