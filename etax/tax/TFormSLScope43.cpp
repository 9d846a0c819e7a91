/*
 * Narrows an issue list by date, company, issue state and detail printing, and hands the choices
 * back as numbers. The constructor stacks three radio groups under the date choices of the base
 * dialog. showEvent sets them from the stored settings and the caller's fields, StoreKind copies
 * them into the result fields, and done writes them back to the settings. A button's place in its
 * array is its meaning: index 0 is stored and reported as 1, index 1 as 2, so captions cannot be
 * reordered on their own.
 */
#include "etax/tax/TFormSLScope43.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "library/settings/Folders.h"
#include "library/ui/TxEdit.h"

namespace {

const QString kSection = QStringLiteral("SLScope43");

// Fills `radios` as a side effect, so the array needs room for as many pointers as there are
// captions. The buttons share the box as parent, which makes them exclusive among themselves and
// independent of the other groups. Object names count from 1: radios[0] becomes
// "RadioButtonCorp1".
QGroupBox* Group(QWidget* parent, const QString& caption, const QString& name, QRadioButton** radios,
                 const QList<const char*>& captions, const QString& radioName) {
  auto* box = new QGroupBox(caption, parent);
  box->setObjectName(name);
  auto* column = new QVBoxLayout(box);
  for (int i = 0; i < captions.size(); ++i) {
    radios[i] = new QRadioButton(QString::fromUtf8(captions[i]), box);
    radios[i]->setObjectName(QStringLiteral("%1%2").arg(radioName).arg(i + 1));
    column->addWidget(radios[i]);
  }
  return box;
}

// Turns a stored number into a button index; what is not recognised falls to the last button. With
// count 3, "1" gives 0 and "2" gives 1, while "3", an empty text or "x" give 2, so the result is a
// valid index.
int Index(const QString& stored, int count) {
  for (int i = 1; i < count; ++i)
    if (stored == QString::number(i)) return i - 1;
  return count - 1;
}

}  // namespace

DayMonthPeriodDialog::Look TFormSLScope43::RangeLook(const QString& key, bool noDateChoice) {
  Look look{.objectName = QStringLiteral("Form") + key,
            .formKey = key,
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
            .tilde = true};
  if (noDateChoice) {
    look.allRadio = QStringLiteral("RadioButtonAll");
    look.allCaption = QStringLiteral("지정안함");
  }
  return look;
}

TFormSLScope43::TFormSLScope43(QWidget* parent)
    : DayMonthPeriodDialog(RangeLook(kSection, false), parent) {
  setWindowTitle(QStringLiteral(" 범위설정"));
  QGroupBox* company = Group(this, QStringLiteral("업체지정"), QStringLiteral("GroupBoxCorp"), company_,
                             {"업체를 지정하지 않음", "아래의 업체명으로 지정", "아래의 사업자번호로 지정"},
                             QStringLiteral("RadioButtonCorp"));
  name_ = new TxEdit(company);
  name_->setObjectName(QStringLiteral("xEditCorpName"));
  name_->setMaxLength(26);
  number_ = new TxEdit(company);
  number_->setObjectName(QStringLiteral("xEditCorpCode"));
  number_->setMaxLength(12);
  // The cast holds because Group gave the box a QVBoxLayout; the edits land below the radio
  // buttons made there.
  auto* cl = static_cast<QVBoxLayout*>(company->layout());
  cl->addWidget(name_);
  cl->addWidget(number_);
  for (const char* line : {"업체를 지정하지 않으면 전체 업체를 대상으로 ", "보고서가 작성되며 특정업체명을 입력하면 해당 ",
                           "업체의 자료만 출력합니다."})
    cl->addWidget(new QLabel(QString::fromUtf8(line), company));
  // clicked, unlike toggled, stays silent on setChecked, so restoring the choice in showEvent does
  // not move the focus.
  connect(company_[1], &QRadioButton::clicked, this, [this] { name_->setFocus(); });
  connect(company_[2], &QRadioButton::clicked, this, [this] { number_->setFocus(); });

  QGroupBox* issue = Group(this, QStringLiteral("발행옵션"), QStringLiteral("GroupBoxIssue"), issue_,
                           {"전체자료를 대상으로 합니다", "세금계산서 발행안한 자료만으로 합니다",
                            "세금계산서를 발행한 자료만으로 합니다"},
                           QStringLiteral("RadioButtonIssue"));
  auto* il = static_cast<QVBoxLayout*>(issue->layout());
  for (const char* line : {"세금계산서를 발행안하고 거래명세서만 발행한", "자료만 보고서로 인쇄하려면 아래에서 세금계산서",
                           "발행안함을 선택하면 됩니다."})
    il->addWidget(new QLabel(QString::fromUtf8(line), issue));
  QGroupBox* detail = Group(this, QStringLiteral("인쇄옵션"), QStringLiteral("GroupBoxDetail"), detail_,
                            {"세부내역을 인쇄하지 않습니다", "품목,규격등 세부내역을 인쇄합니다"},
                            QStringLiteral("RadioButtonDetail"));
  AddBelowChoices(company);
  AddBelowChoices(issue);
  AddBelowChoices(detail);
}

void TFormSLScope43::showEvent(QShowEvent* event) {
  // Cleared at each showing, so that a cancelled dialog does not report the kind confirmed the
  // time before.
  ScopeKind = 0;
  name_->setText(CompanyName);
  number_->setText(CompanyNumber);
  company_[Index(xReadString(kSection, QStringLiteral("GUBUN"), QStringLiteral("1")), 3)]->setChecked(true);
  issue_[Index(xReadString(kSection, QStringLiteral("SCOPE"), QStringLiteral("1")), 3)]->setChecked(true);
  detail_[Index(xReadString(kSection, QStringLiteral("PFORM"), QStringLiteral("1")), 2)]->setChecked(true);
  // Must follow the line that restores PFORM, because it overrides a stored "2" when there is no
  // period list.
  if (!PeriodList) detail_[0]->setChecked(true);
  detail_[1]->setEnabled(PeriodList);
  DayMonthPeriodDialog::showEvent(event);
}

void TFormSLScope43::StoreKind(int kind) {
  ScopeKind = kind;
  CompanyKind = company_[0]->isChecked() ? 1 : company_[1]->isChecked() ? 2 : 3;
  // The text follows the kind: for kind 1 it is empty even if something stands in the edits, and
  // for 2 and 3 the blanks around it are cut.
  CompanyText = CompanyKind == 2 ? name_->text().trimmed() : CompanyKind == 3 ? number_->text().trimmed() : QString();
  IssueOption = issue_[0]->isChecked() ? 1 : issue_[1]->isChecked() ? 2 : 3;
  DetailOption = detail_[0]->isChecked() ? 1 : 2;
}

void TFormSLScope43::done(int result) {
  // Read from the buttons and not from the result fields, since those are filled by StoreKind. The
  // choices are stored whatever `result` is, so a cancelled dialog remembers them too.
  const int gubun = company_[0]->isChecked() ? 1 : company_[1]->isChecked() ? 2 : 3;
  const int scope = issue_[0]->isChecked() ? 1 : issue_[1]->isChecked() ? 2 : 3;
  xWriteString(kSection, QStringLiteral("GUBUN"), QString::number(gubun));
  xWriteString(kSection, QStringLiteral("SCOPE"), QString::number(scope));
  // Without the period list showEvent has forced the first button; storing that would wipe out the
  // detail choice remembered for the period list.
  if (PeriodList)
    xWriteString(kSection, QStringLiteral("PFORM"), detail_[0]->isChecked() ? QStringLiteral("1") : QStringLiteral("2"));
  DayMonthPeriodDialog::done(result);
}
