// " 전체 일련번호 출고현황 ": every dealer's shipments over the window's own
// open of SLMODEL.DBF: delete, search, sort, spreadsheet export and import.
// The register creates it with CallerTable set to its own open of the table
// (closed while an import runs), shows it modally and frees it. Order under
// SLSTRING.INI [ModelAll1] SORT; layout and position under "ModelAll1".
// A double click closes the window. User-interface thread only.
#pragma once

#include <QString>
#include <functional>

#include "library/data/Dataset.h"
#include "library/ui/ModalDialog.h"

class DatasetGridModel;
class QLabel;
class QPushButton;
class QTableView;
class TFormDBF2Excel;

class TFormSLModelAll : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLModelAll(QWidget* parent = nullptr);

  Dataset* CallerTable = nullptr;

  // Runs the dialogs this window opens (tests replace it; the default
  // shows them modally).
  std::function<int(QDialog&)> RunDialog;

  Dataset& Table() { return table_; }
  QTableView* Grid() const { return grid_; }
  DatasetGridModel* Model() const { return model_; }
  QString PositionText() const;
  void SelectRow(int row);

  void DeleteRecord();
  void SearchRecord();
  void SortRecords();
  void ExportSheet();
  void ImportSheet();

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Reload(quint32 standOn);
  void ShowPosition();

  Dataset table_;
  QTableView* grid_ = nullptr;
  DatasetGridModel* model_ = nullptr;
  QLabel* position_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* export_ = nullptr;
  QPushButton* import_ = nullptr;
};
