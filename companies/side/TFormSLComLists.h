// The value lists of a company's details 1 to 12 (SLCOMT.DBF, one column
// per list): the picker " 테이블선택" and the list editor " 테이블관리".
// User-interface thread only.
#pragma once

#include <QString>

#include <memory>

#include "library/ui/ModalDialog.h"

class PickListData;
class PickListModel;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;
class TxEdit;

// Opens SLCOMT.DBF's column `field` for the picker and the editor; null
// with *error when it cannot be opened.
std::unique_ptr<PickListData> OpenDetailList(const QString& field, QString* error);

// " 테이블선택": FieldName ("SLCOMT05") and FieldLabel set by the caller;
// "선택[F12]", Enter or a double click closes with OK and Value the row's
// value; "취소[Esc]" closes with Cancel; "테이블관리" edits the list.
// Position under "SLComMenu".
class TFormSLComMenu : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLComMenu(QWidget* parent = nullptr);
  ~TFormSLComMenu() override;

  QString FieldName;
  QString FieldLabel;
  QString Value;  // out

  int RowCount() const;
  void SetCurrentRow(int row);
  void Choose();
  void OpenTable();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Open();
  std::unique_ptr<PickListData> data_;
  PickListModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  bool opened_ = false;
};

// " 테이블관리": one value list. Browse state "자료조회"; F2 new value at
// the end, F3 (or a double click) change, F4 delete (the values below move
// up), F5 a blank below the current row (the values below move down), F12
// save, Esc cancel (entry) or close (browse). A list holds 999 values.
// Position under "SLComTable".
class TFormSLComTable : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLComTable(QWidget* parent = nullptr);
  ~TFormSLComTable() override;

  QString FieldName;
  QString FieldLabel;

  int RowCount() const;
  int CurrentRow() const;
  void SetCurrentRow(int row);
  QString StateCaption() const;
  QString RowValue(int row) const;
  TxEdit* Entry() const { return entry_; }

  void NewValue();     // "신규입력[F2]"
  void ChangeValue();  // "자료수정[F3]"
  void DeleteValue();  // "자료삭제[F4]"
  void InsertBlank();  // "빈칸추가[F5] "
  bool SaveValue();    // "저장[F12]"
  void CancelEntry();  // "취소[Esc]"

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void Open();
  void Browse();
  void Entry(const QString& caption);
  void ShowRow();

  std::unique_ptr<PickListData> data_;
  PickListModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  QGroupBox* group_ = nullptr;
  TxEdit* entry_ = nullptr;
  QLabel* count_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* change_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* blank_ = nullptr;
  QPushButton* exit_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* cancel_ = nullptr;
  bool appending_ = false;
  bool opened_ = false;
};
