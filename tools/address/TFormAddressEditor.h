// What the two address-table editors share (" 전국우편번호" over
// POSTCODE.DBF, " 전국도로명주소" over ZIPCODE.DBF): a grid over the table
// with the column of the current order yellow, the navigator, the record
// group box GroupBoxItem whose caption names the action ("자료조회",
// "신규입력", "자료수정", "자료찾기", "자료삭제"), the speed buttons
// "신규[F2]", "수정[F3]", "삭제[F4]", "검색[F5]" and one more of the
// editor's own, "자료저장[F12]", "저장취소[Esc]" and "완료[Esc]".
//
// Find opens the address dialog empty on the editor's table and moves to
// the record chosen there. Delete asks with the stored post code and search
// text. The editors' own parts (record display, the new record's values,
// the save) are the virtual functions. User-interface thread only.
#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include "library/data/Dataset.h"
#include "library/data/RecordMerge.h"
#include "tools/address/AddressEditing.h"
#include "library/ui/DatasetGridModel.h"
#include "library/ui/ModalDialog.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;
class QToolButton;
class TxEdit;

class TFormAddressEditor : public ModalDialog {
  Q_OBJECT
 public:
  void NewRecord();
  void ChangeRecord();
  void DeleteRecord();
  void FindRecord();
  bool SaveRecord();
  void CancelRecord();

  QString StateWord() const;
  int RowCount() const;
  void SelectRow(int row);
  TxEdit* Edit(const QString& name) const;
  QString PositionText() const;
  Dataset& Table() { return table_; }
  QTableView* Grid() const { return grid_; }

  void done(int result) override;

 protected:
  struct EditSpec {
    const char* name;   // object name "xEdit..."
    const char* field;  // table field
    const char* label;
    const char* format;
    int bytes;
  };

  TFormAddressEditor(bool road, const QString& formKey, int top, int left, QWidget* parent);

  // Builds the window; the editor's own button goes after "검색[F5]".
  void Build(const QList<DatasetGridModel::Column>& columns, const QList<EditSpec>& edits, QPushButton* own);

  // The table's opener.
  virtual DbResult OpenTable() = 0;
  // The edits from the current record.
  virtual void ShowRecord();
  // The edits of a new record (the current record's values stay by default).
  virtual void PrepareNew() {}
  virtual DbResult Save(bool isNew, const QMap<QString, QString>& values) = 0;
  // How Save() merges a change with what other PCs saved since F3.
  AddressEditing::Merging ChangeMerging(bool isNew);
  // Called after a successful save of a change (the parcel editor's auto advance).
  virtual quint32 StandOnAfterChange(quint32 saved) { return saved; }
  // Whether the editor's own button may be used while browsing.
  virtual bool OwnButtonAllowed() const { return true; }
  // Colours the column of the current order; a second column may keep another colour.
  virtual void ColourColumns();

  void showEvent(QShowEvent* event) override;

  void Reload(quint32 standOn);
  void FollowGrid();
  void EnterBrowseState();
  void EnterInputState();
  // The records of the grid again (after an import or a rebuild).
  void Relist();
  void ShowNoDataNotice();
  QMap<QString, QString> Values() const;
  quint32 CurrentRecNo() const;

  bool road_;
  Dataset table_;
  RecordMerge read_;                  // the record as its change began
  QMap<QString, QString> captions_;  // field -> its label
  QTableView* grid_ = nullptr;
  DatasetGridModel* model_ = nullptr;
  QGroupBox* panel_ = nullptr;
  QLabel* position_ = nullptr;
  QLabel* noData_ = nullptr;  // shown over an empty table: how to put the address data in
  QMap<QString, TxEdit*> edits_;        // by field
  // The fields shown as stored (blanks kept); every other is shown trimmed.
  QStringList shownAsStored_{QStringLiteral("ZIPCODE")};
  QMap<QString, QString> fieldOfEdit_;  // object name -> field
  QPushButton* add_ = nullptr;
  QPushButton* change_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* find_ = nullptr;
  QPushButton* own_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* exit_ = nullptr;
  QList<QToolButton*> navigator_;
};
