#include "companies/paper/TFormSLScope02.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "library/settings/Folders.h"
#include "library/ui/TxEdit.h"

namespace {

}  // namespace

DayMonthPeriodDialog::Look TFormSLScope03::ScopeLook(const QString& objectName, const QString& formKey) {
  return {.objectName = objectName,
          .formKey = formKey,
          .top = 240,
          .left = 110,
          .groupCaption = QStringLiteral("발행일자"),
          .groupName = QStringLiteral("GroupBoxDate"),
          .dayRadio = QStringLiteral("RadioButtonDay"),
          .monthRadio = QStringLiteral("RadioButtonMonth"),
          .periodRadio = QStringLiteral("RadioButtonPeriod"),
          .dayMask = QStringLiteral("9999.99.99"),
          .monthMask = QStringLiteral("9999.99"),
          .okName = QStringLiteral("BitBtnOK"),
          .cancelName = QStringLiteral("BitBtnCancel"),
          .tilde = true,
          .enterInPeriod = true};
}

namespace {

// Puts a group above the dialog's button row.
void InsertAboveButtons(QWidget* dialog, QWidget* group) {
  auto* outer = qobject_cast<QVBoxLayout*>(dialog->layout());
  if (outer) outer->insertWidget(outer->count() - 1, group);
}

}  // namespace

TFormSLScope03::TFormSLScope03(QWidget* parent)
    : TFormSLScope03(QStringLiteral("FormSLScope03"), QStringLiteral("SLScope03"),
                     {QStringLiteral("업체명이 공백이면 전체 업체를 대상으로 보고서가"),
                      QStringLiteral("작성되며 업체별로 소계를 출력합니다. 특정업체명"),
                      QStringLiteral("을 입력하면 해당 업체의 자료만 출력합니다.")},
                     parent) {}

TFormSLScope03::TFormSLScope03(const QString& objectName, const QString& formKey, const QStringList& explanation,
                               QWidget* parent)
    : DayMonthPeriodDialog(ScopeLook(objectName, formKey), parent) {
  setWindowTitle(QStringLiteral(" 범위설정"));
  auto* group = new QGroupBox(QStringLiteral("업체명"), this);
  group->setObjectName(QStringLiteral("GroupBoxName"));
  auto* column = new QVBoxLayout(group);
  name_ = new TxEdit(group);
  name_->setObjectName(QStringLiteral("EditName"));
  column->addWidget(name_);
  for (const QString& line : explanation) column->addWidget(new QLabel(line, group));
  InsertAboveButtons(this, group);
}

void TFormSLScope03::showEvent(QShowEvent* event) {
  ScopeKind = 0;
  DayMonthPeriodDialog::showEvent(event);
}

void TFormSLScope03::StoreKind(int kind) {
  ScopeKind = kind;
  CompanyName = name_->text().trimmed();
}

TFormSLScope02::TFormSLScope02(QWidget* parent)
    : TFormSLScope03(QStringLiteral("FormSLScope02"), QStringLiteral("SLScope02"),
                     {QStringLiteral("업체명이 공백이면 전체 업체를 대상으로 보고서가"),
                      QStringLiteral("작성되며 특정업체명을 입력하면 해당 업체의 자료"),
                      QStringLiteral("만 출력합니다.")},
                     parent) {
  auto* group = new QGroupBox(QStringLiteral("기타"), this);
  group->setObjectName(QStringLiteral("GroupBoxOther"));
  auto* column = new QVBoxLayout(group);
  subtotals_ = new QRadioButton(QStringLiteral("문서번호별로 소계를 출력합니다."), group);
  subtotals_->setObjectName(QStringLiteral("RadioButtonSubtotal"));
  noSubtotals_ = new QRadioButton(QStringLiteral("문서번호별로 소계를 출력하지 않습니다."), group);
  noSubtotals_->setObjectName(QStringLiteral("RadioButtonNoSubtotal"));
  column->addWidget(subtotals_);
  column->addWidget(noSubtotals_);
  InsertAboveButtons(this, group);
}

void TFormSLScope02::showEvent(QShowEvent* event) {
  const bool on = xReadString(QStringLiteral("SLScope02"), QStringLiteral("DocuMode"), QStringLiteral("2")) ==
                  QLatin1String("1");
  (on ? subtotals_ : noSubtotals_)->setChecked(true);
  TFormSLScope03::showEvent(event);
}

void TFormSLScope02::StoreKind(int kind) {
  TFormSLScope03::StoreKind(kind);
  SubtotalMode = subtotals_->isChecked() ? QStringLiteral("1") : QStringLiteral("2");
}

void TFormSLScope02::done(int result) {
  xWriteString(QStringLiteral("SLScope02"), QStringLiteral("DocuMode"),
               subtotals_->isChecked() ? QStringLiteral("1") : QStringLiteral("2"));
  TFormSLScope03::done(result);
}
