// " 관계인 자료": the related persons of one owner (SLREL.DBF rows whose
// whole key SLREL01 is the owner key): created per use by the customer and
// company windows, which set OwnerKey (a customer: its SLM05 as stored; a
// company: its SLM05 followed by "C"), show it modally and free it.
//
// A grid over the owner's rows, the entry panel GroupBoxBase whose caption
// is the state ("자료조회", "신규입력", "자료수정"), and the buttons
// "신규입력[F2]", "자료수정[F3]", "자료삭제[F4]", "자료저장[F12]",
// "저장취소[Esc]", "작업완료[Esc]". Enter in the first line of the home or
// work address looks a parcel-number address up (TxZipCode) and gives that
// address's telephones the new area code; "*구분일자" opens the calendar,
// "*직   책" the pick list of positions (SLM26). Column layout under
// "SLRelMain", position under "RelMain". User-interface thread only.
#pragma once

#include <QMap>
#include <QString>

#include "library/data/Dataset.h"
#include "library/data/RecordMerge.h"
#include "library/ui/ModalDialog.h"

class DatasetGridModel;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;
class TxEdit;

class TFormSLRelMain : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLRelMain(QWidget* parent = nullptr);

  // For a customer the number as SLM05 holds it; for a company SLM05 + "C".
  QString OwnerKey;

  void NewPerson();
  void ChangePerson();
  void DeletePerson();
  bool SavePerson();
  void CancelPerson();

  QString StateWord() const;
  int RowCount() const;
  void SelectRow(int row);
  TxEdit* Edit(const QString& field) const;
  QString CountText() const;
  Dataset& Table() { return table_; }

  // Closing leaves an open entry unsaved and closes the table.
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Reload(quint32 standOn);
  void FollowGrid();
  void ShowPerson();
  void EnterBrowseState();
  void EnterEditState();
  void PickDate();
  void PickPosition();
  void LookUpAddress(bool home);

  Dataset table_;
  RecordMerge read_;  // the person as its change began
  QTableView* grid_ = nullptr;
  DatasetGridModel* model_ = nullptr;
  QGroupBox* panel_ = nullptr;
  QLabel* count_ = nullptr;
  QMap<QString, TxEdit*> edits_;
  QPushButton* add_ = nullptr;
  QPushButton* change_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* exit_ = nullptr;
  QList<QWidget*> navigator_;
};
