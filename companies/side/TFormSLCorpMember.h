// " 사원정보관리": the employees of one company, created per use by the
// company window with the seven public fields set, shown modally and freed.
// The grid lists the company's employees; the group below shows the current
// one. Its caption holds the state: "자료조회" browse, "신규입력" new,
// "자료수정" change. F2 new, F3 change, F4 delete, F12 save, Esc cancel
// (entry) or close (browse). The work lives in CorpMembers::Book.
// Position and grid kept under "SLCorpMember". User-interface thread only.
#pragma once

#include <QString>

#include "companies/side/logic/CorpMembers.h"
#include "library/ui/ModalDialog.h"

class DatasetGridModel;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;
class QToolButton;
class TxEdit;

class TFormSLCorpMember : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLCorpMember(QWidget* parent = nullptr);
  ~TFormSLCorpMember() override;

  // ---- Public fields, set by the caller ----------------------------------------------------
  QString CompanyNo;    // SLM05 as stored
  QString CompanyName;  // SLM01
  QString PostCode;
  QString Address1;
  QString Address2;
  QString Phone;
  QString Fax;

  CorpMembers::Book& Book() { return book_; }
  QString StateCaption() const;

  void NewEmployee();     // "신규입력[F2]"
  void ChangeEmployee();  // "자료수정[F3]"
  void DeleteEmployee();  // "자료삭제[F4]"
  bool SaveEmployee();    // "자료저장[F12]"; true when saved
  void CancelEntry();     // "저장취소[Esc]"
  // The next person number, shown beside the number field.
  QString ProposeNumber();
  // The registration choice as the box shows it.
  void SetChoice(const QString& choice);
  TxEdit* Field(const QString& name) const;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowEmployee();
  void EnterBrowse();
  void EnterEntry(const QString& caption);
  void Reload();
  void PickPosition();

  CorpMembers::Book book_;
  RecordMerge read_;  // the employee as its change began
  DatasetGridModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  QList<QToolButton*> navigator_;
  QGroupBox* group_ = nullptr;
  TxEdit* number_ = nullptr;
  TxEdit* department_ = nullptr;
  TxEdit* position_ = nullptr;
  TxEdit* name_ = nullptr;
  QComboBox* choice_ = nullptr;
  QLabel* count_ = nullptr;
  QLabel* last_ = nullptr;
  QPushButton* add_ = nullptr;
  QPushButton* change_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* exit_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* cancel_ = nullptr;
  bool opened_ = false;
};
