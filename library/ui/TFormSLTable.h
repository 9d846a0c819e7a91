// The pick-list picker: the list's entries in record order with a search,
// shown by TxTable::Execute.
//
// Enter in the search field (with a text), "▷", "/<number>": searches
// (TFormSLTable::search). Enter with a blank search text, Enter or a double
// click in the grid, "자료선택[Ent]": choose (the entry goes into the help
// label, modal result 1). "선택취소[Esc]", Esc: modal result 2. F8: the
// search field. F5, "자료관리[F5]": the list editor. Position kept under
// "SLTable", the search switch under SLSTRING.INI [SLTable] NOSEEK.
// User-interface thread only.
#pragma once

#include <QStringList>

#include "library/ui/ModalDialog.h"

class PickListData;
class PickListModel;
class QCheckBox;
class QLabel;
class QTableView;
class TxEdit;

class TFormSLTable : public ModalDialog {
  Q_OBJECT
 public:
  // `data` stays owned by the caller; `code` names the list (caption, mode).
  TFormSLTable(PickListData* data, const QString& code, bool multiSelect, QWidget* parent = nullptr);

  // The help label; holds the chosen entry (or entries) after a choice.
  QString helpText() const;
  int currentRow() const;
  void setCurrentRow(int row);

  // Searches from the first row (fromStart) or from the row after the
  // current one, then gives the grid the focus.
  void search(bool fromStart);
  // Chooses the current row and closes with modal result 1.
  void choose();
  // Opens the list editor for the list column, then shows the list again.
  void manage();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void toggleMark();

  PickListData* data_;
  PickListModel* model_;
  bool multiSelect_;
  QStringList marked_;
  QLabel* help_ = nullptr;
  TxEdit* seek_ = nullptr;
  QCheckBox* noSeek_ = nullptr;
  QTableView* grid_ = nullptr;
};
