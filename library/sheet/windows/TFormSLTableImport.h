// The window " 엑셀(EXCEL)에서 불러오기" of the pick-list editor: shows a
// sheet and writes it over the list (PickListSheet::Import).
//
// The caller sets FileName, Store, Column (and SecondColumn for a
// two-column list), shows it modally and frees it. The sheet is loaded when
// the window is shown; when it cannot be read the window says why and
// closes. User-interface thread only.
#pragma once

#include "library/sheet/SheetData.h"

#include <QDialog>

#include <functional>

class PickListStore;
class QTableView;
class SheetRowsModel;

class TFormSLTableImport : public QDialog {
  Q_OBJECT
 public:
  explicit TFormSLTableImport(QWidget* parent = nullptr);

  QString FileName;
  PickListStore* Store = nullptr;
  QString Column;
  QString SecondColumn;

  // The file dialog (replaceable in tests): "" when none is chosen.
  std::function<QString()> chooseFile;

  // "엑셀열기[F2]": another file.
  void openSheet();
  bool loadFile(const QString& path);
  // "자료저장[F12]": writes the sheet over the list and closes.
  void saveRows();
  bool written() const { return written_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  bool shown_ = false;
  bool written_ = false;
  QTableView* grid_ = nullptr;
  SheetRowsModel* model_ = nullptr;
};
