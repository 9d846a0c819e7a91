// " 고유번호(관리번호,고객번호,접수번호)변경": asks for the new number of the
// current record (and, when a second field is used, its new value).
//
// The caller sets Table (positioned on the record), KeyField, BeforeNo,
// BeforeName and UseName, shows the dialog modally and, on modal result 1,
// reads AfterNo (trimmed, right-aligned to 10), AfterName (trimmed),
// CurrentRecNo, NextRecNo (the record after the current one in the table's
// order, the last record at the end) and GoNext (the check box). A blank
// number or one a live record holds is refused in LabelResult and the
// dialog stays. The table's order and position are left as they were.
// The check box is remembered under "xChangeNo" (SLFOUND.INI), the
// position under "xChangeNo". User-interface thread only.
#pragma once

#include "library/ui/ModalDialog.h"

class Dataset;
class QCheckBox;
class QLabel;
class QPushButton;
class TxEdit;

class TFormChangeNo : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormChangeNo(QWidget* parent = nullptr);

  Dataset* Table = nullptr;
  QString KeyField;
  QString BeforeNo;
  QString BeforeName;
  bool UseName = false;

  QString AfterNo;
  QString AfterName;
  quint32 CurrentRecNo = 0;
  quint32 NextRecNo = 0;
  bool GoNext = false;

  // "확인[F12]".
  void confirm();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  TxEdit* beforeNo_ = nullptr;
  TxEdit* afterNo_ = nullptr;
  TxEdit* beforeName_ = nullptr;
  TxEdit* afterName_ = nullptr;
  QLabel* result_ = nullptr;
  QCheckBox* goNext_ = nullptr;
};
