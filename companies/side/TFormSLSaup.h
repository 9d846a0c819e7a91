// " 사업자등록증": the business-registration record of one company (or
// other owner), created per use with the caller's fields set, shown
// modally and freed. It stays on top. "자료저장[F12]" saves into ASDOC.DBF
// (CorpRegistration) and closes with OK; "저장취소[Esc]" closes with
// Cancel. An owner without a record opens as new ("( 신규 )") with the
// caller's texts. A change saves over what other PCs saved since the dialog
// showed the record, asking about fields both changed; a record deleted
// meanwhile is said to be so and the dialog closes with Cancel. Position
// under "SLSaup". User-interface thread only.
#pragma once

#include <QString>

#include "companies/side/logic/CorpRegistration.h"
#include "library/ui/ModalDialog.h"

class QComboBox;
class QGroupBox;
class QLabel;
class TxEdit;

class TFormSLSaup : public ModalDialog {
  Q_OBJECT
 public:
  explicit TFormSLSaup(QWidget* parent = nullptr);

  // ---- Public fields, set by the caller ----------------------------------------------------
  QString OwnerNo;
  QString OwnerKind = QStringLiteral("C");
  QString CompanyName;
  QString Representative;
  QString Address1;
  QString Address2;
  QString ContactName;
  QString Mobile;
  QString Email;

  // The group's caption: " 사업자정보 ( 수정 ) " or " 사업자정보 ( 신규 ) ".
  QString GroupCaption() const;
  TxEdit* Field(const QString& name) const;  // "ASDOC12" ...
  QComboBox* KindBox() const { return kind_; }
  QLabel* RegNoError() const { return regError_; }
  QLabel* SubNoError() const { return subError_; }

  CorpRegistration::Data DataFromEdits() const;
  // "자료저장[F12]": true when saved (the dialog then closes).
  bool Save();
  // Leaving the registration numbers: their error labels.
  void CheckNumbers();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowData(const CorpRegistration::Data& d);

  QGroupBox* group_ = nullptr;
  QComboBox* kind_ = nullptr;
  QLabel* regError_ = nullptr;
  QLabel* subError_ = nullptr;
  bool opened_ = false;
  CorpRegistration::Read read_;  // the record as the dialog showed it
};
