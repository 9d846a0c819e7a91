// The pick-list editor " 테이블 등록": insert a blank entry, change, delete,
// and export or import the list as a spreadsheet. Created by the picker for
// the list column it shows ("SLB0211" edits the two-column list SLB021).
//
// Browse state (group "자료조회"): the grid has the focus and the entry
// fields (grey, read-only) follow its current row. Edit state ("신규입력"
// after "빈칸추가[F2]", "자료수정" after "내용변경[F3]"): the entry fields
// are open, "자료저장[F12]" (or Enter) writes them into the row and moves to
// the next one, "저장취소[Esc]" (or Esc) goes back to browsing. Esc in browse
// state presses "작업완료[Esc]", which closes. Position kept under
// "TableData". User-interface thread only.
#pragma once

#include <memory>

#include "library/ui/ModalDialog.h"

class PickListData;
class PickListModel;
class QGroupBox;
class QPushButton;
class QTableView;
class TxEdit;

class TFormSLTableData : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLTableData(const QString& column, QWidget* parent = nullptr);
  ~TFormSLTableData() override;

  bool editing() const { return editing_; }
  int currentRow() const;
  void setCurrentRow(int row);

  // The buttons' work.
  void insertBlank();
  void change();
  void remove();
  void save();
  void undo();
  void exportSheet();
  void importSheet();

  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void browse();
  void edit(const QString& caption);
  void showRow();

  QString column_;
  bool twoColumns_;
  std::unique_ptr<PickListData> data_;
  PickListModel* model_ = nullptr;
  bool editing_ = false;
  QGroupBox* group_ = nullptr;
  TxEdit* entry1_ = nullptr;
  TxEdit* entry2_ = nullptr;
  QTableView* grid_ = nullptr;
  QPushButton* insert_ = nullptr;
  QPushButton* change_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* import_ = nullptr;
  QPushButton* export_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* undo_ = nullptr;
  QPushButton* close_ = nullptr;
};
